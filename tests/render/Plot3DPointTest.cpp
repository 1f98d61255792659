#include "render/Plot3DPoint.h"

#include "GlyphCapture.h"
#include "plots/Plot3DSurface.h"
#include "scene/Plot3DViewModel.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace vorn {
namespace {

using namespace glyph_test;

// The glyph that each PointStyle value selects, values outside the table included.
TEST(Plot3DPointTest, PointStyleChoosesTheGlyph) {
    // Making a glyph issues no OpenGL call; only its first Draw does.
    Plot3DViewModel model;
    const struct {
        int32_t style;
        const std::type_info& glyph;
    } cases[] = {
        {vornPoint3DEmptySquare, typeid(Oxil3DEmptySquarePoint)},
        {vornPoint3DSolidSquare, typeid(Oxil3DSolidSquarePoint)},
        {vornPoint3DAsterisk, typeid(Oxil3DAsteriskPoint)},
        {vornPoint3DSolidDiamond, typeid(Oxil3DDiamondPoint)},
        {vornPoint3DEmptyCircle, typeid(Oxil3DEmptyCirclePoint)},
        {vornPoint3DSolidCircle, typeid(Oxil3DSolidCirclePoint)},
        {vornPoint3DBoldX, typeid(Oxil3DBoldXPoint)},
        {vornPoint3DWireframeSphere, typeid(Oxil3DWireframeSpherePoint)},
        {vornPoint3DSolidSphere, typeid(Oxil3DSolidSpherePoint)},
        {vornPoint3DWireframeCube, typeid(Oxil3DWireframeCubePoint)},
        {vornPoint3DSolidCube, typeid(Oxil3DSolidCubePoint)},
        // What a loaded file may hold although the setter refuses it.
        {0, typeid(Oxil3DSolidSquarePoint)},
        {4, typeid(Oxil3DSolidSquarePoint)},
        {34, typeid(Oxil3DSolidSquarePoint)},
    };
    for (const auto& c : cases) {
        const Plot3DPoint point(false, 4.0f, c.style, model);
        ASSERT_NE(point.Glyph(), nullptr);
        const auto& glyph = *point.Glyph();
        EXPECT_EQ(typeid(glyph), c.glyph) << c.style;
    }
}

TEST(Plot3DPointTest, FastPointIsOneThreePixelPointAtTheOrigin) {
    GlyphCapture capture;
    Plot3DViewModel model;
    glPointSize(1.0f);
    Plot3DPoint point(true, kSize, vornPoint3DSolidCube, model);
    EXPECT_EQ(point.Glyph(), nullptr);
    GLfloat size = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 3.0f);
    const std::vector<Primitive> primitives = capture.Capture([&] { point.Draw(); });
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0].kind, Primitive::kPoint);
    EXPECT_TRUE(Contains(primitives[0].vertices, {0, 0, 0}));
}

} // namespace
} // namespace vorn
