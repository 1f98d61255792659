/*
 * Pins down how contour levels are derived from the data range and the settings. A test puts data
 * into a plot, changes settings on its contour model and has the levels generated, then compares
 * them with values worked out by hand. Three modes compete, by count, by interval and by explicit
 * list, and the setter used last normally picks the mode. Generated levels are kept until a
 * setting, the data or the coordinate system changes, so several tests generate them first to see
 * them discarded.
 */
#include "contours/ContourData.h"

#include "contours/ContourFixtures.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using test::ErrorOf;
using test::kNan;

class ContourLevelsTest : public test::PlotFixture {};

// Returns void because ASSERT_EQ needs it. A wrong size ends only this helper, before the loop
// could index past the shorter list; the calling test goes on.
void ExpectLevels(const std::vector<double>& actual, const std::vector<double>& expected,
                  const std::string& name) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << name << " level " << i;
}

TEST_F(ContourLevelsTest, EachModeGivesTheLevelsOfItsSettings) {
    struct Case {
        std::string name;
        double lo, hi; // the magnitude range of the data
        std::function<void(ContourData&)> set;
        std::vector<double> levels;
        double interval; // as read back
    };
    // Count mode divides the range by the count plus one, so that no level falls on either end: 10
    // / 6 for the default five. Interval mode without an anchor centres the levels: with 3 over 0
    // to 10 there are three, spanning 6, and the remaining 4 is split into margins of 2, giving 2,
    // 5 and 8.
    const Case cases[] = {
        {"five levels by default",
         0,
         10,
         [](ContourData&) {},
         {10.0 / 6, 20.0 / 6, 5, 40.0 / 6, 50.0 / 6},
         10.0 / 6},
        {"interval 3 centred", 0, 10, [](ContourData& m) { m.SetInterval(3); }, {2, 5, 8}, 3},
        {"interval 2 centred", 0, 10, [](ContourData& m) { m.SetInterval(2); }, {1, 3, 5, 7, 9}, 2},
        {"count 4 through the anchor",
         0,
         10,
         [](ContourData& m) {
             // The step is still 10 / (4 + 1) = 2, but the levels are shifted so that one hits 5.
             // Of 1, 3, 5, 7 and 9, all within the range, only the four lowest are kept.
             m.SetLevels(4);
             m.SetAnchor(5);
         },
         {1, 3, 5, 7},
         2},
        {"count 4, anchor at the top",
         0,
         10,
         [](ContourData& m) {
             // An anchor on the upper end leaves no room above it, so the other three levels lie
             // below: 8, 6 and 4.
             m.SetLevels(4);
             m.SetAnchor(10);
         },
         {4, 6, 8, 10},
         2},
        {"count 4, anchor at the bottom",
         0,
         10,
         [](ContourData& m) {
             // The mirror case: all further levels lie above the anchor.
             m.SetLevels(4);
             m.SetAnchor(0);
         },
         {0, 2, 4, 6},
         2},
        {"count 4, anchor near the top",
         0,
         10,
         [](ContourData& m) {
             // The next level up would be 11.5, outside the data, so 9.5 is the last and 9.5 - 3 *
             // 2 = 3.5 the first.
             m.SetLevels(4);
             m.SetAnchor(9.5);
         },
         {3.5, 5.5, 7.5, 9.5},
         2},
        {"anchor above the data widens the range",
         0,
         10,
         [](ContourData& m) {
             // The range becomes 0 to 12 before it is divided, so the step is 12 / 5 = 2.4 and not
             // 2.
             m.SetLevels(4);
             m.SetAnchor(12);
         },
         {4.8, 7.2, 9.6, 12},
         2.4},
        {"one level on the anchor",
         0,
         10,
         [](ContourData& m) {
             // The level sits on the anchor instead of the middle, while the interval read back is
             // still 10 / 2 = 5.
             m.SetLevels(1);
             m.SetAnchor(2);
         },
         {2},
         5},
        {"interval through the anchor",
         0,
         10,
         [](ContourData& m) {
             // An anchored interval is not centred: it takes each step from 4 that stays within
             // the range, ends included. That makes four levels, where the centred form has three.
             m.SetInterval(3);
             m.SetAnchor(4);
         },
         {1, 4, 7, 10},
         3},
        {"count mode on flat data", 4, 4, [](ContourData&) {}, {4}, 1},
        {"interval mode on flat data", 4, 4, [](ContourData& m) { m.SetInterval(1); }, {4}, 1},
        {"list in its own order",
         0,
         10,
         [](ContourData& m) {
             // Listed levels are neither sorted nor fitted to the data. The interval read back is
             // the range divided by the count plus one, 10 / 4.
             m.SetLevelList(std::vector<double>{3, 1, 2});
         },
         {3, 1, 2},
         2.5},
    };
    for (const Case& c : cases) {
        // A new plot for each row, as an anchor or a mode set by one row would otherwise carry
        // over to the next.
        plot = MakeRef<Plot3DSurface>();
        plot->InitNew();
        SetZ(1, 2, {c.lo, c.hi});
        c.set(Model());
        ExpectLevels(Levels(), c.levels, c.name);
        EXPECT_NEAR(Model().GetInterval(), c.interval, 1e-12) << c.name;
        // After generation the level list holds the levels in use in all modes, not only those set
        // as a list.
        ExpectLevels(Model().GetLevelList(), c.levels, c.name + " (list)");
        EXPECT_TRUE(Model().LevelsValid()) << c.name;
    }
}

