/*
 * Drives a 3D plot object through its public calls and checks its properties, stored data, colour
 * map, extents, persistence and copies. The plotting calls take variant arrays, decide between a
 * curve and a surface, and store a data set from which the colour range and extents follow. The
 * fixture attaches its plot to a counting control, so notifications can be checked as a number;
 * plots created inside a test have no control and leave that count alone. Small helpers build the
 * argument arrays and turn a raised automation error into its message number.
 */
#include "plots/Plot3DSurface.h"

#include "core/ObjectExchangeContext.h"
#include "core/OwnerControl.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace vorn {
namespace {

using platform::SafeArray;
using platform::Variant;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// The largest finite double. Extents start with this as the minimum and its negative as the
// maximum, so the first finite coordinate replaces both.
constexpr double kLargest = 1.7976931348623157e308;
const Variant kMissing = Variant::Missing();

// Counts the change notifications that reach the control.
class CountingControl : public OwnerControl {
public:
    // Both kinds of notification go into one count, so a test can tell how many were sent but not
    // which kind.
    void OnLiveTreeChanged(bool) override { ++changes; }
    void OnEditCopyChanged(bool) override { ++changes; }
    void InvalidateRoot(const platform::Rect*) override {}
    void ReleaseObjectReferences(CVornControlObject*) override {}
    bool SetEventFiring(bool) override { return true; }
    bool CanFireEvents() const override { return true; }
    CVornGuiObject* GetRoot() const override { return nullptr; }
    bool IsReady() const override { return true; }
    uint32_t TranslateColor(uint32_t color) const override { return color; }
    uint32_t GetBackColor() const override { return 0xFFFFFF; }
    void BoundPropertyChanged(int32_t) override {}
    bool AmbientUserMode() const override { return false; }
    int32_t SetControlState(int32_t) override { return 0; }

    // Starts at 0 for each test because the control is a fixture member. Tests that prepare a plot
    // before the step they measure set it back to 0 themselves.
    int changes = 0;
};

// Builds a two-dimensional array of doubles with both lower bounds at 0. Values are listed row by
// row, and an element without a listed value gets its own row-major position, so a 3 by 4 matrix
// without a list runs from 0 to 11.
Variant MatrixVariant(int rows, int cols, std::initializer_list<double> rowMajor = {}) {
    auto array = SafeArray::Create(
        platform::VT_R8, {{static_cast<uint32_t>(rows), 0}, {static_cast<uint32_t>(cols), 0}});
    const auto elements = array->Elements<double>();
    const std::vector<double> values(rowMajor);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // The list is read by rows, but the array is filled with the first index varying
            // fastest, as a SAFEARRAY is laid out. In a 2 by 3 matrix listed as 6, 7, 8, 9, 10,
            // 11, element (1, 0) has k = 3 and takes the 9, which is stored at index 1 + 0 * 2 =
            // 1.
            const size_t k = static_cast<size_t>(i * cols + j);
            elements[static_cast<size_t>(i + j * rows)] = k < values.size() ? values[k] : k;
        }
    return Variant::Array(array);
}

// A vector 0, 1, ..., n - 1.
Variant VectorVariant(int n) {
    auto array = SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(n));
    for (int k = 0; k < n; ++k)
        array->Elements<double>()[static_cast<size_t>(k)] = k;
    return Variant::Array(array);
}

// A braced argument prefers this overload even when it holds one whole number: VectorVariant(3) is
// 0, 1, 2, while VectorVariant({3}) is the single value 3.
Variant VectorVariant(std::initializer_list<double> values) {
    auto array = SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(values.size()));
    std::copy(values.begin(), values.end(), array->Elements<double>().begin());
    return Variant::Array(array);
}

// The message id of the automation error that `call` raises, or 0.
int32_t ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::AutomationError& error) {
        // All the messages tested through this helper share one scode, so the help context is what
        // tells them apart. An exception of another type is not caught here and fails the calling
        // test.
        EXPECT_EQ(static_cast<uint32_t>(error.Scode()), 0x800A0005u);
        return error.HelpContext();
    }
    return 0;
}

// Returns the elements in storage order, whatever the shape. The save and load test shows this
// order to be row by row, unlike that of the arrays passed in, so plotting has to rearrange the
// elements.
std::vector<double> Column(const PlotDataMatrix& grid) {
    return {grid.Data(), grid.Data() + grid.ElementCount()};
}

class Plot3DSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { plot->SetControl(&control); }
    // Detaches the plot while the control still exists, so the plot is not left pointing at it
    // during destruction.
    void TearDown() override { plot->SetControl(nullptr); }

    // Needs a stored data set, since the pointer is dereferenced unchecked. If the data are a
    // surface, the reference cast throws std::bad_cast and the test fails.
    const Plot3DDataCurve& Curve() const {
        return dynamic_cast<const Plot3DDataCurve&>(*plot->GetData());
    }
    // A valid 3 by 4 surface of plot type 3 that leaves the default style in place. Tests use it
    // as the state which a later call must keep, replace or clear.
    void PlotSurface() {
        plot->Plot3DSurfaceXY(VectorVariant(3), VectorVariant(4), MatrixVariant(3, 4), kMissing);
    }

    // Declared before the plot and therefore destroyed after it, because SetUp hands the plot its
    // address.
    CountingControl control;
    Ref<Plot3DSurface> plot = MakeRef<Plot3DSurface>();
};

