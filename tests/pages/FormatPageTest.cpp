// The Format page: the chosen axis's format string in the edit copy, the built-in entries that
// the formatter reads, the width that sets their decimals, and the example that follows the
// string as it is typed.
#include "pages/FormatPage.h"
#include "axes/VornAxis3D.h"
#include "pages/AxesPages.h"
#include "pages/PropertySheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Follows a format string from a list entry or typed text to an axis of the edit copy and to the
// example text. The rewriting of decimals is first checked alone with a table; the fixture then
// opens the sheet at its fifth page and works through item ids. Picking an entry applies the
// chosen width, stores the string and renews the example. Typing renews the example at once but
// stores the string when editing finishes. The live axes take the strings on Apply.
constexpr int kFormatPage = 4;

class FormatPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        PageServices services;
        services.reportError = [this](QWidget*, const QString& message) {
            errors.push_back(message.toStdString());
        };
        sheet = std::make_unique<CVornPropertySheet>(std::vector<CGraph3DCtrl*>{&control}, nullptr,
                                                     services);
        sheet->show();
        sheet->Tabs().setCurrentIndex(kFormatPage);
        page = dynamic_cast<COlePPGraphFormat*>(sheet->Pages()[kFormatPage]);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the page without checking it again.
        ASSERT_NE(page, nullptr);
    }
    template <class W> W* Item(const char* id) const {
        W* widget = page->findChild<W*>(id);
        // The non-fatal check is used because the fatal one needs a function that returns void; a
        // missing widget is reported by its id.
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // Clicks the entry with `text` in list 158 or 160.
    void Pick(const char* list, const QString& text) const {
        auto* entries = Item<QListWidget>(list);
        // Exact matching keeps ".###" from also finding ".###e", which is in the same list.
        const QList<QListWidgetItem*> found = entries->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // Emitting the signal needs no mouse position, so a row scrolled out of view can be picked
        // as well.
        emit entries->itemClicked(found.front());
    }
    void ChooseWidth(const QString& width) const {
        auto* combo = Item<QComboBox>("446");
        // An unknown text gives index -1, which would clear the combo, so callers pass a text it
        // lists, such as "4" or "As written".
        combo->setCurrentIndex(combo->findText(width));
    }
    void SetExample(const QString& number) const { Item<QLineEdit>("41")->setText(number); }
    CVornAxis3D& EditedAxis(int index) const {
        auto& frame = *dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
        return *frame.GetAxes()->GetAt<CVornAxis3D>(index);
    }
    CVornAxis3D& LiveAxis(int index) const {
        return *control.GetGraphFrame()->GetAxes()->GetAt<CVornAxis3D>(index);
    }

    CGraph3DCtrl control;
    std::unique_ptr<CVornPropertySheet> sheet;
    COlePPGraphFormat* page = nullptr;
    std::vector<std::string> errors;
};

