/*
 * Draws the grid planes into a small offscreen OpenGL image and judges them by the pixels that
 * come back. The fixture makes a GL context current for each test; DrawPlanes clears, loads the
 * matrices, draws and reads back, and EdgeDrawn looks for a line at the projected middle of an
 * edge. EdgeDrawn takes its matrices from the current GL state, so it has to follow DrawPlanes
 * with nothing changing them in between. The mapping from view mode to planes is tested apart,
 * without a context.
 */
#include "axes/GridPlanes.h"

#include "control/Graph3DCtrl.h"
#include "platform/gl/OffscreenGlContext.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

namespace vorn {
namespace {

constexpr int kSize = 96;

// The edges that belong to one plane only (the others are shared with a neighbour), by the
// midpoints of their end points in the unit cube.
struct Edge {
    Point3D a;
    Point3D b;
};
// Indexed by plane, in the same order as the drawn flags of the view mode test. The edge from
// (0,0,0) to (1,0,0) is absent, for instance, because it lies in both XY and XZ and would not tell
// which of them was drawn.
const Edge kOwnEdges[3][2] = {
    {{{0, 1, 0}, {1, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}}, // XY
    {{{0, 0, 1}, {1, 0, 1}}, {{1, 0, 0}, {1, 0, 1}}}, // XZ
    {{{0, 1, 0}, {0, 1, 1}}, {{0, 0, 1}, {0, 1, 1}}}, // YZ
};

class GridPlanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = platform::OffscreenGlContext::Create(kSize, kSize);
        ASSERT_NE(context, nullptr);
        current = std::make_unique<platform::GlCurrentScope>(*context);
        ASSERT_TRUE(current->IsActive());
    }

    // Draws the planes of a view mode while the user-defined view looks at the box, where every
    // edge has a place of its own on the screen.
    std::vector<uint8_t> DrawPlanes(int32_t viewMode) {
        glViewport(0, 0, kSize, kSize);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        frame.RefreshAxisMappings();
        frame.GetView().Model().SetupMatrices();
        DrawGridPlanes(frame.GetView(), frame, viewMode);
        glFinish();
        return context->ReadPixels();
    }

    // Whether the edge's midpoint, projected, has a dark pixel next to it.
    bool EdgeDrawn(const std::vector<uint8_t>& pixels, const Edge& edge) {
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x, y, z;
        // The window y from gluProject counts from the bottom and is used unflipped as the row
        // number, so row 0 of the pixels has to be the bottom one.
        gluProject((edge.a.x + edge.b.x) / 2, (edge.a.y + edge.b.y) / 2, (edge.a.z + edge.b.z) / 2,
                   model, projection, viewport, &x, &y, &z);
        // Searching 3 by 3 pixels allows for the truncation to int and for a line rasterised one
        // pixel to the side.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = static_cast<int>(x) + dx;
                const int py = static_cast<int>(y) + dy;
                if (px >= 0 && py >= 0 && px < kSize && py < kSize &&
                    pixels[(static_cast<size_t>(py) * kSize + px) * 4] < 128)
                    return true;
            }
        return false;
    }

    // Declared before current and so destroyed after it, since members go in reverse order and the
    // scope is made from this context.
    std::unique_ptr<platform::OffscreenGlContext> context;
    std::unique_ptr<platform::GlCurrentScope> current;
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
};

TEST(GridPlanesOfViewModeTest, PlaneViewsShowOnePlaneTheUserViewAllThree) {
    using P = GridPlane;
    EXPECT_EQ(GridPlanesOfViewMode(0), std::vector<P>{P::XY});
    EXPECT_EQ(GridPlanesOfViewMode(1), std::vector<P>{P::XZ});
    EXPECT_EQ(GridPlanesOfViewMode(2), std::vector<P>{P::YZ});
    // The order counts too, since vectors are compared element by element. YZ comes last, which
    // the test of the remembered plane relies on.
    EXPECT_EQ(GridPlanesOfViewMode(3), (std::vector<P>{P::XY, P::XZ, P::YZ}));
    EXPECT_TRUE(GridPlanesOfViewMode(4).empty());
}

TEST_F(GridPlanesTest, EachViewModeDrawsOnlyItsPlanes) {
    struct Case {
        int32_t viewMode;
        bool drawn[3];
    };
    const Case cases[] = {
        {0, {true, false, false}},
        {1, {false, true, false}},
        {2, {false, false, true}},
        {3, {true, true, true}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> pixels = DrawPlanes(c.viewMode);
        for (int plane = 0; plane < 3; ++plane)
            for (const Edge& edge : kOwnEdges[plane])
                EXPECT_EQ(EdgeDrawn(pixels, edge), c.drawn[plane])
                    << "view mode " << c.viewMode << ", plane " << plane;
    }
}

TEST_F(GridPlanesTest, PlanesSwitchedOffAreNotDrawn) {
    frame.SetGridXY(false);
    frame.SetGridYZ(false);
    const std::vector<uint8_t> pixels = DrawPlanes(3);
    EXPECT_FALSE(EdgeDrawn(pixels, kOwnEdges[0][0]));
    EXPECT_TRUE(EdgeDrawn(pixels, kOwnEdges[1][0]));
    EXPECT_FALSE(EdgeDrawn(pixels, kOwnEdges[2][0]));
}

TEST_F(GridPlanesTest, PlanesStayAtTheBackOfTheBoxForInvertedAxes) {
    frame.GetAxis(0, kAxisZ)->SetInverted(true);
    const std::vector<uint8_t> pixels = DrawPlanes(3);
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_TRUE(EdgeDrawn(pixels, kOwnEdges[plane][0])) << plane;
}

TEST_F(GridPlanesTest, EnableBitsAreRestoredAndTheLastPlaneIsRemembered) {
    glDisable(GL_BLEND);
    DrawPlanes(3);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    // The last plane drawn, YZ, is the X axis's: an inverted X axis is not inverted for it.
    frame.GetAxis(0, kAxisX)->SetInverted(true);
    frame.RefreshAxisMappings();
    DrawPlanes(3);
    // 2 on a range of 0 to 10 gives 0.2; had the inversion been applied, the result would be 0.8.
    EXPECT_DOUBLE_EQ(frame.GetView().Model().ToUnitCube({2, 0, 0}, true).x, 0.2);
}

TEST_F(GridPlanesTest, LinesUseTheGridFrameColour) {
    frame.SetColor(kGridFrameColor, 0x0000FF); // red
    // Without smoothing a line pixel keeps the full colour, so the exact match with 255, 0, 0 can
    // count it.
    frame.SetGridSmoothing(false);
    const std::vector<uint8_t> pixels = DrawPlanes(1);
    int red = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        red += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 0 ? 1 : 0;
    // More than 96 red pixels is more than one thin line straight across the image could give.
    EXPECT_GT(red, kSize);
}

} // namespace
} // namespace vorn
