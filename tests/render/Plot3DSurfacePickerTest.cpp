#include "render/Plot3DSurfacePicker.h"

#include "automation/Graph3DCtrl.h"
#include "contours/Contour.h"
#include "contours/ContourData.h"
#include "control/ControlRendering.h"
#include "platform/gdi/ImageSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace vorn {
namespace {

using platform::Point;

constexpr platform::Size kControlSize{200, 160};
constexpr uint32_t kGreen = 0x00FF00;

// A graph drawn headless whose axes all span [0, 1], so that data and unit-cube coordinates
// agree wherever no axis is inverted.
class PickFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction)
            frame.GetAxis(0, direction)->SetMinMax(0.0, 1.0);
    }

    Plot3DSurface& PlotAt(int32_t index) {
        while (frame.GetPlots()->GetCount() <= index)
            frame.AddPlot(frame.GetPlots()->GetCount());
        return *frame.GetPlots()->GetAt<Plot3DSurface>(index);
    }

    // A flat rows x cols surface over [0, 1]² at height z(i, j), drawn in plain green.
    Plot3DSurface& PlotSurface(int32_t index, int rows, int cols,
                               const std::function<double(int, int)>& z) {
        PlotDataMatrix x(rows, 1), y(1, cols), heights(rows, cols);
        for (int i = 0; i < rows; ++i)
            x.At(i, 0) = i / (rows - 1.0);
        for (int j = 0; j < cols; ++j)
            y.At(0, j) = j / (cols - 1.0);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                heights.At(i, j) = z(i, j);
        Plot3DSurface& plot = PlotAt(index);
        plot.SetColorMapStyle(vornNone);
        plot.SetFillColor(kGreen);
        plot.SetData(Plot3DSurface::kSurface, std::make_unique<Plot3DDataSurface>(
                                                  std::move(x), std::move(y), std::move(heights)));
        return plot;
    }

    Plot3DSurface& PlotCurve(const std::vector<Vector3D>& nodes) {
        const int n = static_cast<int>(nodes.size());
        PlotDataMatrix x(n, 1), y(n, 1), z(n, 1);
        for (int k = 0; k < n; ++k) {
            x.At(k, 0) = nodes[k].x;
            y.At(k, 0) = nodes[k].y;
            z.At(k, 0) = nodes[k].z;
        }
        Plot3DSurface& plot = PlotAt(0);
        plot.SetData(Plot3DSurface::kCurve,
                     std::make_unique<Plot3DDataCurve>(std::move(x), std::move(y), std::move(z)));
        return plot;
    }

    void Draw() {
        image = RenderControlImage(control, kControlSize);
        ASSERT_TRUE(view.CaptureMatrices());
    }

    // Where a data point shows, in OpenGL window coordinates of the view.
    Vector3D WindowOf(const Vector3D& data) const {
        const Point3D unit = view.Model().ToUnitCube({data.x, data.y, data.z}, true);
        return view.ProjectPoint({unit.x, unit.y, unit.z});
    }

    static Point Rounded(const Vector3D& window) {
        return {static_cast<int32_t>(std::lround(window.x)),
                static_cast<int32_t>(std::lround(window.y))};
    }

    PickRay RayAt(Point mouse) const {
        PickRay ray;
        ray.mouse = mouse;
        view.UnProjectRay(mouse.x, mouse.y, ray.nearPoint, ray.farPoint);
        return ray;
    }

    // The image pixel under a window point of the view.
    uint32_t PixelAt(Point window) const {
        const platform::Rect area = frame.GetLayout().plotArea;
        return image.Pixel(area.left + window.x, area.top + area.Height() - 1 - window.y);
    }

    struct Pick {
        bool hit = false;
        int32_t plotIndex = -2;
        PickRecord record;
    };

    Pick PickAt(Point mouse) {
        Pick pick;
        pick.hit = frame.PickPlot(RayAt(mouse), pick.plotIndex, pick.record);
        return pick;
    }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    Plot3DView& view = frame.GetView();
    platform::Bitmap image{0, 0};
};

Vector3D CellCentre(int i, int j, int rows, int cols, double z) {
    return {(i + 0.5) / (rows - 1.0), (j + 0.5) / (cols - 1.0), z};
}

TEST_F(PickFixture, TheCellUnderTheMouseIsPickedWhereTheDrawingShowsIt) {
    struct Case {
        bool invertX, invertY, invertZ;
        int i, j;
    };
    const Case cases[] = {
        {false, false, false, 1, 2}, {false, false, false, 3, 0}, {true, false, false, 1, 2},
        {false, true, true, 0, 3},   {true, true, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.invertX << c.invertY << c.invertZ << " " << c.i << "," << c.j);
        frame.GetAxis(0, kAxisX)->SetInverted(c.invertX);
        frame.GetAxis(0, kAxisY)->SetInverted(c.invertY);
        frame.GetAxis(0, kAxisZ)->SetInverted(c.invertZ);
        PlotSurface(0, 5, 5, [](int i, int) { return 0.2 + 0.1 * i; });
        Draw();
        const Point mouse = Rounded(WindowOf(CellCentre(c.i, c.j, 5, 5, 0.2 + 0.1 * (c.i + 0.5))));
        EXPECT_EQ(PixelAt(mouse), platform::ArgbFromOleColor(kGreen));
        const Pick pick = PickAt(mouse);
        ASSERT_TRUE(pick.hit);
        EXPECT_EQ(pick.plotIndex, 0);
        EXPECT_EQ(pick.record.i, c.i);
        EXPECT_EQ(pick.record.j, c.j);
    }
}