TEST_F(Plot3DSurfaceTest, Defaults) {
    // An empty new plot already reports type 3, while a cleared one reports 4, so the type does
    // not tell whether data exist; HasData does.
    EXPECT_EQ(plot->GetPlotType(), 3);
    EXPECT_EQ(plot->GetStyle(), vornSurface);
    EXPECT_EQ(plot->GetCoordinateSystem(), vornCartesian);
    EXPECT_EQ(plot->GetLineWidth(), 1.0);
    EXPECT_EQ(plot->GetPointFrequency(), 1);
    EXPECT_EQ(plot->GetPointSize(), 3.0);
    EXPECT_EQ(plot->GetFillStyle(), vornSmooth);
    EXPECT_EQ(plot->GetTransparency(), 0);
    EXPECT_EQ(plot->GetColorMapStyle(), vornShaded);
    EXPECT_EQ(plot->GetLineStyle(), vornLine3DSolid);
    EXPECT_EQ(plot->GetPointStyle(), vornPoint3DSolidSphere);
    EXPECT_FALSE(plot->GetCacheData());
    EXPECT_FALSE(plot->GetProjectionXY() || plot->GetProjectionXZ() || plot->GetProjectionYZ() ||
                 plot->GetShowProjectionsOnly());
    EXPECT_EQ(plot->GetLineColor(), 0x000000u);
    EXPECT_EQ(plot->GetPointColor(), 0x000000u);
    EXPECT_EQ(plot->GetFillColor(), 0x0000C0u);
    EXPECT_TRUE(plot->GetMultiPlot());
    EXPECT_TRUE(plot->GetVisible());
    EXPECT_TRUE(plot->GetAutoScale());
    EXPECT_FALSE(plot->HasData());
    EXPECT_EQ(plot->GetAxisCount(), 3);
    // The map is shaded from the fill colour.
    OxilColorMap expected;
    expected.SetMapStyle(vornShaded, OxilColor(0x0000C0));
    for (int k = 0; k < OxilColorMap::EntryCount; ++k)
        ASSERT_EQ(plot->GetColorMap().Entry(k), expected.Entry(k)) << k;
}

TEST_F(Plot3DSurfaceTest, InvalidValuesRaiseAndKeepTheProperty) {
    struct Case {
        std::string name;
        std::function<void()> set;
        int32_t message;
        std::function<bool()> unchanged;
    };
    Plot3DSurface& p = *plot;
    // Message 8001 answers a value outside a set of styles or coordinate systems, and 8000 a
    // number outside its range; ColorMapStyle uses 8000 too. The valid line and point styles have
    // gaps: 31 is the default point style, yet 4, 7 and 11 are refused, so a check of the two ends
    // is not enough. NaN needs care as well, because it is neither below 0 nor above 100 and would
    // pass a test written as two such comparisons.
    const Case cases[] = {
        {"Style 0", [&] { p.SetStyle(0); }, 8001, [&] { return p.GetStyle() == 5; }},
        {"Style 10", [&] { p.SetStyle(10); }, 8001, [&] { return p.GetStyle() == 5; }},
        {"FillStyle 2", [&] { p.SetFillStyle(2); }, 8001, [&] { return p.GetFillStyle() == 1; }},
        {"LineStyle 2", [&] { p.SetLineStyle(2); }, 8001, [&] { return p.GetLineStyle() == 1; }},
        {"LineStyle 3", [&] { p.SetLineStyle(3); }, 8001, [&] { return p.GetLineStyle() == 1; }},
        {"LineStyle 7", [&] { p.SetLineStyle(7); }, 8001, [&] { return p.GetLineStyle() == 1; }},
        {"PointStyle 4", [&] { p.SetPointStyle(4); }, 8001,
         [&] { return p.GetPointStyle() == 31; }},
        {"PointStyle 7", [&] { p.SetPointStyle(7); }, 8001,
         [&] { return p.GetPointStyle() == 31; }},
        {"PointStyle 11", [&] { p.SetPointStyle(11); }, 8001,
         [&] { return p.GetPointStyle() == 31; }},
        {"PointStyle 34", [&] { p.SetPointStyle(34); }, 8001,
         [&] { return p.GetPointStyle() == 31; }},
        {"LineWidth -0.1", [&] { p.SetLineWidth(-0.1); }, 8000,
         [&] { return p.GetLineWidth() == 1.0; }},
        {"LineWidth NaN", [&] { p.SetLineWidth(kNan); }, 8000,
         [&] { return p.GetLineWidth() == 1.0; }},
        {"PointSize 0.4", [&] { p.SetPointSize(0.4); }, 8000,
         [&] { return p.GetPointSize() == 3.0; }},
        {"PointSize 100.5", [&] { p.SetPointSize(100.5); }, 8000,
         [&] { return p.GetPointSize() == 3.0; }},
        {"PointFrequency 0", [&] { p.SetPointFrequency(0); }, 8000,
         [&] { return p.GetPointFrequency() == 1; }},
        {"ColorMapStyle 4", [&] { p.SetColorMapStyle(4); }, 8000,
         [&] { return p.GetColorMapStyle() == 1; }},
        {"ColorMapStyle -1", [&] { p.SetColorMapStyle(-1); }, 8000,
         [&] { return p.GetColorMapStyle() == 1; }},
        {"CoordinateSystem 3", [&] { p.SetCoordinateSystem(3); }, 8001,
         [&] { return p.GetCoordinateSystem() == 0; }},
        {"Transparency 101", [&] { p.SetTransparency(101); }, 8000,
         [&] { return p.GetTransparency() == 0; }},
        {"Transparency -1", [&] { p.SetTransparency(-1); }, 8000,
         [&] { return p.GetTransparency() == 0; }},
    };
    for (const Case& c : cases) {
        // The setter runs inside ErrorOf, so the check on the next line sees the property as the
        // refused call left it.
        EXPECT_EQ(ErrorOf(c.set), c.message) << c.name;
        EXPECT_TRUE(c.unchanged()) << c.name;
    }
    // A refused value must not notify the control either, so validation has to come before any
    // change is announced.
    EXPECT_EQ(control.changes, 0);
}

TEST_F(Plot3DSurfaceTest, RangeEndsAreAccepted) {
    // A refused value would throw and end the test, so the calls whose results are not read back
    // are covered too. The lower limits of 0.5 for the point size and 0 for the line width are
    // themselves valid, as are 100 for line width and transparency; the point frequency has no
    // limit below the largest int32_t.
    plot->SetPointSize(0.5);
    plot->SetLineWidth(0.0);
    plot->SetLineWidth(100.0);
    plot->SetPointFrequency(std::numeric_limits<int32_t>::max());
    plot->SetTransparency(100);
    plot->SetPointStyle(vornPoint3DSolidCube);
    plot->SetLineStyle(vornLine3DDashDot);
    EXPECT_EQ(plot->GetPointSize(), 0.5);
    EXPECT_EQ(plot->GetLineWidth(), 100.0);
    EXPECT_EQ(plot->GetTransparency(), 100);
}

