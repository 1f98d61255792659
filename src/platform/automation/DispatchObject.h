#pragma once
// The automation object: reference counting, the interface that describes it to scripts, name
// lookup (case-insensitive, as automation clients expect) and invocation by dispatch id. Variants
// of type VT_DISPATCH carry these objects; the component's wrappers implement them.
#include "platform/automation/MemberTable.h"
#include "platform/automation/Variant.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn::platform {

// How a member is invoked. Callers may combine the flags (a method call that is also a property
// read is kInvokeMethod | kInvokePropertyGet, as script languages issue it for `x = obj.Name`).
enum InvokeKind : uint16_t {
    kInvokeMethod = 1,
    kInvokePropertyGet = 2,
    kInvokePropertyPut = 4,
};

class DispatchObject {
public:
    DispatchObject();
    DispatchObject(const DispatchObject&);
    DispatchObject& operator=(const DispatchObject&) = default;
    virtual ~DispatchObject();
    // How many automation objects of the module are alive (whether it may be unloaded).
    static int64_t LiveObjectCount();

    virtual void AddRef() = 0;
    virtual void Release() = 0;

    // The interface that describes this object to scripts; an object without members by default.
    virtual const InterfaceInfo& GetInterfaceInfo() const;
    // The member that a name or dispatch id stands for, or null. Objects whose dispatch reaches
    // members beyond their described interface (inherited ones) extend the search.
    virtual const MemberInfo* FindMember(std::string_view name) const;
    virtual const MemberInfo* FindMember(DispatchId id) const;
    // The dispatch id of `name`, or kDispidNotFound.
    DispatchId GetIDsOfNames(std::string_view name) const;
    // Invokes member `id` with `arguments` in positional order; optional arguments may be left
    // out or be the missing-argument marker; by-reference arguments may be written. Raises
    // AutomationError. An object without members raises "no such member" for every id.
    virtual Variant Invoke(DispatchId id, uint16_t kind, std::vector<Variant>& arguments);
};

// Invokes a member by name: property read, property write (one argument: the value) or call.
Variant InvokeByName(DispatchObject& object, std::string_view name, uint16_t kind,
                     std::vector<Variant> arguments);
// The same without arguments. An overload rather than a default argument, which would need the
// complete Variant here, where Variant.h cannot be included (it includes this header).
Variant InvokeByName(DispatchObject& object, std::string_view name, uint16_t kind);

} // namespace vorn::platform
