// The style file dialog and the control's verbs: the dialog starts in the folder of the last
// style, opens again after a style that could not be read or written, and the widget's context
// menu offers the verbs.
#include "hosts/qt/StyleDialog.h"
#include "hosts/qt/ControlVerbs.h"
#include "hosts/qt/GraphWidget.h"

#include "control/StyleFile.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace vorn {
namespace {

// The dialog's answers in turn, and what it was asked.
class StyleDialogTest : public testing::Test {
protected:
    // Points XDG_CONFIG_HOME at an empty temporary folder, so a style folder remembered on the
    // developer's machine cannot reach a test and nothing a test stores outlives it. The old value
    // has to be read before qputenv overwrites it.
    void SetUp() override {
        previousConfig_ = qgetenv("XDG_CONFIG_HOME");
        // qgetenv gives an empty array both for an unset variable and for an empty one, so the
        // flag keeps the two apart for TearDown.
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        // Takes the place of the real file dialog: it notes the start folder it was given, then
        // hands out the next answer. Once the queue is empty it answers nullopt, as a cancelled
        // dialog does, so code that asks again after a failure still comes to an end.
        services.chooseFile = [this](QWidget*, bool, const QString& startFolder) {
            folders.push_back(startFolder.toStdString());
            std::optional<std::string> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        };
        // Collects the messages instead of showing a box, which would wait for a click.
        services.reportError = [this](QWidget*, const QString& message) {
            errors.push_back(message.toStdString());
        };
    }
    // Puts the environment of the process back, since later tests in the same program share it. A
    // variable that was unset is removed again, not left behind empty.
    void TearDown() override {
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", previousConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    std::string InFolder(const char* name) const { return folder.filePath(name).toStdString(); }

    QTemporaryDir config_;
    QByteArray previousConfig_;
    bool hadConfig_ = false;
    QTemporaryDir folder;
    StyleDialogServices services;
    // Used from the front; a nullopt entry stands for a cancelled dialog.
    std::deque<std::optional<std::string>> answers;
    // One entry for each time the dialog was opened, so its size also tells how often that
    // happened.
    std::vector<std::string> folders;
    std::vector<std::string> errors;
    CGraph3DCtrl control;
};

TEST_F(StyleDialogTest, AFailedImportShowsItsMessageAndTheDialogOpensAgain) {
    const std::string text = InFolder("notes.vornx");
    std::ofstream(text) << "not a style";
    // Two failures and a cancel: the first path was never written, the second holds text that is
    // no style. Each failure brings the dialog up again, which makes three openings in one call.
    answers = {InFolder("missing.vornx"), text, std::nullopt};
    EXPECT_FALSE(ShowStyleDialog(control, false, true, nullptr, services));
    EXPECT_EQ(errors,
              (std::vector<std::string>{"Unable to load control style - file not found.",
                                        "Unable to load control style - unrecognized file type."}));
    // The start folder is still empty on the second and third opening, so a failed choice is not
    // remembered even for the next try.
    EXPECT_EQ(folders, (std::vector<std::string>{"", "", ""}));
    // Cancelled: the folder setting was never written.
    EXPECT_EQ(StyleFolder(), "");
}

TEST_F(StyleDialogTest, ASuccessfulStyleRemembersItsFolderForTheNextDialog) {
    const std::string style = InFolder("look.vornx");
    // Flips the flag away from its initial value. A new control starts with the opposite value, so
    // finding the flipped one there later shows that it came from the file.
    control.GetGraphFrame()->SetGridXZ(!control.GetGraphFrame()->GetGridXZ());
    const bool gridXZ = control.GetGraphFrame()->GetGridXZ();
    // The first path lies in a folder that does not exist, so writing fails and reports one error;
    // the second answer then succeeds within the same call.
    answers = {"/nonexistent/folder/look.vornx", style};
    EXPECT_TRUE(ShowStyleDialog(control, true, true, nullptr, services));
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to save control style."});
    EXPECT_EQ(StyleFolder(), folder.path());

    // A second control, so the import cannot pass merely because the exporting control already
    // holds the value.
    CGraph3DCtrl other;
    answers = {std::nullopt};
    EXPECT_FALSE(ShowStyleDialog(other, false, true, nullptr, services));
    answers = {style};
    EXPECT_TRUE(ShowStyleDialog(other, false, true, nullptr, services));
    // The cancelled dialog in between has not cleared the folder: the last opening still starts
    // where the export went.
    EXPECT_EQ(folders.back(), folder.path().toStdString());
    // The verbs read into the live graph.
    EXPECT_EQ(other.GetGraphFrame()->GetGridXZ(), gridXZ);
    EXPECT_EQ(other.GetEditCopy(), nullptr);
    EXPECT_EQ(StyleFolder(), folder.path());
}

std::vector<QString> ActionTexts(const QMenu& menu) {
    std::vector<QString> texts;
    for (const QAction* action : menu.actions())
        texts.push_back(action->text());
    return texts;
}

// An empty handler leaves Properties out, while a callable one puts it first. The order matters
// below, where the entry is triggered by its position.
TEST(ControlVerbsTest, TheVerbsAreOfferedAndPropertiesOnlyWithASheet) {
    CGraph3DCtrl control;
    QMenu plain;
    AddControlVerbs(plain, control, nullptr, {});
    EXPECT_EQ(ActionTexts(plain),
              (std::vector<QString>{"Import Style...", "Export Style...", "&About..."}));
    int shown = 0;
    QMenu full;
    AddControlVerbs(full, control, nullptr, [&shown] { ++shown; });
    ASSERT_EQ(ActionTexts(full), (std::vector<QString>{"&Properties...", "Import Style...",
                                                       "Export Style...", "&About..."}));
    full.actions().front()->trigger();
    EXPECT_EQ(shown, 1);
}

TEST(ControlVerbsTest, TheWidgetsContextMenuOffersTheVerbs) {
    GraphWidget widget;
    int shown = 0;
    widget.setPropertiesHandler([&shown] { ++shown; });
    widget.resize(320, 240);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // The event carries the same point twice, in widget and in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            widget.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&widget, &event);
    // sendEvent has returned with the menu still open, so the menu does not block its caller. It
    // is found by object name among the widget's children.
    auto* menu = widget.findChild<QMenu*>("controlVerbs");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(ActionTexts(*menu).size(), 4u);
    menu->actions().front()->trigger();
    EXPECT_EQ(shown, 1);
    // The last verb is About. Its box is open as a child of the widget when trigger returns, so
    // the test can go on to read and close it.
    menu->actions().back()->trigger();
    auto* about = widget.findChild<QMessageBox*>("aboutBox");
    ASSERT_NE(about, nullptr);
    EXPECT_NE(about->text().indexOf("Version: "), -1);
    about->close();
    menu->close();
}

} // namespace
} // namespace vorn
