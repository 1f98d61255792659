#include "contours/Contour.h"

#include "contours/ContourFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using test::ErrorOf;

// Contours at the listed levels 2, 2.5 and 3 over data 0..10.
class ContourTest : public test::PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        SetZ(1, 2, {0, 10});
        Model().SetLevelList(std::vector<double>{2, 2.5, 3});
        Levels();
    }
    Contour& At(int32_t index) const { return *Model().GetContour(index); }
};

TEST_F(ContourTest, Defaults) {
    const Contour& contour = At(0);
    EXPECT_EQ(contour.GetLineColor(), 0x000000u);
    EXPECT_EQ(contour.GetLineStyle(), 1);
    EXPECT_EQ(contour.GetLineWidth(), 1.0);
    EXPECT_EQ(contour.GetLabelColor(), 0x000000u);
    EXPECT_TRUE(contour.GetLabelVisible());
    EXPECT_EQ(contour.GetLabelFont(), nullptr);
    EXPECT_EQ(contour.GetLabelFormat(), "");
    EXPECT_EQ(contour.GetContourData(), &Model());
}

TEST_F(ContourTest, LabelTexts) {
    struct Case {
        std::string name;
        std::string format;
        int32_t contour;
        std::string label;
    };
    const Case cases[] = {
        {"empty format: general form with the spacing's digits", "", 1, "2.5"},
        {"number and position", ".#\" (%level)\"", 1, "2.5 (2)"},
        {"position only", "\"Level %level\"", 2, "3Level 3"},
        {"fixed decimals", "0.000", 0, "2.000"},
    };
    for (const Case& c : cases) {
        At(c.contour).SetLabelFormat(c.format);
        EXPECT_EQ(At(c.contour).GetLabelText(), c.label) << c.name;
    }
    EXPECT_EQ(At(1).GetLevelText(), "2.500000");
}

TEST_F(ContourTest, TheLabelFollowsThePositionInTheCollection) {
    Model().GetContours()->SetLabelFormat("\"#%level\"");
    EXPECT_EQ(At(2).GetLabelText(), "3#3");
    Model().GetContours()->EditorRemove(0);
    EXPECT_EQ(At(1).GetLabelText(), "3#2");
}

TEST_F(ContourTest, SettingALevelEntersItInTheList) {
    Model().Trace(*plot->GetData(), vornCartesian);
    At(1).SetLevel(7);
    EXPECT_EQ(At(1).GetLevel(), 7.0);
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{2, 7, 3}));
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeList);
    EXPECT_FALSE(Model().IsTraced());
    EXPECT_EQ(At(1).GetLevelText(), "7.000000");
    // The spacing is now the smallest gap between the levels, 1.
    EXPECT_EQ(Model().LevelDigits(), 1);
}

TEST_F(ContourTest, SettingALevelWithoutNotifyLeavesTheList) {
    At(0).SetLevel(9, false);
    EXPECT_EQ(At(0).GetLevel(), 9.0);
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{2, 2.5, 3}));
}

TEST_F(ContourTest, ALevelOfAnotherContourRaises) {
    EXPECT_EQ(ErrorOf([&] { At(0).SetLevel(3); }), 1529u);
    EXPECT_EQ(At(0).GetLevel(), 2.0);
    // Its own level again is no change, and no error.
    EXPECT_EQ(ErrorOf([&] { At(0).SetLevel(2); }), 0u);
}

TEST_F(ContourTest, InvalidLineSettingsRaiseAndKeepTheValue) {
    for (const int32_t style : {0, 2, 3, 7}) {
        EXPECT_EQ(ErrorOf([&] { At(0).SetLineStyle(style); }), 8001u) << style;
        EXPECT_EQ(At(0).GetLineStyle(), 1);
    }
    for (const double width : {-0.1, 100.5, test::kNan}) {
        EXPECT_EQ(ErrorOf([&] { At(0).SetLineWidth(width); }), 8000u) << width;
        EXPECT_EQ(At(0).GetLineWidth(), 1.0);
    }
    for (const int32_t style : {1, 4, 5, 6})
        At(0).SetLineStyle(style);
    At(0).SetLineWidth(0.0);
    At(0).SetLineWidth(100.0);
    EXPECT_EQ(At(0).GetLineWidth(), 100.0);
}

} // namespace
} // namespace vorn
