/*
 * Checks how a 3D axis turns its range, division, format and label settings into ticks, grid lines
 * and labels, and whether those settings outlive saving, loading and deep copying. Data ends go
 * into the axis through its scale followed by a rescale, or a fixed range is set directly; the
 * axis then picks a division count, a step and a label precision. Tick walks send their results to
 * a recording sink, which the tests compare with positions worked out by hand. Each test gets a
 * fresh fixture axis, so settings carry over only between the steps or loop passes of one test.
 */
#include "axes/VornAxis3D.h"

#include "AxisTestSupport.h"
#include "platform/automation/AutomationError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace vorn {
namespace {

using axistest::GraphAxisTest;
using axistest::RecordingSink;
using Kind = TickWalkSink::Kind;

// The message id of the automation error that `call` raises (0x800A0005), or 0.
int32_t ErrorOf(const std::function<void()>& call) {
    // Only an AutomationError is turned into a return value. Another exception passes through and
    // fails the test, and a call that raises nothing yields 0, which then differs from the id the
    // caller expects.
    try {
        call();
    } catch (const platform::AutomationError& error) {
        // The code has its top bit set, so as a signed 32-bit number it is negative; both sides
        // are therefore compared as unsigned.
        EXPECT_EQ(static_cast<uint32_t>(error.Scode()), 0x800A0005u);
        return error.HelpContext();
    }
    return 0;
}

// Compares element by element with a tolerance, because positions built from steps such as 10/3
// carry rounding error. Where the exact double matters, the tests add an EXPECT_EQ of their own.
void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Stops the loop from indexing past the end of a shorter vector. A fatal assertion leaves only
    // this helper, so the calling test goes on after it.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "at " << i;
}

TEST_F(GraphAxisTest, NewAxisHasTheSettingsOfANewGraphAxis) {
    EXPECT_EQ(axis.GetDirection(), kAxisX);
    EXPECT_TRUE(axis.GetAutoScale());
    EXPECT_TRUE(axis.GetVisible());
    EXPECT_FALSE(axis.GetLog());
    EXPECT_FALSE(axis.GetInverted());
    EXPECT_TRUE(axis.GetScale()->GetContinuous());
    EXPECT_EQ(axis.GetMinimum(), 0.0);
    EXPECT_EQ(axis.GetMaximum(), 10.0);
    EXPECT_TRUE(axis.GetMajorTicks());
    EXPECT_TRUE(axis.GetMinorTicks());
    EXPECT_TRUE(axis.GetMajorGrid());
    EXPECT_FALSE(axis.GetMinorGrid());
    EXPECT_EQ(axis.GetDivisionMode(), CVornAxis::kDivisionsAuto);
    EXPECT_EQ(axis.GetLocation(), vornVPLocationValue);
    EXPECT_EQ(axis.GetLabelType(), vornVPLabelName);
    EXPECT_TRUE(axis.GetValuePairMajorTicks());
    EXPECT_FALSE(axis.GetGridLines());
    EXPECT_EQ(axis.GetMajorDivisions(), 5);
    EXPECT_EQ(axis.GetMinorDivisions(), 3);
    // Agrees with the range and count of a new axis: (10 - 0) / 5 = 2.
    EXPECT_EQ(axis.GetMajorStep(), 2.0);
    EXPECT_EQ(axis.GetWorkingPrecision(), 0);
    EXPECT_EQ(axis.GetLabelFormat(), 108);
    EXPECT_EQ(axis.GetLabelPrecision(), -1);
    EXPECT_EQ(axis.GetValuePairs()->GetCount(), 0);
    EXPECT_EQ(axis.GetCaption(), "");
    EXPECT_TRUE(axis.GetCaptionNormal());
    EXPECT_FALSE(axis.GetCaptionOpposite());
    EXPECT_TRUE(axis.GetLabelNormal());
    EXPECT_FALSE(axis.GetLabelOpposite());
    EXPECT_TRUE(axis.GetTicksNormal());
    EXPECT_TRUE(axis.GetTicksOpposite());
    EXPECT_TRUE(axis.GetTicksInside());
    EXPECT_FALSE(axis.GetTicksOutside());
    // Relies on the color indices being consecutive: a color added between these two names is
    // covered by itself, one numbered outside them is not.
    for (int32_t color = kMajorTickColor; color <= kCaptionColor; ++color)
        EXPECT_EQ(axis.GetColor(color), 0x000000u);
}

