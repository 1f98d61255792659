#include "ViewerWindow.h"
#include "pages/PropertySheet.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace vorn {
namespace {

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
    for (const Case& c : {Case{"X&Z Plane", 1}, {"&YZ Plane", 2}, {"&XY Plane", 0}}) {
        QAction* action = FindAction(window, "&View", c.text);
        ASSERT_NE(action, nullptr) << c.text;
        action->trigger();
        EXPECT_EQ(window.graphWidget().graph().GetViewMode(), c.mode) << c.text;
        EXPECT_TRUE(action->isChecked()) << c.text;
    }
}

TEST(ViewerWindowTest, PropertiesOpensTheModalSheetOnTheGraph) {
    ViewerWindow window;
    QAction* action = FindAction(window, "&View", "&Properties...");
    ASSERT_NE(action, nullptr);
    QString firstPage;
    bool editing = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = dynamic_cast<CVornPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        firstPage = sheet->Tabs().tabText(0);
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
    const QString refused = directory.filePath("graph.jpg");
    EXPECT_EQ(window.saveImage(refused).toStdString(),
              "cannot write \"" + refused.toStdString() +
                  "\": the file name must end in .png, .pdf, .svg or .eps");
    EXPECT_FALSE(QFile::exists(refused));
}

} // namespace
} // namespace vorn
