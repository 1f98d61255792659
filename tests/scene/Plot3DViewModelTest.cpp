/*
 * Checks the camera and axis arithmetic of a 3D plot whose data is mapped into a unit cube centred
 * on (0.5, 0.5, 0.5). The plain tests compare eye, up vector, mapping and panning with values
 * worked out by hand. The GlMatrixTest ones let the model write its matrices into a current OpenGL
 * context and read them back. Matrices come back in column-major order, so the translation sits in
 * elements 12 to 14.
 */
#include "scene/Plot3DViewModel.h"
#include "platform/gl/OffscreenGlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace vorn {
namespace {

// Degrees to radians, correct to about fifteen digits, far finer than the tolerances used with it.
constexpr double kDegrees = 0.017453292519943278;

// A current off-screen GL context for the tests that read matrices back.
class GlMatrixTest : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running, but TearDown still runs, which is why it
    // checks for a null context.
    void SetUp() override {
        context_ = platform::OffscreenGlContext::Create(8, 8);
        if (!context_ || !context_->MakeCurrent())
            GTEST_SKIP() << "no off-screen OpenGL context";
    }
    void TearDown() override {
        if (context_)
            context_->ReleaseCurrent();
    }
    // GL keeps its matrices in single precision.
    static constexpr double kGlTolerance = 1e-6;
    static std::array<double, 16> Matrix(GLenum which) {
        std::array<double, 16> m{};
        glGetDoublev(which, m.data());
        return m;
    }

private:
    std::unique_ptr<platform::OffscreenGlContext> context_;
};

// Latitude is measured from the +z axis, not from the equator: x and y scale with its sine and z
// with its cosine. At 45/45 and distance 1.1 the eye is at about (1.05, 1.05, 1.278).
TEST(Plot3DViewModelTest, DefaultEyeSitsOnTheDiagonal) {
    const Plot3DViewModel model;
    const Point3D eye = model.EyePosition();
    const double d = 1.1;
    EXPECT_NEAR(eye.x, 0.5 + d * std::cos(45 * kDegrees) * std::sin(45 * kDegrees), 1e-6);
    EXPECT_NEAR(eye.y, 0.5 + d * std::sin(45 * kDegrees) * std::sin(45 * kDegrees), 1e-6);
    EXPECT_NEAR(eye.z, 0.5 + d * std::cos(45 * kDegrees), 1e-6);
}

