/*
 * Checks that values a script writes to a light arrive in the model, and how angles are normalized
 * on the way. Writes go through the dispatch object and are read back either there or from the
 * CVornLight behind it.
 */
#include "automation/Graph3DCtrl.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

class OleLightTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    // Scripts count lights from 1 and the model from 0, so Item 3 and GetAt 2 are the same light.
    const DispatchRef light = Item(*GetObject(control, "Lights"), Variant::I4(3));
    CVornLight& model = *control.GetGraphFrame()->GetLights()->GetAt<CVornLight>(2);
};

TEST_F(OleLightTest, AnglesAreTruncatedToWholeDegreesInOneTurn) {
    struct Case {
        double assigned;
        double read;
    };
    // The fraction is cut toward zero before wrapping: -0.9 becomes 0, not 359, and 725.8 becomes
    // 725 - 720 = 5. 1e12 does not fit a 32-bit integer, yet leaves 280 after whole turns are
    // removed.
    const Case cases[] = {
        {-30.0, 330.0}, {725.8, 5.0}, {-0.9, 0.0}, {359.99, 359.0}, {1e12, 280.0}};
    for (const Case& c : cases) {
        Put(*light, "Latitude", Variant::R8(c.assigned));
        EXPECT_EQ(Get(*light, "Latitude").GetR8(), c.read) << c.assigned;
        Put(*light, "Longitude", Variant::R8(c.assigned));
        EXPECT_EQ(Get(*light, "Longitude").GetR8(), c.read) << c.assigned;
    }
    EXPECT_EQ(Capture([&] {
                  Put(*light, "Latitude", Variant::R8(std::numeric_limits<double>::infinity()));
              }).message,
              "Value out of range.");
    // The refused infinity left the 280 of the last case in place.
    EXPECT_EQ(model.GetLatitude(), 280);
}

TEST_F(OleLightTest, PropertiesReachTheLight) {
    Put(*light, "Enabled", Variant::Bool(true));
    Put(*light, "Attenuation", Variant::I4(CVornLight::kQuadratic));
    Put(*light, "Distance", Variant::R8(-2.5));
    Put(*light, "Color", Variant::I4(0x00FFFF));
    EXPECT_TRUE(model.GetEnabled());
    EXPECT_EQ(model.GetAttenuation(), CVornLight::kQuadratic);
    EXPECT_EQ(model.GetDistance(), -2.5);
    EXPECT_EQ(model.GetColor(0), 0x00FFFFu);
    EXPECT_EQ(Get(*light, "Attenuation").Type(), platform::VT_I4);
    EXPECT_EQ(Capture([&] { Put(*light, "Attenuation", Variant::I4(3)); }).message,
              "Value not in enumeration.");
}

} // namespace
} // namespace vorn
