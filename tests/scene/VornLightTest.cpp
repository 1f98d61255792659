/*
 * Checks lights placed on a sphere around the centre of the unit cube, first through the values
 * they compute and then through the state they leave in OpenGL. The lights belong to the graph
 * frame of a control built on a headless site, so setters act on the same objects that the frame
 * holds. The last test passes one light to SetUpLight and reads the matching GL light back.
 */
#include "scene/VornLight.h"

#include "automation/Graph3DCtrl.h"
#include "platform/gl/OffscreenGlContext.h"
#include "render/ScenePainter.h"

#include <GL/gl.h>

#include <cmath>
#include <gtest/gtest.h>

namespace vorn {
namespace {

class VornLightTest : public ::testing::Test {
protected:
    CVornLight& Light(int32_t index) { return *frame.GetLights()->GetAt<CVornLight>(index); }

    // The order matters: the control is given the site's address and the frame is a reference
    // obtained from the control, so each must be built after the one above it and destroyed before
    // it.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
};

// Distance 1 at longitude and latitude 45 gives an offset of 0.5 in x and y and sqrt(0.5) in z.
// The fourth component, 1, makes it a positional light and not a directional one.
TEST_F(VornLightTest, DefaultLightSitsAboveTheCubeCorner) {
    const std::array<float, 4> position = Light(0).Position();
    EXPECT_NEAR(position[0], 1.0, 1e-6);
    EXPECT_NEAR(position[1], 1.0, 1e-6);
    EXPECT_NEAR(position[2], 0.5 + std::sqrt(0.5), 1e-6);
    EXPECT_FLOAT_EQ(position[3], 1.0f);
}

// Latitude 0 points along +z, and 90 lies in the horizontal plane. For the negative distance, x is
// 0.5 + -1 * cos(180) = 1.5. The rows reuse one light, so each sets all three values.
TEST_F(VornLightTest, PositionFollowsTheSphereAroundTheCentre) {
    struct Case {
        int32_t longitude;
        int32_t latitude;
        double distance;
        std::array<double, 3> expected;
    };
    const Case cases[] = {
        {0, 0, 1.0, {0.5, 0.5, 1.5}},     // straight above the centre
        {0, 90, 2.0, {2.5, 0.5, 0.5}},    // along +x
        {90, 90, 1.0, {0.5, 1.5, 0.5}},   // along +y
        {180, 90, -1.0, {1.5, 0.5, 0.5}}, // a negative distance puts it on the other side
        {45, 45, 0.0, {0.5, 0.5, 0.5}},   // at the centre
    };
    for (const Case& c : cases) {
        Light(1).SetLongitude(c.longitude);
        Light(1).SetLatitude(c.latitude);
        Light(1).SetDistance(c.distance);
        const std::array<float, 4> position = Light(1).Position();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(position[i], c.expected[i], 1e-6) << c.longitude << "/" << c.latitude;
    }
}

// The factors are in the order constant, linear, quadratic, and exactly one of them is 1.
TEST_F(VornLightTest, AttenuationModesGiveTheirFactors) {
    const std::array<float, 3> expected[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int16_t mode = 0; mode < 3; ++mode) {
        Light(0).SetAttenuation(mode);
        EXPECT_EQ(Light(0).AttenuationFactors(), expected[mode]) << mode;
    }
}

TEST_F(VornLightTest, SetupLightDrivesItsOwnGlLight) {
    const auto context = platform::OffscreenGlContext::Create(4, 4);
    ASSERT_NE(context, nullptr);
    const platform::GlCurrentScope current(*context);
    ASSERT_TRUE(current.IsActive());
    // GL transforms a light position by the modelview matrix current when it is set. The identity
    // makes the value read back equal the one the light computed.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    CVornLight& light = Light(2);
    light.SetEnabled(true);
    light.SetColor(0, 0x80FF00); // OLE colour: blue 0x80, green 0xFF, red 0
    light.SetAttenuation(CVornLight::kLinear);
    SetUpLight(light);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    GLfloat position[4];
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    EXPECT_NEAR(position[0], 1.0, 1e-6);
    EXPECT_NEAR(position[2], 0.5 + std::sqrt(0.5), 1e-6);
    GLfloat diffuse[4];
    GLfloat specular[4];
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
    glGetLightfv(GL_LIGHT2, GL_SPECULAR, specular);
    for (const GLfloat* color : {diffuse, specular}) {
        EXPECT_FLOAT_EQ(color[0], 0.0f);
        EXPECT_FLOAT_EQ(color[1], 1.0f);
        EXPECT_NEAR(color[2], 128 / 255.0, 1e-6);
        EXPECT_FLOAT_EQ(color[3], 1.0f);
    }
    // The start value -1 cannot be mistaken for a result, so a query that writes nothing fails the
    // test.
    GLfloat constant = -1, linear = -1, quadratic = -1;
    glGetLightfv(GL_LIGHT2, GL_CONSTANT_ATTENUATION, &constant);
    glGetLightfv(GL_LIGHT2, GL_LINEAR_ATTENUATION, &linear);
    glGetLightfv(GL_LIGHT2, GL_QUADRATIC_ATTENUATION, &quadratic);
    EXPECT_EQ(constant, 0.0f);
    EXPECT_EQ(linear, 1.0f);
    EXPECT_EQ(quadratic, 0.0f);

    // An enabled GL light stays on until it is switched off, so setting up a disabled light has to
    // disable it explicitly.
    light.SetEnabled(false);
    SetUpLight(light);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
}

} // namespace
} // namespace vorn