TEST_F(GraphAxisTest, AutoScaledRangeIsRoundedToNiceDivisions) {
    struct Case {
        double low, high;
        double minimum, maximum;
        int32_t divisions;
        double step;
    };
    // In the first case the smallest rounded span wins and the later count takes the tie: 2 and 5
    // both give 10, and 5 is tried after 2. In the last case 4 divisions span 160, so the step is
    // 40.
    const Case cases[] = {
        {0.3, 9.7, 0.0, 10.0, 5, 2.0}, // 3, 2, 6, 4, 5 give spans 12, 10, 12, 12, 10: 5 wins
        {5.0, 5.0, 4.5, 5.5, 5, 0.2},  // equal data are widened by a tenth first
        {0.0, 0.0, -1.0, 1.0, 5, 0.4}, // and equal zeros by 1
        {-37.0, 112.0, -40.0, 120.0, 4, 40.0},
    };
    for (const Case& c : cases) {
        // The order matters: Rescale derives the range, count and step from the ends stored just
        // before it. Auto scaling stays on through the loop because nothing here sets a fixed
        // range.
        axis.GetScale()->StoreRange(c.low, c.high);
        axis.Rescale();
        EXPECT_DOUBLE_EQ(axis.GetMinimum(), c.minimum) << c.low << " … " << c.high;
        EXPECT_DOUBLE_EQ(axis.GetMaximum(), c.maximum) << c.low << " … " << c.high;
        EXPECT_EQ(axis.GetMajorDivisions(), c.divisions) << c.low << " … " << c.high;
        EXPECT_NEAR(axis.GetMajorStep(), c.step, 1e-12) << c.low << " … " << c.high;
    }
}

TEST_F(GraphAxisTest, NiceRangeTakesTheFirstMultiplierThatReachesTheMaximum) {
    const std::pair<double, double> expected[] = {{0, 12}, {0, 10}, {0, 12}, {0, 12}, {0, 10}};
    // These are the candidate counts in the order that decides ties. Each expected span is the
    // count times a round step: 3 x 4, 2 x 5, 6 x 2, 4 x 3 and 5 x 2. With 3 divisions a step of 3
    // would end at 9 and miss 9.7, so the range goes on to 12.
    const int32_t counts[] = {3, 2, 6, 4, 5};
    for (size_t i = 0; i < std::size(counts); ++i)
        EXPECT_EQ(CVornAxis3D::NiceRange(0.3, 9.7, counts[i]), expected[i]) << counts[i];
    // The low end is always a multiple of the unmultiplied base.
    EXPECT_EQ(CVornAxis3D::NiceRange(-37, 112, 4), std::make_pair(-40.0, 120.0));
}

TEST_F(GraphAxisTest, FixedRangePicksTheCountWithTheRoundestStep) {
    struct Case {
        double minimum, maximum;
        int32_t divisions;
    };
    // 0 … 7: steps 2.333, 3.5, 1.1667, 1.75, 1.4 have the smallest fraction at 6.
    // 0 … 10: 2 and 5 both divide evenly; the later candidate wins the tie.
    const Case cases[] = {{0, 7, 6}, {0, 10, 5}, {0, 1, 6}, {0, 12, 4}};
    // For 0 … 12 the counts 3, 2, 6 and 4 all give whole steps, and 4 wins as the last of them; 5
    // leaves a fraction of 0.4. For 0 … 1 the steps are 0.333, 0.5, 0.1667, 0.25 and 0.2, so 6 has
    // the smallest fraction.
    for (const Case& c : cases) {
        axis.SetMinMax(c.minimum, c.maximum);
        EXPECT_FALSE(axis.GetAutoScale());
        // A fixed range is kept exactly as given. Only the division count is chosen, so the ends
        // are not rounded outward as they are under auto scaling.
        EXPECT_EQ(axis.GetMinimum(), c.minimum);
        EXPECT_EQ(axis.GetMaximum(), c.maximum);
        EXPECT_EQ(axis.GetMajorDivisions(), c.divisions) << c.maximum;
        EXPECT_DOUBLE_EQ(axis.GetMajorStep(), (c.maximum - c.minimum) / c.divisions);
    }
}

TEST_F(GraphAxisTest, SetMinMaxWidensEqualEndsAndOrdersReversedOnes) {
    // Equal ends would leave a span of zero to divide. A fixed range is widened by 1 on both
    // sides, giving 4 … 6, whereas auto scaling widens equal data of 5 by a tenth, to 4.5 … 5.5.
    axis.SetMinMax(5, 5);
    EXPECT_EQ(axis.GetMinimum(), 4.0);
    EXPECT_EQ(axis.GetMaximum(), 6.0);
    EXPECT_FALSE(axis.GetAutoScale());
    EXPECT_TRUE(axis.GetScale()->HasOption(CVornScale::kOptionMinMaxSet));
    // Reversed ends are swapped, not refused, so the minimum stays below the maximum.
    axis.SetMinMax(7, 3);
    EXPECT_EQ(axis.GetMinimum(), 3.0);
    EXPECT_EQ(axis.GetMaximum(), 7.0);
}

TEST_F(GraphAxisTest, SettingOneEndPastTheOtherMovesTheOther) {
    // The axis starts at 0 … 10, so a minimum of 20 lies past the maximum, which is moved to 20 +
    // 1. The end being set keeps its value and the other one gives way.
    axis.SetMinimum(20);
    EXPECT_EQ(axis.GetMinimum(), 20.0);
    EXPECT_EQ(axis.GetMaximum(), 21.0);
    EXPECT_FALSE(axis.GetAutoScale());
    axis.SetMaximum(-5);
    EXPECT_EQ(axis.GetMinimum(), -6.0);
    EXPECT_EQ(axis.GetMaximum(), -5.0);
    // 4 lies above the current minimum of -6, so this time the other end stays where the previous
    // call put it.
    axis.SetMaximum(4);
    EXPECT_EQ(axis.GetMinimum(), -6.0);
    EXPECT_EQ(axis.GetMaximum(), 4.0);
}

