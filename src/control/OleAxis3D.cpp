/*
 * Maps the automation members of an axis, its ticks and its labels onto one CVornAxis model. Each
 * InvokeMember hands its own table of dispatch ids, getters and setters to InvokeBinding, together
 * with the axis behind the object. Ticks and labels have no model type of their own here: all
 * three tables act on an axis, so a colour set through the ticks object is stored in the axis.
 */
#include "control/OleAxis3D.h"

#include "axes/VornAxis3D.h"
#include "control/MemberBinding.h"

namespace vorn {
namespace {

using platform::Variant;
using A = CVornAxis;

// The axis's colour table.
enum AxisColor : int32_t {
    // These values go straight to GetColor and SetColor as indices, so they must keep matching the
    // axis's table.
    kMajorTickColor = 0,
    kMinorTickColor = 1,
    kLabelColor = 2,
    kMajorGridColor = 3,
    kMinorGridColor = 4,
    kCaptionColor = 5,
};

template <int32_t Index> Variant GetAxisColor(CVornOleControl&, A& axis) {
    return Variant::UI4(axis.GetColor(Index));
}

template <int32_t Index> void PutAxisColor(CVornOleControl&, A& axis, const Variant& value) {
    axis.SetColor(Index, binding::FromVariant<uint32_t>(value));
}

// The index is a template argument so that each colour gets its own pair of plain functions:
// ColorProperty<kCaptionColor>(12) reads and writes colour 5 for dispatch id 12.
template <int32_t Index> constexpr MemberBinding<A> ColorProperty(platform::DispatchId id) {
    return {id, &GetAxisColor<Index>, &PutAxisColor<Index>};
}

template <class W> Variant PartOf(CVornOleControl& control, A& axis) {
    // The part is a wrapper made around the axis itself, which is why the ticks and labels tables
    // also work on an axis.
    const Ref<W> part = GetWrapper<W>(&control, &axis);
    return Variant::Dispatch(part.Get());
}

// Bound where the axis model has the operation; the scale settings (Log, Inverted, setting the
// range, SetMinMax, AutoScaleNow), the format, the caption and its placement and font, and the
// value pairs wait for the complete axis.
constexpr MemberBinding<A> kAxisBindings[] = {
    ReadOnlyProperty<A, &A::GetMaximum>(2),
    ReadOnlyProperty<A, &A::GetMinimum>(3),
    Property<A, &A::GetName, &A::SetName>(0),
    Property<A, &A::GetName, &A::SetName>(5),
    Property<A, &A::GetAutoScale, &A::SetAutoScale>(6),
    {7, &PartOf<COleTicks3D>},
    {9, &PartOf<COleLabels3D>},
    {10, [](CVornOleControl&, A& axis) { return Variant::Bool(axis.HasOption(kOptionVisible)); },
     [](CVornOleControl&, A& axis, const Variant& value) {
         axis.SetOption(kOptionVisible, binding::FromVariant<bool>(value));
     }},
    ColorProperty<kCaptionColor>(12),
};

constexpr MemberBinding<A> kTicksBindings[] = {
    ColorProperty<kMajorGridColor>(13),
    ColorProperty<kMinorGridColor>(14),
    ColorProperty<kMajorTickColor>(17),
    ColorProperty<kMinorTickColor>(18),
};

// Dispatch ids count only within one table: 3 is the label colour here but the minimum on the
// axis.
constexpr MemberBinding<A> kLabelsBindings[] = {
    ColorProperty<kLabelColor>(3),
};

} // namespace

Variant COleAxis3D::InvokeMember(CVornControlObject& object, const platform::PreparedCall& call) {
    return InvokeBinding<A>(kAxisBindings, GetInterfaceInfo(), call, GetControl(),
                            ObjectAs<A>(object));
}

Variant COleTicks3D::InvokeMember(CVornControlObject& object, const platform::PreparedCall& call) {
    return InvokeBinding<A>(kTicksBindings, GetInterfaceInfo(), call, GetControl(),
                            ObjectAs<A>(object));
}

Variant COleLabels3D::InvokeMember(CVornControlObject& object, const platform::PreparedCall& call) {
    return InvokeBinding<A>(kLabelsBindings, GetInterfaceInfo(), call, GetControl(),
                            ObjectAs<A>(object));
}

} // namespace vorn
