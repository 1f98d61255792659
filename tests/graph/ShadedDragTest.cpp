#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "control/ControlStateFile.h"
#include "data/Plot3DData.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/control/ControlSite.h"
#include "plots/Plot3DSurface.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace vorn {
namespace {

using platform::MouseButton;
using platform::Point;

constexpr uint32_t kLeft = platform::kKeyStateLeftButton;
constexpr platform::Size kSize{200, 160};

PlotDataMatrix Hills(int rows, int cols) {
    PlotDataMatrix z(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            z.At(i, j) = 0.5 + 0.4 * std::sin(i * 9.0 / rows) * std::cos(j * 7.0 / cols);
    return z;
}

TEST(SpreadIndicesTest, KeepsTheEndsAndStaysWithinTheLimit) {
    struct Case {
        int count, limit;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {4, 250, {0, 1, 2, 3}}, {0, 250, {}},           {7, 3, {0, 3, 6}}, {8, 3, {0, 4, 7}},
        {10, 4, {0, 3, 6, 9}},  {11, 4, {0, 4, 8, 10}}, {5, 1, {0, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadIndices(c.count, c.limit), c.expected) << c.count << " " << c.limit;
    const std::vector<int> large = SpreadIndices(1000, 250);
    EXPECT_LE(large.size(), 250u);
    EXPECT_GE(large.size(), 200u);
    EXPECT_EQ(large.back(), 999);
}

// A graph with one plot, drawn headless at 200 x 160 as a windowless container draws it.
class ShadedDragTest : public ::testing::Test {
protected:
    void PlotHills(int rows, int cols) {
        plot().SetData(Plot3DSurface::kSimpleSurface,
                       std::make_unique<Plot3DDataSimpleSurface>(Hills(rows, cols)));
    }
    Plot3DSurface& plot() { return *frame.GetPlots()->GetAt<Plot3DSurface>(0); }
    platform::Bitmap Draw() { return RenderControlImage(control, kSize); }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
};

// The stand-in keeps the plot's settings, its colour map and the corners of its surface, over
// at most 250 nodes each way; small grids and curves are drawn themselves.
TEST_F(ShadedDragTest, TheStandInIsACoarseCopyOfTheSameSurface) {
    PlotHills(600, 400);
    plot().SetStyle(vornSurfaceLine);
    plot().SetFillColor(0x00FF00);
    const Ref<Plot3DSurface> standIn = plot().MakeDragStandIn(250);
    ASSERT_TRUE(standIn);
    const Plot3DData& coarse = *standIn->GetData();
    const Plot3DData& full = *plot().GetData();
    EXPECT_LE(coarse.GetRows(), 250);
    EXPECT_LE(coarse.GetCols(), 250);
    EXPECT_GE(coarse.GetRows(), 200);
    for (const auto& [i, j, ci, cj] :
         {std::array{0, 0, 0, 0},
          std::array{599, 399, coarse.GetRows() - 1, coarse.GetCols() - 1}}) {
        const Vector3D a = full.GetPoint(i, j, vornCartesian);
        const Vector3D b = coarse.GetPoint(ci, cj, vornCartesian);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
    }
    EXPECT_EQ(standIn->GetStyle(), vornSurfaceLine);
    EXPECT_EQ(standIn->GetFillColor(), 0x00FF00u);
    EXPECT_EQ(standIn->GetColorMap().ColorMapRange(), plot().GetColorMap().ColorMapRange());
    EXPECT_EQ(standIn->GetColorMap().ColorMapMinValue(), plot().GetColorMap().ColorMapMinValue());

    PlotHills(250, 250);
    EXPECT_FALSE(plot().MakeDragStandIn(250));
    PlotDataMatrix line(1000, 1);
    plot().SetData(Plot3DSurface::kCurve, std::make_unique<Plot3DDataCurve>(line, line, line));
    EXPECT_FALSE(plot().MakeDragStandIn(250));
}

// During a drag with ShadedDrag on, the frame shows the surface as the full draw at the same
// view does after the drag, up to the detail the coarse grid loses; with it off (the default)
// FastDraw's point cloud shows.
TEST_F(ShadedDragTest, ADragShowsTheShadedSurfaceUntilItEnds) {
    PlotHills(600, 600);
    frame.SetLighting(true);
    ASSERT_TRUE(frame.GetFastDraw());
    EXPECT_FALSE(frame.GetShadedDrag());
    const int pixels = kSize.cx * kSize.cy;
    for (const bool shaded : {true, false}) {
        SCOPED_TRACE(shaded ? "shaded drag" : "fast draw");
        frame.SetShadedDrag(shaded);
        Draw();
        const Point from{100, 80};
        control.OnMouseDown(MouseButton::kLeft, 0, from);
        control.OnMouseMove(kLeft, {from.x + 15, from.y});
        const platform::Bitmap during = Draw();
        control.OnMouseUp(MouseButton::kLeft, 0, {from.x + 15, from.y});
        const platform::Bitmap after = Draw();
        const int differing = test::CountDifferingPixels(during, after, 24);
        if (shaded)
            EXPECT_LT(differing, pixels / 40);
        else
            EXPECT_GT(differing, pixels / 10);
    }
}

// The setting travels in the named form only: the sequential stream is the same byte for byte
// with it on or off, and a graph read from one has it off.
TEST_F(ShadedDragTest, OnlyTheNamedFormKeepsTheSetting) {
    const std::vector<uint8_t> sequentialOff = SaveControlState(control, StateForm::kSequential);
    const std::vector<uint8_t> namedOff = SaveControlState(control, StateForm::kNamed);
    frame.SetShadedDrag(true);
    EXPECT_EQ(SaveControlState(control, StateForm::kSequential), sequentialOff);
    const std::vector<uint8_t> named = SaveControlState(control, StateForm::kNamed);
    EXPECT_NE(named, namedOff);
    EXPECT_NE(std::string(named.begin(), named.end()).find("ShadedDrag"), std::string::npos);

    platform::HeadlessControlSite otherSite;
    CGraph3DCtrl other(&otherSite);
    LoadControlState(other, named);
    EXPECT_TRUE(other.GetGraphFrame()->GetShadedDrag());
    LoadControlState(other, namedOff);
    EXPECT_FALSE(other.GetGraphFrame()->GetShadedDrag());
    other.GetGraphFrame()->SetShadedDrag(true);
    LoadControlState(other, sequentialOff);
    EXPECT_FALSE(other.GetGraphFrame()->GetShadedDrag());
}

} // namespace
} // namespace vorn