TEST_F(GraphAxisTest, UnitsModeCountsFromTheBase) {
    axis.SetMinMax(0, 10);
    axis.SetMajorUnitsBase(0.5);
    axis.SetMajorUnitsInterval(2);
    axis.SetMinorUnitsInterval(0.25);
    EXPECT_EQ(axis.GetDivisionMode(), CVornAxis::kDivisionsUnits);
    // The counts are derived from the intervals: 10 / 2 gives 5 major divisions and 2 / 0.25 gives
    // 8 minor ones.
    EXPECT_EQ(axis.GetMajorDivisions(), 5);
    EXPECT_EQ(axis.GetMinorDivisions(), 8);
    RecordingSink sink;
    ASSERT_TRUE(axis.WalkTicks(sink, false));
    // Major ticks stand at the base plus multiples of the interval, not at the minimum: 0.5, 2.5
    // and so on up to 8.5, since 10.5 would pass the maximum.
    ExpectValues(sink.Ticks(Kind::kMajor), {0.5, 2.5, 4.5, 6.5, 8.5});
    const std::vector<double> minors = sink.Ticks(Kind::kMinor);
    ASSERT_GE(minors.size(), 3u);
    // Minor ticks also fill the stretch before the first major tick. 0.5 is absent because a major
    // tick stands there, so 0.25 is followed by 0.75.
    ExpectValues({minors[0], minors[1], minors[2]}, {0.0, 0.25, 0.75});
    EXPECT_EQ(minors.back(), 10.0);
    EXPECT_EQ(minors.size(), 2u + 4 * 7 + 6u); // partial first interval, 4 full, 8.75 … 10
}

TEST_F(GraphAxisTest, CountModeLandsTheLastMajorTickOnTheMaximum) {
    axis.SetMinMax(0, 10);
    axis.SetMajorDivisions(3);
    EXPECT_EQ(axis.GetDivisionMode(), CVornAxis::kDivisionsCount);
    RecordingSink sink;
    ASSERT_TRUE(axis.WalkTicks(sink, false));
    const std::vector<double> majors = sink.Ticks(Kind::kMajor);
    ExpectValues(majors, {0.0, 10.0 / 3, 20.0 / 3, 10.0});
    // Compared exactly on purpose: adding 10/3 three times need not give 10.0, but the last tick
    // must stand on the maximum itself and not a rounding error beside it.
    EXPECT_EQ(majors.back(), 10.0);
    EXPECT_EQ(sink.LabelTexts().size(), 4u);
    // Major grid lines stand inside the range only.
    ExpectValues(sink.GridLines(Kind::kMajor), {10.0 / 3, 20.0 / 3});
}

TEST_F(GraphAxisTest, CountModeWithAutoScaleRoundsForThatCount) {
    // Setting a count leaves Auto divisions but keeps auto scaling, so the range is rounded for
    // this count alone: 3 steps of 4 give 0 … 12, although a count of 5 would fit 0 … 10.
    axis.SetMajorDivisions(3);
    axis.GetScale()->StoreRange(0.3, 9.7);
    axis.Rescale();
    EXPECT_EQ(axis.GetMinimum(), 0.0);
    EXPECT_EQ(axis.GetMaximum(), 12.0);
    EXPECT_EQ(axis.GetMajorStep(), 4.0);
}