TEST_F(Plot3DSurfaceTest, SettingTheCurrentValueSendsNoNotification) {
    // The literals are the default values, so none of these calls changes anything. ColorMapStyle
    // is left out on purpose: it notifies even when the value stays the same, as the next test
    // shows.
    const std::function<void()> sameValue[] = {
        [&] { plot->SetStyle(5); },
        [&] { plot->SetFillStyle(1); },
        [&] { plot->SetLineStyle(1); },
        [&] { plot->SetPointStyle(31); },
        [&] { plot->SetLineWidth(1.0); },
        [&] { plot->SetPointSize(3.0); },
        [&] { plot->SetPointFrequency(1); },
        [&] { plot->SetCacheData(false); },
        [&] { plot->SetCoordinateSystem(0); },
        [&] { plot->SetProjectionXY(false); },
        [&] { plot->SetProjectionXZ(false); },
        [&] { plot->SetProjectionYZ(false); },
        [&] { plot->SetShowProjectionsOnly(false); },
        [&] { plot->SetTransparency(0); },
        [&] { plot->SetAutoScale(true); },
        [&] { plot->SetFillColor(0x0000C0); },
        [&] { plot->SetLineColor(0); },
        [&] { plot->SetMultiPlot(true); },
        [&] { plot->SetVisible(true); },
    };
    for (const auto& set : sameValue)
        set();
    EXPECT_EQ(control.changes, 0);

    plot->SetTransparency(40);
    plot->SetCacheData(true);
    plot->SetFillColor(0x00FF00);
    // One notification for each real change, even for the fill colour, which also rebuilds the
    // shaded colour map.
    EXPECT_EQ(control.changes, 3);
}

TEST_F(Plot3DSurfaceTest, ColorMapStyleAlwaysReseedsAndNotifies) {
    // Cleared first, so that finding the flag set afterwards proves that this call set it,
    // although the style was already vornShaded.
    plot->GetStaleFlags().colors = false;
    plot->SetColorMapStyle(vornShaded);
    EXPECT_EQ(control.changes, 1);
    EXPECT_TRUE(plot->GetStaleFlags().colors);

    plot->SetColorMapStyle(vornGrayScale);
    OxilColorMap expected;
    // The plot's base colour at this point is its fill colour, 0x0000C0, while this map is built
    // from 0. The entries must still agree, because the gray scale does not depend on the base
    // colour.
    expected.SetMapStyle(vornGrayScale, OxilColor(0));
    EXPECT_EQ(plot->GetColorMap().Entry(100), expected.Entry(100));
}

TEST_F(Plot3DSurfaceTest, ColorMapFollowsTheStylesBaseColor) {
    struct Case {
        int32_t style;
        uint32_t base;
    };
    plot->SetLineColor(0x112233);
    plot->SetPointColor(0x445566);
    plot->SetFillColor(0x778899);
    // Grouped by the colour that the style draws its base from: line colour first, then point
    // colour, then fill colour. The three colours set above differ, so taking the wrong one shows
    // up both in PlotBaseColor and in the shaded entry. Changing the style alone has to re-shade
    // the map.
    const Case cases[] = {{1, 0x112233}, {3, 0x112233}, {4, 0x112233}, {8, 0x112233}, {2, 0x445566},
                          {5, 0x778899}, {6, 0x778899}, {7, 0x778899}, {9, 0x778899}};
    for (const Case& c : cases) {
        plot->SetStyle(c.style);
        EXPECT_EQ(plot->PlotBaseColor().Packed(), c.base) << c.style;
        OxilColorMap expected;
        expected.SetMapStyle(vornShaded, OxilColor(c.base));
        EXPECT_EQ(plot->GetColorMap().Entry(60), expected.Entry(60)) << c.style;
    }
    // A colour change re-shades the map at once.
    plot->SetFillColor(0xFF0000);
    // The loop ended on style 9, whose base is the fill colour; that is why the new fill colour
    // reaches the map.
    OxilColorMap expected;
    expected.SetMapStyle(vornShaded, OxilColor(0xFF0000));
    EXPECT_EQ(plot->GetColorMap().Entry(60), expected.Entry(60));
}

TEST_F(Plot3DSurfaceTest, SurfaceStyleOnACurveFails) {
    plot->Plot3DCurve(VectorVariant(4), VectorVariant(4), VectorVariant(4), kMissing);
    ASSERT_EQ(plot->GetPlotType(), 2);
    EXPECT_EQ(plot->GetStyle(), vornLine);
    // Styles 4 to 9 need a surface. On a curve they are valid numbers but wrong for the data, so
    // they raise their own message, 1531, and the line style stays.
    for (const int32_t style : {4, 5, 6, 7, 8, 9}) {
        EXPECT_EQ(ErrorOf([&] { plot->SetStyle(style); }), 1531) << style;
        EXPECT_EQ(plot->GetStyle(), vornLine);
    }
    // The loop has already shown that style 6 raises; this call is repeated for the message text,
    // which ErrorOf does not return.
    try {
        plot->SetStyle(6);
    } catch (const platform::AutomationError& error) {
        EXPECT_EQ(error.Message(), "Can't set a surface plot style for a line plot.");
    }
    // The range is checked before the plot type: 10 is no style at all, so it gives 8001 here and
    // not 1531.
    EXPECT_EQ(ErrorOf([&] { plot->SetStyle(10); }), 8001);
    plot->SetStyle(vornPoint);
    EXPECT_EQ(plot->GetStyle(), vornPoint);
}

