// The Plots page's Contour sub-page and its Customize Contours dialog: the level settings and
// the contours' look change in the edit copy and its preview, and reach the live graph only
// through the sheet's Apply.
#include "pages/PlotContourPage.h"
#include "contours/Contour.h"
#include "contours/ContourData.h"
#include "pages/CustomizeContoursDialog.h"
#include "pages/PPPreview.h"
#include "pages/PropertySheet.h"
#include "platform/automation/Variant.h"
#include "plots/Plot3DSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn {
namespace {

using platform::Variant;

// Works on one surface plot through two routes: the level settings on the sub-page and the look of
// single contours in the dialog. SetUp gives the live plot its data before it creates the sheet,
// so the edit copy begins with the same surface and contours. Tests operate widgets by id or name
// and compare Edited() with Live(). Dialog changes reach the edit copy as they are made; OK keeps
// them, Cancel restores the earlier look, and neither touches the live plot.
constexpr int kContourTab = 4;

class PlotContourPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Z from 0 to 10: the five default levels are 10/6, 20/6, 5, 40/6 and 50/6.
        auto z = platform::SafeArray::Create(platform::VT_R8, {{2, 0}, {2, 0}});
        // Four heights for a 2 by 2 grid, two of them 0 and two of them 10, which gives a plain
        // slope and levels that are easy to work out.
        const std::vector<double> values = {0, 10, 0, 10};
        std::ranges::copy(values, z->Elements<double>().begin());
        LivePlot().Plot3DSimpleSurface(Variant::Array(z), Variant::Missing());
        LivePlot().SetStyle(8);
        PageServices services;
        services.reportError = [this](QWidget*, const QString& message) {
            errors.push_back(message.toStdString());
        };
        // Both choosers return what their member holds when the button is clicked, so a test sets
        // the colour or font just before the click.
        services.chooseColor = [this](QWidget*, uint32_t) { return chosenColor; };
        services.chooseFont = [this](QWidget*, const FontDescription&) { return chosenFont; };
        sheet = std::make_unique<CVornPropertySheet>(std::vector<CGraph3DCtrl*>{&control}, nullptr,
                                                     services);
        sheet->show();
        sheet->Tabs().setCurrentIndex(1);
        plots = dynamic_cast<COlePropPagePlots3D*>(sheet->Pages()[1]);
        ASSERT_NE(plots, nullptr);
        // There are two layers of tabs: the sheet's second page, and in it the fifth sub-page.
        // Both are made current before the sub-page is fetched.
        plots->Tabs().setCurrentIndex(kContourTab);
        page = dynamic_cast<COleSubPropPagePlotContour*>(plots->SubPages()[kContourTab]);
        ASSERT_NE(page, nullptr);
    }
    template <class W> W* Item(const char* id) const {
        W* widget = page->findChild<W*>(id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    void Choose(const char* id, const QString& entry) const {
        QComboBox* combo = Item<QComboBox>(id);
        const int index = combo->findText(entry);
        // A fatal check leaves this helper only; the calling test goes on with the combo
        // unchanged.
        ASSERT_GE(index, 0) << entry.toStdString();
        combo->setCurrentIndex(index);
        // Setting the index from code does not emit this signal, which Qt reserves for a user's
        // choice, so it is sent here.
        emit combo->activated(index);
    }
    // Takes the edit itself and not an id, so that the dialog's fields, found by another route,
    // can share it.
    static void Enter(QLineEdit& edit, const QString& text) {
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        emit edit.editingFinished();
    }
    void Enter(const char* id, const QString& text) const { Enter(*Item<QLineEdit>(id), text); }
    // Puts `text` into row `row` of the level list, as the user's edit of that row does.
    void EditLevelRow(int row, const QString& text) const {
        // Changing an item's text makes the tree report the item as changed. The row must exist,
        // counting the empty one at the end, because a row past it gives a null item.
        Item<QTreeWidget>("581")->topLevelItem(row)->setText(0, text);
    }
    std::vector<QString> LevelRows() const {
        std::vector<QString> rows;
        auto* list = Item<QTreeWidget>("581");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back(list->topLevelItem(i)->text(0));
        return rows;
    }
    Plot3DSurface& LivePlot() const {
        return *control.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(0);
    }
    // Goes through the edit copy afresh on each call, so it needs the sheet to be open and a first
    // plot to be there.
    ContourData& Edited() const {
        return *dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy())
                    ->GetPlots()
                    ->GetAt<Plot3DSurface>(0)
                    ->GetContourModel();
    }
    ContourData& Live() const { return *LivePlot().GetContourModel(); }
    // Opens the dialog from the sub-page's button.
    CustomizeContoursDialog& OpenCustomize() const {
        // The click returns while the dialog is still open, which lets the test drive it. The
        // returned reference holds until the closed dialog is deleted.
        Item<QPushButton>("1013")->click();
        auto* dialog = dynamic_cast<CustomizeContoursDialog*>(page->OpenDialog());
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    template <class W> static W* In(QDialog& dialog, const char* name) {
        W* widget = dialog.findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Gives one colour for each contour in level order, so a test can compare the whole row of
    // contours at once.
    static std::vector<uint32_t> LineColors(ContourData& model) {
        std::vector<uint32_t> colors;
        for (int32_t i = 0; i < model.GetContourCount(); ++i)
            colors.push_back(model.GetContour(i)->GetLineColor());
        return colors;
    }
    // The preview's pixels that are nearly pure red.
    int RedPreviewPixels() const {
        const QImage image = sheet->Preview()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Each comparison adds 0 or 1 to the count. The limits also accept line pixels
                // blended a little with what lies behind them.
                count += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
            }
        return count;
    }

    CGraph3DCtrl control;
    std::unique_ptr<CVornPropertySheet> sheet;
    COlePropPagePlots3D* plots = nullptr;
    COleSubPropPagePlotContour* page = nullptr;
    std::vector<std::string> errors;
    std::optional<uint32_t> chosenColor;
    std::optional<FontDescription> chosenFont;
};

TEST_F(PlotContourPageTest, TheModeDecidesWhatTheLevelsEditSets) {
    // The count and the interval follow each other as the levels are made: the edit shows the
    // one the mode uses.
    struct Case {
        const char* mode;
        const char* text;
        int32_t levelMode;
        double value; // the count or the interval, by the mode
    };
    // The mode goes from interval to count and back, so both directions of the switch are covered
    // and the last case leaves an interval of 2.
    const Case cases[] = {
        {"Interval", "0.5", kLevelModeInterval, 0.5},
        {"Levels", "7", kLevelModeCount, 7},
        {"Interval", "2", kLevelModeInterval, 2},
    };
    for (const Case& c : cases) {
        // The mode comes first because one edit serves both settings; the text would otherwise go
        // to the setting of the previous mode.
        Choose("1002", c.mode);
        Enter("559", c.text);
        EXPECT_EQ(Edited().GetLevelMode(), c.levelMode) << c.mode;
        const double value =
            c.levelMode == kLevelModeInterval ? Edited().GetInterval() : Edited().GetLevels();
        EXPECT_EQ(value, c.value) << c.mode;
        EXPECT_EQ(Item<QLineEdit>("559")->text(), c.text);
    }
    EXPECT_EQ(Edited().GetContourCount(), 5); // 1, 3, 5, 7 and 9: centred in 0 ... 10
    EXPECT_EQ(Live().GetLevelMode(), kLevelModeCount);
    EXPECT_EQ(Live().GetLevels(), 5);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlotContourPageTest, BasisAnchorAndARefusedValue) {
    // The live basis is read beforehand, so the final check holds whatever the default is.
    const int32_t basis = Live().GetBasis();
    Choose("1006", "X");
    Item<QCheckBox>("1014")->click();
    Enter("560", "1.5");
    EXPECT_EQ(Edited().GetBasis(), vornX);
    EXPECT_TRUE(Edited().GetAnchorEnabled());
    EXPECT_EQ(Edited().GetAnchor(), 1.5);
    // The mode is still the count here. Zero is refused, and the edit shows the default of 5
    // again.
    Enter("559", "0");
    EXPECT_EQ(errors, std::vector<std::string>{"Value out of range."});
    EXPECT_EQ(Item<QLineEdit>("559")->text(), "5");
    EXPECT_EQ(Live().GetBasis(), basis);
    EXPECT_FALSE(Live().GetAnchorEnabled());
}

TEST_F(PlotContourPageTest, TheLevelListStartsFromTheLevelsAndIsEditedRowByRow) {
    EXPECT_FALSE(Item<QTreeWidget>("581")->isEnabled());
    // Three levels split 0 to 10 into four steps of 2.5, which gives the 2.5, 5 and 7.5 expected
    // below.
    Enter("559", "3");
    Choose("1002", "Level List");
    EXPECT_EQ(Edited().GetLevelMode(), kLevelModeList);
    EXPECT_TRUE(Item<QTreeWidget>("581")->isEnabled());
    EXPECT_FALSE(Item<QLineEdit>("559")->isEnabled());
    // The three levels the count made, and an empty row for a new level.
    EXPECT_EQ(LevelRows(), (std::vector<QString>{"2.5", "5", "7.5", ""}));

    // Filling the empty last row adds a level to the list.
    EditLevelRow(3, "9");
    EXPECT_EQ(Edited().GetLevelList(), (std::vector<double>{2.5, 5, 7.5, 9}));
    // Clearing a row removes its level: 2.5 goes, the others move up, and one empty row remains at
    // the end.
    EditLevelRow(0, "");
    EXPECT_EQ(Edited().GetLevelList(), (std::vector<double>{5, 7.5, 9}));
    EXPECT_EQ(LevelRows(), (std::vector<QString>{"5", "7.5", "9", ""}));
    EXPECT_TRUE(errors.empty());

    struct Refused {
        const char* text;
        std::string message;
    };
    // Row 0 holds 5 and the level 9 is already in row 2, so the first text would make a duplicate;
    // the second cannot be converted to a number.
    const Refused refused[] = {{"9", "Can't have two contours with the same level"},
                               {"high", "Type mismatch: Level takes double"}};
    for (const Refused& r : refused) {
        // Emptied for each case, so the comparison also proves that a refusal reports exactly one
        // message.
        errors.clear();
        EditLevelRow(0, r.text);
        EXPECT_EQ(errors, std::vector<std::string>{r.message}) << r.text;
        // The refused text is taken out of the row again, so the list keeps matching the model.
        EXPECT_EQ(LevelRows(), (std::vector<QString>{"5", "7.5", "9", ""})) << r.text;
    }
    EXPECT_EQ(Live().GetLevelMode(), kLevelModeCount);

    // Back to a count: the list stays in the model but rests.
    Choose("1002", "Levels");
    EXPECT_EQ(Edited().GetLevelMode(), kLevelModeCount);
    EXPECT_FALSE(Item<QTreeWidget>("581")->isEnabled());
}

TEST_F(PlotContourPageTest, CustomizeAppliesToAllLevelsOrToTheSelectedOnes) {
    CustomizeContoursDialog& dialog = OpenCustomize();
    EXPECT_TRUE(In<QCheckBox>(dialog, "allLevels")->isChecked());
    auto* list = In<QListWidget>(dialog, "levels");
    std::vector<QString> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text());
    // The levels are multiples of 10/6, shown with six decimals: the first is 1.666667 and the
    // third 5.000000.
    EXPECT_EQ(texts,
              (std::vector<QString>{"1.666667", "3.333333", "5.000000", "6.666667", "8.333333"}));

    // With the box for all levels checked, the width goes to all five contours without a
    // selection.
    Enter(*In<QLineEdit>(dialog, "lineWidth"), "3");
    for (int32_t i = 0; i < Edited().GetContourCount(); ++i)
        EXPECT_EQ(Edited().GetContour(i)->GetLineWidth(), 3);

    // Unchecking the box makes the selection count, so the changes from here on go to the first
    // and third contours.
    In<QCheckBox>(dialog, "allLevels")->click();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    chosenColor = 0x0000ffu;
    In<QPushButton>(dialog, "lineColor")->click();
    QComboBox* style = In<QComboBox>(dialog, "lineStyle");
    style->setCurrentIndex(style->findText("Dot"));
    emit style->activated(style->currentIndex());
    // The labels start out visible, so this click hides those of the two selected contours, and
    // the loop below expects the opposite of `selected`.
    In<QCheckBox>(dialog, "labelVisible")->click();
    Enter(*In<QLineEdit>(dialog, "labelFormat"), ".#");
    const std::vector<uint32_t> black = {0, 0, 0, 0, 0};
    EXPECT_EQ(LineColors(Edited()), (std::vector<uint32_t>{0xff, 0, 0xff, 0, 0}));
    for (int32_t i = 0; i < Edited().GetContourCount(); ++i) {
        const Contour& contour = *Edited().GetContour(i);
        const bool selected = i == 0 || i == 2;
        // "Dot" is stored as 5, while the contours outside the selection keep style 1.
        EXPECT_EQ(contour.GetLineStyle(), selected ? 5 : 1) << i;
        EXPECT_EQ(contour.GetLabelVisible(), !selected) << i;
        EXPECT_EQ(contour.GetLabelFormat(), selected ? ".#" : "") << i;
    }
    // The third level is 5, and # drops the empty decimal place, so the text has no point.
    EXPECT_EQ(Edited().GetContour(2)->GetLabelText(), "5");

    // A refused width is reported and changes none of the selected contours.
    Enter(*In<QLineEdit>(dialog, "lineWidth"), "150");
    EXPECT_EQ(errors, std::vector<std::string>{"Value out of range."});
    EXPECT_EQ(Edited().GetContour(0)->GetLineWidth(), 3);
    EXPECT_EQ(In<QLineEdit>(dialog, "lineWidth")->text(), "3");

    In<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
    // The closed dialog goes away by deferred deletion, which waits for an event loop. The test
    // runs none, so it sends those events itself; after this `dialog` and `list` must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->OpenDialog(), nullptr);
    // OK has closed the dialog, but the live contours are still black until Apply on the next
    // line.
    EXPECT_EQ(LineColors(Live()), black);
    sheet->Apply();
    EXPECT_EQ(LineColors(Live()), (std::vector<uint32_t>{0xff, 0, 0xff, 0, 0}));
    EXPECT_EQ(Live().GetContour(0)->GetLineWidth(), 3);
}

