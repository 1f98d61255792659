/*
 * Counts live automation objects and supplies the behaviour of an object without members of its
 * own. Lookups go through the virtual GetInterfaceInfo, so a derived class that overrides it gets
 * working lookups by name and id. InvokeByName resolves a name with FindMember and passes the id
 * to the virtual Invoke, which at this level raises an error for every id.
 */
#include "platform/automation/DispatchObject.h"

#include "platform/automation/DispatchCall.h"
#include "platform/automation/Variant.h"

namespace vorn::platform {

namespace {

int64_t liveObjects = 0;

} // namespace

DispatchObject::DispatchObject() {
    ++liveObjects;
}

// Delegates to the default constructor so that a copy is counted too, matching the decrement in
// its destructor.
DispatchObject::DispatchObject(const DispatchObject&) : DispatchObject() {}

DispatchObject::~DispatchObject() {
    --liveObjects;
}

int64_t DispatchObject::LiveObjectCount() {
    return liveObjects;
}

const InterfaceInfo& DispatchObject::GetInterfaceInfo() const {
    static const InterfaceInfo kNoMembers{"Object"};
    return kNoMembers;
}

const MemberInfo* DispatchObject::FindMember(std::string_view name) const {
    return FindMemberByName(GetInterfaceInfo(), name);
}

const MemberInfo* DispatchObject::FindMember(DispatchId id) const {
    return FindMemberById(GetInterfaceInfo(), id);
}

DispatchId DispatchObject::GetIDsOfNames(std::string_view name) const {
    const MemberInfo* member = FindMember(name);
    return member ? member->id : kDispidNotFound;
}

Variant DispatchObject::Invoke(DispatchId id, uint16_t kind, std::vector<Variant>& arguments) {
    ThrowNoSuchDispatchId(GetInterfaceInfo(), id);
}

// The argument list belongs to this call, so only by-reference variants in it carry results back.
Variant InvokeByName(DispatchObject& object, std::string_view name, uint16_t kind,
                     std::vector<Variant> arguments) {
    const MemberInfo* member = object.FindMember(name);
    if (!member)
        ThrowNoSuchMember(object.GetInterfaceInfo(), name);
    return object.Invoke(member->id, kind, arguments);
}

Variant InvokeByName(DispatchObject& object, std::string_view name, uint16_t kind) {
    return InvokeByName(object, name, kind, {});
}

} // namespace vorn::platform
