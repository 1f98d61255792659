/*
 * Exercises the scaling of a 3D frame's axes against curves with known extents. Plotting leaves a
 * rescale pending; AutoScaleAxes then joins the extents of the plots that take part, rounds the
 * result and writes range and divisions to the axes that have AutoScale on. Setters called on an
 * axis take effect at once through the frame, without that call. gtest builds a new fixture, and
 * so a new control, for each test, so no scaling state carries over.
 */
#include "automation/Graph3DCtrl.h"
#include "axes/VornAxis3D.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vorn {
namespace {

using platform::SafeArray;
using platform::Variant;

Variant VectorVariant(const std::vector<double>& values) {
    auto array = SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(values.size()));
    std::copy(values.begin(), values.end(), array->Elements<double>().begin());
    return Variant::Array(array);
}

class FrameAutoScaleTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    // Declared after the site it is given: members are built in this order and destroyed in
    // reverse, so the site outlives the control.
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();

    CVornAxis3D& Axis(int32_t direction) {
        return *dynamic_cast<CVornAxis3D*>(frame.GetAxis(0, direction));
    }
    Plot3DSurface& Plot(int32_t index) {
        // A new control already has one plot, so Plot(0) returns that one and Plot(1) adds a
        // second. Asking for the same index again adds nothing.
        while (frame.GetPlots()->GetCount() <= index)
            frame.AddPlot(-1);
        return *frame.GetPlots()->GetAt<Plot3DSurface>(index);
    }
    // A curve through (x[i], y[i], z[i]).
    void PlotCurve(Plot3DSurface& plot, const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z) {
        plot.Plot3DCurve(VectorVariant(x), VectorVariant(y), VectorVariant(z), Variant::Missing());
    }
};

TEST_F(FrameAutoScaleTest, AxesTakeTheRoundedUnionOfThePlotExtents) {
    PlotCurve(Plot(0), {0.3, 9.7}, {1, 2}, {-5, 5});
    PlotCurve(Plot(1), {2, 3}, {-37, 112}, {0, 1});
    EXPECT_TRUE(frame.IsAutoScalePending());
    EXPECT_TRUE(frame.AutoScaleAxes());
    EXPECT_FALSE(frame.IsAutoScalePending());
    struct Expected {
        double minimum, maximum;
        int32_t divisions;
    };
    // Rows are indexed by direction, so they must stay in X, Y, Z order. Y joins 1 to 2 with -37
    // to 112, and the ends move out to -40 and 120, four steps of 40.
    const Expected expected[] = {{0, 10, 5}, {-40, 120, 4}, {-5, 5, 5}};
    for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction) {
        EXPECT_DOUBLE_EQ(Axis(direction).GetMinimum(), expected[direction].minimum) << direction;
        EXPECT_DOUBLE_EQ(Axis(direction).GetMaximum(), expected[direction].maximum) << direction;
        EXPECT_EQ(Axis(direction).GetMajorDivisions(), expected[direction].divisions) << direction;
    }
}

TEST_F(FrameAutoScaleTest, PlotWithAutoScaleOffDoesNotWidenTheAxes) {
    PlotCurve(Plot(0), {0.3, 9.7}, {0, 1}, {0, 1});
    PlotCurve(Plot(1), {-500, 500}, {-500, 500}, {-500, 500});
    // The flag counts when the axes are scaled, not when the data arrives, so switching it off
    // after plotting still keeps the 500s out.
    Plot(1).SetAutoScale(false);
    EXPECT_TRUE(frame.AutoScaleAxes());
    EXPECT_EQ(Axis(kAxisX).GetMinimum(), 0.0);
    EXPECT_EQ(Axis(kAxisX).GetMaximum(), 10.0);
    EXPECT_EQ(Axis(kAxisY).GetMaximum(), 1.0);
}

TEST_F(FrameAutoScaleTest, WithoutPlotDataTheAxesStayAsTheyAre) {
    Axis(kAxisY).SetMinMax(3, 4);
    // SetMinMax switched AutoScale off. It is turned on again so that the unchanged range is due
    // to the missing data and not to the flag.
    Axis(kAxisY).SetAutoScale(true);
    EXPECT_FALSE(frame.AutoScaleAxes());
    EXPECT_EQ(Axis(kAxisY).GetMinimum(), 3.0);
    EXPECT_EQ(Axis(kAxisY).GetMaximum(), 4.0);
    // Data without a single finite point gives no extent either.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PlotCurve(Plot(0), {nan, nan}, {nan, nan}, {nan, nan});
    EXPECT_FALSE(frame.AutoScaleAxes());
    EXPECT_EQ(Axis(kAxisY).GetMinimum(), 3.0);
}

