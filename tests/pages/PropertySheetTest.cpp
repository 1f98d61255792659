// The property sheet over the Graph page: edits reach the edit copy only, Apply copies them to
// every control of the sheet, Cancel leaves the live graphs as they were, refused values are
// reported and kept out.
#include "pages/PropertySheet.h"
#include "axes/VornAxis3D.h"
#include "pages/GraphPages.h"
#include "pages/PPPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace vorn {
namespace {

// The services capture the fixture, so a sheet must not outlive it; each test keeps its sheet in a
// local, which is destroyed before the fixture.
class PropertySheetTest : public ::testing::Test {
protected:
    // Canned answers stand in for the dialogs, so no test blocks on a modal window. The lambdas
    // read the members when they are called, not when the sheet is opened, so a test may set
    // chosenColor or chosenFont later, as long as it does so before the click that asks. An unset
    // member answers like a cancelled dialog.
    PageServices Services() {
        PageServices services;
        services.reportError = [this](QWidget*, const QString& message) {
            errors.push_back(message.toStdString());
        };
        services.chooseColor = [this](QWidget*, uint32_t) { return chosenColor; };
        services.chooseFont = [this](QWidget*, const FontDescription&) { return chosenFont; };
        services.chooseStyleFile = [this](QWidget*, bool, const QString& folder) {
            // Each question is recorded, a cancelled one too, so the length of styleFolders tells
            // how often the dialog opened.
            styleFolders.push_back(folder);
            std::optional<std::string> answer;
            // With one queued file the first question gets it and the second gets an empty answer,
            // which ends a page that asks again after a failure.
            if (!styleFiles.empty()) {
                answer = styleFiles.front();
                styleFiles.pop_front();
            }
            return answer;
        };
        return services;
    }
    std::unique_ptr<CVornPropertySheet> Open(std::vector<CGraph3DCtrl*> controls) {
        auto sheet = std::make_unique<CVornPropertySheet>(std::move(controls), nullptr, Services());
        sheet->show();
        return sheet;
    }
    // A widget of the Graph page's sub-page `index` by its dialog item id.
    template <class W> W* Item(CVornPropertySheet& sheet, int index, const char* id) {
        // The page is taken from the sheet at every call, so a test can move between sub-pages
        // freely; the tab is brought to the front first, as a user would have to do.
        auto* graph = dynamic_cast<COlePropPageGraph3D*>(sheet.Pages().front());
        graph->Tabs().setCurrentIndex(index);
        // Ids are unique within a sub-page only: "1108" is a font button on the General sub-page
        // and another one on an Axes sub-page. A missing widget is reported here, but the null
        // pointer still goes back to the caller.
        W* widget = graph->SubPages()[index]->findChild<W*>(id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    CVornGraph3DFrame& Live() const { return *control.GetGraphFrame(); }
    // Valid only while a sheet is open on the control: once the sheet is closed GetEditCopy()
    // gives null, and there is nothing to dereference.
    CVornGraph3DFrame& Edited() const {
        return *dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
    }
    static void Type(QLineEdit& edit, const QString& text) {
        // Selecting the old text first makes the typed keys replace it instead of adding to it.
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
    // The user leaves the edit (Return would press the sheet's OK button).
    static void Leave(QLineEdit& edit) { emit edit.editingFinished(); }

    CGraph3DCtrl control;
    std::vector<std::string> errors;
    std::optional<uint32_t> chosenColor;
    std::optional<FontDescription> chosenFont;
    // The style dialog's answers in turn (then it is cancelled), and the folders it opened in.
    std::deque<std::optional<std::string>> styleFiles;
    std::vector<QString> styleFolders;
};

TEST_F(PropertySheetTest, TheGraphPageShowsItsSubPagesInOrder) {
    const auto sheet = Open({&control});
    std::vector<QString> pages;
    for (int i = 0; i < sheet->Tabs().count(); ++i)
        pages.push_back(sheet->Tabs().tabText(i));
    EXPECT_EQ(pages,
              (std::vector<QString>{"Graph", "Plots", "Axes", "Value Pairs", "Format", "About"}));
    const QTabWidget& tabs = dynamic_cast<COlePropPageGraph3D&>(*sheet->Pages().front()).Tabs();
    std::vector<QString> captions;
    for (int i = 0; i < tabs.count(); ++i)
        captions.push_back(tabs.tabText(i));
    EXPECT_EQ(captions, (std::vector<QString>{"3D", "Light", "General", "Grid Planes"}));
}

TEST_F(PropertySheetTest, AChangeReachesTheEditCopyAndThePreviewButNotTheLiveGraph) {
    const auto sheet = Open({&control});
    EXPECT_FALSE(sheet->CanApply());
    const bool fastDraw = Live().GetFastDraw();
    Item<QCheckBox>(*sheet, 0, "523")->click();
    EXPECT_EQ(Edited().GetFastDraw(), !fastDraw);
    EXPECT_EQ(Live().GetFastDraw(), fastDraw);
    // IsModified() speaks of the live control, so a change that waits in the edit copy must not
    // set it.
    EXPECT_FALSE(control.IsModified());
    EXPECT_TRUE(sheet->CanApply());
    ASSERT_NE(sheet->Preview(), nullptr);
    EXPECT_TRUE(sheet->Preview()->isVisible());
}

TEST_F(PropertySheetTest, ThePreviewDrawsEveryChangeOfTheEditCopysScene) {
    const auto sheet = Open({&control});
    auto* latitude = Item<QLineEdit>(*sheet, 0, "528");
    // The text the page itself wrote is kept, so that typing it back restores the starting view.
    const QString firstLatitude = latitude->text();
    Type(*latitude, "80");
    Leave(*latitude);
    ASSERT_NE(sheet->Preview(), nullptr);
    // Each call grabs the preview afresh, so two pictures can be compared for equality pixel by
    // pixel.
    const auto picture = [&] { return sheet->Preview()->grab().toImage(); };
    const QImage fromAbove = picture();
    Type(*latitude, firstLatitude);
    Leave(*latitude);
    const QImage first = picture();
    EXPECT_NE(first, fromAbove) << "a typed latitude turns the preview's box";
    Item<QCheckBox>(*sheet, 3, "587")->click();
    const QImage withoutXY = picture();
    EXPECT_NE(withoutXY, first) << "the X-Y grid plane leaves the preview";
    Item<QCheckBox>(*sheet, 3, "587")->click();
    // Two clicks bring the grid plane back to where it was. Equal pictures show that the preview
    // depends on the state of the edit copy and not on the steps that led there, which is also
    // what gives the inequalities above their meaning.
    EXPECT_EQ(picture(), first) << "the same edit copy draws the same preview";
}

TEST_F(PropertySheetTest, ApplyCopiesTheEditsIntoTheLiveGraph) {
    const auto sheet = Open({&control});
    const bool gridXY = Live().GetGridXY();
    Item<QCheckBox>(*sheet, 3, "587")->click();
    // The answer must be in place before the click, because the button asks for the colour while
    // the click is handled.
    chosenColor = 0x0000FF00;
    Item<QPushButton>(*sheet, 2, "538")->click();
    // A caption still being typed is stored by Apply.
    Type(*Item<QLineEdit>(*sheet, 2, "543"), "Sales");
    sheet->Apply();
    EXPECT_EQ(Live().GetGridXY(), !gridXY);
    EXPECT_EQ(Live().GetColor(kPlotAreaColor), 0x0000FF00u);
    EXPECT_EQ(control.GetText(), "Sales");
    EXPECT_TRUE(control.IsModified());
    EXPECT_FALSE(sheet->CanApply());
    // The pages go on editing the edit copy.
    Item<QCheckBox>(*sheet, 3, "587")->click();
    // The second click sets the edit copy back to gridXY, while the live graph keeps the applied
    // !gridXY; they would agree if the pages had been switched over to the live graph.
    EXPECT_EQ(Live().GetGridXY(), !gridXY);
}

TEST_F(PropertySheetTest, CancelLeavesTheLiveGraphAndEndsTheEditCopy) {
    {
        // The block destroys the sheet before the checks, so they see what remains after both the
        // cancel and the destruction.
        const auto sheet = Open({&control});
        // On the Light sub-page "133" is the lighting switch, which is off in a new graph; had the
        // click leaked through, the live graph would now be lit.
        Item<QCheckBox>(*sheet, 1, "133")->click();
        chosenFont = control.GetControlFont();
        chosenFont->size = 20;
        Item<QPushButton>(*sheet, 2, "1108")->click();
        sheet->reject();
    }
    EXPECT_FALSE(Live().GetLighting());
    EXPECT_EQ(control.GetControlFont().size, FontDescription().size);
    EXPECT_EQ(control.GetEditCopy(), nullptr);
    EXPECT_FALSE(control.IsModified());
}

TEST_F(PropertySheetTest, KeysInAnEditCloseTheSheetReturnWithOkEscapeWithCancel) {
    struct Case {
        Qt::Key key;
        std::string caption;
    };
    // Both rounds use the same control, so Escape has to come first: it must leave the caption
    // empty, and only then does Return store "Typed". In the other order the applied caption would
    // still be there when the Escape round expects none.
    for (const Case& c : {Case{Qt::Key_Escape, ""}, Case{Qt::Key_Return, "Typed"}}) {
        const auto sheet = Open({&control});
        QLineEdit* caption = Item<QLineEdit>(*sheet, 2, "543");
        caption->setFocus();
        Type(*caption, "Typed");
        // The key goes to the edit and not to the sheet, so the test also covers its way from the
        // focused widget up to the dialog.
        QTest::keyClick(caption, c.key);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(control.GetText(), c.caption);
        EXPECT_EQ(control.GetEditCopy(), nullptr);
    }
}

TEST_F(PropertySheetTest, TheChosenFontShowsInThePreviewAndWaitsForApply) {
    // The caption is set before the sheet opens, so the edit copy starts with a text that the
    // preview can draw in the chosen font.
    control.SetText("Sales");
    const auto sheet = Open({&control});
    QPushButton* font = Item<QPushButton>(*sheet, 2, "1108");
    ASSERT_NE(sheet->Preview(), nullptr);
    const auto picture = [&] { return sheet->Preview()->grab().toImage(); };
    const QImage before = picture();
    // Only the size differs from the current font, so a changed picture can have no other cause
    // than the size.
    chosenFont = control.GetControlFont();
    chosenFont->size = 20;
    font->click();
    const QImage chosen = picture();
    EXPECT_NE(chosen, before) << "the preview's caption is drawn in the chosen font";
    EXPECT_EQ(control.GetControlFont().size, FontDescription().size);
    EXPECT_TRUE(sheet->CanApply());
    sheet->Apply();
    EXPECT_EQ(control.GetControlFont().size, 20);
    EXPECT_FALSE(sheet->CanApply());
    EXPECT_EQ(picture(), chosen) << "the applied font is the one the preview showed";
}

// Apply has to carry over two fonts that overlap. The stock font of 20 first spreads to the axis
// labels, then the labels get 12 of their own. If Apply spread the stock font again after copying
// the axes, the live labels would end at 20 instead of 12.
TEST_F(PropertySheetTest, AnAxisFontChosenAfterTheStockFontSurvivesApply) {
    const auto sheet = Open({&control});
    const auto labelSize = [](CVornGraph3DFrame& frame) {
        return frame.GetAxes()->GetAt<CVornAxis3D>(0)->GetLabelFont()->GetDescription().size;
    };
    chosenFont = control.GetControlFont();
    chosenFont->size = 20;
    Item<QPushButton>(*sheet, 2, "1108")->click();
    EXPECT_EQ(labelSize(Edited()), 20) << "the axis labels follow the chosen stock font";
    // Page 2 is "Axes" in the sheet's tab order. Item() reaches only the Graph page, so the
    // sub-page is opened by hand here.
    auto& axes = dynamic_cast<CVornOleSubTabPropPage&>(*sheet->Pages()[2]);
    sheet->Tabs().setCurrentIndex(2);
    axes.Tabs().setCurrentIndex(1);
    chosenFont->size = 12;
    axes.SubPages()[1]->findChild<QPushButton*>("1108")->click();
    sheet->Apply();
    EXPECT_EQ(control.GetControlFont().size, 20);
    EXPECT_EQ(labelSize(Live()), 12);
}

TEST_F(PropertySheetTest, ARefusedValueIsReportedAndTheOldValueStays) {
    const auto sheet = Open({&control});
    struct Case {
        int page;
        const char* id;
        const char* text;
        const char* message;
    };
    // "north" is no number at all, while "1e400" is well formed but beyond the largest double,
    // about 1.8e308. The two failures must be told apart in the message.
    const Case cases[] = {
        {0, "528", "north", "Type mismatch"},
        {1, "544", "1e400", "Overflow"},
    };
    for (const Case& c : cases) {
        // Emptying the list for each case makes the count of one below hold for that case alone.
        errors.clear();
        QLineEdit* edit = Item<QLineEdit>(*sheet, c.page, c.id);
        const QString before = edit->text();
        Type(*edit, c.text);
        Leave(*edit);
        ASSERT_EQ(errors.size(), 1u) << c.id;
        // Only a part of the message is compared, so it may carry more text around the reason.
        EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
        EXPECT_EQ(edit->text(), before);
    }
    EXPECT_EQ(Edited().GetViewLatitude(), Live().GetViewLatitude());
    // Refused input must not count as an edit either, or the sheet would offer to apply something
    // that never changed.
    EXPECT_FALSE(control.IsEditCopyModified());
}

TEST_F(PropertySheetTest, TheLightListChoosesTheLightThatTheLightControlsEdit) {
    const auto sheet = Open({&control});
    auto* list = Item<QListWidget>(*sheet, 1, "533");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(2)->text(), "Light 3");
    // Rows count from 0 and captions from 1, so row 2, "Light 3", is the light at index 2.
    list->setCurrentRow(2);
    QLineEdit* distance = Item<QLineEdit>(*sheet, 1, "546");
    Type(*distance, "7.5");
    Leave(*distance);
    // The value 7.5 is exact in binary, so the typed text and the stored number can be compared
    // with ==. The next two checks show that neither another light nor the live graph got the
    // distance.
    EXPECT_EQ(Edited().GetLights()->GetAt<CVornLight>(2)->GetDistance(), 7.5);
    EXPECT_NE(Edited().GetLights()->GetAt<CVornLight>(0)->GetDistance(), 7.5);
    EXPECT_NE(Live().GetLights()->GetAt<CVornLight>(2)->GetDistance(), 7.5);
}

TEST_F(PropertySheetTest, AViewAngleMakesTheViewUserDefinedOnThePage) {
    const auto sheet = Open({&control});
    // Another view is picked first, so that "527" being checked at the end can only come from the
    // typed angle.
    Item<QRadioButton>(*sheet, 0, "524")->click();
    QLineEdit* latitude = Item<QLineEdit>(*sheet, 0, "528");
    Type(*latitude, "40");
    Leave(*latitude);
    EXPECT_EQ(Edited().GetViewLatitude(), 40);
    EXPECT_TRUE(Item<QRadioButton>(*sheet, 0, "527")->isChecked());
}

TEST_F(PropertySheetTest, TheTrackModeEntriesCarryTheirModes) {
    const auto sheet = Open({&control});
    QComboBox* combo = Item<QComboBox>(*sheet, 2, "591");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Zoom Pan Rotate");
    EXPECT_EQ(combo->currentIndex(), 2);
    // Setting the current index from code does not emit activated(), the signal Qt sends when a
    // user picks an entry, so the test emits it itself.
    combo->activated(0);
    EXPECT_EQ(Edited().GetTrackMode(), 0);
}

// The pages edit a single edit copy, that of the first control. Apply then copies it to each
// control of the sheet, together with the caption and the font, so the second graph changes
// without ever having an edit copy.
TEST_F(PropertySheetTest, WithTwoGraphsApplyGivesBothTheFirstOnesSettings) {
    CGraph3DCtrl second;
    const auto sheet = Open({&control, &second});
    Item<QCheckBox>(*sheet, 2, "134")->click();
    Type(*Item<QLineEdit>(*sheet, 2, "543"), "Both");
    chosenFont = control.GetControlFont();
    chosenFont->size = 20;
    Item<QPushButton>(*sheet, 2, "1108")->click();
    sheet->Apply();
    for (CGraph3DCtrl* graph : {&control, &second}) {
        EXPECT_TRUE(graph->GetGraphFrame()->GetDither());
        EXPECT_EQ(graph->GetText(), "Both");
        EXPECT_EQ(graph->GetControlFont().size, 20);
        // The stock font must reach the axis labels of both graphs as well, not just the font
        // property of the controls.
        const CVornAxis3D& axis = *graph->GetGraphFrame()->GetAxes()->GetAt<CVornAxis3D>(0);
        EXPECT_EQ(axis.GetLabelFont()->GetDescription().size, 20);
    }
    EXPECT_EQ(second.GetEditCopy(), nullptr);
}

TEST_F(PropertySheetTest, AStyleExportedFromThePageIsImportedAsUnappliedChanges) {
    const QTemporaryDir directory;
    const std::string styleFile = directory.filePath("look.vornx").toStdString();
    // The value also serves as the starting value of each new control below, because a fresh graph
    // has the same default.
    const bool gridXZ = Live().GetGridXZ();
    {
        // The sheet that exports is cancelled, so the changed grid plane survives only in the
        // style file. What the second half finds can therefore not have come from the live graph.
        const auto sheet = Open({&control});
        Item<QCheckBox>(*sheet, 3, "589")->click();
        styleFiles = {styleFile};
        sheet->Pages().front()->findChild<QPushButton*>("10002")->click();
        sheet->reject();
    }
    EXPECT_EQ(Live().GetGridXZ(), gridXZ);
    // Each round imports into a new control and ends the sheet once by Cancel and once by OK. Up
    // to that point both rounds must look alike: the edit copy and the check box show !gridXZ
    // while the live graph still has gridXZ.
    for (const bool apply : {false, true}) {
        CGraph3DCtrl other;
        const auto sheet = Open({&other});
        styleFiles = {styleFile};
        sheet->Pages().front()->findChild<QPushButton*>("10001")->click();
        EXPECT_TRUE(errors.empty());
        // The dialog opens where the last style went.
        EXPECT_EQ(styleFolders.back(), directory.path());
        auto& edited = *dynamic_cast<CVornGraph3DFrame*>(other.GetEditCopy());
        EXPECT_EQ(edited.GetGridXZ(), !gridXZ);
        EXPECT_EQ(Item<QCheckBox>(*sheet, 3, "589")->isChecked(), !gridXZ);
        EXPECT_EQ(other.GetGraphFrame()->GetGridXZ(), gridXZ);
        EXPECT_TRUE(sheet->CanApply());
        if (apply)
            sheet->accept();
        else
            sheet->reject();
        // Cancel drops the imported style like any other edit, and only OK brings it to the live
        // graph.
        EXPECT_EQ(other.GetGraphFrame()->GetGridXZ(), apply ? !gridXZ : gridXZ);
    }
}

TEST_F(PropertySheetTest, AStyleThatCannotBeReadIsReportedAndTheDialogOpensAgain) {
    // One answer is queued for two questions: the missing file is reported, the page asks again,
    // and the empty queue then cancels. That gives one error and two recorded folders.
    styleFiles = {"/nonexistent/look.vornx"};
    const auto sheet = Open({&control});
    sheet->Pages().front()->findChild<QPushButton*>("10001")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "Unable to load control style - file not found.");
    // Asked again, in the default folder, and then cancelled.
    ASSERT_EQ(styleFolders.size(), 2u);
    EXPECT_EQ(styleFolders.back(), "");
    EXPECT_FALSE(control.IsEditCopyModified());
}

// A graph whose machine-wide setting saves an older stream version.
class GraphSavingAs : public CGraph3DCtrl {
public:
    // An empty version stands for a machine on which the setting is absent.
    explicit GraphSavingAs(std::optional<int32_t> version) : version_(version) {}

protected:
    // Overriding the read keeps the test independent of what the machine running it has stored.
    std::optional<int32_t> ReadSaveAsSetting() const override { return version_; }

private:
    std::optional<int32_t> version_;
};

TEST_F(PropertySheetTest, TheAboutPageTellsTheVersionAndAnOlderSaveAsVersion) {
    struct Case {
        std::optional<int32_t> setting;
        QString savesAs;
    };
    // The note appears for the two older versions only. A setting of kVersion20 gives the same
    // empty text as no setting, since there is nothing unusual to tell.
    const Case cases[] = {{kVersion10, "(Saves as 1.0)"},
                          {kVersion11, "(Saves as 1.1)"},
                          {std::nullopt, ""},
                          {kVersion20, ""}};
    for (const Case& c : cases) {
        GraphSavingAs graph(c.setting);
        const auto sheet = Open({&graph});
        sheet->Tabs().setCurrentIndex(5);
        QWidget& about = *sheet->Pages()[5];
        EXPECT_EQ(about.findChild<QLabel*>("product")->text(), "VornGraph3D Control  (Ostrel)");
        EXPECT_EQ(about.findChild<QLabel*>("version")->text(), "Version: " VORN_VERSION_STRING);
        EXPECT_EQ(about.findChild<QLabel*>("savesAs")->text(), c.savesAs);
    }
}

// A text that marks a mnemonic: an "&" before a letter ("&&" is a printed ampersand).
bool HasMnemonic(const QString& text) {
    // The bound stops one short of the end because text[i + 1] is read, so a trailing "&" marks
    // nothing and an empty text is never indexed.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return true;
        // Skipping the second "&" of a pair keeps it from being read as the start of a mnemonic.
        // In "A&&B" the pair at 1 and 2 is passed over and the result is false; in "&&&C" the scan
        // goes on at 2, finds "&" before "C" and returns true.
        ++i;
    }
    return false;
}

// Qt shows a mnemonic as an underlined letter in buttons, group boxes and tabs, and in a label
// that has a buddy to give the focus to; anywhere else the "&" would be printed.
TEST_F(PropertySheetTest, EveryMnemonicOfThePagesIsShownAsOne) {
    const auto sheet = Open({&control});
    int labels = 0;
    // findChildren() descends through the whole tree and includes hidden widgets, so the tabs need
    // not be opened one by one.
    for (const QLabel* label : sheet->findChildren<QLabel*>()) {
        if (!HasMnemonic(label->text()))
            continue;
        ++labels;
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        // The expectation above lets the test go on after a failure, so a label without a buddy
        // must be kept from the dereference below.
        if (label->buddy()) {
            // A buddy that cannot take the focus would leave the underlined letter without effect.
            EXPECT_TRUE(label->buddy()->focusPolicy() & Qt::TabFocus)
                << label->text().toStdString();
        }
    }
    // Without a lower bound the loop would pass on a sheet in which it found no labels at all.
    EXPECT_GT(labels, 20) << "the labels of every page were reached";
    for (const QComboBox* combo : sheet->findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_FALSE(HasMnemonic(combo->itemText(i))) << combo->itemText(i).toStdString();
    // The labels before a row of widgets name the row's first widget.
    struct Case {
        int subPage;
        const char* text;
        const char* buddy;
    };
    for (const Case& c : {Case{0, "&Distance:", "530"}, Case{2, "Ca&ption:", "543"}}) {
        auto* graph = dynamic_cast<COlePropPageGraph3D*>(sheet->Pages().front());
        const QList<QLabel*> found = graph->SubPages()[c.subPage]->findChildren<QLabel*>();
        // The search compares the raw text, "&" included, so moving the mnemonic to another letter
        // makes the label count as not found.
        const auto label = std::ranges::find(found, QString(c.text), &QLabel::text);
        ASSERT_NE(label, found.end()) << c.text;
        ASSERT_NE((*label)->buddy(), nullptr) << c.text;
        EXPECT_EQ((*label)->buddy()->objectName(), c.buddy);
    }
}

// The widgets shown in `widget` that reach past the edge of the widget holding them, by name.
std::vector<std::string> WidgetsPastTheirEdge(const QWidget& widget) {
    std::vector<std::string> found;
    for (const QWidget* child : widget.findChildren<QWidget*>()) {
        const QWidget* holder = child->parentWidget();
        // Windows are placed on the screen and not inside their parent, so their geometry cannot
        // be compared here. Widgets on tabs that are not in front are invisible and skipped, so a
        // caller has to open each tab in turn to have it measured.
        if (child->isWindow() || !child->isVisible() || !holder)
            continue;
        // A child's geometry is given in the coordinates of its parent, where rect() starts at 0,
        // 0. In a holder 100 wide, a child at x 90 with a width of 20 reaches 110 and is reported.
        if (!holder->rect().contains(child->geometry()))
            found.push_back(std::string(child->metaObject()->className()) + " " +
                            child->objectName().toStdString() + " in " +
                            holder->metaObject()->className());
    }
    return found;
}

TEST_F(PropertySheetTest, EveryWidgetOfEveryPageFitsTheSheetAtItsOwnSize) {
    const auto sheet = Open({&control});
    for (int page = 0; page < sheet->Tabs().count(); ++page) {
        sheet->Tabs().setCurrentIndex(page);
        auto* tabbed = dynamic_cast<CVornOleSubTabPropPage*>(sheet->Pages()[page]);
        // A page without sub-tabs still needs one pass, so it counts as having one.
        const int subPages = tabbed ? tabbed->Tabs().count() : 1;
        for (int subPage = 0; subPage < subPages; ++subPage) {
            if (tabbed)
                tabbed->Tabs().setCurrentIndex(subPage);
            // Showing a tab queues layout work; measuring before it is done would judge stale
            // positions.
            QApplication::processEvents();
            const std::string where = sheet->Tabs().tabText(page).toStdString() + " / " +
                                      (tabbed ? tabbed->Tabs().tabText(subPage).toStdString() : "");
            // Comparing with an empty list, instead of testing for emptiness, makes a failure
            // print the names of the widgets that do not fit.
            EXPECT_EQ(WidgetsPastTheirEdge(*sheet), std::vector<std::string>{}) << where;
        }
    }
}

TEST_F(PropertySheetTest, ThePreviewStandsBesideTheSheetNotOverIt) {
    // A sheet over the window it belongs to is centred there when it shows.
    QWidget window;
    window.resize(640, 512);
    window.show();
    // Open() passes no parent, so the sheet is built directly here. Centring over the parent moves
    // the sheet as it shows, and the preview has to stand beside that final position.
    CVornPropertySheet sheet({&control}, &window, Services());
    sheet.show();
    QApplication::processEvents();
    ASSERT_NE(sheet.Preview(), nullptr);
    EXPECT_FALSE(sheet.frameGeometry().intersects(sheet.Preview()->frameGeometry()))
        << "sheet at x " << sheet.frameGeometry().x() << ", preview at x "
        << sheet.Preview()->frameGeometry().x();
    EXPECT_EQ(sheet.Preview()->frameGeometry().top(), sheet.frameGeometry().top());
}

// A refused value and a failed style file show the same box as the control's style verbs.
TEST(DialogPageServicesTest, AnErrorShowsInABoxTitledErrorWithTheStopIcon) {
    // The starting values differ from the expected ones, so the checks fail if no message box was
    // found.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    // The timer must be set before reportError(), which blocks in the box's own event loop. The
    // shot fires inside that loop, reads the box and accepts it; without the accept the call would
    // not return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    DialogPageServices().reportError(nullptr, "Value out of range.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "Value out of range.");
}

// The font dialog opens on the face the font has: accepting it at once gives the same font.
TEST(DialogPageServicesTest, TheFontDialogOpensOnTheFontsOwnFace) {
    struct Case {
        bool bold;
        bool italic;
    };
    // The new font differs from the plain one in at most one attribute per case, so a face that is
    // lost or mixed up shows in the flag that fails.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        FontDescription font;
        font.SetBold(c.bold);
        font.italic = c.italic;
        // Accepting at once, from inside the dialog's event loop, returns whatever the dialog had
        // selected when it opened.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        const std::optional<FontDescription> chosen =
            DialogPageServices().chooseFont(nullptr, font);
        // A cancelled dialog gives an empty answer, so this has to stop the test before the answer
        // is dereferenced.
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->name, font.name);
        EXPECT_EQ(chosen->size, font.size);
        EXPECT_EQ(chosen->bold, c.bold) << c.italic;
        EXPECT_EQ(chosen->italic, c.italic) << c.bold;
    }
}