TEST_F(Plot3DSurfaceTest, CurveTurnsTheStyleToLineAndWithoutWTheColorMapOff) {
    plot->SetStyle(vornSurfaceLine);
    // A curve cannot keep a surface style, so storing one changes the style without an error. With
    // no w values there is nothing to map to colours, and the colour map goes off as well.
    plot->Plot3DCurve(VectorVariant(3), VectorVariant(3), VectorVariant(3), kMissing);
    EXPECT_EQ(plot->GetStyle(), vornLine);
    EXPECT_EQ(plot->GetColorMapStyle(), vornNone);

    // Uses a new plot because the first one's colour map style has already been turned off. The w
    // values 5, 6, 7 keep the map on and give it the minimum 5 and the range 7 - 5 = 2.
    const Ref<Plot3DSurface> withW = MakeRef<Plot3DSurface>();
    withW->Plot3DCurve(VectorVariant(3), VectorVariant(3), VectorVariant(3),
                       VectorVariant({5, 6, 7}));
    EXPECT_EQ(withW->GetStyle(), vornLine);
    EXPECT_EQ(withW->GetColorMapStyle(), vornShaded);
    EXPECT_EQ(withW->GetColorMap().ColorMapMinValue(), 5.0);
    EXPECT_EQ(withW->GetColorMap().ColorMapRange(), 2.0);
}

TEST_F(Plot3DSurfaceTest, Classification) {
    struct Case {
        std::string name;
        std::function<void(Plot3DSurface&)> call;
        int32_t plotType;
        int rows, cols;
    };
    // Type 2 is a curve, 3 a surface over x and y vectors, 4 a surface from z alone and 5 a
    // parametric surface. Whichever call is used, data with a single row or a single column become
    // a curve of type 2, and the curve keeps that orientation in its row and column counts.
    const Case cases[] = {
        {"simple 3x4",
         [](Plot3DSurface& p) { p.Plot3DSimpleSurface(MatrixVariant(3, 4), kMissing); }, 4, 3, 4},
        {"simple 1x5",
         [](Plot3DSurface& p) { p.Plot3DSimpleSurface(MatrixVariant(1, 5), kMissing); }, 2, 1, 5},
        {"simple 5x1",
         [](Plot3DSurface& p) { p.Plot3DSimpleSurface(MatrixVariant(5, 1), kMissing); }, 2, 5, 1},
        {"surface x3 y4 z5x6",
         [](Plot3DSurface& p) {
             // The grid is cut to what the arguments have in common: rows are min(3, 5) = 3 and
             // columns min(4, 6) = 4. In the next case z is the smaller one in the rows, min(6, 5)
             // = 5.
             p.Plot3DSurfaceXY(VectorVariant(3), VectorVariant(4), MatrixVariant(5, 6), kMissing);
         },
         3, 3, 4},
        {"surface x6 y6 z5x6",
         [](Plot3DSurface& p) {
             p.Plot3DSurfaceXY(VectorVariant(6), VectorVariant(6), MatrixVariant(5, 6), kMissing);
         },
         3, 5, 6},
        {"surface y1 z column",
         [](Plot3DSurface& p) {
             p.Plot3DSurfaceXY(VectorVariant(4), VectorVariant({7}), MatrixVariant(4, 1), kMissing);
         },
         2, 4, 1},
        {"surface x1 z row",
         [](Plot3DSurface& p) {
             p.Plot3DSurfaceXY(VectorVariant({7}), VectorVariant(3), MatrixVariant(1, 3), kMissing);
         },
         2, 1, 3},
        {"parametric 3x4",
         [](Plot3DSurface& p) {
             p.Plot3DParametricSurface(MatrixVariant(3, 4), MatrixVariant(3, 4),
                                       MatrixVariant(3, 4), kMissing);
         },
         5, 3, 4},
        {"parametric columns",
         [](Plot3DSurface& p) {
             // The columns differ in length, and the shortest decides: min(3, 4, 5) = 3 points.
             p.Plot3DParametricSurface(MatrixVariant(3, 1), MatrixVariant(4, 1),
                                       MatrixVariant(5, 1), kMissing);
         },
         2, 3, 1},
        {"parametric rows",
         [](Plot3DSurface& p) {
             p.Plot3DParametricSurface(MatrixVariant(1, 3), MatrixVariant(1, 3),
                                       MatrixVariant(1, 3), kMissing);
         },
         2, 1, 3},
        {"curve 10 10 8",
         [](Plot3DSurface& p) {
             // The shortest vector again sets the length, here z with 8 values, and the points
             // form one column.
             p.Plot3DCurve(VectorVariant(10), VectorVariant(10), VectorVariant(8), kMissing);
         },
         2, 8, 1},
    };
    for (const Case& c : cases) {
        // A new plot for each case, so that no style or type left by the case before can influence
        // the result.
        const Ref<Plot3DSurface> target = MakeRef<Plot3DSurface>();
        c.call(*target);
        ASSERT_TRUE(target->HasData()) << c.name;
        EXPECT_EQ(target->GetPlotType(), c.plotType) << c.name;
        EXPECT_EQ(target->GetData()->GetRows(), c.rows) << c.name;
        EXPECT_EQ(target->GetData()->GetCols(), c.cols) << c.name;
        // The stored class has to agree with the type number, because other code casts the data
        // set to the curve or surface class.
        const bool isCurve = dynamic_cast<const Plot3DDataCurve*>(target->GetData()) != nullptr;
        EXPECT_EQ(isCurve, c.plotType == 2) << c.name;
    }
}

TEST_F(Plot3DSurfaceTest, CurvesFromASingleRowOrColumn) {
    plot->Plot3DSimpleSurface(MatrixVariant(1, 5), kMissing);
    // With no x and y given, the index runs along the longer side from 0, while the coordinate of
    // the single row or column is the constant 1, not 0.
    EXPECT_EQ(Column(Curve().X()), (std::vector<double>{1, 1, 1, 1, 1}));
    EXPECT_EQ(Column(Curve().Y()), (std::vector<double>{0, 1, 2, 3, 4}));

    plot->Plot3DSimpleSurface(MatrixVariant(5, 1), kMissing);
    EXPECT_EQ(Column(Curve().X()), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Column(Curve().Y()), (std::vector<double>{1, 1, 1, 1, 1}));

    // When y is passed with a single value, that value is repeated for each of the three points
    // instead of the default 1.
    plot->Plot3DSurfaceXY(VectorVariant(3), VectorVariant({2.5}), MatrixVariant(3, 1), kMissing);
    EXPECT_EQ(Column(Curve().Y()), (std::vector<double>{2.5, 2.5, 2.5}));
    EXPECT_EQ(Column(Curve().X()), (std::vector<double>{0, 1, 2}));

    plot->Plot3DSurfaceXY(VectorVariant({-1}), VectorVariant(2), MatrixVariant(1, 2), kMissing);
    EXPECT_EQ(Column(Curve().X()), (std::vector<double>{-1, -1}));
    // The curve stays one row of two columns; it is not turned into a column.
    EXPECT_EQ(Curve().X().Rows(), 1);
}

