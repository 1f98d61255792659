/*
 * Maps the dispatch ids of the axis, ticks and labels objects to accessors of CVornAxis3D. Three
 * constant tables pair an id with a getter, a setter or a method, and each InvokeMember hands its
 * own table to InvokeBinding with the call, the control and the axis. The tables bind the same
 * model class, so a change made through one wrapper lands on the axis that all three share. The
 * converters run before a setter is called, so a value they refuse leaves the axis as it was.
 */
#include "automation/OleAxis3D.h"

#include "automation/MemberBinding.h"
#include "automation/OleFont.h"
#include "automation/OleValuePairs.h"
#include "axes/VornAxis3D.h"
#include "platform/automation/MessageTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace vorn {
namespace {

using platform::Variant;
using Arguments = std::span<const Variant>;
using A = CVornAxis3D;

// Index is a template argument because a table entry holds a plain function pointer, which has no
// room for a colour number. Each colour thus gets its own function with the common signature.
template <int32_t Index> Variant GetAxisColor(CVornOleControl&, A& axis) {
    return Variant::UI4(axis.GetColor(Index));
}

template <int32_t Index> void PutAxisColor(CVornOleControl&, A& axis, const Variant& value) {
    axis.SetColor(Index, binding::FromVariant<uint32_t>(value));
}

template <int32_t Index> constexpr MemberBinding<A> ColorProperty(platform::DispatchId id) {
    return {id, &GetAxisColor<Index>, &PutAxisColor<Index>};
}

// The part wraps the axis itself, not a child of it: W alone decides whether the script gets the
// ticks or the labels object.
template <class W> Variant PartOf(CVornOleControl& control, A& axis) {
    const Ref<W> part = GetWrapper<W>(&control, &axis);
    return Variant::Dispatch(part.Get());
}

// A position on the axis (an end, the units base): any finite value that reads as a number.
// Scripts get "Value out of range." for the others, which no axis can be drawn with.
double PositionFromVariant(const Variant& value) {
    const double number = binding::NumberFromVariant(value);
    // Refuses NaN as well as both infinities.
    if (!std::isfinite(number))
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgValueOutOfRange);
    return number;
}

// A division count: any value that reads as a number, rounded as the platform's type change
// rounds. Numbers beyond the 32-bit range are held at its ends, so that the axis refuses them as
// out of range rather than the conversion as an overflow.
int32_t CountFromVariant(const Variant& value) {
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    const double number = binding::NumberFromVariant(value);
    // NaN needs its own case because std::clamp would pass it through unchanged. For example, 3e9
    // is held at 2147483647 and NaN becomes 0.
    const double held = std::isnan(number) ? 0.0 : std::clamp(number, kLowest, kHighest);
    return binding::FromVariant<int32_t>(Variant::R8(held));
}

// Ids 0 and 5 share the name accessors, 0 being the automation id of an object's default member.
// Entries 7, 9 and 17 have only a getter, as they hand out objects.
constexpr MemberBinding<A> kAxisBindings[] = {
    {16, nullptr, nullptr,
     [](CVornOleControl&, A& axis, Arguments a) {
         // Both ends are converted before the axis is touched, so a bad second argument leaves the
         // old range whole.
         const double minimum = PositionFromVariant(a[0]);
         const double maximum = PositionFromVariant(a[1]);
         axis.SetMinMax(minimum, maximum);
         return Variant();
     }},
    {17,
     [](CVornOleControl& control, A& axis) {
         const Ref<COleValuePairs> pairs = GetValuePairsWrapper(control, axis.GetValuePairs());
         return Variant::Dispatch(pairs.Get());
     }},
    {18, nullptr, nullptr,
     [](CVornOleControl&, A& axis, Arguments) {
         axis.AutoScaleNow();
         return Variant();
     }},
    Property<A, &A::GetLog, &A::SetLog>(1),
    ConvertedProperty<A, &A::GetMaximum, &A::SetMaximum, &PositionFromVariant>(2),
    ConvertedProperty<A, &A::GetMinimum, &A::SetMinimum, &PositionFromVariant>(3),
    Property<A, &A::GetInverted, &A::SetInverted>(4),
    Property<A, &A::GetName, &A::SetName>(0),
    Property<A, &A::GetName, &A::SetName>(5),
    Property<A, &A::GetAutoScale, &A::SetAutoScale>(6),
    {7, &PartOf<COleTicks3D>},
    Property<A, &A::GetFormatString, &A::SetFormatString>(8),
    {9, &PartOf<COleLabels3D>},
    Property<A, &A::GetVisible, &A::SetVisible>(10),
    Property<A, &A::GetCaption, &A::SetCaption>(11),
    ColorProperty<kCaptionColor>(12),
    Property<A, &A::GetCaptionNormal, &A::SetCaptionNormal>(13),
    Property<A, &A::GetCaptionOpposite, &A::SetCaptionOpposite>(14),
    FontProperty<A, &A::GetCaptionFont, &A::SetCaptionFont>(15),
};

// The two unit intervals use NumberFromVariant without the finite check that PositionFromVariant
// adds for the units base, so the axis setters receive such values as they are.
constexpr MemberBinding<A> kTicksBindings[] = {
    Property<A, &A::GetTicksInside, &A::SetTicksInside>(1),
    Property<A, &A::GetTicksOutside, &A::SetTicksOutside>(2),
    Property<A, &A::GetTicksNormal, &A::SetTicksNormal>(3),
    Property<A, &A::GetTicksOpposite, &A::SetTicksOpposite>(4),
    ConvertedProperty<A, &A::GetMajorDivisions, &A::SetMajorDivisions, &CountFromVariant>(5),
    ConvertedProperty<A, &A::GetMinorDivisions, &A::SetMinorDivisions, &CountFromVariant>(6),
    Property<A, &A::GetAutoDivisions, &A::SetAutoDivisions>(7),
    ConvertedProperty<A, &A::GetMajorUnitsInterval, &A::SetMajorUnitsInterval,
                      &binding::NumberFromVariant>(8),
    ConvertedProperty<A, &A::GetMajorUnitsBase, &A::SetMajorUnitsBase, &PositionFromVariant>(9),
    ConvertedProperty<A, &A::GetMinorUnitsInterval, &A::SetMinorUnitsInterval,
                      &binding::NumberFromVariant>(10),
    Property<A, &A::GetMajorGrid, &A::SetMajorGrid>(11),
    Property<A, &A::GetMinorGrid, &A::SetMinorGrid>(12),
    ColorProperty<kMajorGridColor>(13),
    ColorProperty<kMinorGridColor>(14),
    Property<A, &A::GetMajorTicks, &A::SetMajorTicks>(15),
    Property<A, &A::GetMinorTicks, &A::SetMinorTicks>(16),
    ColorProperty<kMajorTickColor>(17),
    ColorProperty<kMinorTickColor>(18),
};

// Ids mean something only together with their table: 3 is the label colour here, the normal ticks
// in kTicksBindings and the minimum in kAxisBindings.
constexpr MemberBinding<A> kLabelsBindings[] = {
    Property<A, &A::GetLabelNormal, &A::SetLabelNormal>(1),
    Property<A, &A::GetLabelOpposite, &A::SetLabelOpposite>(2),
    ColorProperty<kLabelColor>(3),
    FontProperty<A, &A::GetLabelFont, &A::SetLabelFont>(4),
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
