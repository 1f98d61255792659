/*
 * Drives the viewer's main window through its menus, its status bar and its image export, and
 * checks the results on the graph it holds. Menu actions are looked up by title and text and then
 * triggered, so a test takes the path a user's click takes. The tests that depend on drawing or
 * the mouse first show the window and wait until it is exposed. Where an action opens a modal
 * sheet, the closing step is queued beforehand, because the trigger returns only after the sheet
 * has gone.
 */
#include "ViewerWindow.h"
#include "FrameGate.h"
#include "pages/PropertySheet.h"
#include "plots/Plot3DSurface.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Both texts are compared with their "&" marks, so "View" would not find "&View". Gives null when
// the menu or the entry is absent.
QAction* FindAction(QWidget& window, const QString& menuTitle, const QString& text) {
    for (QAction* menu : window.findChild<QMenuBar*>()->actions())
        if (menu->text() == menuTitle)
            for (QAction* action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

TEST(ViewerWindowTest, ViewMenuSetsTheViewModeAndShowsTheCurrentOne) {
    ViewerWindow window;
    struct Case {
        const char* text;
        int32_t mode;
    };
    // The modes run 1, 2, 0, so every trigger has to change the mode left by the one before it.
    // The check mark is read right after the trigger, without opening the menu.
    for (const Case& c : {Case{"X&Z Plane", 1}, {"&YZ Plane", 2}, {"&XY Plane", 0}}) {
        QAction* action = FindAction(window, "&View", c.text);
        ASSERT_NE(action, nullptr) << c.text;
        action->trigger();
        EXPECT_EQ(window.graphWidget().graph().GetViewMode(), c.mode) << c.text;
        EXPECT_TRUE(action->isChecked()) << c.text;
    }
}

// The View menu opens while a frame draws, showing the view mode of the last frame, and
// checks the mode the next frame shows.
TEST(ViewerWindowTest, TheViewMenuOpensWhileAFrameDraws) {
    ViewerWindow window;
    window.resize(480, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GraphWidget& widget = window.graphWidget();
    // Lets the first frame finish before the gate is attached; otherwise that frame could be
    // counted as the one started by the mode change.
    widget.waitForFrame();
    FrameGate gate;
    gate.Attach(widget);
    widget.graph().SetViewMode(1);
    // From here on the frame has begun and is held at the gate, which is the state in which the
    // menu must open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Started() == 1; }));
    // Should the menu wait for the frame after all, the gate opens after a while and the
    // frame is found finished.
    std::thread opener = gate.OpenLater(std::chrono::seconds(3));
    QAction* viewMenu = nullptr;
    for (QAction* action : window.findChild<QMenuBar*>()->actions())
        if (action->text() == "&View")
            viewMenu = action;
    ASSERT_NE(viewMenu, nullptr);
    // popup returns at once, unlike exec, so the test can look at the menu and the frame side by
    // side.
    viewMenu->menu()->popup(window.mapToGlobal(QPoint(40, 20)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewMenu->menu()->isVisible());
    // Still drawing after the menu has appeared: this shows that the menu did not wait for the
    // frame.
    EXPECT_TRUE(widget.isRendering());
    gate.Open();
    // The thread has to be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the program.
    opener.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.isRendering(); }));
    // The menu has stayed open since before the frame finished, yet its check mark now follows
    // mode 1, the mode of the new frame.
    EXPECT_TRUE(FindAction(window, "&View", "X&Z Plane")->isChecked());
    viewMenu->menu()->close();
}

TEST(ViewerWindowTest, ResetViewBringsTheEyeBackFromInsideTheBox) {
    ViewerWindow window;
    CVornGraph3DFrame& graph = window.graphWidget().graph();
    // The values of a fresh window are the reference, so the test needs no fixed numbers for the
    // default view.
    const double latitude = graph.GetViewLatitude();
    const double longitude = graph.GetViewLongitude();
    const double distance = graph.GetViewDistance();
    QAction* reset = FindAction(window, "&View", "&Reset View");
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->shortcuts().contains(QKeySequence(Qt::Key_Home)));
    // The eye zoomed into the box, turned and panned, in a plane view; then reset twice.
    for (int round = 0; round < 2; ++round) {
        // Disturbs everything the reset has to restore. Mode 1 is a plane view, and the reset must
        // end in mode 3, "User Defined". The second round shows that a reset does not depend on
        // what an earlier one left behind.
        graph.SetViewMode(1);
        graph.SetViewDistance(0.01);
        graph.SetViewLatitude(-170);
        graph.SetViewLongitude(400);
        reset->trigger();
        EXPECT_EQ(graph.GetViewLatitude(), latitude) << round;
        EXPECT_EQ(graph.GetViewLongitude(), longitude) << round;
        EXPECT_EQ(graph.GetViewDistance(), distance) << round;
        EXPECT_TRUE(graph.GetViewAutoDistance()) << round;
        EXPECT_EQ(graph.GetViewMode(), 3) << round;
        EXPECT_TRUE(FindAction(window, "&View", "&User Defined")->isChecked()) << round;
    }
}