TEST_F(PickFixture, EmptyPlotAreaAndCellsWithANonFiniteCornerPickNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PlotSurface(0, 5, 5, [nan](int i, int j) { return i == 2 && j == 2 ? nan : 0.5; });
    Draw();
    EXPECT_FALSE(PickAt({1, 1}).hit);
    EXPECT_EQ(PickAt({1, 1}).plotIndex, -1);
    // Cell (1, 1) has the missing node (2, 2) as its far corner; cell (0, 0) is whole.
    EXPECT_FALSE(PickAt(Rounded(WindowOf(CellCentre(1, 1, 5, 5, 0.5)))).hit);
    EXPECT_TRUE(PickAt(Rounded(WindowOf(CellCentre(0, 0, 5, 5, 0.5)))).hit);
}

TEST_F(PickFixture, PlotsThatAreHiddenDisabledEmptyOrNeverDrawnAreNotPicked) {
    struct Case {
        const char* name;
        std::function<void(Plot3DSurface&)> change;
        bool picked;
    };
    const Case cases[] = {
        {"shown", [](Plot3DSurface&) {}, true},
        {"invisible", [](Plot3DSurface& p) { p.SetVisible(false); }, false},
        {"disabled", [](Plot3DSurface& p) { p.SetEnabled(false); }, false},
        {"no data", [](Plot3DSurface& p) { p.ClearData(); }, false},
    };
    const auto flat = [](int, int) { return 0.5; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plot3DSurface& plot = PlotSurface(0, 3, 3, flat);
        plot.SetVisible(true);
        plot.SetEnabled(true);
        c.change(plot);
        Draw();
        EXPECT_EQ(PickAt(Rounded(WindowOf({0.5, 0.5, 0.5}))).hit, c.picked);
    }
    // A plot added since the last draw holds no view of its own yet.
    PlotAt(0).SetVisible(false);
    PlotSurface(1, 3, 3, flat);
    EXPECT_FALSE(PickAt(Rounded(WindowOf({0.5, 0.5, 0.5}))).hit);
}

TEST_F(PickFixture, TheNearerOfTwoOverlappingPlotsWinsAndTheEarlierOneOnATie) {
    struct Case {
        double firstZ, secondZ;
        int32_t winner;
    };
    // The eye looks down from above: the higher plane is the nearer one.
    const Case cases[] = {{0.3, 0.7, 1}, {0.7, 0.3, 0}, {0.5, 0.5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstZ << " " << c.secondZ);
        PlotSurface(0, 4, 4, [&](int, int) { return c.firstZ; });
        PlotSurface(1, 4, 4, [&](int, int) { return c.secondZ; });
        Draw();
        const Pick pick = PickAt(Rounded(WindowOf({0.5, 0.5, 0.5})));
        ASSERT_TRUE(pick.hit);
        EXPECT_EQ(pick.plotIndex, c.winner);
    }
}

TEST(SampleSurfacePickTest, TheDesignTimeSampleIsPickedNearTheNodeUnderTheMouse) {
    platform::HeadlessControlSite site;
    site.userMode = false;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    RenderControlImage(control, kControlSize);
    Plot3DView& view = frame.GetView();
    ASSERT_TRUE(view.CaptureMatrices());
    const Plot3DSurface& plot = *frame.GetPlots()->GetAt<Plot3DSurface>(0);
    ASSERT_TRUE(plot.HasData());
    // A node on the side that faces the viewer, where no hill of the wave hides it.
    const Vector3D node = plot.GetData()->GetPoint(17, 17, vornCartesian);
    const Point3D unit = view.Model().ToUnitCube({node.x, node.y, node.z}, true);
    const Vector3D window = view.ProjectPoint({unit.x, unit.y, unit.z});
    PickRay ray;
    ray.mouse = {static_cast<int32_t>(std::lround(window.x)),
                 static_cast<int32_t>(std::lround(window.y))};
    view.UnProjectRay(ray.mouse.x, ray.mouse.y, ray.nearPoint, ray.farPoint);
    int32_t plotIndex = -2;
    PickRecord record;
    ASSERT_TRUE(frame.PickPlot(ray, plotIndex, record));
    EXPECT_EQ(plotIndex, 0);
    // One of the four cells around the node.
    EXPECT_NEAR(record.i, 16.5, 0.5);
    EXPECT_NEAR(record.j, 16.5, 0.5);
}