TEST_F(ContourLevelsTest, IntervalModeReadsBackTheCountThatFits) {
    SetZ(1, 2, {0, 10});
    Model().SetInterval(3);
    // Called for its effect: generating the levels replaces the default count of 5 by the 3 that
    // fit.
    Levels();
    EXPECT_EQ(Model().GetLevels(), 3);
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeInterval);
}

TEST_F(ContourLevelsTest, BasisChoosesTheCoordinateMeasured) {
    // Node (i, j) of a simple surface is (i, j, z): rows give x 0..1, columns y 0..3.
    SetZ(2, 4, {0, 1, 2, 3, 4, 5, 6, 10}, {100, 100, 100, 100, 100, 100, 100, 200});
    // A single level lies in the middle of the measured range, so it tells which coordinate was
    // used: z 0 to 10 gives 5, y 0 to 3 gives 1.5, x 0 to 1 gives 0.5, and the separate magnitudes
    // 100 to 200 give 150.
    Model().SetLevels(1);
    const struct {
        int32_t basis;
        double level;
    } cases[] = {{vornZ, 5}, {vornY, 1.5}, {vornX, 0.5}, {vornMagnitude, 150}};
    for (const auto& c : cases) {
        Model().SetBasis(c.basis);
        ExpectLevels(Levels(), {c.level}, "basis " + std::to_string(c.basis));
    }
}

TEST_F(ContourLevelsTest, MagnitudeWithoutWMeasuresZ) {
    // No fourth values are given and the basis is left at its default, magnitude; z then takes
    // their place, with 3 as the middle of 2 and 4.
    SetZ(1, 2, {2, 4});
    Model().SetLevels(1);
    ExpectLevels(Levels(), {3}, "z as magnitude");
}

TEST_F(ContourLevelsTest, WithoutDataCountAndIntervalModesHaveNoContours) {
    for (const int32_t mode : {kLevelModeCount, kLevelModeInterval}) {
        plot = MakeRef<Plot3DSurface>();
        plot->InitNew();
        // Setting the interval also switches the mode; count mode is the default and needs no
        // call.
        if (mode == kLevelModeInterval)
            Model().SetInterval(2);
        EXPECT_TRUE(Levels().empty()) << mode;
        EXPECT_TRUE(Model().GetLevelList().empty()) << mode;
        // The count survives, so that data plotted later get their levels.
        SetZ(1, 2, {0, 10});
        // Both modes arrive at five: the default count, and an interval of 2 over a range of 10.
        EXPECT_EQ(Levels().size(), 5u) << mode;
    }
}

TEST_F(ContourLevelsTest, WithoutDataAListStillGivesItsLevels) {
    Model().SetLevelList(std::vector<double>{1, 7});
    ExpectLevels(Levels(), {1, 7}, "list without data");
    // Two levels divide by 3, here as if the range were 10 wide.
    EXPECT_NEAR(Model().GetInterval(), 10.0 / 3, 1e-12);
}

TEST_F(ContourLevelsTest, DataWithoutAFiniteValueCountAsNone) {
    // NaN values give no range, so the result is the same as with no data at all.
    SetZ(1, 2, {kNan, kNan});
    EXPECT_TRUE(Levels().empty());
}

TEST_F(ContourLevelsTest, GeneratedCountsStopAtTheMaximum) {
    SetZ(1, 2, {0, 1e6});
    // A million divided by a millionth would ask for 10^12 levels; the limit keeps memory and time
    // bounded. The same limit holds below for a count set directly.
    Model().SetInterval(1e-6);
    EXPECT_EQ(Levels().size(), static_cast<size_t>(ContourData::kMaxGeneratedLevels));
    Model().SetLevels(2000000000);
    EXPECT_EQ(Levels().size(), static_cast<size_t>(ContourData::kMaxGeneratedLevels));
}