TEST(ViewerWindowTest, StatusBarShowsThePickedPlotNodeAndValuesInTrackModeOne) {
    ViewerWindow window;
    window.resize(480, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GraphWidget& widget = window.graphWidget();
    // The picked point appears in the status bar under this track mode, so it is set before the
    // first move.
    widget.graph().SetTrackMode(1);
    // Each move is handed on once the event loop has turned, after the moves queued with it.
    const auto settle = [] {
        // Several rounds, because handling one event may queue the next, and a single call need
        // not reach those.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    // The design-mode sample surface covers the middle of the plot area.
    QTest::mouseMove(&widget, widget.rect().center());
    settle();
    // Waits up to two seconds for a message and leaves the result unused; if none came, the checks
    // below fail and print the text they found.
    QTest::qWaitFor([&] { return !window.statusBar()->currentMessage().isEmpty(); }, 2000);
    const QString shown = window.statusBar()->currentMessage();
    EXPECT_TRUE(shown.startsWith("Plot 1 (Plot-1), node (")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("x = ") && shown.contains("z = ")) << shown.toStdString();
    // Over the plot area beside the box nothing is picked: the message goes.
    QTest::mouseMove(&widget, QPoint(3, widget.height() - 3));
    settle();
    // The layout rectangle gives the plot area. Three pixels in from its corner is inside the area
    // but beside the box, so the pointer is over the graph without touching a plot.
    const platform::Rect area = widget.graph().GetView().LayoutRect();
    QTest::mouseMove(&widget, QPoint(area.left + 3, area.top + 3));
    settle();
    // On an X server the moves arrive as pointer motion, possibly after one round of events.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.statusBar()->currentMessage().isEmpty(); }, 2000))
        << window.statusBar()->currentMessage().toStdString();
}

TEST(ViewerWindowTest, PickedPointTextNamesThePlotOrItsIndex) {
    ViewerWindow window;
    CVornGraph3DFrame& graph = window.graphWidget().graph();
    struct Case {
        const char* name;
        int index;
        const char* expected;
    };
    // An empty name drops the brackets. The index is printed as it is given, even 7, where the
    // renamed plot is the one at position 0. The value 1e6 comes out as 1e+06 and 0.5 without
    // trailing zeros.
    for (const Case& c :
         {Case{"Surface", 1, "Plot 1 (Surface), node (2, 3): x = 0.5, y = -1, z = 1e+06"},
          {"", 1, "Plot 1, node (2, 3): x = 0.5, y = -1, z = 1e+06"},
          {"", 7, "Plot 7, node (2, 3): x = 0.5, y = -1, z = 1e+06"}}) {
        graph.GetPlots()->GetAt<Plot3DSurface>(0)->SetName(c.name);
        EXPECT_EQ(PickedPointText(graph, c.index, 2, 3, {0.5, -1, 1e6}).toStdString(), c.expected)
            << c.index << c.name;
    }
}

TEST(ViewerWindowTest, PropertiesOpensTheModalSheetOnTheGraph) {
    ViewerWindow window;
    QAction* action = FindAction(window, "&View", "&Properties...");
    ASSERT_NE(action, nullptr);
    QString firstPage;
    bool editing = false;
    // Queued before the trigger, since the modal sheet runs its own event loop inside it. The
    // timer reads the sheet while it is open and then rejects it, without which the trigger would
    // not return.
    QTimer::singleShot(0, [&] {
        auto* sheet = dynamic_cast<CVornPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        firstPage = sheet->Tabs().tabText(0);
        // The edit copy exists only while the sheet is open: it is found here and must be gone
        // after the sheet was rejected.
        editing = window.graphWidget().control().GetEditCopy() != nullptr;
        sheet->reject();
    });
    action->trigger();
    EXPECT_EQ(firstPage, "Graph");
    EXPECT_TRUE(editing);
    EXPECT_EQ(window.graphWidget().control().GetEditCopy(), nullptr);
}

TEST(ViewerWindowTest, SaveImageWritesTheFormatOfTheNameAndTellsWhyNot) {
    ViewerWindow window;
    window.resize(400, 300);
    QTemporaryDir directory;
    struct Case {
        const char* name;
        const char* start;
    };
    // The first bytes show the format really written, not just the ending of the name. The hex
    // escape stops before "P", which is no hex digit. The ending in capitals checks that its case
    // does not matter.
    const Case cases[] = {{"graph.png", "\x89PNG"},
                          {"graph.pdf", "%PDF-"},
                          {"graph.svg", "<?xml"},
                          {"graph.EPS", "%!PS-Adobe-3.0 EPSF"}};
    for (const Case& c : cases) {
        const QString path = directory.filePath(c.name);
        EXPECT_EQ(window.saveImage(path).toStdString(), "") << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(file.readAll().startsWith(c.start)) << c.name;
    }
    // An unsupported ending is reported as text that names the file and the endings allowed, and
    // no empty file may be left behind.
    const QString refused = directory.filePath("graph.jpg");
    EXPECT_EQ(window.saveImage(refused).toStdString(),
              "cannot write \"" + refused.toStdString() +
                  "\": the file name must end in .png, .pdf, .svg or .eps");
    EXPECT_FALSE(QFile::exists(refused));
}

} // namespace
} // namespace vorn
