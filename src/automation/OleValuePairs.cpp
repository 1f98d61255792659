/*
 * Serves an axis's value pairs to scripts, both the collection and the single pair. The collection
 * splits its calls in two: members common to collections go to the base class, while its own
 * settings and Swap go through a binding table. The settings are read from and written to the axis
 * that owns the pairs, so that axis is looked up on each access.
 */
#include "automation/OleValuePairs.h"

#include "automation/MemberBinding.h"
#include "axes/VornAxis3D.h"
#include "axes/VornEnum.h"
#include "platform/automation/MessageTable.h"

#include <algorithm>
#include <span>

namespace vorn {
namespace {

using platform::Variant;
using Arguments = std::span<const Variant>;
using A = CVornAxis;
using E = CVornEnumElt;

// kCollectionDispatch does not list Add, so IsCollectionMember has to test this id separately.
constexpr platform::DispatchId kDispidAdd = 258;

// The axis that keeps the collection's settings; a collection without one cannot be reached.
A& OwnerAxis(const CVornEnum& pairs) {
    A* axis = pairs.GetOwnerAxis();
    if (!axis)
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgCantAccessItem);
    return *axis;
}

// A setting of the collection, served by the owning axis.
template <auto Getter, auto Setter>
constexpr MemberBinding<CVornEnum> AxisSetting(platform::DispatchId id) {
    // The lambdas capture nothing, since the accessors are template arguments; that lets them
    // convert to the plain function pointers a constexpr table can hold.
    return {id,
            [](CVornOleControl& control, CVornEnum& pairs) {
                return binding::Get<Getter, A>(control, OwnerAxis(pairs));
            },
            [](CVornOleControl& control, CVornEnum& pairs, const Variant& value) {
                binding::Put<Setter, A>(control, OwnerAxis(pairs), value);
            }};
}

// The ids are those of kValuePairsMembers in TypeLibrary.cpp. Swap takes its two elements as the
// script gave them and works on the collection directly, without OwnerAxis.
constexpr MemberBinding<CVornEnum> kCollectionBindings[] = {
    AxisSetting<&A::GetLabelType, &A::SetLabelType>(1),
    AxisSetting<&A::GetLocation, &A::SetLocation>(2),
    AxisSetting<&A::GetValuePairMajorTicks, &A::SetValuePairMajorTicks>(3),
    AxisSetting<&A::GetGridLines, &A::SetGridLines>(4),
    {5, nullptr, nullptr,
     [](CVornOleControl&, CVornEnum& pairs, Arguments a) {
         pairs.Swap(a[0], a[1]);
         return Variant();
     }},
};

Variant GetValue(CVornOleControl&, E& pair) {
    return pair.GetValue();
}

// The value is stored as given; a by-reference argument as what it refers to, since the script's
// variable may not outlive the call.
void PutValue(CVornOleControl&, E& pair, const Variant& value) {
    pair.SetValue(binding::OwnedValue(value));
}

// Value and the default member share both accessors, so reading or assigning the pair itself acts
// on its value.
constexpr MemberBinding<E> kPairBindings[] = {
    Property<E, &E::GetName, &E::SetName>(1),
    {2, &GetValue, &PutValue},
    {platform::kDispidValue, &GetValue, &PutValue},
};

bool IsCollectionMember(platform::DispatchId id) {
    return id == kDispidAdd || platform::FindMemberById(typelib::kCollectionDispatch, id);
}

} // namespace

COleValuePairs::COleValuePairs() {
    SetCollection(typelib::kVornValuePairs, &MakeElementWrapper<COleValuePair>);
}

Variant COleValuePairs::InvokeMember(CVornControlObject& object,
                                     const platform::PreparedCall& call) {
    // Common members must be routed first, as the table below has no rows for them: Remove (257)
    // goes to the base class, MajorTicks (3) goes on to the bindings.
    if (IsCollectionMember(call.member->id))
        return COleCollectionAdd::InvokeMember(object, call);
    return InvokeBinding<CVornEnum>(kCollectionBindings, GetInterfaceInfo(), call, GetControl(),
                                    ObjectAs<CVornEnum>(object));
}

Variant COleValuePair::InvokeMember(CVornControlObject& object,
                                    const platform::PreparedCall& call) {
    return InvokeBinding<E>(kPairBindings, GetInterfaceInfo(), call, GetControl(),
                            ObjectAs<E>(object));
}

Ref<COleValuePairs> GetValuePairsWrapper(CVornOleControl& control, CVornEnum* pairs) {
    return GetWrapper<COleValuePairs>(&control, pairs);
}

} // namespace vorn