TEST_F(ContourLevelsTest, InvalidSettingsRaiseAndKeepTheValue) {
    struct Case {
        std::string name;
        std::function<void()> set;
        uint32_t message;
    };
    ContourData& m = Model();
    // The setters run in the loop, not while the table is built. NaN has its own row because it
    // compares false with everything, so a check for <= 0 alone would let it pass.
    const Case cases[] = {
        {"Levels 0", [&] { m.SetLevels(0); }, 8000},
        {"Levels -3", [&] { m.SetLevels(-3); }, 8000},
        {"Interval 0", [&] { m.SetInterval(0); }, 8000},
        {"Interval -1", [&] { m.SetInterval(-1); }, 8000},
        {"Interval NaN", [&] { m.SetInterval(kNan); }, 8000},
        {"Basis 4", [&] { m.SetBasis(4); }, 8001},
        {"Basis -1", [&] { m.SetBasis(-1); }, 8001},
        {"LevelList 1, 2, 2",
         [&] {
             m.SetLevelList(std::vector<double>{1, 2, 2});
         },
         1529},
    };
    // Gives the model a list that a refused one could damage. The count and the interval stay at
    // their defaults of 5 and 1, because no levels are generated in this test.
    m.SetLevelList(std::vector<double>{4, 5});
    for (const Case& c : cases) {
        // The numbers identify the message of the error raised; the checks after it show that a
        // refused setter leaves every value as it was.
        EXPECT_EQ(ErrorOf(c.set), c.message) << c.name;
        EXPECT_EQ(m.GetLevels(), 5) << c.name;
        EXPECT_EQ(m.GetInterval(), 1.0) << c.name;
        EXPECT_EQ(m.GetBasis(), vornMagnitude) << c.name;
        EXPECT_EQ(m.GetLevelList(), (std::vector<double>{4, 5})) << c.name;
    }
}

TEST_F(ContourLevelsTest, DuplicateLevelMessageText) {
    try {
        Model().SetLevelList(std::vector<double>{1, 2, 2});
        // Reached only if the setter did not throw; without it the test would pass silently in
        // that case.
        FAIL() << "no error raised";
    } catch (const platform::AutomationError& error) {
        EXPECT_EQ(error.Message(), "Can't have two contours with the same level");
    }
}

TEST_F(ContourLevelsTest, EachSettingChoosesItsLevelMode) {
    ContourData& m = Model();
    // No levels are generated anywhere in this test, since that would overwrite the list, and the
    // last call would then no longer meet an equal one.
    m.SetLevelList(std::vector<double>{1, 2});
    EXPECT_EQ(m.GetLevelMode(), kLevelModeList);
    m.SetInterval(2);
    EXPECT_EQ(m.GetLevelMode(), kLevelModeInterval);
    m.SetLevels(3);
    EXPECT_EQ(m.GetLevelMode(), kLevelModeCount);
    // Internal callers change a value without taking over the mode.
    m.SetInterval(4, false);
    EXPECT_EQ(m.GetLevelMode(), kLevelModeCount);
    EXPECT_EQ(m.GetInterval(), 4.0);
    // The same list again changes nothing, not even the mode.
    m.SetLevelList(std::vector<double>{1, 2});
    EXPECT_EQ(m.GetLevelMode(), kLevelModeCount);
}

TEST_F(ContourLevelsTest, AnchorSettingEnablesItAndDisablingKeepsTheValue) {
    ContourData& m = Model();
    m.SetAnchor(3);
    EXPECT_TRUE(m.GetAnchorEnabled());
    m.SetAnchorEnabled(false);
    EXPECT_EQ(m.GetAnchor(), 3.0);
    EXPECT_FALSE(m.GetAnchorEnabled());
    // With false as second argument the value changes but the anchor stays off.
    m.SetAnchor(6, false);
    EXPECT_EQ(m.GetAnchor(), 6.0);
    EXPECT_FALSE(m.GetAnchorEnabled());
}

TEST_F(ContourLevelsTest, LevelListFromAndToScriptArrays) {
    auto array = platform::SafeArray::Vector(platform::VT_I4, 3);
    // Gives access to the array's own memory, so the assignments below fill the array itself.
    const auto elements = array->Elements<int32_t>();
    elements[0] = 4;
    elements[1] = 1;
    elements[2] = 9;
    Model().SetLevelList(platform::Variant::Array(array));
    // Whole numbers are converted to doubles, and the order given is kept.
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{4, 1, 9}));
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeList);
    const platform::Variant list = Model().GetLevelListVariant();
    ASSERT_TRUE(list.IsArray());
    EXPECT_EQ(list.GetArray()->Elements<double>()[2], 9.0);
    // A scalar is a list of one.
    Model().SetLevelList(platform::Variant::R8(2.5));
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{2.5}));
}