TEST(PlacePreviewTest, ThePreviewGoesLeftWhenItFitsElseToTheWiderSide) {
    // The screen starts at 0, so the room on the left equals the page's x, and the room on the
    // right is 1000 minus the page's right end.
    const QRect screen(0, 0, 1000, 800);
    const QSize size(300, 200);
    struct Case {
        QRect page;
        QPoint expected;
    };
    // A page at 400 leaves 400 for the width of 300, so the preview goes to 400 - 300 = 100. At
    // 200 with a width of 300 there are 200 on the left and 500 on the right, so it starts at the
    // page's end, 500. At 260 with a width of 500 the sides are 260 and 240, so it goes left to
    // 260 - 300 = -40, partly off the screen. At 250 both sides have 250, and the tie goes right
    // to 750. The top is that of the page in each case.
    const Case cases[] = {
        {{400, 100, 300, 200}, {100, 100}}, // fits on the left
        {{200, 50, 300, 200}, {500, 50}},   // neither fits: the right side is wider
        {{450, 70, 500, 200}, {150, 70}},   // fits on the left although the right is narrow
        {{260, 10, 500, 200}, {-40, 10}},   // neither fits: the left side is wider
        {{250, 10, 500, 200}, {750, 10}},   // neither fits, equal sides: the right one
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePreview(c.page, size, screen), c.expected) << c.page.x();
}

} // namespace
} // namespace vorn
