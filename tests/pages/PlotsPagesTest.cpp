// The Plots page: its list chooses the plot that the sub-pages edit in the edit copy.
#include "pages/PlotsPages.h"
#include "pages/PropertySheet.h"
#include "platform/automation/Variant.h"
#include "plots/Plot3DSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn {
namespace {

using platform::SafeArray;
using platform::Variant;

// Checks that the plot list and its sub-pages work on the plots of the sheet's edit copy and leave
// the live ones alone. SetUp first gives the live graph two plots, turning the second into a curve
// from arrays packed by the helper here, and then creates the sheet, whose edit copy starts from
// them. Tests choose a row, operate widgets by item id, and compare EditedPlot with LivePlot. The
// chosen row decides which plot receives an edit, so it has to be set before the widgets are used.
Variant VectorVariant(const std::vector<double>& values) {
    auto array = SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(values.size()));
    std::ranges::copy(values, array->Elements<double>().begin());
    return Variant::Array(array);
}

class PlotsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two live plots, the second a curve.
        CVornGraph3DFrame& frame = *control.GetGraphFrame();
        // Fills up to two plots whatever number the control starts with, so index 1 is there for
        // the curve and for the tests.
        while (frame.GetPlots()->GetCount() < 2)
            frame.AddPlot(-1);
        // The three arrays have equal length and are read by index, giving a line from (1, 3, 5)
        // to (2, 4, 6). A line plot is needed later for the surface style that must be refused.
        LivePlot(1).Plot3DCurve(VectorVariant({1, 2}), VectorVariant({3, 4}), VectorVariant({5, 6}),
                                Variant::Missing());
        PageServices services;
        services.reportError = [this](QWidget*, const QString& message) {
            errors.push_back(message.toStdString());
        };
        services.chooseColor = [this](QWidget*, uint32_t) { return chosenColor; };
        sheet = std::make_unique<CVornPropertySheet>(std::vector<CGraph3DCtrl*>{&control}, nullptr,
                                                     services);
        sheet->show();
        sheet->Tabs().setCurrentIndex(1);
        page = dynamic_cast<COlePropPagePlots3D*>(sheet->Pages()[1]);
        ASSERT_NE(page, nullptr);
    }
    // A widget of the page (sub-page -1) or of one of its sub-pages by its dialog item id.
    template <class W> W* Item(int subPage, const char* id) {
        W* widget = nullptr;
        if (subPage < 0) {
            // Stays with the page's own items, because a search of all descendants could return a
            // sub-page's item with the same id.
            widget = page->findChild<W*>(id, Qt::FindDirectChildrenOnly);
        } else {
            // Finding an item also brings its sub-page to the front, so tests can move between
            // sub-pages without handling the tabs.
            page->Tabs().setCurrentIndex(subPage);
            widget = page->SubPages()[subPage]->findChild<W*>(id);
        }
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    void Enter(int subPage, const char* id, const QString& text) {
        QLineEdit* edit = Item<QLineEdit>(subPage, id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        emit edit->editingFinished();
    }
    void Choose(int subPage, const char* id, const QString& entry) {
        QComboBox* combo = Item<QComboBox>(subPage, id);
        const int index = combo->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        combo->setCurrentIndex(index);
        // Sent by hand because a change of index from code does not count as a user's choice.
        emit combo->activated(index);
    }
    // Qt reports a change of row only when the row differs, so choosing the current row again does
    // not reload the page.
    void ChoosePlot(int row) { Item<QListWidget>(-1, "382")->setCurrentRow(row); }
    CVornDataPlots& EditedPlots() const {
        return *dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy())->GetPlots();
    }
    Plot3DSurface& EditedPlot(int index) const {
        // The plot is looked up by position on each call; after an add, delete or move the same
        // index may mean another plot.
        return *EditedPlots().GetAt<Plot3DSurface>(index);
    }
    Plot3DSurface& LivePlot(int index) const {
        return *control.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(index);
    }
    std::vector<std::string> ListedNames() {
        std::vector<std::string> names;
        auto* list = Item<QListWidget>(-1, "382");
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->item(i)->text().toStdString());
        return names;
    }

    // Must outlive the sheet that is given its address, hence its place before the sheet.
    CGraph3DCtrl control;
    std::unique_ptr<CVornPropertySheet> sheet;
    COlePropPagePlots3D* page = nullptr;
    std::vector<std::string> errors;
    std::optional<uint32_t> chosenColor;
};

TEST_F(PlotsPagesTest, TheSubPagesFollowInOrder) {
    std::vector<QString> captions;
    for (int i = 0; i < page->Tabs().count(); ++i)
        captions.push_back(page->Tabs().tabText(i));
    EXPECT_EQ(captions,
              (std::vector<QString>{"Style", "Point", "Line", "Fill", "Contour", "Projection"}));
}