TEST_F(Plot3DSurfaceTest, BadArgumentsRaiseAndKeepThePreviousData) {
    PlotSurface();
    // Kept to compare addresses later: a failed call must leave the very same data set in place,
    // not an equal copy.
    const Plot3DData* previous = plot->GetData();
    const Variant vector = VectorVariant(3);
    const Variant matrix = MatrixVariant(3, 3);
    auto text = SafeArray::Vector(platform::VT_BSTR, 3);
    // The first string converts and the second does not, so the conversion fails after one good
    // element. Nothing may have been stored by then.
    text->Strings()[0] = "1";
    text->Strings()[1] = "x";
    const Variant badText = Variant::Array(text);
    struct Case {
        std::string name;
        std::function<void()> call;
        int32_t message;
    };
    Plot3DSurface& p = *plot;
    // A missing vector gives 426, a missing matrix 428, and an argument with the wrong number of
    // dimensions 429. The code follows the form the call expects, so a missing z is 428 for a
    // surface but 426 for a curve, where z is a vector. A scalar z is not missing but wrongly
    // shaped, hence 429.
    const Case cases[] = {
        {"simple z missing", [&] { p.Plot3DSimpleSurface(kMissing, kMissing); }, 428},
        {"simple z 1D", [&] { p.Plot3DSimpleSurface(vector, kMissing); }, 429},
        {"simple z scalar", [&] { p.Plot3DSimpleSurface(Variant::R8(1), kMissing); }, 429},
        {"simple w 1D", [&] { p.Plot3DSimpleSurface(matrix, vector); }, 429},
        {"surface x missing", [&] { p.Plot3DSurfaceXY(kMissing, vector, matrix, kMissing); }, 426},
        {"surface y missing", [&] { p.Plot3DSurfaceXY(vector, kMissing, matrix, kMissing); }, 426},
        {"surface z missing", [&] { p.Plot3DSurfaceXY(vector, vector, kMissing, kMissing); }, 428},
        {"surface x 2D", [&] { p.Plot3DSurfaceXY(matrix, vector, matrix, kMissing); }, 429},
        {"surface z 1D", [&] { p.Plot3DSurfaceXY(vector, vector, vector, kMissing); }, 429},
        {"parametric x missing",
         [&] { p.Plot3DParametricSurface(kMissing, matrix, matrix, kMissing); }, 428},
        {"parametric y missing",
         [&] { p.Plot3DParametricSurface(matrix, kMissing, matrix, kMissing); }, 428},
        {"parametric z missing",
         [&] { p.Plot3DParametricSurface(matrix, matrix, kMissing, kMissing); }, 428},
        {"parametric z 1D", [&] { p.Plot3DParametricSurface(matrix, matrix, vector, kMissing); },
         429},
        {"curve x missing", [&] { p.Plot3DCurve(kMissing, vector, vector, kMissing); }, 426},
        {"curve y missing", [&] { p.Plot3DCurve(vector, kMissing, vector, kMissing); }, 426},
        {"curve z missing", [&] { p.Plot3DCurve(vector, vector, kMissing, kMissing); }, 426},
        {"curve z 2D", [&] { p.Plot3DCurve(vector, vector, matrix, kMissing); }, 429},
        {"curve w 2D", [&] { p.Plot3DCurve(vector, vector, vector, matrix); }, 429},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.call), c.message) << c.name;
        EXPECT_EQ(plot->GetData(), previous) << c.name;
        // A curve call that succeeds changes the type, turns the style to line and can switch the
        // colour map off. These checks make sure that a failing one has done none of it, so all
        // arguments must be converted before the plot is touched.
        EXPECT_EQ(plot->GetPlotType(), 3) << c.name;
        EXPECT_EQ(plot->GetColorMapStyle(), vornShaded) << c.name;
        EXPECT_EQ(plot->GetStyle(), vornSurface) << c.name;
    }
    // An element that is no number raises the conversion error, also before anything changes.
    EXPECT_THROW(plot->Plot3DCurve(vector, vector, badText, kMissing), platform::AutomationError);
    EXPECT_EQ(plot->GetData(), previous);
    EXPECT_EQ(plot->GetPlotType(), 3);
}

TEST_F(Plot3DSurfaceTest, FailedCallOnSampleDataKeepsItMarkedAsSample) {
    plot->MakeSampleData(0);
    // The vector is refused because z needs two dimensions. The mark may only go once real data
    // have been stored, as the next call does.
    EXPECT_EQ(ErrorOf([&] { plot->Plot3DSimpleSurface(VectorVariant(3), kMissing); }), 429);
    EXPECT_TRUE(plot->HasSampleData());
    plot->Plot3DSimpleSurface(MatrixVariant(2, 2), kMissing);
    EXPECT_FALSE(plot->HasSampleData());
}

TEST_F(Plot3DSurfaceTest, EmptyDataSetClearsThePlot) {
    PlotSurface();
    plot->SetStyle(vornSurfaceLine);
    control.changes = 0;
    // The set passed in has no elements, so it is not kept and the plot becomes empty. The type
    // ends as 4 although 3 was passed, just as after ClearData, and the style survives. The whole
    // change sends one notification.
    plot->SetData(3, std::make_unique<Plot3DDataSurface>());
    EXPECT_FALSE(plot->HasData());
    EXPECT_EQ(plot->GetPlotType(), 4);
    EXPECT_EQ(plot->GetStyle(), vornSurfaceLine);
    EXPECT_EQ(control.changes, 1);
}

