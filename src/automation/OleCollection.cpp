/*
 * Serves the common collection members by switching on the member id and working on the wrapped
 * CVornObjectArray. Reading members wrap elements through the stored factory, while Remove and
 * RemoveAll run a chain of checks before they let the array's editor change anything.
 * COleCollectionAdd handles one more id and passes the rest down. SetCollection has to run before
 * elements are handed out, since without a factory they become empty references.
 */
#include "automation/OleCollection.h"

#include "automation/OleEnumArray.h"
#include "automation/TypeLibrary.h"
#include "platform/automation/MessageTable.h"

namespace vorn {

using platform::Variant;

namespace {

// These ids have to agree with the member descriptions found by FindMember, because InvokeMember
// switches on the id stored there.
constexpr platform::DispatchId kDispidCount = 256;
constexpr platform::DispatchId kDispidRemove = 257;
constexpr platform::DispatchId kDispidAdd = 258;
constexpr platform::DispatchId kDispidRemoveAll = 259;

void ThrowCollectionError(uint32_t messageId) {
    platform::ThrowErrorById(platform::kScodeIllegalCall, messageId);
}

// Callers may index the array with the result unchecked: a negative lookup result ends in an error
// here.
int32_t RequireIndex(const CVornObjectArray& array, const Variant& index) {
    const int32_t found = array.Lookup(index);
    if (found < 0)
        ThrowCollectionError(platform::kMsgInvalidIndex);
    return found;
}

// An element that is in the middle of a change of state raises its numbered error.
void CheckElementState(const CVornObject* element) {
    if (const auto* object = dynamic_cast<const CVornControlObject*>(element))
        platform::ThrowNumberedError(object->GetContextWord(), 0);
}

} // namespace

// Only the address of the interface is kept, so the description must outlive the collection.
void COleCollection::SetCollection(const platform::InterfaceInfo& interface,
                                   ElementFactory factory) {
    interface_ = &interface;
    factory_ = factory;
}

const platform::MemberInfo* COleCollection::FindMember(std::string_view name) const {
    if (const platform::MemberInfo* member = platform::FindMemberByName(*interface_, name))
        return member;
    return platform::FindMemberByName(typelib::kCollectionDispatch, name);
}

// Keeps the precedence of the lookup by name: an entry of the described interface hides a common
// one with the same id.
const platform::MemberInfo* COleCollection::FindMember(platform::DispatchId id) const {
    if (const platform::MemberInfo* member = platform::FindMemberById(*interface_, id))
        return member;
    return platform::FindMemberById(typelib::kCollectionDispatch, id);
}

Variant COleCollection::InvokeMember(CVornControlObject& object,
                                     const platform::PreparedCall& call) {
    auto& array = ObjectAs<CVornObjectArray>(object);
    switch (call.member->id) {
    case kDispidCount:
        return Variant::I2(static_cast<int16_t>(array.GetCount()));
    case platform::kDispidValue:
        return Item(array, call.values.front());
    case platform::kDispidNewEnum:
        return NewEnum(array);
    case kDispidRemove:
        Remove(array, call.values.front());
        return {};
    case kDispidRemoveAll:
        RemoveAll(array);
        return {};
    default:
        platform::ThrowNotAvailableYet(GetInterfaceInfo(), *call.member);
    }
}

// An element that is null or no CVornControlObject reaches the factory as null.
Variant COleCollection::WrapElement(CVornObject* element) {
    auto* object = dynamic_cast<CVornControlObject*>(element);
    const Ref<COleDisp> wrapper = factory_ ? factory_(&GetControl(), object, GetExtra()) : nullptr;
    return Variant::Dispatch(wrapper.Get());
}

Variant COleCollection::Item(CVornObjectArray& array, const Variant& index) {
    return WrapElement(array.GetAt(RequireIndex(array, index)));
}

// The enumerator gets the same factory and extra object as WrapElement uses.
Variant COleCollection::NewEnum(CVornObjectArray& array) {
    const Ref<COleEnumArray> enumerator =
        MakeRef<COleEnumArray>(array, factory_, GetControl(), GetExtra());
    return Variant::Dispatch(enumerator.Get());
}

// CheckModifiable comes first, so a fixed collection refuses before the index is even looked up.
// The array changes only in the last step, after every check has passed.
void COleCollection::Remove(CVornObjectArray& array, const Variant& index) {
    CheckModifiable();
    const int32_t found = RequireIndex(array, index);
    if (!array.GetEditor())
        ThrowCollectionError(platform::kMsgRemoveNotSupported);
    if (!array.EditorCanRemove(found))
        ThrowCollectionError(platform::kMsgCantRemoveItem);
    CheckElementState(array.GetAt(found));
    array.EditorRemove(found);
}

// The loop over all elements finishes before the removal starts, so one element that raises its
// error leaves the whole collection intact.
void COleCollection::RemoveAll(CVornObjectArray& array) {
    CheckModifiable();
    if (!array.GetEditor())
        ThrowCollectionError(platform::kMsgRemoveAllNotSupported);
    for (int32_t i = 0; i < array.GetCount(); ++i)
        CheckElementState(array.GetAt(i));
    array.EditorRemoveAll();
}

Variant COleCollectionAdd::InvokeMember(CVornControlObject& object,
                                        const platform::PreparedCall& call) {
    if (call.member->id != kDispidAdd)
        return COleCollection::InvokeMember(object, call);
    auto& array = ObjectAs<CVornObjectArray>(object);
    if (!array.GetEditor())
        ThrowCollectionError(platform::kMsgAddNotSupported);
    return WrapElement(array.EditorAdd(-1));
}

// Throws unconditionally; Remove and RemoveAll both call it first, so neither gets as far as the
// editor.
void COleCollectionFixed::CheckModifiable() const {
    ThrowCollectionError(platform::kMsgRemoveNotSupported);
}

} // namespace vorn
