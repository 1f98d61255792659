#include "hosts/qt/GraphWidget.h"

#include "control/ControlRendering.h"
#include "hosts/qt/ControlVerbs.h"
#include "hosts/qt/QtInput.h"
#include "hosts/qt/QtVariant.h"
#include "platform/gdi/ImageSurface.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace vorn {

GraphWidget::GraphWidget(QWidget* parent, Mode mode) : QWidget(parent), mode_(mode) {
    // The site must answer the control's questions (run mode) while the default tree is built.
    control_ = Ref<CGraph3DCtrl>::Adopt(new CGraph3DCtrl(this));
    // The control paints its whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held are reported in the track modes 0 and 1; a click gives the
    // graph the keyboard.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    ResizeControl();
}

GraphWidget::~GraphWidget() {
    // Whoever still holds the automation object keeps a control without a container.
    control_->SetSite(nullptr);
}

uint32_t GraphWidget::AmbientBackColor() const {
    const QColor color = palette().color(backgroundRole());
    return platform::OleColorFromArgb(color.rgb());
}

void GraphWidget::InvalidateControl(const platform::Rect* rect) {
    imageStale_ = true;
    if (rect)
        update(ToWidgetRect(*rect));
    else
        update();
}

void GraphWidget::OnEvent(int32_t dispatchId, std::vector<platform::Variant>& arguments) {
    emit graphEvent(dispatchId, ToQVariantList(arguments));
}

void GraphWidget::SetCursor(platform::CursorShape shape) {
    if (shape == platform::CursorShape::kDefault)
        unsetCursor();
    else
        setCursor(CursorFromShape(shape));
}

platform::Size GraphWidget::DeviceSize() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int32_t>(std::lround(width() * ratio)),
            static_cast<int32_t>(std::lround(height() * ratio))};
}

platform::Size GraphWidget::ControlSize() const {
    return {width(), height()};
}

QRect GraphWidget::ToWidgetRect(const platform::Rect& rect) const {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

platform::Point GraphWidget::ToControlPoint(QPointF position) const {
    return {static_cast<int32_t>(std::lround(position.x())),
            static_cast<int32_t>(std::lround(position.y()))};
}

void GraphWidget::ResizeControl() {
    const platform::Size size = ControlSize();
    control_->SetControlSize(size);
    imageStale_ = true;
    CVornGuiObject* root = control_->GetRoot();
    if (!root)
        return;
    // The root keeps its left-top corner; its layout follows the new size at once.
    const InvalidationBatchScope batch(*control_);
    const platform::Rect bounds = root->GetBounds();
    root->SetBounds({bounds.left, bounds.top, bounds.left + size.cx, bounds.top + size.cy});
}

void GraphWidget::RenderImage() {
    image_ = RenderControlImage(*control_, ControlSize(), antialias_, devicePixelRatioF());
    imageStale_ = false;
}

bool GraphWidget::setAntialias(int samples) {
    if (!IsAntialiasChoice(samples))
        return false;
    if (samples == antialias_)
        return true;
    antialias_ = samples;
    imageStale_ = true;
    update();
    return true;
}

void GraphWidget::paintEvent(QPaintEvent* event) {
    const platform::Size size = DeviceSize();
    // A new device pixel ratio (another screen) changes the device size without a resize.
    if (imageStale_ || image_.Width() != size.cx || image_.Height() != size.cy)
        RenderImage();
    QImage image(image_.Data(), image_.Width(), image_.Height(), image_.Stride(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), image);
}

bool GraphWidget::print(QPrinter& printer) {
    // The page is drawn at no more than 300 dpi, whatever the printer's resolution, and within
    // the renderer's largest target.
    constexpr double kMaxPrintDpi = 300;
    const platform::Size size = control_->GetControlSize();
    QPainter painter;
    if (size.cx <= 0 || size.cy <= 0 || !painter.begin(&printer))
        return false;
    const QRect area = painter.viewport();
    const double fit = std::min(static_cast<double>(area.width()) / size.cx,
                                static_cast<double>(area.height()) / size.cy);
    const double imageScale =
        std::min(fit * std::min(1.0, kMaxPrintDpi / printer.resolution()),
                 static_cast<double>(kMaxPrintedSide) / std::max(size.cx, size.cy));
    const platform::Bitmap page =
        PrintControlImage(*control_, size, platform::ImageSurface::kScreenDpi * imageScale);
    const QImage image(page.Data(), page.Width(), page.Height(), page.Stride(),
                       QImage::Format_ARGB32_Premultiplied);
    const QSizeF shown(size.cx * fit, size.cy * fit);
    const QRectF target(area.left() + (area.width() - shown.width()) / 2,
                        area.top() + (area.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    return painter.end();
}

void GraphWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeControl();
}

void GraphWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The ambient background comes from the palette.
    if (event->type() == QEvent::PaletteChange)
        InvalidateControl(nullptr);
}

// Qt grabs the mouse for the widget while a button is held, which is all the capture the
// control's drags need.
void GraphWidget::RouteButton(const QMouseEvent& event, ButtonEntry entry) {
    if (const std::optional<platform::MouseButton> button = MouseButtonFromQt(event.button()))
        ((*control_).*entry)(*button, KeyStateFromQt(event.buttons(), event.modifiers()),
                             ToControlPoint(event.position()));
}

void GraphWidget::mousePressEvent(QMouseEvent* event) {
    FlushPendingInput();
    RouteButton(*event, &platform::ControlBase::OnMouseDown);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    FlushPendingInput();
    RouteButton(*event, &platform::ControlBase::OnMouseUp);
}

void GraphWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    FlushPendingInput();
    RouteButton(*event, &platform::ControlBase::OnMouseDoubleClick);
}