TEST_F(Plot3DSurfaceTest, ClearDataLeavesPlotTypeFourAndTheAppearance) {
    PlotSurface();
    plot->SetTransparency(30);
    plot->SetFillColor(0x123456);
    // Plotting and the two setters above notify too, so the count restarts here to measure
    // ClearData alone.
    control.changes = 0;
    plot->ClearData();
    EXPECT_FALSE(plot->HasData());
    EXPECT_EQ(plot->GetPlotType(), 4);
    EXPECT_EQ(plot->GetTransparency(), 30);
    EXPECT_EQ(plot->GetFillColor(), 0x123456u);
    EXPECT_EQ(control.changes, 1);
}

TEST_F(Plot3DSurfaceTest, StoringDataSeedsTheColorMapRangeAndDropsCaches) {
    plot->GetStaleFlags() = {false, false, false, false};
    // The colour range comes from the finite z values 3, -1 and 9, with the NaN skipped: the
    // minimum is -1 and the range 9 - (-1) = 10.
    plot->Plot3DSimpleSurface(MatrixVariant(2, 2, {3, kNan, -1, 9}), kMissing);
    EXPECT_EQ(plot->GetColorMap().ColorMapMinValue(), -1.0);
    EXPECT_EQ(plot->GetColorMap().ColorMapRange(), 10.0);
    const auto& stale = plot->GetStaleFlags();
    EXPECT_TRUE(stale.normalMatrix && stale.colors && stale.normals && stale.vertices);

    // Once w is given, the colour range follows w and not z. The z values run from 0 to 3, but the
    // single w value 42 gives the minimum 42 and the range 0. It also shows that w may be smaller
    // than the grid.
    plot->Plot3DSimpleSurface(MatrixVariant(2, 2), MatrixVariant(1, 1, {42}));
    EXPECT_EQ(plot->GetColorMap().ColorMapMinValue(), 42.0);
    EXPECT_EQ(plot->GetColorMap().ColorMapRange(), 0.0);
}

TEST_F(Plot3DSurfaceTest, WhichChangesMarkWhichCachesStale) {
    PlotSurface();
    plot->GetStaleFlags() = {false, false, false, false};
    plot->SetCoordinateSystem(vornSpherical);
    // Plain auto copies the flags, so stale is a snapshot that has to be read again after each
    // change.
    auto stale = plot->GetStaleFlags();
    EXPECT_TRUE(stale.normalMatrix && stale.normals && stale.vertices);
    // Another coordinate system moves the points, which affects vertices and normals, but the
    // colours depend on the values and remain valid.
    EXPECT_FALSE(stale.colors);

    plot->GetStaleFlags() = {false, false, false, false};
    // The style picks the base colour of the map, so only the colours become stale; the geometry
    // caches can be kept.
    plot->SetStyle(vornSurfaceLine);
    stale = plot->GetStaleFlags();
    EXPECT_TRUE(stale.colors);
    EXPECT_FALSE(stale.normalMatrix || stale.normals || stale.vertices);

    plot->GetStaleFlags() = {false, false, false, false};
    // Neither of these settings enters a cached array, so changing them must not cost a rebuild.
    plot->SetTransparency(50);
    plot->SetLineWidth(2.0);
    stale = plot->GetStaleFlags();
    EXPECT_FALSE(stale.colors || stale.normalMatrix || stale.normals || stale.vertices);
}

TEST_F(Plot3DSurfaceTest, ExtentsSkipNonFinitePointsAndFollowTheCoordinateSystem) {
    // In this grid x is the row index and y the column index. Points with a NaN are left out,
    // which leaves z values 1 and 5 in row 0 and -2 and 4 in row 1. The maximum y of 2 therefore
    // rests on one point, the 5 at (0, 2), because (1, 2) is NaN.
    plot->Plot3DSimpleSurface(MatrixVariant(2, 3, {1, kNan, 5, -2, 4, kNan}), kMissing);
    Plot3DExtents extents = plot->GetExtents();
    EXPECT_EQ(extents.xmin, 0.0);
    EXPECT_EQ(extents.xmax, 1.0);
    EXPECT_EQ(extents.ymin, 0.0);
    EXPECT_EQ(extents.ymax, 2.0);
    EXPECT_EQ(extents.zmin, -2.0);
    EXPECT_EQ(extents.zmax, 5.0);

    // Cylindrical: angle, height, radius. The single point (0, 2, 1) lies at (1, 0, 2).
    plot->Plot3DCurve(VectorVariant({0}), VectorVariant({2}), VectorVariant({1}), kMissing);
    plot->SetCoordinateSystem(vornCylindrical);
    // The setter only marks the extents as stale. GetExtents recomputes them when asked and clears
    // the mark.
    ASSERT_TRUE(plot->ExtentsStale());
    extents = plot->GetExtents();
    EXPECT_FALSE(plot->ExtentsStale());
    EXPECT_DOUBLE_EQ(extents.xmin, 1.0);
    EXPECT_DOUBLE_EQ(extents.ymax, 0.0);
    EXPECT_DOUBLE_EQ(extents.zmin, 2.0);
}

TEST_F(Plot3DSurfaceTest, ExtentsOfAnAllNanGridStayAtTheirStartValues) {
    plot->Plot3DSimpleSurface(MatrixVariant(2, 2, {kNan, kNan, kNan, kNan}), kMissing);
    const Plot3DExtents extents = plot->GetExtents();
    // A point with a NaN z is skipped as a whole, so x and y stay at their start values too,
    // although the grid indexes are finite. The result has each minimum above its maximum; code
    // that uses extents has to expect this when a plot has no finite point or no data.
    for (const auto& [min, max] : {std::pair{extents.xmin, extents.xmax},
                                   {extents.ymin, extents.ymax},
                                   {extents.zmin, extents.zmax}}) {
        EXPECT_EQ(min, kLargest);
        EXPECT_EQ(max, -kLargest);
    }
    plot->ClearData();
    EXPECT_EQ(plot->GetExtents().zmin, kLargest);
}

