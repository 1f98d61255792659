/*
 * Keeps one light's settings and derives from them what OpenGL needs. Angles are wrapped before
 * the setters store them, while copying assigns the fields directly. Position and
 * AttenuationFactors compute from the stored fields on each call, so there is no cached result to
 * refresh after a change.
 */
#include "scene/VornLight.h"

#include "core/ObjectExchangeContext.h"

#include <cmath>

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornLight, CVornGuiObject)

namespace {

constexpr double kDegreesToRadians = 0.017453292519943278;

// The remainder of a negative angle is negative, hence the added 360 and second remainder: -30
// stays -30, becomes 330, and ends as 330.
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
    const auto* other = dynamic_cast<const CVornLight*>(&source);
    if (!other)
        return;
    // The copy also takes over the id, so it drives the same OpenGL light until SetIndex gives it
    // another.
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

// Latitude is measured from the +z axis, and 0.5 moves the origin to the cube's centre. The
// defaults (45, 45, 1.0) give about (1.0, 1.0, 1.207).
std::array<float, 4> CVornLight::Position() const {
    // Latitude and distance pass through single precision before the sines are taken.
    const double lon = longitude_ * kDegreesToRadians;
    const double lat = static_cast<float>(latitude_ * kDegreesToRadians);
    const double d = static_cast<float>(distance_);
    return {static_cast<float>(std::cos(lon) * std::sin(lat) * d + 0.5),
            static_cast<float>(std::sin(lon) * std::sin(lat) * d + 0.5),
            static_cast<float>(std::cos(lat) * d + 0.5), 1.0f};
}

std::array<float, 3> CVornLight::AttenuationFactors() const {
    switch (attenuation_) {
    case kLinear:
        return {0.0f, 1.0f, 0.0f};
    case kQuadratic:
        return {0.0f, 0.0f, 1.0f};
    // kNone lands here too: a constant factor of 1 means no falloff with distance.
    default:
        return {1.0f, 0.0f, 0.0f};
    }
}

} // namespace vorn
