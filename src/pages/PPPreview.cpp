/*
 * Places the preview window beside a page and paints the control's edit copy into it through an
 * off-screen bitmap. Painting and mouse input both work in device pixels, so a point under the
 * mouse matches the point drawn there. Mouse messages go straight to the edit copy's frame.
 */
#include "pages/PPPreview.h"

#include "graph/VornGraph3DFrame.h"
#include "hosts/qt/QtInput.h"
#include "platform/fpu/FpuGuard.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageSurface.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace vorn {

QPoint PlacePreview(const QRect& page, QSize size, const QRect& screen) {
    const int spaceLeft = page.left() - screen.left();
    const int spaceRight = screen.right() - page.right();
    const bool left = spaceLeft > size.width() || spaceRight < spaceLeft;
    // QRect::right() is the last column inside the page, hence the 1 added. With a page from 300
    // to 899 on a screen from 0 to 1919 and a preview 350 wide, the left has 300 free and the
    // right 1020, so x is 900.
    const int x = left ? page.left() - size.width() : page.right() + 1;
    return {x, page.top()};
}

CPPPreview::CPPPreview(QWidget* parent) : QDialog(parent, Qt::Tool) {}

void CPPPreview::PlaceBeside(const QWidget& page) {
    // A window's frame belongs to it too.
    const QRect pageRect =
        page.isWindow() ? page.frameGeometry() : QRect(page.mapToGlobal(QPoint(0, 0)), page.size());
    const QScreen* screen = page.screen();
    const QRect available = screen ? screen->availableGeometry() : pageRect;
    move(PlacePreview(pageRect, frameGeometry().size(), available));
}

CDlgFrame::CDlgFrame(CGraph3DCtrl& control, QWidget* parent)
    : CPPPreview(parent), control_(control) {
    // Dialog units: a quarter of the average character width, an eighth of the line height.
    const QFontMetrics metrics(font());
    // Multiplying first keeps the fraction: an average width of 7 gives 178 * 7 / 4 = 311, while 7
    // / 4 first would give 178.
    resize(kWidthUnits * metrics.averageCharWidth() / 4, kHeightUnits * metrics.height() / 8);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDlgFrame::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const int width = static_cast<int>(std::lround(this->width() * ratio));
    const int height = static_cast<int>(std::lround(this->height() * ratio));
    platform::Bitmap image(width, height);
    // Whatever the edit copy leaves undrawn shows this colour.
    image.Fill(platform::ArgbFromOleColor(control_.TranslateColor(control_.AmbientBackColor())));
    {
        platform::ImageSurface surface(image);
        control_.OnDrawEditCopy(surface, {0, 0, width, height});
        surface.Flush();
    }
    // QImage uses the bitmap's memory without copying it, so the bitmap must outlive it, and the
    // surface is flushed before this point.
    QImage shown(image.Data(), image.Width(), image.Height(), image.Stride(),
                 QImage::Format_ARGB32_Premultiplied);
    shown.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), shown);
}

void CDlgFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        RouteMouse(platform::kMsgLeftButtonDown, *event);
}

void CDlgFrame::mouseMoveEvent(QMouseEvent* event) {
    // No button check is needed here: the button state travels with the message.
    RouteMouse(platform::kMsgMouseMove, *event);
}

void CDlgFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        RouteMouse(platform::kMsgLeftButtonUp, *event);
}

void CDlgFrame::RouteMouse(uint32_t message, const QMouseEvent& event) {
    auto* frame = dynamic_cast<CVornGraph3DFrame*>(control_.GetEditCopy());
    if (!frame)
        return;
    // The edit copy is laid out over the preview's device pixels (paintEvent).
    const qreal ratio = devicePixelRatioF();
    const platform::Point point{static_cast<int32_t>(std::lround(event.position().x() * ratio)),
                                static_cast<int32_t>(std::lround(event.position().y() * ratio))};
    const platform::CFpuEntryGuard guard;
    frame->OnMouseMessage(message, KeyStateFromQt(event.buttons(), event.modifiers()), point);
}

} // namespace vorn
