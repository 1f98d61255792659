// The viewer's File menu on data files and saved graphs: Open Data... with its dialog, Open
// Graph... and Save Graph As..., each showing failures in a message box; Open Data... opens
// again after a failure with what was typed.
#include "OpenDataDialog.h"
#include "ViewerWindow.h"
#include "automation/Graph3DCtrl.h"
#include "commands/ScriptPath.h"
#include "commands/SettingsCommand.h"
#include "graph/VornGraph3DFrame.h"
#include "plots/Plot3DSurface.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sstream>

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Compares the texts with their "&" marks, so callers must spell the mnemonic as the menu does.
// Returns null when nothing matches, which callers check before they trigger the action.
QAction* FindFileAction(QWidget& window, const QString& text) {
    for (QAction* menu : window.findChild<QMenuBar*>()->actions())
        if (menu->text() == "&File")
            for (QAction* action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

class ViewerWindowDataTest : public ::testing::Test {
protected:
    // Returns the full path, for use as a file argument and within expected messages. The
    // temporary stream flushes at the end of its statement, and the file closes on return.
    std::string Write(const QString& name, const QString& text) {
        QFile file(directory_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QTextStream(&file) << text;
        return directory_.filePath(name).toStdString();
    }
    // Sets the caption through the same settings command that takes "PATH=VALUE" texts; 0 means
    // that it was applied. A failed ASSERT leaves only this helper, and the calling test runs on.
    void SetCaption(const std::string& caption) {
        std::ostringstream errors;
        ASSERT_EQ(ApplySettings(window_.graphWidget().control(), {"Caption=" + caption}, errors),
                  0);
    }
    std::string Caption() {
        return ScriptPath::Parse("Caption").Get(window_.graphWidget().control()).GetString();
    }
    // Looks the plot up anew on each call, so a check made after a file was opened reads the plot
    // that the graph holds at that moment.
    const Plot3DSurface& FirstPlot() const {
        return *window_.graphWidget().control().GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(
            0);
    }

    QTemporaryDir directory_;
    ViewerWindow window_;
};

TEST_F(ViewerWindowDataTest, OpenDataPlotsEachMethodAndSaysWhyNot) {
    // The files fit each other: z has 3 rows of 4 values, x has 3 values and y has 4. Between them
    // they use commas, spaces, tabs and line ends as separators.
    const std::string z = Write("z.csv", "0,1,2,3\n10,11,12,13\n20,21,22,23\n");
    const std::string x = Write("x.txt", "1\n2\n3\n");
    const std::string y = Write("y.txt", "1 2 3 4\n");
    const std::string table = Write("c.tsv", "x\ty\tz\n0\t1\t2\n3\t4\t5\n");
    const std::string rows = Write("rows.csv", "1,2,3\n4,5\n");
    struct Case {
        DataStep step;
        int32_t plotType; // 0: refused with `error`
        std::string error;
    };
    // Each step names the method, its files and an optional W file. The curve is given once as a
    // single table of three columns and once as three files. Passing the 3 by 4 grid as X and Y of
    // Plot3DSurface is refused for its dimensions, and an empty path is refused before it counts
    // as a file.
    const Case cases[] = {
        {{"Plot3DSimpleSurface", {z}, {}}, 4, ""},
        {{"Plot3DSurface", {x, y, z}, {}}, 3, ""},
        {{"Plot3DParametricSurface", {z, z, z}, z}, 5, ""},
        {{"Plot3DCurve", {table}, {}}, 2, ""},
        {{"Plot3DCurve", {x, x, x}, {}}, 2, ""},
        {{"Plot3DSimpleSurface", {rows}, {}}, 0, "error: " + rows + ":2: 2 fields, expected 3"},
        {{"Plot3DSurface", {z, z, z}, {}}, 0, "error 0x800A0005: Array dimension mismatch."},
        {{"Plot3DSurface", {x, "", z}, {}}, 0, "Choose a data file for every field."},
    };
    for (const Case& c : cases) {
        // A refused step must leave the plot as it was. The accepted cases run first and end with
        // type 2, so the three refused ones each have to find 2 again.
        const int32_t typeBefore = FirstPlot().GetPlotType();
        EXPECT_EQ(window_.openData(c.step).toStdString(), c.error) << c.step.method;
        EXPECT_EQ(FirstPlot().GetPlotType(), c.plotType ? c.plotType : typeBefore) << c.step.method;
    }
}

TEST_F(ViewerWindowDataTest, TheDialogAsksForTheFilesOfTheChosenMethod) {
    OpenDataDialog dialog;
    struct Case {
        int index;
        const char* method;
        size_t files;
    };
    const Case cases[] = {{0, "Plot3DSimpleSurface", 1},
                          {1, "Plot3DSurface", 3},
                          {2, "Plot3DParametricSurface", 3},
                          {3, "Plot3DCurve", 1},
                          {4, "Plot3DCurve", 3}};
    // Fills all three fields up front. A method that takes one file must then return only the
    // first, though the hidden fields still hold text.
    for (int k = 0; k < 3; ++k)
        dialog.fileField(k).setText(QString("f%1.csv").arg(k));
    for (const Case& c : cases) {
        // Entries 3 and 4 name the same method and differ only in the number of files, one table
        // or three separate ones.
        dialog.methodBox().setCurrentIndex(c.index);
        const DataStep step = dialog.step();
        EXPECT_EQ(step.method, c.method);
        ASSERT_EQ(step.files.size(), c.files) << c.index;
        EXPECT_EQ(step.files.front(), "f0.csv");
        EXPECT_TRUE(step.w.empty());
        // The dialog is never shown here, so isVisible would be false for every field; isVisibleTo
        // tells whether the field would appear along with the dialog.
        EXPECT_EQ(dialog.fileField(1).isVisibleTo(&dialog), c.files == 3) << c.index;
    }
    // Entry 4 is still chosen from the loop. The blanks around the name are cut off, as " w.npy "
    // comes back as "w.npy".
    dialog.fileField(3).setText(" w.npy ");
    EXPECT_EQ(dialog.step().w, "w.npy");
}

TEST_F(ViewerWindowDataTest, OpenDataFromTheMenuPlotsOrShowsTheErrorAndOpensAgainWithThePath) {
    const std::string z = Write("z.csv", "1,2\n3,4\n");
    const std::string word = Write("word.csv", "1,2\n3,four\n");
    QAction* action = FindFileAction(window_, "Open &Data...");
    ASSERT_NE(action, nullptr);
    struct Run {
        std::string shownError;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The file field of the dialog that opened again after the failure (then cancelled).
        std::string reopenedWith;
    };
    // Drives the modal dialogs from inside. The trigger below does not return while a dialog is
    // open, so each step is queued with a zero timer before the action that opens the next window,
    // and runs in that window's event loop.
    const auto openThroughTheDialog = [&](const std::string& file) {
        Run run;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<OpenDataDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->fileField(0).setText(QString::fromStdString(file));
            // The message box of a failure opens once the dialog has closed.
            QTimer::singleShot(0, [&] {
                auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
                // No message box means that the file was plotted; the result then keeps its empty
                // texts and NoIcon.
                if (!box)
                    return;
                run.shownError = box->text().toStdString();
                run.icon = box->icon();
                // Has to be queued before the box is accepted, because closing the box brings the
                // dialog up again. Rejecting that second dialog ends the round of retries;
                // otherwise the trigger would wait for good.
                QTimer::singleShot(0, [&] {
                    auto* again = dynamic_cast<OpenDataDialog*>(QApplication::activeModalWidget());
                    ASSERT_NE(again, nullptr);
                    run.reopenedWith = again->fileField(0).text().toStdString();
                    again->reject();
                });
                box->accept();
            });
            dialog->accept();
        });
        // Blocks until the last dialog has closed, by which time the timers have filled in the
        // result of a failed run.
        action->trigger();
        return run;
    };
    const Run plotted = openThroughTheDialog(z);
    EXPECT_EQ(plotted.shownError, "");
    EXPECT_EQ(FirstPlot().GetPlotType(), 4);
    // The node at index 1 in both directions is the last value of "1,2" over "3,4", hence 4. The
    // same node is read again after the failure.
    EXPECT_EQ(FirstPlot().GetData()->GetPoint(1, 1, 0).z, 4.0);
    const Run refused = openThroughTheDialog(word);
    EXPECT_EQ(refused.shownError, "error: " + word + ":2:2: not a number: \"four\"");
    EXPECT_EQ(refused.icon, QMessageBox::Critical);
    EXPECT_EQ(refused.reopenedWith, word) << "the dialog opens again with the path typed";
    EXPECT_EQ(FirstPlot().GetData()->GetPoint(1, 1, 0).z, 4.0) << "the plot keeps its data";
}

TEST_F(ViewerWindowDataTest, SaveGraphAsAndOpenGraphBringTheGraphBack) {
    ASSERT_EQ(window_.openData({"Plot3DSimpleSurface", {Write("z.txt", "1 2\n3 5\n")}, {}}), "");
    // Runs the same round trip for both file formats. The caption is changed between saving and
    // opening, so "Saved" can only come back out of the file.
    for (const char* name : {"g.vorn", "g.json"}) {
        const QString path = directory_.filePath(name);
        SetCaption("Saved");
        EXPECT_EQ(window_.saveGraph(path).toStdString(), "") << name;
        SetCaption("Changed");
        ASSERT_EQ(window_.openGraph(path).toStdString(), "") << name;
        EXPECT_EQ(Caption(), "Saved") << name;
        EXPECT_EQ(FirstPlot().GetData()->GetPoint(1, 1, 0).z, 5.0) << name;
    }
    // A failed open must leave the graph alone: the caption is still the one from the last round
    // of the loop. The save after it fails because the folder "none" does not exist.
    const std::string broken = Write("broken.vorn", "not a graph");
    EXPECT_NE(window_.openGraph(QString::fromStdString(broken)).toStdString(), "");
    EXPECT_EQ(Caption(), "Saved");
    EXPECT_NE(window_.saveGraph(directory_.filePath("none/g.vorn")).toStdString(), "");
}

} // namespace
} // namespace vorn