TEST_F(PlotsPagesTest, EverySubPageEditsTheChosenPlotOfTheEditCopyOnly) {
    // Row 0 is chosen, so the checks on plot 1 at the end can show that the other plot was left
    // alone.
    ChoosePlot(0);
    chosenColor = 0x0000ffu;
    Enter(-1, "381", "Tide");
    Item<QCheckBox>(-1, "1408")->click();
    Choose(0, "1002", "Grayscale");
    Choose(0, "1006", "Spherical");
    Enter(0, "1007", "40");
    Enter(1, "1005", "12.5");
    Item<QPushButton>(1, "553")->click();
    Choose(2, "557", "Dotted line");
    Enter(2, "561", "3");
    Choose(3, "556", "Flat");
    // Each click flips one flag, so the results are compared with the live plot by inequality and
    // not with fixed values.
    for (const char* projection : {"133", "1009", "1010", "1011"})
        Item<QCheckBox>(5, projection)->click();
    const Plot3DSurface& edited = EditedPlot(0);
    const Plot3DSurface& live = LivePlot(0);
    EXPECT_EQ(edited.GetName(), "Tide");
    EXPECT_EQ(ListedNames().front(), "Tide");
    EXPECT_NE(edited.GetVisible(), live.GetVisible());
    // The combos store codes, not their texts: "Grayscale" is 3, "Spherical" 2, "Dotted line" 5
    // and "Flat" 0.
    EXPECT_EQ(edited.GetColorMapStyle(), 3);
    EXPECT_EQ(edited.GetCoordinateSystem(), 2);
    EXPECT_EQ(edited.GetTransparency(), 40);
    EXPECT_EQ(edited.GetPointSize(), 12.5);
    EXPECT_EQ(edited.GetPointColor(), 0x0000ffu);
    EXPECT_EQ(edited.GetLineStyle(), 5);
    EXPECT_EQ(edited.GetLineWidth(), 3);
    EXPECT_EQ(edited.GetFillStyle(), 0);
    EXPECT_NE(edited.GetProjectionXY(), live.GetProjectionXY());
    EXPECT_NE(edited.GetProjectionXZ(), live.GetProjectionXZ());
    EXPECT_NE(edited.GetProjectionYZ(), live.GetProjectionYZ());
    EXPECT_NE(edited.GetShowProjectionsOnly(), live.GetShowProjectionsOnly());
    // The second plot of the edit copy must still equal its live twin; an edit sent to every plot
    // would show up here.
    EXPECT_EQ(EditedPlot(1).GetProjectionXZ(), LivePlot(1).GetProjectionXZ());
    EXPECT_NE(live.GetName(), "Tide");
    EXPECT_NE(live.GetTransparency(), 40);
    EXPECT_NE(live.GetPointSize(), 12.5);
    EXPECT_NE(live.GetLineWidth(), 3);
    EXPECT_NE(EditedPlot(1).GetTransparency(), 40);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlotsPagesTest, TheListSwitchesThePlotThatTheSubPagesShow) {
    ChoosePlot(0);
    Enter(1, "1005", "12.5");
    ChoosePlot(1);
    EXPECT_EQ(Item<QLineEdit>(-1, "381")->text(), QString::fromStdString(LivePlot(1).GetName()));
    // The 12.5 was typed for plot 0; it would remain in the edit if the switch did not reload the
    // sub-page.
    EXPECT_NE(Item<QLineEdit>(1, "1005")->text(), "12.5");
    Enter(1, "1005", "7");
    EXPECT_EQ(EditedPlot(1).GetPointSize(), 7);
    EXPECT_EQ(EditedPlot(0).GetPointSize(), 12.5);
    // Going back shows 12.5 again, although the same widget held 7 in between, so the value comes
    // from the plot.
    ChoosePlot(0);
    EXPECT_EQ(Item<QLineEdit>(1, "1005")->text(), "12.5");
}

