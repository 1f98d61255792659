// A drag in the preview turns the edit copy's view whatever the track mode, and the Graph page's
// 3D sub-page shows the angles as they change; the live graph keeps its view.
#include "pages/GraphPages.h"
#include "pages/PPPreview.h"
#include "pages/PropertySheet.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace vorn {
namespace {

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(PreviewDragTest, TheThreeDSubPageFollowsADragInThePreview) {
    for (const int32_t trackMode : {0, 20}) {
        CGraph3DCtrl control;
        control.GetGraphFrame()->SetTrackMode(trackMode);
        CVornPropertySheet sheet({&control}, nullptr, PageServices{});
        sheet.show();
        auto& graph = dynamic_cast<COlePropPageGraph3D&>(*sheet.Pages().front());
        graph.Tabs().setCurrentIndex(0);
        CDlgFrame* preview = sheet.Preview();
        ASSERT_NE(preview, nullptr);
        // The first paint lays the edit copy out over the preview.
        const QImage before = preview->grab().toImage();
        auto& edited = *dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
        const double latitude = edited.GetViewLatitude();
        const double longitude = edited.GetViewLongitude();
        auto* latitudeEdit = graph.SubPages()[0]->findChild<QLineEdit*>("528");
        auto* longitudeEdit = graph.SubPages()[0]->findChild<QLineEdit*>("529");
        ASSERT_NE(latitudeEdit, nullptr);

        const QPoint start = preview->rect().center();
        SendMouse(*preview, QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step) {
            SendMouse(*preview, QEvent::MouseMove, start + QPoint(10 * step, 6 * step),
                      Qt::LeftButton);
            QApplication::processEvents();
            // The page shows each new angle while the button is still down.
            EXPECT_EQ(latitudeEdit->text(), QString::number(edited.GetViewLatitude(), 'g', 15))
                << trackMode;
            EXPECT_EQ(longitudeEdit->text(), QString::number(edited.GetViewLongitude(), 'g', 15))
                << trackMode;
        }
        SendMouse(*preview, QEvent::MouseButtonRelease, start + QPoint(40, 24), Qt::NoButton);
        QApplication::processEvents();
        EXPECT_NE(preview->grab().toImage(), before) << trackMode;
        EXPECT_NE(edited.GetViewLatitude(), latitude) << trackMode;
        EXPECT_NE(edited.GetViewLongitude(), longitude) << trackMode;
        EXPECT_TRUE(graph.SubPages()[0]->findChild<QRadioButton*>("527")->isChecked());
        EXPECT_EQ(control.GetGraphFrame()->GetViewLatitude(), latitude);
        EXPECT_TRUE(sheet.CanApply());
        sheet.Apply();
        EXPECT_EQ(control.GetGraphFrame()->GetViewLatitude(), edited.GetViewLatitude());
    }
}

} // namespace
} // namespace vorn