TEST_F(GraphAxisTest, DivisionSettingsOutOfRangeRaiseButTheModeChangeStays) {
    struct Case {
        const char* name;
        CVornAxis::DivisionMode from;
        std::function<void()> set;
        CVornAxis::DivisionMode mode;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each setter switches the mode before it checks its value, so the expected mode is that of
    // the refused setter. MinorDivisions starts from Units because from Auto it would leave the
    // mode alone.
    const Case cases[] = {
        {"MajorDivisions 101", CVornAxis::kDivisionsAuto, [&] { axis.SetMajorDivisions(101); },
         CVornAxis::kDivisionsCount},
        {"MajorDivisions 0", CVornAxis::kDivisionsAuto, [&] { axis.SetMajorDivisions(0); },
         CVornAxis::kDivisionsCount},
        {"MinorDivisions 101", CVornAxis::kDivisionsUnits, [&] { axis.SetMinorDivisions(101); },
         CVornAxis::kDivisionsCount},
        {"MajorUnitsInterval 0", CVornAxis::kDivisionsAuto, [&] { axis.SetMajorUnitsInterval(0); },
         CVornAxis::kDivisionsUnits},
        {"MinorUnitsInterval NaN", CVornAxis::kDivisionsCount,
         [&] { axis.SetMinorUnitsInterval(nan); }, CVornAxis::kDivisionsUnits},
    };
    for (const Case& c : cases) {
        // The counts and intervals are read after the starting mode is set, so a difference found
        // below can come only from the refused call.
        axis.SetDivisionMode(c.from);
        const int32_t majors = axis.GetMajorDivisions();
        const int32_t minors = axis.GetMinorDivisions();
        const double majorInterval = axis.GetMajorUnitsInterval();
        const double minorInterval = axis.GetMinorUnitsInterval();
        EXPECT_EQ(ErrorOf(c.set), 8000) << c.name;
        EXPECT_EQ(axis.GetDivisionMode(), c.mode) << c.name;
        EXPECT_EQ(axis.GetMajorDivisions(), majors) << c.name;
        EXPECT_EQ(axis.GetMinorDivisions(), minors) << c.name;
        EXPECT_EQ(axis.GetMajorUnitsInterval(), majorInterval) << c.name;
        EXPECT_EQ(axis.GetMinorUnitsInterval(), minorInterval) << c.name;
    }
}

TEST_F(GraphAxisTest, DivisionModeFollowsItsTransitions) {
    axis.SetMinorDivisions(4); // from Auto: stays Auto
    EXPECT_EQ(axis.GetDivisionMode(), CVornAxis::kDivisionsAuto);
    // Switching Auto off lands in Count. From then on the last kind of setting assigned decides:
    // an interval selects Units, and a minor count selects Count again.
    axis.SetAutoDivisions(false);
    EXPECT_EQ(axis.GetDivisionMode(), CVornAxis::kDivisionsCount);
    axis.SetMajorUnitsInterval(1.0);
    EXPECT_EQ(axis.GetDivisionMode(), CVornAxis::kDivisionsUnits);
    axis.SetMinorDivisions(2);
    EXPECT_EQ(axis.GetDivisionMode(), CVornAxis::kDivisionsCount);
    axis.SetAutoDivisions(true);
    EXPECT_TRUE(axis.GetAutoDivisions());
    // Auto wins over the other bits; Units over Count; no bit at all reads Auto.
    EXPECT_EQ(axis.GetTickOptions() & 0xC10u, 0x10u);
}

// Zeros right after the point are counted but are not significant. Three digits are kept from the
// first nonzero one and trailing zeros are dropped: 0.00125… keeps 125 after two zeros, which
// makes 5, while 1.50001 keeps 500, which shrinks to 1. An exponent adds nothing, and text without
// a point gives 0.
TEST(AxisDecimalsTest, DecimalsOfCountsUpToThreeSignificantDecimals) {
    struct Case {
        const char* text;
        int32_t decimals;
    };
    const Case cases[] = {
        {"0.25", 2}, {"0.0012500000001", 5}, {"0.33333333333", 3},
        {"12", 0},   {"2.0000000000000", 0}, {"0.1000000000000", 1},
        {"1.05", 2}, {"1.0005", 4},          {"1.50001", 1},
        {"inf", 0},  {"1.2e+021", 1},        {"-0.5", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVornAxis3D::DecimalsOfText(c.text), c.decimals) << c.text;
}

TEST_F(GraphAxisTest, LabelPrecisionFollowsTheStepAndTheEnds) {
    struct Case {
        double minimum, maximum;
        int32_t precision;
    };
    // 0 … 1 in six steps of 0.1666…; 0.25 … 5.25 in steps of 1; 0 … 0.003 in steps of 0.0005.
    const Case cases[] = {{0, 10, 0}, {0, 1, 3}, {0.25, 5.25, 2}, {0, 0.003, 4}};
    // The precision must suit both the step and the ends. 0.25 … 5.25 has a whole step of 1, yet
    // needs 2 decimals for its ends; 0 … 1 has whole ends, yet its step of 0.1666… needs 3.
    for (const Case& c : cases) {
        axis.SetMinMax(c.minimum, c.maximum);
        EXPECT_EQ(axis.GetWorkingPrecision(), c.precision) << c.minimum << " … " << c.maximum;
    }
}

TEST_F(GraphAxisTest, StreamedLabelPrecisionMakesSmallStepsTooFine) {
    // No property sets the label precision; a stream can.
    platform::MemoryPropertyExchange store;
    // This save only fills the store with valid content, so that a single value can be changed
    // before a second load.
    axistest::SaveAndLoad(axis, kVersion20, &store);
    std::string key;
    // Stored keys carry a suffix after the property name, so the key is looked up by its prefix.
    for (const auto& [name, value] : store.Values())
        if (name.rfind("LabelPrecision", 0) == 0)
            key = name;
    ASSERT_FALSE(key.empty());
    store.Set(key, int32_t{1});
    // The store was last written to by Set; it must be in loading mode before the exchange below
    // reads from it.
    store.SetLoading(true);
    Ref<CVornObject> loaded;
    {
        CObjectExchangeContext context(store, kVersion20);
        context.ExchangeObjectRef("Root", loaded, &CVornAxis3D::kRuntimeClass);
    }
    auto* precise = dynamic_cast<CVornAxis3D*>(loaded.Get());
    ASSERT_TRUE(precise);
    EXPECT_EQ(precise->GetLabelPrecision(), 1);
    // The arguments are a division count and a span: 0.3 / 6 = 0.05. One division of the same span
    // gives 0.3, which one decimal can show, and 30 / 2 gives 15, which needs none.
    EXPECT_TRUE(precise->TooFine(6, 0.3)); // a step of 0.05 needs two decimals
    EXPECT_FALSE(precise->TooFine(1, 0.3));
    EXPECT_FALSE(precise->TooFine(2, 30));
    // Of the steps 0.1, 0.15, 0.05, 0.075 and 0.06 of 0 … 0.3 only 0.15 is not too fine
    // (10^-0.82); with automatic precision the smallest fraction, 0.05, would win.
    precise->SetAutoScale(false);
    precise->GetScale()->StoreRange(0, 0.3);
    precise->Rescale();
    EXPECT_EQ(precise->GetMajorDivisions(), 2);
    EXPECT_EQ(precise->GetWorkingPrecision(), 1);
}

TEST_F(GraphAxisTest, LogAxisRunsInDecades) {
    axis.SetLog(true);
    axis.GetScale()->StoreRange(0.5, 300);
    axis.Rescale();
    // Log ends go outward to whole powers of ten: 0.5 down to 0.1 and 300 up to 1000. The lowest
    // label, 0.1, is the one that needs a decimal.
    EXPECT_DOUBLE_EQ(axis.GetMinimum(), 0.1);
    EXPECT_DOUBLE_EQ(axis.GetMaximum(), 1000);
    EXPECT_EQ(axis.GetWorkingPrecision(), 1);
    RecordingSink sink;
    ASSERT_TRUE(axis.WalkTicks(sink, false));
    ExpectValues(sink.Ticks(Kind::kMajor), {0.1, 1, 10, 100, 1000});
    const std::vector<double> minors = sink.Ticks(Kind::kMinor);
    // Each of the 4 decades has 8 minor ticks, at 2 to 9 times its lower power of ten. Index 7 is
    // therefore 0.9, the last of the first decade, and index 8 is 2, the first of the next.
    ASSERT_EQ(minors.size(), 4u * 8);
    ExpectValues({minors[0], minors[7], minors[8], minors[31]}, {0.2, 0.9, 2, 900});
}

TEST_F(GraphAxisTest, LogAxisNeverTakesTheLogarithmOfANonPositiveEnd) {
    axis.SetLog(true);
    axis.SetMinMax(-10, -1);
    // Neither end has a logarithm, so nothing of the given range can be kept and the axis falls
    // back to 1 … 100.
    EXPECT_EQ(axis.GetMinimum(), 1.0);
    EXPECT_EQ(axis.GetMaximum(), 100.0);
    axis.SetMinMax(-3, 500);
    // Only the minimum is replaced here, and it is derived from the maximum: log10 500 is about
    // 2.7, rounded up to 3, and 3 - 6 gives 10^-3. The positive maximum stays at 500, not rounded
    // to a decade.
    EXPECT_DOUBLE_EQ(axis.GetMinimum(), 0.001); // 10^(ceil(log10 500) - 6)
    EXPECT_EQ(axis.GetMaximum(), 500.0);
}

// The equality boundaries of the guards: an end of exactly 0 is not positive either.
TEST_F(GraphAxisTest, LogAxisEndsOfExactlyZeroAreMovedLikeNegativeOnes) {
    struct Case {
        double minimum, maximum;
        double loggedMinimum, loggedMaximum;
    };
    const Case cases[] = {
        {0, 10, 1e-5, 10},     // 10^(ceil(log10 10) - 6)
        {0, 1000, 1e-3, 1000}, //
        {-1, 0, 1, 100},       // a maximum of 0 gives the default decades
        {0, 0, 1e-6, 1},       // equal ends widen to -1 .. 1 first
    };
    // Log is on before the ranges are set, so the setter itself has to replace the ends. For 0, 0
    // the widened maximum is 1, whose logarithm is 0, hence the minimum of 10^-6.
    axis.SetLog(true);
    for (const Case& c : cases) {
        axis.SetMinMax(c.minimum, c.maximum);
        EXPECT_DOUBLE_EQ(axis.GetMinimum(), c.loggedMinimum) << c.minimum << " … " << c.maximum;
        EXPECT_DOUBLE_EQ(axis.GetMaximum(), c.loggedMaximum) << c.minimum << " … " << c.maximum;
    }
}

// An end set equal to the other is past it too: the other moves one unit away.
TEST_F(GraphAxisTest, AnEndSetEqualToTheOtherMovesTheOther) {
    axis.SetMinMax(0, 10);
    axis.SetMinimum(10);
    EXPECT_EQ(axis.GetMinimum(), 10.0);
    EXPECT_EQ(axis.GetMaximum(), 11.0);
    axis.SetMinMax(10, 20);
    axis.SetMaximum(10);
    EXPECT_EQ(axis.GetMinimum(), 9.0);
    EXPECT_EQ(axis.GetMaximum(), 10.0);
}

TEST_F(GraphAxisTest, InvertedChangesNoScaleButSkipsTheLabelAtTheMaximum) {
    axis.SetMinMax(0, 10);
    // Kept for comparison: inverting must leave the step of 2 untouched, because direction plays
    // no part in choosing the divisions.
    const double step = axis.GetMajorStep();
    axis.SetInverted(true);
    EXPECT_EQ(axis.GetMajorStep(), step);
    RecordingSink sink;
    ASSERT_TRUE(axis.WalkTicks(sink, true));
    // A step of 2 would also put a label at 10. It is missing in this walk of an inverted axis,
    // which is made with true as the second argument.
    ExpectValues(sink.LabelPositions(), {0, 2, 4, 6, 8});
    EXPECT_EQ(sink.LabelTexts().front(), "0");
}

TEST_F(GraphAxisTest, WalkRefusesRangesItCannotStepThrough) {
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"tiny major interval", [&] { axis.SetMajorUnitsInterval(1e-300); }},
        {"NaN minimum", [&] { axis.SetMinimum(nan); }},
        {"NaN base", [&] { axis.SetMajorUnitsBase(nan); }},
    };
    for (const Case& c : cases) {
        // Undoes the previous case: an interval leaves the axis in Units mode and a NaN minimum
        // spoils the range, and either would make the next case fail for the wrong reason.
        axis.SetAutoDivisions(true);
        axis.SetMinMax(0, 10);
        c.set();
        RecordingSink sink;
        EXPECT_FALSE(axis.WalkTicks(sink, false)) << c.name;
        // The refusal has to come before the first emission, so that a caller given false has
        // received no partly drawn axis.
        EXPECT_TRUE(sink.emissions.empty()) << c.name;
    }
    // A wide finite range walks.
    axis.SetAutoDivisions(true);
    // The span of 2e300 is still a finite double, so size alone is no ground for refusal.
    axis.SetMinMax(-1e300, 1e300);
    RecordingSink sink;
    EXPECT_TRUE(axis.WalkTicks(sink, false));
    EXPECT_FALSE(sink.Ticks(Kind::kMajor).empty());
}

