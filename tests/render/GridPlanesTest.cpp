#include "render/GridPlanes.h"

#include "GridPlaneCapture.h"
#include "automation/Graph3DCtrl.h"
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
        DrawGridPlanes(frame.GetView().GetGridPlanePass(), frame, viewMode);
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
        gluProject((edge.a.x + edge.b.x) / 2, (edge.a.y + edge.b.y) / 2, (edge.a.z + edge.b.z) / 2,
                   model, projection, viewport, &x, &y, &z);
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
    EXPECT_DOUBLE_EQ(frame.GetView().Model().ToUnitCube({2, 0, 0}, true).x, 0.2);
}

TEST_F(GridPlanesTest, OutlinesUseTheGridFrameColour) {
    frame.SetColor(kGridFrameColor, 0x0000FF); // red
    frame.SetGridSmoothing(false);
    // The axes' ticks and grid lines would cover parts of the outline.
    for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction)
        frame.GetAxis(0, direction)->SetVisible(false);
    const std::vector<uint8_t> pixels = DrawPlanes(1);
    int red = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        red += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 0 ? 1 : 0;
    EXPECT_GT(red, kSize);
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

using axistest::Box;
using axistest::CapturedPrimitive;
using axistest::HasColour;

class GridPlaneAxesTest : public axistest::GridPlaneCaptureTest {
protected:
    // Whether any glyph polygon has the colour (labels and captions get colours of their own
    // in these tests).
    static bool TextOfColour(const std::vector<CapturedPrimitive>& primitives, uint32_t color,
                             const Box& box = Everywhere()) {
        for (const CapturedPrimitive& p : TextIn(primitives, box))
            if (HasColour(p.vertices[0], color))
                return true;
        return false;
    }
    static bool LineOfColour(const std::vector<CapturedPrimitive>& primitives, uint32_t color) {
        return std::any_of(primitives.begin(), primitives.end(), [&](const CapturedPrimitive& p) {
            return p.kind == CapturedPrimitive::kLine && HasColour(p.vertices[0], color);
        });
    }

    static Box Everywhere() { return {{-9, -9, -9}, {9, 9, 9}}; }
};

TEST_F(GridPlaneAxesTest, PlaneViewWithItsGridOffDrawsNothing) {
    frame.SetGridXY(false);
    EXPECT_TRUE(Capture(Plot3DViewModel::kViewXYPlane).empty());
}

