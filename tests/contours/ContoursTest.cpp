/*
 * Checks the collection of contours together with the model behind it: adding and removing levels,
 * the change from count mode to list mode, and setting a property on all contours at once. Levels
 * are added through the model, since the collection's editor refuses to add, and removed through
 * the editor. Each test starts from contours generated at 1, 2 and 3. Some hold a reference beyond
 * a removal or beyond the plot's life, to see that the way back to the model is cut.
 */
#include "contours/Contours.h"

#include "contours/ContourFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using test::ErrorOf;

// Three contours at 1, 2 and 3 in count mode (data 0..4, three levels).
class ContoursTest : public test::PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        SetZ(2, 3, {0, 0, 0, 4, 4, 4});
        // Three levels split the range 0 to 4 into four equal steps of 1, so no level falls on
        // either end of the data.
        Model().SetLevels(3);
        // Levels() also generates the contours. A fatal failure in SetUp keeps GoogleTest from
        // running the test body, which would index contours that are not there.
        ASSERT_EQ(Levels(), (std::vector<double>{1, 2, 3}));
    }
    Contours& Collection() const { return *Model().GetContours(); }
    Contour& At(int32_t index) const { return *Model().GetContour(index); }
};

TEST_F(ContoursTest, TheEditorRefusesToAdd) {
    EXPECT_EQ(Collection().EditorAdd(0), nullptr);
    EXPECT_EQ(Collection().GetCount(), 3);
    EXPECT_NE(dynamic_cast<ContourArrayEditor*>(Collection().GetEditor()), nullptr);
    EXPECT_EQ(Collection().GetEditor()->GetOwner(), &Model());
}

TEST_F(ContoursTest, AddTakesTheLookOfTheNearestLevel) {
    // Contours 1 and 2 get different colours, so the colour of the added one tells which of them
    // it was copied from.
    At(1).SetLineColor(0x0000FF);
    At(1).SetLineStyle(4);
    At(1).SetLabelFormat("0.00");
    At(1).SetLabelFont(FontDescription{"DejaVu Serif", 12.0});
    At(2).SetLineColor(0x00FF00);
    Model().AddLevel(2.5);
    ASSERT_EQ(Model().GetContourCount(), 4);
    // The new contour goes to the end of the collection, although 2.5 lies between 2 and 3.
    const Contour& added = At(3);
    EXPECT_EQ(added.GetLevel(), 2.5);
    // 2 and 3 are equally near: the first found wins.
    EXPECT_EQ(added.GetLineColor(), 0x0000FFu);
    EXPECT_EQ(added.GetLineStyle(), 4);
    EXPECT_EQ(added.GetLabelText(), "2.50");
    // The format is copied, not shared: the text 2.50 shows that "0.00" was taken over, yet the
    // two format members are unequal.
    EXPECT_NE(added.Attributes().format, At(1).Attributes().format);
    EXPECT_EQ(added.GetLabelFont()->GetDescription(), At(1).GetLabelFont()->GetDescription());
    EXPECT_NE(added.GetLabelFont(), At(1).GetLabelFont()) << "the added contour has its own font";
    EXPECT_EQ(added.GetContourData(), &Model());
    EXPECT_EQ(Model().GetLevels(), 4);
    // Adding leaves count mode in force, unlike removing, and raises the count to 4. The levels
    // stay valid although 2.5 breaks the even spacing.
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeCount);
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{1, 2, 3, 2.5}));
    EXPECT_TRUE(Model().LevelsValid());
}

TEST_F(ContoursTest, AddOfAnExistingLevelRaises) {
    EXPECT_EQ(ErrorOf([&] { Model().AddLevel(2); }), 1529u);
    EXPECT_EQ(Model().GetContourCount(), 3);
}

TEST_F(ContoursTest, AddToAnEmptyCollectionUsesDefaults) {
    // With no contour left there is no nearest level to copy a look from.
    Collection().EditorRemoveAll();
    Model().AddLevel(7);
    ASSERT_EQ(Model().GetContourCount(), 1);
    EXPECT_EQ(At(0).GetLineColor(), 0u);
    EXPECT_EQ(At(0).GetLineWidth(), 1.0);
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{7}));
}

TEST_F(ContoursTest, RemoveTakesTheLevelOutAndSwitchesToTheList) {
    Collection().EditorRemove(0);
    EXPECT_EQ(Model().GetContourCount(), 2);
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeList);
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{2, 3}));
    EXPECT_EQ(Model().GetLevels(), 2);
    // New data no longer move the remaining levels.
    SetZ(2, 3, {0, 0, 0, 40, 40, 40});
    // Levels() runs EnsureLevels first, so this shows that the list outlasts data ten times as
    // high.
    EXPECT_EQ(Levels(), (std::vector<double>{2, 3}));
}

TEST_F(ContoursTest, RemoveOutsideTheCollectionDoesNothing) {
    // One before the start, one past the end, and far outside.
    for (const int32_t index : {-1, 3, 10}) {
        EXPECT_FALSE(Collection().EditorCanRemove(index));
        Collection().EditorRemove(index);
    }
    EXPECT_EQ(Model().GetContourCount(), 3);
    // A removal that took place would have switched the model to list mode.
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeCount);
}