TEST_F(PlotsPagesTest, ARefusedValueShowsItsMessageAndKeepsTheOldValue) {
    struct Case {
        int plot;
        int subPage;
        const char* id;
        const char* entry; // a combo entry, or else the text of an edit
        std::string message;
    };
    // The first case uses plot 1, the curve, because the refusal depends on the kind of plot. The
    // other two give plot 0 a point size and a transparency outside the accepted range.
    const Case cases[] = {
        {1, 0, "551", "Surface-Line", "Can't set a surface plot style for a line plot."},
        {0, 1, "1005", "0.4", "Value out of range."},
        {0, 0, "1007", "101", "Value out of range."},
    };
    for (const Case& c : cases) {
        errors.clear();
        ChoosePlot(c.plot);
        // All three properties are noted for each case, so a refusal that changed one of the
        // others would be found too.
        const int32_t style = EditedPlot(c.plot).GetStyle();
        const double size = EditedPlot(c.plot).GetPointSize();
        const int32_t transparency = EditedPlot(c.plot).GetTransparency();
        QString shownBefore;
        // The kind of widget with this id decides how the entry is made: a combo gets a choice,
        // anything else is typed into as an edit.
        if (QComboBox* combo = page->SubPages()[c.subPage]->findChild<QComboBox*>(c.id)) {
            shownBefore = combo->currentText();
            Choose(c.subPage, c.id, c.entry);
            // The combo had already moved to the refused entry, so the page must have set it back.
            EXPECT_EQ(combo->currentText(), shownBefore) << c.id;
        } else {
            shownBefore = Item<QLineEdit>(c.subPage, c.id)->text();
            Enter(c.subPage, c.id, c.entry);
            EXPECT_EQ(Item<QLineEdit>(c.subPage, c.id)->text(), shownBefore) << c.id;
        }
        EXPECT_EQ(errors, std::vector<std::string>{c.message}) << c.id;
        EXPECT_EQ(EditedPlot(c.plot).GetStyle(), style);
        EXPECT_EQ(EditedPlot(c.plot).GetPointSize(), size);
        EXPECT_EQ(EditedPlot(c.plot).GetTransparency(), transparency);
    }
}

TEST_F(PlotsPagesTest, AddDelAndMoveEditThePlotsOfTheEditCopy) {
    ChoosePlot(0);
    const std::vector<std::string> before = ListedNames();
    ASSERT_EQ(before.size(), 2u);
    // The new plot goes in after the chosen row 0 and becomes the chosen one. The former second
    // plot moves from index 1 to 2.
    Item<QPushButton>(-1, "366")->click();
    std::vector<std::string> names = ListedNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], before[0]);
    EXPECT_EQ(names[2], before[1]);
    EXPECT_EQ(Item<QListWidget>(-1, "382")->currentRow(), 1);
    EXPECT_EQ(EditedPlots().GetCount(), 3);
    EXPECT_EQ(control.GetGraphFrame()->GetPlots()->GetCount(), 2);

    // Moves the new plot down past the old second one, and the selection goes with it to row 2;
    // the next button brings it back to row 1.
    Item<QPushButton>(-1, "1111")->click();
    names = ListedNames();
    EXPECT_EQ(names[1], before[1]);
    EXPECT_EQ(Item<QListWidget>(-1, "382")->currentRow(), 2);
    Item<QPushButton>(-1, "1110")->click();
    EXPECT_EQ(Item<QListWidget>(-1, "382")->currentRow(), 1);

    // Deletes the chosen plot, which is the added one. Row 1 stays current and now holds the
    // original second plot.
    Item<QPushButton>(-1, "367")->click();
    EXPECT_EQ(ListedNames(), before);
    EXPECT_EQ(Item<QListWidget>(-1, "382")->currentRow(), 1);
    // The sheet still counts as changed, although the list of names is back to what it was.
    EXPECT_TRUE(sheet->CanApply());
}

TEST_F(PlotsPagesTest, WithoutPlotsThePlotWidgetsRestUntilAPlotIsAdded) {
    // No row is chosen between the two clicks, so the first delete has to leave the remaining plot
    // selected for the second.
    Item<QPushButton>(-1, "367")->click();
    Item<QPushButton>(-1, "367")->click();
    EXPECT_EQ(EditedPlots().GetCount(), 0);
    EXPECT_FALSE(Item<QLineEdit>(-1, "381")->isEnabled());
    EXPECT_FALSE(page->Tabs().isEnabled());
    // Leaves the page and enters it again, so that loading the page is also tried with an empty
    // list.
    sheet->Tabs().setCurrentIndex(0);
    sheet->Tabs().setCurrentIndex(1);
    // There is no chosen row to insert after, so the plot goes in first and becomes current.
    Item<QPushButton>(-1, "366")->click();
    ASSERT_EQ(EditedPlots().GetCount(), 1);
    EXPECT_EQ(Item<QListWidget>(-1, "382")->currentRow(), 0);
    // The typed keys have an effect only on an enabled edit, so the stored 9 also shows that the
    // sub-pages work again.
    Enter(1, "1005", "9");
    EXPECT_EQ(EditedPlot(0).GetPointSize(), 9);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace vorn