// A minor walk too fine to step through is left out alone: the major ticks, their grid lines
// and labels and the value pairs are drawn as before.
TEST_F(GraphAxisTest, ATooFineMinorWalkIsDroppedAndTheRestKept) {
    // The pair stands at 3, between the major ticks at 2 and 4, so its label must appear between
    // theirs. That shows pairs are still merged in by position when the minor walk is dropped.
    auto* pair = dynamic_cast<CVornEnumElt*>(axis.GetValuePairs()->EditorAdd(-1));
    pair->SetName("mid");
    pair->SetValue(platform::Variant::R8(3.0));
    axis.SetMajorGrid(true);
    axis.SetMinorGrid(true);
    axis.SetMinMax(0, 10);
    axis.SetMajorUnitsBase(0);
    axis.SetMajorUnitsInterval(2);
    // Over 0 … 10 the first interval would take 100,000 steps and the second a number far beyond
    // any counter. Both drop the minor ticks and the minor grid lines, and the walk still returns
    // true.
    for (const double minor : {0.0001, 1e-300}) {
        SCOPED_TRACE(minor);
        axis.SetMinorUnitsInterval(minor);
        RecordingSink sink;
        EXPECT_TRUE(axis.WalkTicks(sink, false));
        ExpectValues(sink.Ticks(Kind::kMajor), {0, 2, 4, 6, 8, 10});
        ExpectValues(sink.GridLines(Kind::kMajor), {2, 4, 6, 8});
        ExpectValues(sink.Ticks(Kind::kValuePair), {3});
        EXPECT_EQ(sink.LabelTexts(),
                  (std::vector<std::string>{"0", "2", "mid", "4", "6", "8", "10"}));
        EXPECT_TRUE(sink.Ticks(Kind::kMinor).empty());
        EXPECT_TRUE(sink.GridLines(Kind::kMinor).empty());
    }
    // Just fine enough: the minor walk is kept.
    axis.SetMinorUnitsInterval(0.001);
    RecordingSink sink;
    EXPECT_TRUE(axis.WalkTicks(sink, false));
    // 10 / 0.001 makes 10,000 steps, which is still accepted. The count stays a little below that
    // because positions taken by major ticks get no minor tick.
    EXPECT_GT(sink.Ticks(Kind::kMinor).size(), 9000u);
}