TEST_F(ContourLevelsTest, SettingChangesDiscardLevelsAndLinesAndNotifyOnlyOnChange) {
    SetZ(2, 2, {0, 10, 10, 0});
    Model().Trace(*plot->GetData(), vornCartesian);
    ASSERT_TRUE(Model().IsTraced());
    // The order matters, as each entry has to differ from the state left by those before it:
    // SetAnchor(1) also enables the anchor, which makes disabling it in the next entry a real
    // change.
    const std::function<void()> changes[] = {
        [&] { Model().SetBasis(vornZ); },
        [&] { Model().SetLevels(3); },
        [&] { Model().SetInterval(2); },
        [&] { Model().SetAnchor(1); },
        [&] { Model().SetAnchorEnabled(false); },
        [&] { Model().SetLevelList(std::vector<double>{2, 4}); },
    };
    for (const auto& change : changes) {
        // Traces again for each entry; otherwise the lines discarded by the first change would
        // satisfy the checks for all later ones.
        Model().Trace(*plot->GetData(), vornCartesian);
        change();
        EXPECT_FALSE(Model().IsTraced());
        EXPECT_FALSE(Model().LevelsValid());
        EXPECT_TRUE(Model().GetCells().empty());
    }
    // Assigning the current values keeps what was generated.
    Model().Trace(*plot->GetData(), vornCartesian);
    Model().SetBasis(vornZ);
    Model().SetLevelList(std::vector<double>{2, 4});
    Model().SetAnchorEnabled(false);
    EXPECT_TRUE(Model().IsTraced());
    EXPECT_TRUE(Model().LevelsValid());
}

TEST_F(ContourLevelsTest, NewDataMoveCountModeLevelsButNotAList) {
    SetZ(1, 2, {0, 10});
    // With one level, the middle of the range shows at once which data were used: 5 for 0 to 10,
    // then 150 for 100 to 200.
    Model().SetLevels(1);
    ExpectLevels(Levels(), {5}, "first data");
    SetZ(1, 2, {100, 200});
    ExpectLevels(Levels(), {150}, "second data");
    Model().SetLevelList(std::vector<double>{7});
    SetZ(1, 2, {0, 1});
    ExpectLevels(Levels(), {7}, "list after new data");
}

TEST_F(ContourLevelsTest, CoordinateSystemAndClearDataResetTheLevels) {
    SetZ(1, 2, {0, 10});
    // Makes the levels valid, so that the check after the change of coordinate system can fail.
    // The call before ClearData serves the same purpose.
    Levels();
    plot->SetCoordinateSystem(vornCylindrical);
    EXPECT_FALSE(Model().LevelsValid());
    Levels();
    plot->ClearData();
    EXPECT_FALSE(Model().LevelsValid());
    EXPECT_TRUE(Levels().empty());
}

TEST_F(ContourLevelsTest, LevelDigitsFollowTheLevelSpacing) {
    struct Case {
        std::string name;
        std::function<void(ContourData&)> set;
        int32_t digits;
    };
    // The rows fit one digit beyond the leading digit of the spacing, held between 0 and 15: 1.67
    // gives 1, 0.01 gives 3, 0.5 gives 2, 250 gives 0, and 1e-20 would need 21 but stops at 15.
    const Case cases[] = {
        {"count: spacing 10/6", [](ContourData&) {}, 1},
        {"interval 0.01", [](ContourData& m) { m.SetInterval(0.01); }, 3},
        {"interval 250", [](ContourData& m) { m.SetInterval(250); }, 0},
        {"interval 1e-20 clamps", [](ContourData& m) { m.SetInterval(1e-20); }, 15},
        {"list: smallest gap 0.5",
         [](ContourData& m) {
             // In order of value these are 1, 2, 2.5 and 3, so the smallest gap is 0.5.
             m.SetLevelList(std::vector<double>{3, 1, 2.5, 2});
         },
         2},
        {"list of one: its magnitude",
         [](ContourData& m) { m.SetLevelList(std::vector<double>{-0.02}); }, 3},
        {"empty list",
         [](ContourData& m) {
             // Sets a list first, so that the empty one is a change and the model is in list mode.
             m.SetLevelList(std::vector<double>{1});
             m.SetLevelList(std::vector<double>{});
         },
         0},
    };
    for (const Case& c : cases) {
        plot = MakeRef<Plot3DSurface>();
        plot->InitNew();
        SetZ(1, 2, {0, 10});
        c.set(Model());
        // The interval rows skip this step, as their digits follow from the interval alone; the
        // other modes take the spacing from the levels.
        if (Model().GetLevelMode() != kLevelModeInterval)
            Levels();
        Model().RefreshLabels();
        EXPECT_EQ(Model().LevelDigits(), c.digits) << c.name;
    }
}

} // namespace
} // namespace vorn