TEST_F(GridPlaneAxesTest, DefaultUserViewTicksBothPositionsInsideAndLabelsTheNormalOnes) {
    const char* captions[] = {"X", "Y", "Z"};
    const uint32_t captionColours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int32_t d = kAxisX; d <= kAxisZ; ++d) {
        Axis(static_cast<AxisDirection>(d)).SetCaption(captions[d]);
        Axis(static_cast<AxisDirection>(d)).SetColor(kCaptionColor, captionColours[d]);
    }
    const std::vector<CapturedPrimitive> drawn = Capture(Plot3DViewModel::kViewUserDefined);

    // Inside only: every line stays on the box.
    const Box cube{{-1e-4, -1e-4, -1e-4}, {1 + 1e-4, 1 + 1e-4, 1 + 1e-4}};
    for (const CapturedPrimitive& line : Only(drawn, CapturedPrimitive::kLine))
        for (const auto& v : line.vertices)
            ASSERT_TRUE(cube.Contains(v.p)) << v.p.x << " " << v.p.y << " " << v.p.z;
    // A major tick of each axis at both edges of both its planes.
    const Vector3D ticks[][2] = {
        {{0.4, 0, 0}, {0.4, 0.05, 0}}, {{0.4, 1, 0}, {0.4, 0.95, 0}}, // X on XY
        {{0.4, 0, 0}, {0.4, 0, 0.05}}, {{0.4, 0, 1}, {0.4, 0, 0.95}}, // X on XZ
        {{0, 0.2, 0}, {0.05, 0.2, 0}}, {{1, 0.2, 0}, {0.95, 0.2, 0}}, // Y on XY
        {{0, 0.2, 0}, {0, 0.2, 0.05}}, {{0, 0.2, 1}, {0, 0.2, 0.95}}, // Y on YZ
        {{0, 0, 0.6}, {0.05, 0, 0.6}}, {{1, 0, 0.6}, {0.95, 0, 0.6}}, // Z on XZ
        {{0, 0, 0.6}, {0, 0.05, 0.6}}, {{0, 1, 0.6}, {0, 0.95, 0.6}}, // Z on YZ
    };
    for (const auto& tick : ticks)
        EXPECT_TRUE(HasSegment(drawn, tick[0], tick[1]))
            << tick[0].x << " " << tick[0].y << " " << tick[0].z;

    // Labels at the normal positions: X beyond y = 1, Y (on z = 0) and Z (on y = 0) beyond
    // x = 1; none at the opposite ones: X and Y beyond z = 1, Z beyond y = 1 up the YZ plane.
    EXPECT_FALSE(TextIn(drawn, {{-1, 1.05, -0.01}, {1.1, 2, 0.01}}).empty());
    EXPECT_FALSE(TextIn(drawn, {{1.05, 0.1, -0.01}, {2, 0.9, 0.01}}).empty());
    EXPECT_FALSE(TextIn(drawn, {{1.05, -0.01, 0.1}, {2, 0.01, 0.9}}).empty());
    EXPECT_TRUE(TextIn(drawn, {{-2, -2, 1.05}, {2, 2, 2}}).empty());
    EXPECT_TRUE(TextIn(drawn, {{-0.1, 1.05, 0.1}, {0.1, 2, 2}}).empty());
    // Captions at the normal positions only.
    EXPECT_TRUE(TextOfColour(drawn, captionColours[kAxisX], {{0.3, 1.15, -0.01}, {0.7, 2, 0.01}}));
    EXPECT_TRUE(TextOfColour(drawn, captionColours[kAxisY], {{1.15, 0.3, -0.01}, {2, 0.7, 0.01}}));
    EXPECT_TRUE(TextOfColour(drawn, captionColours[kAxisZ], {{1.15, -0.01, 0.3}, {2, 0.01, 0.7}}));
    for (int32_t d = kAxisX; d <= kAxisZ; ++d)
        EXPECT_FALSE(TextOfColour(drawn, captionColours[d], {{-2, -2, 1.05}, {2, 2, 2}})) << d;
}

