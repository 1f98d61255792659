/*
 * Maps the six automation members of a light to CVornLight through a table of bindings keyed by
 * dispatch id. InvokeMember passes each prepared call to InvokeBinding with that table. Enabled,
 * attenuation and distance bind straight to accessor pairs, while the angles and the colour use
 * lambdas to convert the value or fix an index.
 */
#include "automation/OleLight.h"

#include "automation/MemberBinding.h"
#include "platform/automation/MessageTable.h"
#include "scene/VornLight.h"

#include <cmath>

namespace vorn {
namespace {

using platform::Variant;
using L = CVornLight;

// Script angles are doubles; the light keeps whole degrees, truncated towards zero. Whole turns
// are taken off first, so that any finite angle fits.
int32_t WholeDegrees(const Variant& value) {
    const double degrees = binding::FromVariant<double>(value);
    // Infinity and NaN have no remainder to take, and converting the resulting NaN to an integer
    // would be undefined.
    if (!std::isfinite(degrees))
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgValueOutOfRange);
    // The result lies between -359 and 359 and keeps its sign: 725.9 leaves 5.9 and gives 5, and
    // -370.5 leaves -10.5 and gives -10.
    return static_cast<int32_t>(std::trunc(std::fmod(degrees, 360.0)));
}

constexpr MemberBinding<L> kBindings[] = {
    Property<L, &L::GetEnabled, &L::SetEnabled>(1),
    Property<L, &L::GetAttenuation, &L::SetAttenuation>(2),
    {3, [](CVornOleControl&, L& light) { return Variant::R8(light.GetLatitude()); },
     [](CVornOleControl&, L& light, const Variant& value) {
         light.SetLatitude(WholeDegrees(value));
     }},
    {4, [](CVornOleControl&, L& light) { return Variant::R8(light.GetLongitude()); },
     [](CVornOleControl&, L& light, const Variant& value) {
         light.SetLongitude(WholeDegrees(value));
     }},
    Property<L, &L::GetDistance, &L::SetDistance>(5),
    {6, [](CVornOleControl&, L& light) { return Variant::UI4(light.GetColor(0)); },
     [](CVornOleControl&, L& light, const Variant& value) {
         // Reading and writing must use the same index; the other colours of the light, if it has
         // more, are not reachable through this member.
         light.SetColor(0, binding::FromVariant<uint32_t>(value));
     }},
};

} // namespace

Variant COleLight::InvokeMember(CVornControlObject& object, const platform::PreparedCall& call) {
    return InvokeBinding<L>(kBindings, GetInterfaceInfo(), call, GetControl(), ObjectAs<L>(object));
}

} // namespace vorn