TEST_F(ContoursTest, RemoveAllLeavesAnEmptyList) {
    Collection().EditorRemoveAll();
    EXPECT_EQ(Model().GetContourCount(), 0);
    EXPECT_TRUE(Model().GetLevelList().empty());
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeList);
    EXPECT_EQ(Model().GetLevels(), 0);
}

TEST_F(ContoursTest, RemoveKeepsTheOtherTracedLinesAndRenumbersTheirSegments) {
    Model().Trace(*plot->GetData(), vornCartesian);
    // The 2 x 3 grid has two cells, and z rises from 0 at x = 0 to 4 at x = 1 in both, so each is
    // crossed by all three levels. Level L crosses at x = L / 4.
    ASSERT_EQ(Model().FindCell(0)->segments.size(), 3u);
    Collection().EditorRemove(1);
    EXPECT_TRUE(Model().IsTraced());
    EXPECT_EQ(At(0).GetLines().size(), 1u);
    EXPECT_EQ(At(1).GetLines().size(), 1u);
    for (const int64_t cell : {0, 1}) {
        const std::span<const ContourSegment> segments = Model().FindCell(cell)->segments;
        ASSERT_EQ(segments.size(), 2u);
        // A segment stores the index of its contour, so after index 1 is removed the segment of
        // level 3 has to change from 2 to 1.
        EXPECT_EQ(segments[0].contour, 0);
        EXPECT_EQ(segments[0].a.x, 0.25); // level 1
        EXPECT_EQ(segments[1].contour, 1);
        EXPECT_EQ(segments[1].a.x, 0.75); // level 3, now second
    }
    Collection().EditorRemoveAll();
    EXPECT_TRUE(Model().GetCells().empty());
}

TEST_F(ContoursTest, RemovedContoursNoLongerReachTheModel) {
    // The reference keeps the contour alive after the collection has let go of it.
    const Ref<Contour> held(&At(0));
    Collection().EditorRemove(0);
    // Without a model, SetLevel below has no list to search for duplicates or to write to. An
    // attached contour would raise 1529 there.
    EXPECT_EQ(held->GetContourData(), nullptr);
    held->SetLevel(2); // a level of the model's list, but the contour is no longer in it
    EXPECT_EQ(Model().GetLevelList(), (std::vector<double>{2, 3}));
}

TEST_F(ContoursTest, TheCollectionReachesItsModelOnlyWhileTheModelLives) {
    EXPECT_EQ(Collection().GetContourData(), &Model());
    // Keeps the collection alive when the plot, and the model with it, goes.
    const Ref<Contours> held(&Collection());
    plot = nullptr;
    EXPECT_EQ(held->GetContourData(), nullptr);
}

TEST_F(ContoursTest, SettersForAllContours) {
    const FontDescription font{"DejaVu Serif", 12.0, true};
    struct Case {
        std::string name;
        std::function<void()> set;
        std::function<bool(const Contour&)> took;
    };
    const Case cases[] = {
        {"LineColor", [&] { Collection().SetLineColor(0x123456); },
         [](const Contour& c) { return c.GetLineColor() == 0x123456u; }},
        {"LineStyle", [&] { Collection().SetLineStyle(6); },
         [](const Contour& c) { return c.GetLineStyle() == 6; }},
        {"LineWidth", [&] { Collection().SetLineWidth(2.5); },
         [](const Contour& c) { return c.GetLineWidth() == 2.5; }},
        {"LabelFormat", [&] { Collection().SetLabelFormat("0.0"); },
         [](const Contour& c) { return c.GetLabelFormat() == "0.0"; }},
        {"LabelColor", [&] { Collection().SetLabelColor(0xABCDEF); },
         [](const Contour& c) { return c.GetLabelColor() == 0xABCDEFu; }},
        {"LabelFont", [&] { Collection().SetLabelFont(font); },
         [&](const Contour& c) { return c.GetLabelFont()->GetDescription() == font; }},
        {"LabelVisible", [&] { Collection().SetLabelVisible(false); },
         [](const Contour& c) { return !c.GetLabelVisible(); }},
    };
    for (const Case& c : cases) {
        c.set();
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_TRUE(c.took(At(i))) << c.name << " contour " << i;
    }
    // The format "0.0" from the loop is still in force, and contour 2 is at level 3.
    EXPECT_EQ(At(2).GetLabelText(), "3.0");
    EXPECT_NE(At(0).GetLabelFont(), At(1).GetLabelFont()) << "each contour keeps its own font";
}

TEST_F(ContoursTest, AnInvalidValueForAllChangesNoContour) {
    EXPECT_EQ(ErrorOf([&] { Collection().SetLineWidth(150); }), 8000u);
    EXPECT_EQ(ErrorOf([&] { Collection().SetLineStyle(2); }), 8001u);
    EXPECT_EQ(ErrorOf([&] {
                  Collection().SetLabelFont(FontDescription{"DejaVu Serif", 0.0});
              }),
              8000u);
    // Every contour still has its defaults after the three refusals, so a bad value is not applied
    // in part.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(At(i).GetLineWidth(), 1.0);
        EXPECT_EQ(At(i).GetLineStyle(), 1);
        EXPECT_EQ(At(i).GetLabelFont()->GetDescription(), FontDescription{});
    }
}

} // namespace
} // namespace vorn