TEST_F(PlotContourPageTest, CancelPutsBackTheLookTheContoursHad) {
    CustomizeContoursDialog& dialog = OpenCustomize();
    chosenColor = 0x00ff00u;
    In<QPushButton>(dialog, "lineColor")->click();
    // Colour and font are both changed, so Cancel has two kinds of setting to restore.
    chosenFont = FontDescription();
    chosenFont->size = 30;
    In<QPushButton>(dialog, "labelFont")->click();
    // The last contour is checked because the dialog opens with all levels chosen, so the font
    // must have reached it.
    EXPECT_EQ(Edited().GetContour(4)->GetLabelFont()->GetDescription().size, 30);
    dialog.reject();
    // Cancel undoes the changes in the edit copy itself, not merely in the live graph.
    EXPECT_EQ(LineColors(Edited()), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_NE(Edited().GetContour(4)->GetLabelFont()->GetDescription().size, 30);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlotContourPageTest, ThePreviewShowsTheNewLineColourAndTheLiveGraphKeepsItsOwn) {
    ASSERT_NE(sheet->Preview(), nullptr);
    // Counted first because other parts of the picture may be red too; the test then asks for a
    // rise of more than 50 pixels, not for a fixed number.
    const int before = RedPreviewPixels();
    CustomizeContoursDialog& dialog = OpenCustomize();
    // The low byte of a colour holds red, so this value is pure red and is what the pixel count
    // looks for.
    chosenColor = 0x0000ffu;
    In<QPushButton>(dialog, "lineColor")->click();
    In<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
    EXPECT_GT(RedPreviewPixels(), before + 50);
    sheet->reject();
    EXPECT_EQ(LineColors(Live()), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
}

} // namespace
} // namespace vorn
