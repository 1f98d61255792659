/*
 * Holds one light's settings, copies them between lights and exchanges them with a property
 * context under fixed names. The angle setters wrap their input before storing it.
 */
#include "graph/VornLight.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornLight, CVornGuiObject)

namespace {

// C++ remainders keep the dividend's sign, so 360 is added before the second remainder to bring
// the result into 0 to 359: -90 gives -90, then 270, and 720 gives 0.
int32_t WrapDegrees(int32_t degrees) {
    return ((degrees % 360) + 360) % 360;
}

} // namespace

CVornLight::CVornLight() : CVornGuiObject(1) {
    ApplyDefaultColors();
}

void CVornLight::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                          CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    // A source of another class still passes on its base part; the light's own fields then keep
    // their values.
    const auto* other = dynamic_cast<const CVornLight*>(&source);
    if (!other)
        return;
    lightId_ = other->lightId_;
    enabled_ = other->enabled_;
    attenuation_ = other->attenuation_;
    longitude_ = other->longitude_;
    latitude_ = other->latitude_;
    distance_ = other->distance_;
}

void CVornLight::DoPropExchange(CObjectExchangeContext& context) {
    CVornGuiObject::DoPropExchange(context);
    context.ExchangeBool("Mode", enabled_);
    context.ExchangeShort("Attenuation", attenuation_);
    context.ExchangeLong("Longitude", longitude_);
    context.ExchangeLong("Latitude", latitude_);
    context.ExchangeDouble("Distance", distance_);
}

void CVornLight::SetAttenuation(int32_t attenuation) {
    SetShortInRange(attenuation_, attenuation, kNone, kQuadratic);
}

void CVornLight::SetLatitude(int32_t degrees) {
    SetLong(latitude_, WrapDegrees(degrees));
}

void CVornLight::SetLongitude(int32_t degrees) {
    SetLong(longitude_, WrapDegrees(degrees));
}

} // namespace vorn