TEST_F(Plot3DSurfaceTest, SampleSurfacesOfThreePlotsAreShiftedByAThirdOfPi) {
    const Ref<CVornAxis3D> axes[3] = {MakeRef<CVornAxis3D>(), MakeRef<CVornAxis3D>(),
                                      MakeRef<CVornAxis3D>()};
    axes[0]->SetRange(-2, 2);
    // The sample grid has 20 points along this axis, so a range of 0 to 19 gives a step of 1 and
    // puts column 5 at y = 5.
    axes[1]->SetRange(0, 19);
    axes[2]->SetRange(1, 3);
    for (int k = 0; k < 3; ++k) {
        const Ref<Plot3DSurface> sample = MakeRef<Plot3DSurface>();
        for (int32_t d = 0; d < 3; ++d)
            sample->SetAxis(d, axes[d].Get());
        // The axes have to be attached first, because the sample surface is fitted to their
        // ranges.
        sample->MakeSampleData(k);
        ASSERT_TRUE(sample->HasSampleData());
        EXPECT_EQ(sample->GetPlotType(), 3);
        const auto& data = dynamic_cast<const Plot3DDataSurface&>(*sample->GetData());
        EXPECT_EQ(data.X().At(0, 0), -2.0);
        EXPECT_DOUBLE_EQ(data.Y().At(0, 5), 5.0);
        // At column 0 the cosine is -1: z recovers sin(phase - pi + 2 pi i / 19).
        for (int i = 0; i < 20; ++i) {
            // The z axis runs from 1 to 3, so the surface swings by 1 around 2 and column 0 holds
            // z = 2 - sin(phase). For k = 1 and i = 0 the phase is pi / 3 - pi, its sine about
            // -0.866 and z about 2.866; the check turns this back into the sine.
            const double z = data.Z().At(i, 0);
            const double phase = k * M_PI / 3 - M_PI + 2 * M_PI * i / 19;
            EXPECT_NEAR(1.0 - (z - 1.0), std::sin(phase), 1e-12) << k << " " << i;
        }
    }
}

TEST_F(Plot3DSurfaceTest, SampleDataAreNotSaved) {
    plot->MakeSampleData(1);
    platform::MemoryPropertyExchange store;
    {
        // The block ends the saving context before the store is switched to loading, so the second
        // context belongs to loading alone.
        CObjectExchangeContext context(store, kVersion20);
        plot->DoPropExchange(context);
    }
    // The key must be written with the value false; if it were left out, at() would throw. With no
    // data announced, the matrix keys are left out as well.
    EXPECT_FALSE(std::get<bool>(store.Values().at("DataExists_0")));
    EXPECT_FALSE(store.Contains("ZRows_0"));
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    const Ref<Plot3DSurface> loaded = MakeRef<Plot3DSurface>();
    loaded->DoPropExchange(context);
    EXPECT_FALSE(loaded->HasData());
    EXPECT_FALSE(loaded->HasSampleData());
}

// The keys in write order, without the object-id decoration.
std::vector<std::string> PlainKeys(const platform::MemoryPropertyExchange& store) {
    std::vector<std::string> keys;
    // The cut is at the last underscore, so ZRows_0 becomes ZRows. A key without an underscore is
    // kept whole, since substr then gets npos as its length.
    for (const std::string& key : store.WriteOrder())
        keys.push_back(key.substr(0, key.rfind('_')));
    return keys;
}

TEST_F(Plot3DSurfaceTest, PersistedKeysInOrder) {
    // No w is passed, so WDataExists is written without any w matrix after it.
    plot->Plot3DCurve(VectorVariant(2), VectorVariant(2), VectorVariant(2), kMissing);
    platform::MemoryPropertyExchange store;
    CObjectExchangeContext context(store, kVersion20);
    plot->DoPropExchange(context);
    // Order counts here as well as names: adding, dropping or moving an exchange in DoPropExchange
    // fails this test. The colour map's range and minimum follow the data they are derived from.
    const std::vector<std::string> expected = {"opts",
                                               "C[0]",
                                               "C[1]",
                                               "C[2]",
                                               "C[3]",
                                               "Event",
                                               "X",
                                               "Y",
                                               "PointStyle",
                                               "LineStyle",
                                               "Z",
                                               "ContourData",
                                               "LineWidth",
                                               "Style",
                                               "PointFrequency",
                                               "PointSize",
                                               "CacheData",
                                               "ColorMapStyle",
                                               "CoordinateSystem",
                                               "FillStyle",
                                               "ProjectionXY",
                                               "ProjectionXZ",
                                               "ProjectionYZ",
                                               "ShowProjectionsOnly",
                                               "Transparency",
                                               "PlotType",
                                               "DataExists",
                                               "XRows",
                                               "XCols",
                                               "XData",
                                               "YRows",
                                               "YCols",
                                               "YData",
                                               "ZRows",
                                               "ZCols",
                                               "ZData",
                                               "WDataExists",
                                               "ColorMapRange",
                                               "ColorMapMinValue"};
    EXPECT_EQ(PlainKeys(store), expected);
}