TEST_F(GraphAxisTest, UnitsCountsLeftBelowOneCountAsOneAgain) {
    axis.SetMinMax(0, 1);
    axis.SetMajorUnitsInterval(5);
    // One unit of 5 does not fit into a span of 1, and 1 / 5 is cut to 0. Units mode tolerates
    // this because it steps by the interval and not by the count.
    EXPECT_EQ(axis.GetMajorDivisions(), 0);
    axis.SetMinorDivisions(2); // back to Count with the count Units left
    // Count mode divides the span by this number, so a leftover 0 has to be raised to 1 before a
    // step can be computed.
    EXPECT_EQ(axis.GetMajorDivisions(), 1);
    EXPECT_EQ(axis.GetMajorStep(), 1.0);
}

TEST_F(GraphAxisTest, FormatAndCaptionAreKept) {
    axis.SetFormatString("0.00");
    EXPECT_EQ(axis.GetFormatString(), "0.00");
    EXPECT_TRUE(axis.NeedsRebuild());
    axis.SetMinMax(0, 1);
    RecordingSink sink;
    ASSERT_TRUE(axis.WalkTicks(sink, false));
    // The format string sets the number of decimals shown, so the label at the maximum of 1 is
    // written with two.
    EXPECT_EQ(sink.LabelTexts().back(), "1.00");
    axis.SetCaption("Time");
    EXPECT_EQ(axis.GetCaption(), "Time");
}