TEST_F(GridPlaneAxesTest, InvisibleAxisLeavesItsPlanesOutlinesAndDrawsNothingElse) {
    CVornAxis3D& y = Axis(kAxisY);
    y.SetCaption("Y");
    constexpr uint32_t kYColours[] = {0x0000F0, 0x0000E0, 0x00F000, 0x00E000, 0xF00000, 0xE00000};
    for (int32_t i = 0; i < CVornAxis::kColorCount; ++i)
        y.SetColor(i, kYColours[i]);
    const auto drawsY = [&](const std::vector<CapturedPrimitive>& drawn) {
        return LineOfColour(drawn, kYColours[kMajorTickColor]) ||
               LineOfColour(drawn, kYColours[kMinorTickColor]) ||
               LineOfColour(drawn, kYColours[kMajorGridColor]) ||
               TextOfColour(drawn, kYColours[kLabelColor]) ||
               TextOfColour(drawn, kYColours[kCaptionColor]);
    };
    ASSERT_TRUE(drawsY(Capture(Plot3DViewModel::kViewUserDefined)));

    y.SetVisible(false);
    const std::vector<CapturedPrimitive> drawn = Capture(Plot3DViewModel::kViewUserDefined);
    EXPECT_FALSE(drawsY(drawn));
    const Vector3D outline[][2] = {
        {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, // XY
        {{1, 0, 0}, {1, 0, 1}}, {{1, 0, 1}, {0, 0, 1}}, // XZ
        {{0, 1, 0}, {0, 1, 1}}, {{0, 1, 1}, {0, 0, 1}}, // YZ
    };
    for (const auto& edge : outline)
        EXPECT_TRUE(HasSegment(drawn, edge[0], edge[1]));
    // The X and Z axes are still there.
    EXPECT_TRUE(HasSegment(drawn, {0.4, 0, 0}, {0.4, 0.05, 0}));
    EXPECT_TRUE(HasSegment(drawn, {0, 0, 0.6}, {0.05, 0, 0.6}));
}

TEST_F(GridPlaneAxesTest, TicksInsideAndOutsideCrossTheEdge) {
    Axis(kAxisX).SetTicksOutside(true);
    const std::vector<CapturedPrimitive> drawn = Capture(Plot3DViewModel::kViewXYPlane);
    struct Case {
        double x;
        double half;
    };
    // A major tick at 4 is 0.1 long, a minor one at 4 2/3 0.06, at both edges of the plane.
    for (const Case c : {Case{0.4, 0.05}, Case{0.4 + 0.2 / 3, 0.03}})
        for (const double edge : {0.0, 1.0}) {
            EXPECT_TRUE(HasSegment(drawn, {c.x, edge, 0}, {c.x, edge - c.half, 0}))
                << c.x << " at " << edge;
            EXPECT_TRUE(HasSegment(drawn, {c.x, edge, 0}, {c.x, edge + c.half, 0}))
                << c.x << " at " << edge;
        }
}

TEST_F(GridPlaneAxesTest, FastDrawShowsOnlyTheOutlines) {
    Plot3DView& view = frame.GetView();
    frame.SetFastDraw(true);
    view.SetDragInProgress(true);
    const auto fast = CaptureDrawing([&] { view.RenderScene(); });
    EXPECT_EQ(Only(fast, CapturedPrimitive::kLine).size(), 12u);
    EXPECT_TRUE(Only(fast, CapturedPrimitive::kPolygon).empty());

    view.SetDragInProgress(false);
    const auto full = CaptureDrawing([&] { view.RenderScene(); });
    EXPECT_GT(Only(full, CapturedPrimitive::kLine).size(), 12u);
    EXPECT_FALSE(Only(full, CapturedPrimitive::kPolygon).empty());
}

// With GridXY on and the Y axis labelling its normal position, the Z axis on the XZ plane leaves
// out the label at the corner where the Y labels end, unless a value pair stands there.
TEST_F(GridPlaneAxesTest, ZAxisLeavesOutTheLabelAtTheCornerItSharesWithY) {
    constexpr uint32_t kGreen = 0x00FF00;
    CVornAxis3D& z = Axis(kAxisZ);
    z.SetColor(kLabelColor, kGreen);
    const Box atCorner{{1.05, -0.01, -0.05}, {2, 0.01, 0.05}};
    const Box atTop{{1.05, -0.01, 0.95}, {2, 0.01, 1.05}};
    struct Case {
        const char* what;
        std::function<void()> set;
        bool cornerLabel;
    };
    const Case cases[] = {
        {"default", [] {}, false},
        {"inverted", [&] { z.SetInverted(true); }, false},
        {"no XY plane", [&] { frame.SetGridXY(false); }, true},
        {"Y labels opposite",
         [&] {
             Axis(kAxisY).SetLabelNormal(false);
             Axis(kAxisY).SetLabelOpposite(true);
         },
         true},
        {"pair at the minimum",
         [&] {
             auto* pair = dynamic_cast<CVornEnumElt*>(z.GetValuePairs()->EditorAdd(-1));
             pair->SetName("P");
             pair->SetValue(platform::Variant::R8(0.0));
             z.MarkForRebuild();
         },
         true},
    };
    for (const Case& c : cases) {
        c.set();
        const std::vector<CapturedPrimitive> drawn = Capture(Plot3DViewModel::kViewUserDefined);
        EXPECT_EQ(TextOfColour(drawn, kGreen, atCorner), c.cornerLabel) << c.what;
        EXPECT_TRUE(TextOfColour(drawn, kGreen, atTop)) << c.what;
        // Back to the defaults for the next case.
        z.SetInverted(false);
        frame.SetGridXY(true);
        Axis(kAxisY).SetLabelNormal(true);
        Axis(kAxisY).SetLabelOpposite(false);
        z.GetValuePairs()->RemoveAll();
    }
}

} // namespace
} // namespace vorn