void GraphWidget::OpenBurst() {
    burstOpen_ = true;
    // Queued behind every event already waiting, so those join the burst.
    QMetaObject::invokeMethod(this, &GraphWidget::EndBurst, Qt::QueuedConnection);
}

void GraphWidget::EndBurst() {
    burstOpen_ = false;
    if (!pendingMove_ && !pendingWheel_)
        return;
    // What the pending input draws takes time in which more input queues: a new burst.
    OpenBurst();
    FlushPendingInput();
}

void GraphWidget::FlushPendingInput() {
    if (const std::optional<PendingMove> move = std::exchange(pendingMove_, std::nullopt))
        control_->OnMouseMove(move->keyState, move->point);
    if (const std::optional<PendingWheel> wheel = std::exchange(pendingWheel_, std::nullopt))
        control_->OnMouseWheel(wheel->rotation, wheel->keyState, wheel->point);
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
    const PendingMove move{KeyStateFromQt(event->buttons(), event->modifiers()),
                           ToControlPoint(event->position())};
    // A wheel turn queued before this move goes first.
    if (pendingWheel_)
        FlushPendingInput();
    if (burstOpen_) {
        pendingMove_ = move;
        return;
    }
    OpenBurst();
    control_->OnMouseMove(move.keyState, move.point);
}

void GraphWidget::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setObjectName("controlVerbs");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AddControlVerbs(*menu, *control_, this, propertiesHandler_);
    menu->popup(event->globalPos());
}

void GraphWidget::wheelEvent(QWheelEvent* event) {
    // Both are in eighths of a degree, 120 a notch, positive away from the user.
    const QPoint angle = event->angleDelta();
    const int32_t rotation = angle.y() != 0 ? angle.y() : angle.x();
    const uint32_t keyState = KeyStateFromQt(event->buttons(), event->modifiers());
    const platform::Point point = ToControlPoint(event->position());
    if (pendingMove_)
        FlushPendingInput();
    // Turns with Shift held are the container's: they change nothing and are answered at once.
    if (keyState & platform::kKeyStateShift) {
        FlushPendingInput();
        event->setAccepted(control_->OnMouseWheel(rotation, keyState, point));
        return;
    }
    if (burstOpen_) {
        // The control reads the sum as a 16-bit value: a sum that would leave that range goes
        // to the control first.
        const int32_t sum = pendingWheel_ ? pendingWheel_->rotation + rotation : rotation;
        if (std::abs(sum) > INT16_MAX)
            FlushPendingInput();
        const int32_t merged = pendingWheel_ ? pendingWheel_->rotation + rotation : rotation;
        pendingWheel_ = PendingWheel{merged, keyState, point};
        event->accept();
        return;
    }
    OpenBurst();
    event->setAccepted(control_->OnMouseWheel(rotation, keyState, point));
}

bool GraphWidget::RouteKey(QKeyEvent& event, bool down) {
    const std::optional<uint32_t> code = KeyCodeFromQt(event.key());
    if (!code)
        return false;
    const uint32_t keyState = KeyStateFromQt(QApplication::mouseButtons(), event.modifiers());
    return down ? control_->OnKeyDown(*code, keyState) : control_->OnKeyUp(*code, keyState);
}

void GraphWidget::keyPressEvent(QKeyEvent* event) {
    FlushPendingInput();
    bool taken = RouteKey(*event, true);
    // The character that the key types, as the platform's character message follows a key.
    const QString text = event->text();
    if (!text.isEmpty())
        taken = control_->OnCharacter(
                    text.front().unicode(),
                    KeyStateFromQt(QApplication::mouseButtons(), event->modifiers())) ||
                taken;
    if (!taken)
        QWidget::keyPressEvent(event);
}

void GraphWidget::keyReleaseEvent(QKeyEvent* event) {
    FlushPendingInput();
    if (!RouteKey(*event, false))
        QWidget::keyReleaseEvent(event);
}

void GraphWidget::ShowAboutBox(const std::string& title, const std::string& text) {
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(title),
                                QString::fromStdString(text), QMessageBox::Ok, this);
    box->setObjectName("aboutBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void GraphWidget::connectNotify(const QMetaMethod& signal) {
    if (signal != QMetaMethod::fromSignal(&GraphWidget::graphEvent))
        return;
    ++graphEventConnections_;
    control_->OnEventAdvise(true);
}

void GraphWidget::disconnectNotify(const QMetaMethod& signal) {
    const bool graphEvent = signal == QMetaMethod::fromSignal(&GraphWidget::graphEvent);
    // An invalid method stands for every signal of a receiver at once.
    if (signal.isValid() && !graphEvent)
        return;
    if (graphEvent) {
        graphEventConnections_ = std::max(graphEventConnections_ - 1, 0);
        control_->OnEventAdvise(graphEventConnections_ > 0);
    }
    // One call may remove several connections: count them exactly once Qt has let go of its lock.
    QMetaObject::invokeMethod(
        this, [this] { RecountGraphEventConnections(); }, Qt::QueuedConnection);
}

void GraphWidget::RecountGraphEventConnections() {
    graphEventConnections_ = receivers(SIGNAL(graphEvent(int, QVariantList)));
    control_->OnEventAdvise(graphEventConnections_ > 0);
}

} // namespace vorn
