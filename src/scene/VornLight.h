#pragma once
// One of the graph's four lights: a point light placed on a sphere around the centre of the unit
// cube by latitude, longitude and distance, with a colour and an attenuation mode. The scene
// painter sets up the OpenGL light it drives.
#include "core/VornGuiObject.h"

#include <array>

namespace vorn {

class CVornLight : public CVornGuiObject {
    VORN_DECLARE_CLASS(CVornLight)
public:
    enum Attenuation : int16_t { kNone = 0, kLinear = 1, kQuadratic = 2 };
    static constexpr int32_t kFirstLightId = 0x4000; // GL_LIGHT0

    CVornLight();

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    uint32_t GetDefaultColor(int32_t index) const override { return 0xFFFFFF; }

    // The light drives GL_LIGHT0 + index.
    void SetIndex(int32_t index) { lightId_ = kFirstLightId + index; }
    int32_t GetLightId() const { return lightId_; }
    bool GetEnabled() const { return enabled_ != 0; }
    void SetEnabled(bool enabled) { SetLong(enabled_, enabled ? 1 : 0); }
    int16_t GetAttenuation() const { return attenuation_; }
    void SetAttenuation(int32_t attenuation);
    int32_t GetLatitude() const { return latitude_; }
    int32_t GetLongitude() const { return longitude_; }
    // Whole degrees wrapped into 0..359.
    void SetLatitude(int32_t degrees);
    void SetLongitude(int32_t degrees);
    double GetDistance() const { return distance_; }
    void SetDistance(double distance) { SetDouble(distance_, distance); }

    // Where the light sits in the unit cube, as OpenGL takes it: on the sphere of its distance
    // around the cube's centre, w = 1 (a point light).
    std::array<float, 4> Position() const;
    // The constant, linear and quadratic attenuation factors of the attenuation mode.
    std::array<float, 3> AttenuationFactors() const;

private:
    int32_t lightId_ = kFirstLightId;
    int32_t enabled_ = 0;
    int16_t attenuation_ = kNone;
    int32_t longitude_ = 45;
    int32_t latitude_ = 45;
    double distance_ = 1.0;
};

} // namespace vorn