TEST_F(GraphAxisTest, AssigningCurrentValuesNotifiesNothing) {
    // Building the fixture may already have caused invalidations, so the test compares with the
    // count at this point and not with 0.
    const int before = site.invalidationCount;
    axis.SetMajorTicks(true);
    axis.SetGridLines(false);
    axis.SetLabelType(vornVPLabelName);
    axis.SetLocation(vornVPLocationValue);
    axis.SetTicksInside(true);
    axis.SetFormatString("");
    axis.SetInverted(false);
    EXPECT_EQ(site.invalidationCount, before);
    EXPECT_FALSE(control.IsModified());
    // A real change as a counter-check: without it the test would also pass if setters never
    // marked the control as modified.
    axis.SetMinorGrid(true);
    EXPECT_TRUE(control.IsModified());
}

// Saves and loads at the current and the oldest stream version.
class AxisPersistenceTest : public GraphAxisTest, public ::testing::WithParamInterface<int32_t> {};

// The settings differ from those of a new axis wherever possible, so a value lost in the stream
// shows up as a default. The fractions are sums of powers of two, which lets the loaded doubles be
// compared exactly.
TEST_P(AxisPersistenceTest, RoundTripKeepsEverySetting) {
    axis.SetMinMax(-2, 3);
    axis.SetLog(false);
    axis.SetInverted(true);
    axis.SetMajorUnitsBase(0.25);
    axis.SetMajorUnitsInterval(0.5);
    axis.SetMinorUnitsInterval(0.125);
    axis.SetMinorGrid(true);
    axis.SetFormatString("0.0");
    axis.SetCaption("Depth");
    axis.SetColor(kCaptionColor, 0x123456);
    axis.SetTicksOutside(true);
    axis.SetLabelOpposite(true);
    axis.SetLabelType(vornVPLabelValue);
    axis.SetLocation(vornVPLocationIndex);
    auto* pair = dynamic_cast<CVornEnumElt*>(axis.GetValuePairs()->EditorAdd(-1));
    pair->SetName("low");
    pair->SetValue(platform::Variant::String("1.5"));
    // The two pairs hold a string and an integer, so the loaded values must keep their variant
    // types as well as their contents.
    dynamic_cast<CVornEnumElt*>(axis.GetValuePairs()->EditorAdd(-1))
        ->SetValue(platform::Variant::I4(7));

    const Ref<CVornAxis3D> loaded = axistest::SaveAndLoad(axis, GetParam());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetDirection(), kAxisX);
    EXPECT_EQ(loaded->GetMinimum(), -2.0);
    EXPECT_EQ(loaded->GetMaximum(), 3.0);
    EXPECT_FALSE(loaded->GetAutoScale());
    EXPECT_TRUE(loaded->GetInverted());
    EXPECT_EQ(loaded->GetDivisionMode(), CVornAxis::kDivisionsUnits);
    EXPECT_EQ(loaded->GetMajorUnitsBase(), 0.25);
    EXPECT_EQ(loaded->GetMajorUnitsInterval(), 0.5);
    EXPECT_EQ(loaded->GetMinorUnitsInterval(), 0.125);
    // Follows from the loaded range and interval: (3 - -2) / 0.5 = 10. The minor count on the next
    // line is 0.5 / 0.125 = 4.
    EXPECT_EQ(loaded->GetMajorDivisions(), 10); // rescaled after loading
    EXPECT_EQ(loaded->GetMinorDivisions(), 4);
    EXPECT_TRUE(loaded->GetMinorGrid());
    EXPECT_EQ(loaded->GetFormatString(), "0.0");
    EXPECT_EQ(loaded->GetCaption(), "Depth");
    EXPECT_EQ(loaded->GetColor(kCaptionColor), 0x123456u);
    EXPECT_TRUE(loaded->GetTicksOutside());
    EXPECT_TRUE(loaded->GetLabelOpposite());
    EXPECT_EQ(loaded->GetLabelType(), vornVPLabelValue);
    EXPECT_EQ(loaded->GetLocation(), vornVPLocationIndex);
    CVornEnum& pairs = *loaded->GetValuePairs();
    ASSERT_EQ(pairs.GetCount(), 2);
    EXPECT_EQ(pairs.GetPair(0)->GetName(), "low");
    EXPECT_EQ(pairs.GetPair(0)->GetValue().GetString(), "1.5");
    EXPECT_EQ(pairs.GetPair(1)->GetValue().GetI4(), 7);
    // The loaded collection belongs to the loaded axis.
    EXPECT_EQ(pairs.GetOwnerAxis(), loaded.Get());
    EXPECT_EQ(pairs.GetPair(1)->GetOwnerAxis(), loaded.Get());
    // Uses the owner link in practice: adding a pair to the loaded collection must reach the
    // loaded axis and mark it for rebuild.
    ASSERT_TRUE(pairs.EditorAdd(-1));
    EXPECT_TRUE(loaded->NeedsRebuild());
}

INSTANTIATE_TEST_SUITE_P(Versions, AxisPersistenceTest, ::testing::Values(kVersion10, kVersion20));