TEST(Plot3DViewModelTest, UpVectorCoversTheDegenerateAndUpsideDownViews) {
    struct Case {
        const char* name;
        int32_t mode;
        double latitude;
        Point3D up;
    };
    // Looking straight down, the z axis is parallel to the line of sight and cannot serve as up,
    // so y takes over. Latitudes 200 and -30 both have a negative sine, which turns up to -z. The
    // first row sets a view mode, so its latitude is not used.
    const Case cases[] = {
        {"XY plane", Plot3DViewModel::kViewXYPlane, 0, {0, 1, 0}},
        {"default", Plot3DViewModel::kViewUserDefined, 45, {0, 0, 1}},
        {"upside down", Plot3DViewModel::kViewUserDefined, 200, {0, 0, -1}},
        {"negative latitude", Plot3DViewModel::kViewUserDefined, -30, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Plot3DViewModel model;
        if (c.mode == Plot3DViewModel::kViewUserDefined)
            model.SetLatitude(c.latitude);
        else
            model.SetViewMode(c.mode);
        const Point3D up = model.UpVector();
        EXPECT_NEAR(up.x, c.up.x, 1e-9) << c.name;
        EXPECT_NEAR(up.y, c.up.y, 1e-9) << c.name;
        EXPECT_NEAR(up.z, c.up.z, 1e-9) << c.name;
    }
}

TEST(Plot3DViewModelTest, MappingFollowsLinearInvertedAndLogAxes) {
    struct Case {
        const char* name;
        bool log;
        bool inverted;
        double min, max;
        double unit, data;
    };
    // Inversion replaces the unit value u by 1 - u, so 8 on an axis from 0 to 10 lies at 0.2. A
    // log axis divides logarithms: 10 between 1 and 100 is 1 / 2.
    const Case toData[] = {
        {"linear", false, false, 0, 10, 0.5, 5},
        {"inverted", false, true, 0, 10, 0.5, 5},
        {"log", true, false, 1, 100, 0.5, 10},
        {"inverted near end", false, true, 0, 10, 0.2, 8},
    };
    for (const Case& c : toData) {
        Plot3DViewModel model;
        model.UpdateAxisMapping(0, c.log, c.inverted, c.min, c.max);
        EXPECT_NEAR(model.ToData({c.unit, 0, 0}, true).x, c.data, 1e-12) << c.name;
        EXPECT_NEAR(model.ToUnitCube({c.data, 0, 0}, true).x, c.unit, 1e-12) << c.name;
    }
    Plot3DViewModel model;
    model.UpdateAxisMapping(0, true, false, 1, 100);
    model.UpdateAxisMapping(1, false, false, 0, 100);
    // On the log axis 1000 would fall at 1.5 and is held at 1; on the linear one 1000 / 100 stays
    // 10. The -5 further down has no logarithm and must land on 0.
    const Point3D unit = model.ToUnitCube({1000, 1000, 0}, true);
    EXPECT_DOUBLE_EQ(unit.x, 1.0);  // log axes clamp
    EXPECT_DOUBLE_EQ(unit.y, 10.0); // linear axes do not
    EXPECT_DOUBLE_EQ(model.ToUnitCube({-5, 0, 0}, true).x, 0.0);
}

TEST(Plot3DViewModelTest, GridPlaneExceptionAxisIgnoresInversion) {
    Plot3DViewModel model;
    model.UpdateAxisMapping(2, false, true, 0, 10);
    EXPECT_DOUBLE_EQ(model.ToUnitCube({0, 0, 2}, true).z, 0.8);
    // This setter numbers the axes differently from UpdateAxisMapping, where z is 2. With the
    // exception set, 2 of 10 maps to 0.2 and no longer to 1 - 0.2.
    model.SetGridPlaneExceptionAxis(1); // the Z axis
    EXPECT_DOUBLE_EQ(model.ToUnitCube({0, 0, 2}, true).z, 0.2);
}

TEST(Plot3DViewModelTest, PanMovesTheCentreInTheViewPlane) {
    Plot3DViewModel model;
    model.SetViewMode(Plot3DViewModel::kViewXYPlane); // looking down, longitude -90
    // At longitude -90 the right-hand direction on the screen is +x, so a sideways pan changes x
    // alone.
    model.Pan(0.1, 0.0);
    EXPECT_NEAR(model.GetCenter().x, 0.6, 1e-12);
    EXPECT_NEAR(model.GetCenter().y, 0.5, 1e-12);
    EXPECT_NEAR(model.GetCenter().z, 0.5, 1e-12);
}

TEST_F(GlMatrixTest, OrthographicProjectionUsesTheDistance) {
    Plot3DViewModel model;
    model.SetupMatrices();
    // The half width and half height equal the eye distance, 1.1. The depth terms correspond to a
    // near plane at -10 and a far plane at 100: the difference is 110 and the sum 90. A negative
    // near plane keeps geometry just behind the eye visible.
    const auto p = Matrix(GL_PROJECTION_MATRIX);
    EXPECT_NEAR(p[0], 1.0 / 1.1, kGlTolerance);
    EXPECT_NEAR(p[5], 1.0 / 1.1, kGlTolerance);
    EXPECT_NEAR(p[10], -2.0 / 110.0, kGlTolerance);
    EXPECT_NEAR(p[14], -90.0 / 110.0, kGlTolerance);
}

TEST_F(GlMatrixTest, ModelViewPutsTheCentreInFrontOfTheEye) {
    // The latitudes cover an ordinary view, the one straight down and one with up reversed. Centre
    // and eye together fix the position and line of sight but not the roll around it.
    for (double latitude : {45.0, 0.0, 120.0, -30.0}) {
        Plot3DViewModel model;
        model.SetLatitude(latitude);
        model.SetLongitude(30);
        model.SetupMatrices();
        const auto m = Matrix(GL_MODELVIEW_MATRIX);
        // The centre (0.5, 0.5, 0.5) maps onto (0, 0, -d).
        const double c[3] = {0.5, 0.5, 0.5};
        double out[3];
        for (int row = 0; row < 3; ++row)
            out[row] = m[row] * c[0] + m[4 + row] * c[1] + m[8 + row] * c[2] + m[12 + row];
        EXPECT_NEAR(out[0], 0.0, kGlTolerance) << latitude;
        EXPECT_NEAR(out[1], 0.0, kGlTolerance) << latitude;
        EXPECT_NEAR(out[2], -1.1, kGlTolerance) << latitude;
        // The eye maps onto the origin.
        const Point3D eye = model.EyePosition();
        const double e[3] = {eye.x, eye.y, eye.z};
        for (int row = 0; row < 3; ++row)
            out[row] = m[row] * e[0] + m[4 + row] * e[1] + m[8 + row] * e[2] + m[12 + row];
        EXPECT_NEAR(out[0], 0.0, kGlTolerance) << latitude;
        EXPECT_NEAR(out[1], 0.0, kGlTolerance) << latitude;
        EXPECT_NEAR(out[2], 0.0, kGlTolerance) << latitude;
    }
}

// Mirroring one axis reverses the winding of each triangle, and a second mirroring restores it.
// The context is shared by the passes, so the model has to set GL_CCW again after a pass that left
// GL_CW.
TEST_F(GlMatrixTest, FrontFaceFlipsWithAnOddNumberOfInvertedAxes) {
    for (int inverted = 0; inverted <= 3; ++inverted) {
        Plot3DViewModel model;
        for (int axis = 0; axis < 3; ++axis)
            model.UpdateAxisMapping(axis, false, axis < inverted, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        // Starting from the identity leaves only the mirroring in the matrix. An inverted x
        // becomes 1 - x, seen as -1 in element 0 and 1 in element 12, which maps the unit cube
        // onto itself.
        glLoadIdentity();
        model.ApplyAxisMirroring();
        GLint frontFace = 0;
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        EXPECT_EQ(frontFace, inverted % 2 == 1 ? GL_CW : GL_CCW) << inverted;
        const auto m = Matrix(GL_MODELVIEW_MATRIX);
        EXPECT_EQ(m[0], inverted >= 1 ? -1.0 : 1.0);
        EXPECT_EQ(m[12], inverted >= 1 ? 1.0 : 0.0);
    }
}

} // namespace
} // namespace vorn