TEST_F(Plot3DSurfaceTest, SaveAndLoadRestoresSettingsAndData) {
    // The w value -1 lies below all the z values, so a colour minimum of -1 after loading can come
    // only from w and not from a range taken from z.
    plot->Plot3DSurfaceXY(VectorVariant({1, 2}), VectorVariant({3, 4, 5}),
                          MatrixVariant(2, 3, {6, 7, 8, 9, 10, 11}), MatrixVariant(1, 1, {-1}));
    // The settings changed here differ from the defaults, so a value that was not loaded cannot
    // pass merely because the new plot starts with it.
    plot->SetStyle(vornSurfaceContour);
    plot->SetPointSize(7.5);
    plot->SetCoordinateSystem(vornCylindrical);
    plot->SetProjectionXZ(true);
    plot->SetColorMapStyle(vornColorSpectrum);
    plot->SetFillColor(0x00FF00);
    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        plot->DoPropExchange(context);
    }
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    const Ref<Plot3DSurface> loaded = MakeRef<Plot3DSurface>();
    loaded->DoPropExchange(context);
    EXPECT_EQ(loaded->GetStyle(), vornSurfaceContour);
    EXPECT_EQ(loaded->GetPointSize(), 7.5);
    EXPECT_EQ(loaded->GetCoordinateSystem(), vornCylindrical);
    EXPECT_TRUE(loaded->GetProjectionXZ());
    EXPECT_EQ(loaded->GetFillColor(), 0x00FF00u);
    EXPECT_EQ(loaded->GetPlotType(), 3);
    ASSERT_TRUE(loaded->HasData());
    const auto& data = dynamic_cast<const Plot3DDataSurface&>(*loaded->GetData());
    // The same row order as in the list above, which shows that the matrix is stored by rows and
    // comes back unmixed.
    EXPECT_EQ(Column(data.Z()), (std::vector<double>{6, 7, 8, 9, 10, 11}));
    ASSERT_TRUE(data.HasW());
    EXPECT_EQ(loaded->GetColorMap().ColorMapMinValue(), -1.0);
    for (int k = 0; k < OxilColorMap::EntryCount; ++k)
        ASSERT_EQ(loaded->GetColorMap().Entry(k), plot->GetColorMap().Entry(k)) << k;
}

TEST_F(Plot3DSurfaceTest, LoadingAnUnknownPlotTypeGivesAnEmptyPlot) {
    PlotSurface();
    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        plot->DoPropExchange(context);
    }
    // The saved store still says that data exist and holds their matrices, but type 7 names no
    // known kind of plot. Loading must then give a plot without data instead of raising an error.
    store.Set("PlotType_0", int32_t{7});
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    const Ref<Plot3DSurface> loaded = MakeRef<Plot3DSurface>();
    loaded->DoPropExchange(context);
    EXPECT_FALSE(loaded->HasData());
}

TEST_F(Plot3DSurfaceTest, CopyClonesTheDataSetAndTakesTheSettings) {
    PlotSurface();
    plot->SetStyle(vornSurfaceNormal);
    plot->SetLineWidth(4.0);
    plot->SetTransparency(20);
    plot->SetCoordinateSystem(vornSpherical);
    plot->SetShowProjectionsOnly(true);
    plot->SetFillColor(0x0000FF);
    const Plot3DExtents extents = plot->GetExtents();
    // Copying has to give the same result whether or not the caller passes a map for cloned
    // objects.
    for (const bool withCloneMap : {false, true}) {
        const Ref<Plot3DSurface> copy = MakeRef<Plot3DSurface>();
        // The target first gets a 5 by 5 surface of type 4, so the type 3 checked below can only
        // come from the source.
        copy->Plot3DSimpleSurface(MatrixVariant(5, 5), kMissing);
        CloneMap map;
        copy->CopyFrom(*plot, nullptr, withCloneMap ? &map : nullptr);
        ASSERT_TRUE(copy->HasData());
        // The copy owns a data set of its own, so clearing or replacing the data of one plot
        // leaves the other intact.
        EXPECT_NE(copy->GetData(), plot->GetData());
        EXPECT_NE(dynamic_cast<const Plot3DDataSurface*>(copy->GetData()), nullptr);
        EXPECT_EQ(copy->GetPlotType(), 3);
        EXPECT_EQ(copy->GetStyle(), vornSurfaceNormal);
        EXPECT_EQ(copy->GetLineWidth(), 4.0);
        EXPECT_EQ(copy->GetTransparency(), 20);
        EXPECT_EQ(copy->GetCoordinateSystem(), vornSpherical);
        EXPECT_TRUE(copy->GetShowProjectionsOnly());
        EXPECT_EQ(copy->GetExtents().zmax, extents.zmax);
        EXPECT_EQ(copy->GetColorMap().Entry(30), plot->GetColorMap().Entry(30));
        EXPECT_EQ(copy->GetColorMap().ColorMapRange(), plot->GetColorMap().ColorMapRange());
    }
    // A source without data leaves the copy without data.
    const Ref<Plot3DSurface> empty = MakeRef<Plot3DSurface>();
    plot->CopyFrom(*empty, nullptr, nullptr);
    EXPECT_FALSE(plot->HasData());
    // The type is taken from the source, which as a new plot reports 3; ClearData would have left
    // 4.
    EXPECT_EQ(plot->GetPlotType(), 3);
}

TEST_F(Plot3DSurfaceTest, DataChangesAskTheFrameToAutoscale) {
    const Ref<CVornGraph3DFrame> frame = MakeRef<CVornGraph3DFrame>();
    struct Case {
        std::string name;
        std::function<void()> change;
    };
    // The cases share one plot and run in this order: the second clears what the first stored. The
    // last two therefore act on an empty plot, and they must ask the frame all the same. Even
    // turning autoscale off counts as a change the frame has to hear about.
    const Case cases[] = {
        {"new data", [&] { PlotSurface(); }},
        {"clear", [&] { plot->ClearData(); }},
        {"coordinate system", [&] { plot->SetCoordinateSystem(vornCylindrical); }},
        {"autoscale off", [&] { plot->SetAutoScale(false); }},
    };
    for (const Case& c : cases) {
        // A new frame for each case, because a request left pending by one case would hide a
        // missing one in the next. Attaching the frame must not raise a request by itself.
        const Ref<CVornGraph3DFrame> fresh = MakeRef<CVornGraph3DFrame>();
        plot->SetFrame(fresh.Get());
        ASSERT_FALSE(fresh->IsAutoScalePending());
        c.change();
        EXPECT_TRUE(fresh->IsAutoScalePending()) << c.name;
    }
    plot->SetFrame(frame.Get());
    // Transparency does not move any point, so the frame has no reason to rescale. The next call
    // repeats the value left by the last case and must do nothing.
    plot->SetTransparency(10);
    plot->SetAutoScale(false); // unchanged
    EXPECT_FALSE(frame->IsAutoScalePending());
    // The plot is a fixture member and outlives the local frame, so the link is cut before the
    // frame is released.
    plot->SetFrame(nullptr);
}

} // namespace
} // namespace vorn