TEST_F(GraphAxisTest, KeysAreWrittenInTheirOrder) {
    platform::MemoryPropertyExchange store;
    axistest::SaveAndLoad(axis, kVersion20, &store);
    std::vector<std::string> order;
    // Cuts only the part from the last underscore on, leaving the bare property name to compare.
    for (const std::string& key : store.WriteOrder())
        order.push_back(key.substr(0, key.rfind('_')));
    // Gives the first place where a key was written, or the size of the list if it was not written
    // at all.
    const auto position = [&](const char* key) {
        return std::find(order.begin(), order.end(), key) - order.begin();
    };
    const char* axisKeys[] = {"Orientation",
                              "tickopts",
                              "base",
                              "LabelWidth",
                              "major",
                              "minor",
                              "Scale",
                              "rMin",
                              "rMax",
                              "dMax",
                              "dMin",
                              "discInterval",
                              "discBase",
                              "Format",
                              "Enum",
                              "Radial",
                              "Caption",
                              "Font",
                              "AxisType",
                              "CaptionFont",
                              "LabelFont",
                              "LabelFormat",
                              "LabelPrecision",
                              "MajorDivisions",
                              "MajorUnitsInterval",
                              "MinorDivisions",
                              "MinorUnitsInterval",
                              "TitleNormal",
                              "TitleOpposite",
                              "LabelNormal",
                              "LabelOpposite",
                              "TicksNormal",
                              "TicksOpposite",
                              "TicksInside",
                              "TicksOutside",
                              "DataMin",
                              "DataMax"};
    // Presence is checked on its own because a missing key gets the largest position and, as the
    // last of the list, would pass the order check below.
    for (const char* key : axisKeys)
        EXPECT_LT(position(key), static_cast<std::ptrdiff_t>(order.size())) << key;
    for (size_t i = 1; i < std::size(axisKeys); ++i)
        EXPECT_LT(position(axisKeys[i - 1]), position(axisKeys[i])) << axisKeys[i];
}

TEST_F(GraphAxisTest, DeepCopyOwnsItsValuePairs) {
    axis.GetValuePairs()->EditorAdd(-1);
    Ref<CVornAxis3D> copy;
    {
        // The clone map lives only inside this block, so the copy is examined after the map is
        // gone and must stand on its own.
        CloneMap cloneMap;
        CopyRef(Ref<CVornAxis3D>(&axis), copy, static_cast<CVornAxis3D*>(nullptr), &cloneMap);
    }
    ASSERT_TRUE(copy);
    CVornEnum& pairs = *copy->GetValuePairs();
    EXPECT_NE(&pairs, axis.GetValuePairs());
    EXPECT_NE(copy->GetScale(), axis.GetScale());
    // Owner links have to be redirected while copying: the collection and its pair point to the
    // copy, and the source's collection must still point to the source.
    EXPECT_EQ(pairs.GetOwnerAxis(), copy.Get());
    EXPECT_EQ(pairs.GetPair(0)->GetOwnerAxis(), copy.Get());
    EXPECT_EQ(axis.GetValuePairs()->GetOwnerAxis(), &axis);
}

TEST_F(GraphAxisTest, FontsTravelWithStreamsAndCopiesAsFontsOfTheirOwn) {
    FontDescription caption;
    caption.name = "DejaVu Serif";
    caption.size = 14.0;
    FontDescription label;
    label.italic = true;
    axis.SetCaptionFont(caption);
    axis.SetLabelFont(label);
    // Equal descriptions show that the settings came along; different pointers show that no font
    // object is shared between the axes or between caption and label. A shared one would let a
    // change on one side alter the other.
    const auto expectFonts = [&](const CVornAxis3D& other, const char* how) {
        EXPECT_EQ(other.GetCaptionFont()->GetDescription(), caption) << how;
        EXPECT_EQ(other.GetLabelFont()->GetDescription(), label) << how;
        EXPECT_NE(other.GetCaptionFont(), axis.GetCaptionFont()) << how;
        EXPECT_NE(other.GetCaptionFont(), other.GetLabelFont()) << how;
    };
    for (const int32_t version : {kVersion10, kVersion20}) {
        const Ref<CVornAxis3D> loaded = axistest::SaveAndLoad(axis, version);
        ASSERT_TRUE(loaded);
        expectFonts(*loaded, version == kVersion10 ? "loaded from 1.0" : "loaded from 2.0");
    }
    Ref<CVornAxis3D> copy;
    {
        CloneMap cloneMap;
        CopyRef(Ref<CVornAxis3D>(&axis), copy, static_cast<CVornAxis3D*>(nullptr), &cloneMap);
    }
    ASSERT_TRUE(copy);
    expectFonts(*copy, "deep copy");
}

TEST_F(GraphAxisTest, AFontSharedByTheStreamBecomesTwoFonts) {
    platform::MemoryPropertyExchange saved;
    axistest::SaveAndLoad(axis, kVersion20, &saved);
    platform::MemoryPropertyExchange store;
    // Rebuilds the store with the label font's entry replaced by the caption font's, so that both
    // entries refer to the same stored font.
    for (const auto& [key, value] : saved.Values())
        store.Set(key, key == "LabelFont_1" ? saved.Values().at("CaptionFont_1") : value);
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    Ref<CVornAxis3D> loaded;
    context.ExchangeObjectRef("Root", loaded);
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded->GetCaptionFont(), loaded->GetLabelFont());
    // Changing the label font must leave the caption font at its default name. This tests the
    // separation by its effect and not only by comparing pointers.
    loaded->SetLabelFont(FontDescription{"DejaVu Serif"});
    EXPECT_EQ(loaded->GetCaptionFont()->GetDescription().name, FontDescription{}.name);
}

} // namespace
} // namespace vorn