// Curves are tested in window space: nodes are placed at given pixel offsets from the mouse.
class CurvePickTest : public PickFixture {
protected:
    // The data point that shows at (dx, dy) pixels from the mouse, at the depth of the cube's
    // centre moved `depth` unit-cube units further along the view ray.
    Vector3D AtOffset(double dx, double dy, double depth) const {
        Vector3D origin, originFar, unitX, unitXFar, unitY, unitYFar;
        view.UnProjectRay(0, 0, origin, originFar);
        view.UnProjectRay(1, 0, unitX, unitXFar);
        view.UnProjectRay(0, 1, unitY, unitYFar);
        // The projection is orthographic: the near plane is affine in window x and y.
        const Vector3D perPixelX = unitX - origin;
        const Vector3D perPixelY = unitY - origin;
        const Vector3D onNearPlane =
            origin + perPixelX * (mouse.x + dx) + perPixelY * (mouse.y + dy);
        const Vector3D back = originFar - origin;
        const double length2 = back.x * back.x + back.y * back.y + back.z * back.z;
        const Vector3D toCentre = Vector3D(0.5, 0.5, 0.5) - onNearPlane;
        const double t =
            (toCentre.x * back.x + toCentre.y * back.y + toCentre.z * back.z) / length2;
        return onNearPlane + back * (t + depth / std::sqrt(length2));
    }

    Point mouse{90, 70};
};

TEST_F(CurvePickTest, NodesAndSegmentsCountWithinFifteenPixels) {
    struct Case {
        const char* name;
        std::vector<Vector3D> offsets; // dx, dy in pixels, depth in unit-cube units
        bool hit;
        int32_t node; // the node the record names
    };
    const Case cases[] = {
        {"node just beyond 15 pixels", {{15.001, 0, 0}}, false, 0},
        {"node at 14.9 pixels", {{14.9, 0, 0}}, true, 0},
        {"second node near", {{40, 40, 0}, {0, 10, 0}}, true, 1},
        // Both ends 31.6 pixels away; the hit counts at the later end.
        {"segment 10 pixels away", {{-30, 10, 0}, {30, 10, 0}}, true, 1},
        {"segment 20 pixels away", {{-30, 20, 0}, {30, 20, 0}}, false, 0},
        {"mouse beyond the segment's end", {{30, 10, 0}, {60, 10, 0}}, false, 0},
        {"ends on one window point", {{20, 0, -0.2}, {20, 0, 0.2}}, false, 0},
    };
    PlotCurve({{0.1, 0.1, 0.1}, {0.9, 0.9, 0.9}});
    Draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector3D> nodes;
        for (const Vector3D& o : c.offsets)
            nodes.push_back(AtOffset(o.x, o.y, o.z));
        PlotCurve(nodes);
        Draw();
        const Pick pick = PickAt(mouse);
        EXPECT_EQ(pick.hit, c.hit);
        if (c.hit) {
            // An n x 1 curve runs down its rows.
            EXPECT_EQ(pick.record.i, c.node);
            EXPECT_EQ(pick.record.j, 0);
        }
    }
}

// Contour lines are tested in window space like curves. The ray here starts in a corner of the
// plot area, away from every cell, so that only the window test against the mouse can hit.
TEST_F(PickFixture, ContourLinePlotsArePickedOnTheirLinesAsLastDrawn) {
    Plot3DSurface& plot = PlotSurface(0, 5, 5, [](int i, int) { return i / 4.0; });
    plot.SetStyle(vornContourLine);
    ContourData* contours = plot.GetContourModel();
    ASSERT_NE(contours, nullptr);
    // One line, so that no other one lies within the radius of the mouse.
    contours->SetLevels(1);
    Draw();
    ASSERT_EQ(contours->GetContourCount(), 1);
    const int32_t level = 0;
    const Contour* contour = contours->GetContour(level);
    ASSERT_FALSE(contour->GetLines().empty());
    const Vector3D onLine = contour->GetLines()[0].points[1];
    const auto pickAt = [&](const Vector3D& data) {
        PickRay ray = RayAt({0, 0});
        ray.mouse = Rounded(WindowOf(data));
        PickRecord record;
        double best = std::numeric_limits<double>::max();
        const bool hit = PickTest(plot, view.GetCapturedProjection(), ray, record, best);
        return hit ? record.level : -1;
    };
    EXPECT_EQ(pickAt(onLine), level);
    const Vector3D flattened{onLine.x, onLine.y, 0.0};
    EXPECT_EQ(pickAt(flattened), -1);

    // Shown only as its XY projection, the plot's lines lie on the floor of the box.
    plot.SetProjectionXY(true);
    plot.SetShowProjectionsOnly(true);
    Draw();
    EXPECT_EQ(pickAt(flattened), level);
    EXPECT_EQ(pickAt(onLine), -1);

    // Other styles have no lines to pick.
    plot.SetShowProjectionsOnly(false);
    plot.SetStyle(vornSurface);
    Draw();
    EXPECT_EQ(pickAt(onLine), -1);
}

} // namespace
} // namespace vorn