TEST_F(FrameAutoScaleTest, AxesWithAutoScaleOffKeepTheirRange) {
    Axis(kAxisZ).SetMinMax(-1, 1);
    PlotCurve(Plot(0), {0, 50}, {0, 50}, {0, 50});
    // The result is true because X takes a new range, even though Z, fixed by SetMinMax, does not.
    EXPECT_TRUE(frame.AutoScaleAxes());
    EXPECT_EQ(Axis(kAxisX).GetMaximum(), 50.0);
    EXPECT_EQ(Axis(kAxisZ).GetMinimum(), -1.0);
    EXPECT_EQ(Axis(kAxisZ).GetMaximum(), 1.0);
}

TEST_F(FrameAutoScaleTest, AxisSettersSettleThroughTheFrame) {
    PlotCurve(Plot(0), {0.3, 9.7}, {0, 1}, {0, 1});
    CVornAxis3D& x = Axis(kAxisX);
    x.SetMinMax(0, 7); // AutoScale off: the range stays and picks its divisions
    EXPECT_EQ(x.GetMaximum(), 7.0);
    EXPECT_EQ(x.GetMajorDivisions(), 6);
    x.AutoScaleNow(); // once from the data, AutoScale stays off
    EXPECT_FALSE(x.GetAutoScale());
    EXPECT_EQ(x.GetMaximum(), 10.0);
    x.SetAutoScale(true);
    // The data spans 9.4, so three divisions need a step above 3.13. It becomes 4, which gives 0
    // to 12.
    x.SetMajorDivisions(3); // Count mode rounds the data range for three divisions
    EXPECT_EQ(x.GetMaximum(), 12.0);
    EXPECT_EQ(x.GetMajorStep(), 4.0);
}

TEST_F(FrameAutoScaleTest, SecondAxisOfADirectionRescalesOnItsOwnSetters) {
    PlotCurve(Plot(0), {0.3, 9.7}, {0, 1}, {0, 1});
    auto* second = dynamic_cast<CVornAxis3D*>(frame.AddAxis(-1, kAxisX));
    ASSERT_TRUE(second);
    second->SetMinMax(0, 7);
    EXPECT_EQ(second->GetMajorDivisions(), 6);
    EXPECT_DOUBLE_EQ(second->GetMajorStep(), 7.0 / 6);
}

TEST_F(FrameAutoScaleTest, ViewMappingFollowsLogAndInverted) {
    Axis(kAxisY).SetLog(true);
    Axis(kAxisZ).SetInverted(true);
    frame.RefreshAxisMappings();
    const Plot3DViewModel& model = frame.GetView().Model();
    EXPECT_TRUE(model.GetAxisMapping(kAxisY).log);
    EXPECT_FALSE(model.GetAxisMapping(kAxisY).inverted);
    EXPECT_TRUE(model.GetAxisMapping(kAxisZ).inverted);
    EXPECT_FALSE(model.GetAxisMapping(kAxisX).log);
}

TEST_F(FrameAutoScaleTest, CopiedAxesSettleThroughTheCopiedFrame) {
    Ref<CVornGraph3DFrame> copy;
    {
        CloneMap cloneMap;
        CopyRef(Ref<CVornGraph3DFrame>(&frame), copy, static_cast<CVornGraph3DFrame*>(nullptr),
                &cloneMap);
    }
    ASSERT_TRUE(copy);
    auto* copiedAxis = dynamic_cast<CVornAxis3D*>(copy->GetAxis(0, kAxisX));
    ASSERT_TRUE(copiedAxis);
    EXPECT_EQ(copiedAxis->GetFrame(), copy.Get());
    EXPECT_EQ(Axis(kAxisX).GetFrame(), &frame);
    copiedAxis->SetMinMax(0, 7);
    EXPECT_EQ(copiedAxis->GetMajorDivisions(), 6);
    // 10 is the maximum a new X axis starts with, so the setter on the copy did not reach the
    // original.
    EXPECT_EQ(Axis(kAxisX).GetMaximum(), 10.0);
}

} // namespace
} // namespace vorn
