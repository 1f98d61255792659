/*
 * Checks one contour at a time: its default look, its label text, what a change of its level does
 * to the model's list, and which line and font settings it accepts. The tests reach contours
 * through the plot's model, so the levels have to be generated in SetUp before a contour is used.
 * A second fixture builds the same plot for a control with its own font, which lets the tests
 * compare fonts and watch the control's modified flag.
 */
#include "contours/Contour.h"

#include "contours/ContourFixtures.h"
#include "core/VornControlObjectStatic.h"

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
        // The returned levels are dropped. The call is needed because it runs EnsureLevels, which
        // generates the contours that At() dereferences without a null check.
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
    ASSERT_NE(contour.GetLabelFont(), nullptr);
    EXPECT_EQ(contour.GetLabelFont()->GetDescription(), FontDescription{})
        << "without a control the label font is the default font";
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
    // The contour numbers are zero-based while %level gives the one-based position, so index 1
    // (level 2.5) shows "(2)". A format with quoted text alone still gets the number in front:
    // index 2 gives 3 followed by "Level 3".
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
    // Contour 1 still has the label format set in the loop, and the level text ignores it.
    EXPECT_EQ(At(1).GetLevelText(), "2.500000");
}

TEST_F(ContourTest, TheLabelFollowsThePositionInTheCollection) {
    Model().GetContours()->SetLabelFormat("\"#%level\"");
    EXPECT_EQ(At(2).GetLabelText(), "3#3");
    // Level 3 moves from index 2 to index 1, so its position changes from 3 to 2 while the level
    // in front stays 3.
    Model().GetContours()->EditorRemove(0);
    EXPECT_EQ(At(1).GetLabelText(), "3#2");
}

TEST_F(ContourTest, SettingALevelEntersItInTheList) {
    // Traced first, so that IsTraced() being false below shows that the new level discards the
    // traced lines.
    Model().Trace(*plot->GetData(), vornCartesian);
    At(1).SetLevel(7);
    EXPECT_EQ(At(1).GetLevel(), 7.0);
    // The new level takes the place of the old one, and the list is not sorted.
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{2, 7, 3}));
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeList);
    EXPECT_FALSE(Model().IsTraced());
    EXPECT_EQ(At(1).GetLevelText(), "7.000000");
    // The spacing is now the smallest gap between the levels, 1.
    EXPECT_EQ(Model().LevelDigits(), 1);
}

TEST_F(ContourTest, SettingALevelWithoutNotifyLeavesTheList) {
    // With false as second argument the contour and the list disagree afterwards: the contour is
    // at 9, the list still holds 2.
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
    // NaN compares false with both bounds, so a plain below-or-above check would let it through.
    for (const double width : {-0.1, 100.5, test::kNan}) {
        EXPECT_EQ(ErrorOf([&] { At(0).SetLineWidth(width); }), 8000u) << width;
        EXPECT_EQ(At(0).GetLineWidth(), 1.0);
    }
    for (const int32_t style : {1, 4, 5, 6})
        At(0).SetLineStyle(style);
    // Both ends of the width range, 0 and 100, are accepted.
    At(0).SetLineWidth(0.0);
    At(0).SetLineWidth(100.0);
    EXPECT_EQ(At(0).GetLineWidth(), 100.0);
}

// The contours of ContourTest, made for a control whose font is not the default one.
class ContourLabelFontTest : public ContourTest {
protected:
    void SetUp() override {
        // The fixture's constructor has already made a plot without a control, so a new one is
        // made inside the scope. The scope stays open through ContourTest::SetUp(), which
        // generates the contours.
        const CreationContextScope scope(&graph.control, false);
        plot = MakeRef<Plot3DSurface>();
        ContourTest::SetUp();
    }
    // The tree goes before its control.
    void TearDown() override { plot = nullptr; }

    // A member of the derived class is destroyed before the base's plot, which is why TearDown
    // drops the plot first.
    test::FontedControl graph;
};

TEST_F(ContourLabelFontTest, EachContourStartsWithAFontOfItsOwnFromTheControlsFont) {
    for (int32_t i = 0; i < 3; ++i) {
        const CVornFont* font = At(i).GetLabelFont();
        ASSERT_NE(font, nullptr) << i;
        EXPECT_EQ(font->GetDescription(), test::FontedControl::Font()) << i;
        EXPECT_EQ(font->GetControl(), &graph.control) << "its changes reach the control";
        for (int32_t j = 0; j < i; ++j)
            EXPECT_NE(font, At(j).GetLabelFont()) << i << " shares with " << j;
    }
}

TEST_F(ContourLabelFontTest, SettingTheFontCopiesItAndNotifiesOnlyAChange) {
    const CVornFont* own = At(1).GetLabelFont();
    const Ref<CVornFont> given = CVornFont::Create(nullptr, FontDescription{"DejaVu Sans Mono"});
    // Cleared so that only the SetLabelFont call that follows can set the flag.
    graph.control.SetModifiedFlag(false);
    At(1).SetLabelFont(given->GetDescription());
    EXPECT_EQ(At(1).GetLabelFont(), own) << "the contour keeps its own font object";
    EXPECT_EQ(own->GetDescription().name, "DejaVu Sans Mono");
    EXPECT_TRUE(graph.control.IsModified()) << "a change reaches the control";
    graph.control.SetModifiedFlag(false);
    At(1).SetLabelFont(given->GetDescription());
    EXPECT_FALSE(graph.control.IsModified()) << "the same font again is no change";
    given->SetDescription(FontDescription{"DejaVu Serif Condensed"});
    EXPECT_EQ(own->GetDescription().name, "DejaVu Sans Mono") << "nothing is shared";
    EXPECT_EQ(At(0).GetLabelFont()->GetDescription(), test::FontedControl::Font());

    FontDescription unusable = own->GetDescription();
    for (const double size : {0.0, -2.0, test::kNan}) {
        unusable.size = size;
        EXPECT_EQ(ErrorOf([&] { At(1).SetLabelFont(unusable); }), 8000u) << size;
        EXPECT_EQ(own->GetDescription().name, "DejaVu Sans Mono");
        // The size is still the default because the font set earlier gave only a name.
        EXPECT_EQ(own->GetDescription().size, FontDescription{}.size);
    }
}

TEST_F(ContourLabelFontTest, ResetGivesEveryContourTheControlsFontAgain) {
    // The control's font changes after the contours were made, so the reset has to read it when
    // called. Contour 0 shows that a font set by hand is replaced too.
    At(0).SetLabelFont(FontDescription{"DejaVu Sans Mono", 20.0});
    const FontDescription changed{"DejaVu Sans", 14.0};
    graph.control.GetFont().SetDescription(changed);
    Model().GetContours()->ResetLabelFonts();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(At(i).GetLabelFont()->GetDescription(), changed) << i;
}

} // namespace
} // namespace vorn