// The marks after a point become `places` copies of one mark: 0 where the run ends in 0, # where
// it ends in #. So ".#0%*100" with 3 places gives ".000%*100", and 0 places leave just the point.
// A point without marks gains none, and quoted text is kept as it is.
TEST(WithDecimalPlacesTest, RewritesEveryRunOfPlacesOutsideQuotes) {
    struct Case {
        const char* format;
        int places;
        const char* expected;
    };
    const Case cases[] = {
        {".##0", 1, ".0"},
        {".###e", 5, ".#####e"},
        {".##0", 0, "."},
        {"$.", 4, "$."},
        {".#0%*100", 3, ".000%*100"},
        {"h:n:s.##########", 2, "h:n:s.##"},
        {".### k\"a.00\"", 1, ".# k\"a.00\""},
        {"mm/dd/yy", 3, "mm/dd/yy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithDecimalPlaces(c.format, c.places), c.expected) << c.format;
}

TEST_F(FormatPageTest, AnEntryGoesToTheChosenAxisOfTheEditCopyAndTheExampleShowsIt) {
    struct Case {
        const char* list;
        const char* entry;
        const char* number;
        const char* example;
    };
    // In the number list, # drops a trailing zero and 0 keeps it: 2.5 stays "2.5" with ".###",
    // while 3.5 becomes "$3.50" with "$.#0". Arithmetic in the string is applied first, so 0.5
    // with "*100+100" gives 150, and k turns 1500 into 1.5 with the prefix k. The date list reads
    // days and fractions of a day: 0.75 is 6 PM, hhh counts all hours, so 1.5 days are 36, and sss
    // counts all seconds, so 0.00104166666666667 * 86400 is 90.
    const Case cases[] = {
        {"158", ".##0", "3.14159", "3.142"},     {"158", ".###", "2.5", "2.5"},
        {"158", ".###e", "1500", "1.5e+003"},    {"158", ".### k\"Hz\"", "1500", "1.5 kHz"},
        {"158", ".#0%*100", "0.25", "25.00%"},   {"158", "$.#0", "3.5", "$3.50"},
        {"158", "*100+100", "0.5", "150"},       {"160", "m/d/yyyy", "35438.56798542", "1/8/1997"},
        {"160", "hh:nn:ss", "0.5", "12:00:00"},  {"160", "h:nn:ss AM/PM", "0.75", "6:00:00 PM"},
        {"160", "hhh:nn:ss", "1.5", "36:00:00"}, {"160", "sss.###", "0.00104166666666667", "90"},
        {"160", "\"Week \"ww", "9", "Week 2"},
    };
    for (const Case& c : cases) {
        // The number is set before the pick, so the example read below comes from this case's
        // number and entry together.
        SetExample(c.number);
        Pick(c.list, c.entry);
        EXPECT_EQ(Item<QLineEdit>("37")->text().toStdString(), c.entry);
        EXPECT_EQ(EditedAxis(0).GetFormatString(), c.entry);
        EXPECT_EQ(page->ExampleText().toStdString(), c.example) << c.entry;
    }
    // Thirteen picks have changed the edit copy, yet the live axis still has its empty string
    // because Apply was not called.
    EXPECT_EQ(LiveAxis(0).GetFormatString(), "");
    EXPECT_TRUE(sheet->CanApply());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormatPageTest, EveryBuiltInEntryFormatsTheExample) {
    // Has a whole and a fractional part, so entries that read it as a date get both a day and a
    // time of day.
    SetExample("1234.5678");
    for (const char* list : {"158", "160"}) {
        auto* entries = Item<QListWidget>(list);
        // The lower bound keeps the loop from passing on an empty or cut-down list.
        EXPECT_GE(entries->count(), 26);
        for (int i = 0; i < entries->count(); ++i) {
            emit entries->itemClicked(entries->item(i));
            const std::string entry = entries->item(i)->text().toStdString();
            EXPECT_FALSE(entry.empty());
            EXPECT_EQ(EditedAxis(0).GetFormatString(), entry);
            EXPECT_FALSE(page->ExampleText().isEmpty()) << entry;
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormatPageTest, TheWidthSetsTheDecimalsOfAPickedEntry) {
    SetExample("2");
    // The width is chosen before the pick it acts on: ".##0" with width 1 is stored as ".0", which
    // shows 2 as "2.0".
    ChooseWidth("1");
    Pick("158", ".##0");
    EXPECT_EQ(EditedAxis(0).GetFormatString(), ".0");
    EXPECT_EQ(page->ExampleText(), "2.0");
    ChooseWidth("4");
    Pick("158", ".#0%*100");
    EXPECT_EQ(EditedAxis(0).GetFormatString(), ".0000%*100");
    // The factor in the string still applies after the rewrite: 2 * 100 is 200, shown with four
    // places.
    EXPECT_EQ(page->ExampleText(), "200.0000%");
    // This entry turns the rewriting off, so the next pick keeps its own three places.
    ChooseWidth("As written");
    Pick("158", ".##0");
    EXPECT_EQ(EditedAxis(0).GetFormatString(), ".##0");
}

TEST_F(FormatPageTest, TheExampleFollowsTheStringAsItIsTyped) {
    // A number below 1 makes k choose a small prefix: 0.0025 is shown as 2.5 with m, followed by
    // the quoted V.
    SetExample("0.0025");
    auto* edit = Item<QLineEdit>("37");
    edit->selectAll();
    QTest::keyClicks(edit, "k\"V\"");
    EXPECT_EQ(page->ExampleText(), "2.5mV");
    // Typed but not yet left: the axis has not taken it.
    EXPECT_EQ(EditedAxis(0).GetFormatString(), "");
    emit edit->editingFinished();
    EXPECT_EQ(EditedAxis(0).GetFormatString(), "k\"V\"");
    // Text that is not a number puts the conversion message where the example would stand.
    SetExample("many");
    EXPECT_EQ(page->ExampleText(), "Type mismatch: Example takes double");
}

TEST_F(FormatPageTest, TheAxisChooserSwitchesTheAxisAndApplyReachesTheLiveGraph) {
    // Calling the signal emits it as a user's choice would, but the call itself does not move the
    // combo's current index.
    Item<QComboBox>("167")->activated(2);
    Pick("158", ".##0");
    Item<QComboBox>("167")->activated(1);
    // Axis 1 has no format yet, so an empty edit proves that the page reloaded and did not keep
    // the string of axis 2.
    EXPECT_EQ(Item<QLineEdit>("37")->text(), "");
    Pick("160", "m/d/yy");
    EXPECT_EQ(EditedAxis(2).GetFormatString(), ".##0");
    EXPECT_EQ(EditedAxis(1).GetFormatString(), "m/d/yy");
    EXPECT_EQ(EditedAxis(0).GetFormatString(), "");
    Item<QComboBox>("167")->activated(2);
    EXPECT_EQ(Item<QLineEdit>("37")->text(), ".##0");
    // One Apply carries over the strings of both edited axes, including axis 1, which is no longer
    // the chosen one.
    sheet->Apply();
    EXPECT_EQ(LiveAxis(2).GetFormatString(), ".##0");
    EXPECT_EQ(LiveAxis(1).GetFormatString(), "m/d/yy");
}

TEST_F(FormatPageTest, CancelLeavesTheLiveAxesAsTheyWere) {
    Pick("158", ".##0");
    // Rejecting the sheet also drops the edit copy, so EditedAxis must not be called after this.
    sheet->reject();
    EXPECT_EQ(LiveAxis(0).GetFormatString(), "");
    EXPECT_EQ(control.GetEditCopy(), nullptr);
}

// The axis lists of the Axes, Value Pairs and Format pages.
TEST_F(FormatPageTest, TheAxisChoosersShowTheNamesOrTheDirections) {
    struct Chooser {
        int page;
        const char* id;
    };
    const Chooser choosers[] = {{2, "403"}, {3, "152"}, {4, "167"}};
    // Makes the page current, then reads its chooser as a list or, failing that, as a combo. An id
    // that fits neither gives no rows, which fails the comparison.
    auto rows = [this](const Chooser& chooser) {
        sheet->Tabs().setCurrentIndex(chooser.page);
        QWidget& shown = *sheet->Pages()[static_cast<size_t>(chooser.page)];
        std::vector<QString> texts;
        if (auto* list = shown.findChild<QListWidget*>(chooser.id)) {
            for (int i = 0; i < list->count(); ++i)
                texts.push_back(list->item(i)->text());
        } else if (auto* combo = shown.findChild<QComboBox*>(chooser.id)) {
            for (int i = 0; i < combo->count(); ++i)
                texts.push_back(combo->itemText(i));
        }
        return texts;
    };
    for (const Chooser& chooser : choosers)
        EXPECT_EQ(rows(chooser), (std::vector<QString>{"X axis", "Y axis", "Z axis"}))
            << chooser.id;
    // The name is set directly on the edit copy, with no widget involved, so the choosers can show
    // it only by reading the names again when their page is entered.
    EditedAxis(1).SetName("Depth");
    for (const Chooser& chooser : choosers)
        EXPECT_EQ(rows(chooser), (std::vector<QString>{"X axis", "Depth", "Z axis"})) << chooser.id;
}

} // namespace
} // namespace vorn
