#include "hosts/qt/GraphWidget.h"

#include "control/ControlRendering.h"
#include "hosts/qt/ControlVerbs.h"
#include "hosts/qt/QtInput.h"
#include "hosts/qt/QtVariant.h"
#include "hosts/qt/RenderThread.h"
#include "hosts/qt/SceneWindow.h"
#include "platform/gdi/ImageSurface.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/X11Connection.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace vorn {

namespace {

// A frame that takes longer than this shows the busy cursor.
constexpr int kBusyCursorDelayMs = 300;

} // namespace

GraphWidget::GraphWidget(QWidget* parent, Mode mode)
    : QWidget(parent), mode_(mode), renderThread_(std::make_unique<RenderThread>()) {
    // The site must answer the control's questions (run mode) while the default tree is built.
    control_ = Ref<CGraph3DCtrl>::Adopt(new CGraph3DCtrl(this));
    // The control paints its whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held are reported in the track modes 0 and 1; a click gives the
    // graph the keyboard.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    busyTimer_.setSingleShot(true);
    busyTimer_.setInterval(kBusyCursorDelayMs);
    connect(&busyTimer_, &QTimer::timeout, this, &GraphWidget::ShowBusyCursor);
    ResizeControl();
}

GraphWidget::~GraphWidget() {
    // The frame in flight finishes and the thread ends before the control loses its site; the
    // window target goes before the window and the connection it draws through.
    renderThread_.reset();
    DropSceneWindow();
    // Whoever still holds the automation object keeps a control without a container.
    control_->SetSite(nullptr);
}

CGraph3DCtrl& GraphWidget::control() const {
    // The one gate through which the GUI thread reaches the control outside the widget's own
    // input handling: never while the render thread draws it.
    const_cast<GraphWidget*>(this)->WaitForFrameInFlight();
    return *control_;
}

bool GraphWidget::OnRenderThread() const {
    return QThread::currentThread() != thread();
}

uint32_t GraphWidget::AmbientBackColor() const {
    if (OnRenderThread())
        return ambientBackColor_;
    const QColor color = palette().color(backgroundRole());
    return platform::OleColorFromArgb(color.rgb());
}

void GraphWidget::InvalidateControl(const platform::Rect* rect) {
    // The frame being drawn already shows what the drawing itself changes.
    if (OnRenderThread())
        return;
    frameWanted_ = true;
    if (rect)
        update(ToWidgetRect(*rect));
    else
        update();
}

void GraphWidget::UpdateNow() {
    // A hidden widget has nothing to show; a frame in flight draws the change after it.
    if (OnRenderThread() || !isVisible())
        return;
    frameWanted_ = true;
    StartFrame();
    repaint();
}

void GraphWidget::OnPropertyChanged(int32_t dispatchId) {
    if (OnRenderThread())
        QMetaObject::invokeMethod(
            this, [this, dispatchId] { emit propertyChanged(dispatchId); }, Qt::QueuedConnection);
    else
        emit propertyChanged(dispatchId);
}

void GraphWidget::OnModified() {
    if (OnRenderThread())
        QMetaObject::invokeMethod(
            this, [this] { emit modified(); }, Qt::QueuedConnection);
    else
        emit modified();
}

void GraphWidget::OnEvent(int32_t dispatchId, std::vector<platform::Variant>& arguments) {
    if (!OnRenderThread()) {
        emit graphEvent(dispatchId, ToQVariantList(arguments));
        return;
    }
    // Posted with the values themselves: what the arguments refer to lives only during the call.
    std::vector<platform::Variant> values;
    for (const platform::Variant& argument : arguments)
        values.push_back(argument.IsByRef() ? argument.Dereferenced() : argument);
    QMetaObject::invokeMethod(
        this,
        [this, dispatchId, values = std::move(values)] {
            emit graphEvent(dispatchId, ToQVariantList(values));
        },
        Qt::QueuedConnection);
}

void GraphWidget::SetCursor(platform::CursorShape shape) {
    if (OnRenderThread()) {
        QMetaObject::invokeMethod(
            this, [this, shape] { SetCursor(shape); }, Qt::QueuedConnection);
        return;
    }
    if (shape == platform::CursorShape::kDefault)
        controlCursor_.reset();
    else
        controlCursor_ = CursorFromShape(shape);
    ApplyCursor();
}

void GraphWidget::ApplyCursor() {
    if (busyCursorShown_)
        setCursor(Qt::BusyCursor);
    else if (controlCursor_)
        setCursor(*controlCursor_);
    else
        unsetCursor();
}

void GraphWidget::ShowBusyCursor() {
    busyCursorShown_ = frameInFlight_;
    ApplyCursor();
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
    resizePending_ = false;
    const platform::Size size = ControlSize();
    control_->SetControlSize(size);
    frameWanted_ = true;
    CVornGuiObject* root = control_->GetRoot();
    if (!root)
        return;
    // The root keeps its left-top corner; its layout follows the new size at once.
    const InvalidationBatchScope batch(*control_);
    const platform::Rect bounds = root->GetBounds();
    root->SetBounds({bounds.left, bounds.top, bounds.left + size.cx, bounds.top + size.cy});
}

void GraphWidget::ScheduleFrame() {
    if (frameScheduled_)
        return;
    frameScheduled_ = true;
    QMetaObject::invokeMethod(this, &GraphWidget::StartFrame, Qt::QueuedConnection);
}

void GraphWidget::StartFrame() {
    frameScheduled_ = false;
    // Placing the scene window lets the window system's events through, whose handlers may ask
    // for a frame again.
    if (frameInFlight_ || frameStarting_ || !frameWanted_)
        return;
    const QScopedValueRollback starting(frameStarting_, true);
    if (resizePending_)
        ResizeControl();
    // Input that waited for the last frame belongs in this one.
    FlushPendingInput();
    frameWanted_ = false;
    SyncSceneWindow();
    ambientBackColor_ = AmbientBackColor();
    const platform::Size size = ControlSize();
    const int antialias = antialias_;
    const double ratio = devicePixelRatioF();
    frameInFlight_ = true;
    frameInWindow_ = sceneWindow_ != nullptr;
    // The GUI thread may have bound the view's context (picking, an image file): the render
    // thread binds it now, and lets it go again for the GUI thread when the frame is done.
    platform::ReleaseThreadGlContext();
    renderThread_->Start(
        [this, size, antialias, ratio, inWindow = frameInWindow_] {
            if (frameStartHook_)
                frameStartHook_();
            if (inWindow) {
                drawnImage_ =
                    RenderControlWithWindowScene(*control_, size, ratio, windowSceneShown_);
                // The swapped frame is on the screen before the widget paints around it.
                x11_->Sync();
            } else {
                drawnImage_ = RenderControlImage(*control_, size, antialias, ratio);
            }
            platform::ReleaseThreadGlContext();
        },
        [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // A notice of an earlier frame may arrive while the next one draws.
                    if (frameInFlight_ && !renderThread_->Busy())
                        CollectFrame();
                },
                Qt::QueuedConnection);
        });
    busyTimer_.start();
    // A nested event loop (a modal dialog) may be run by code that holds the control.
    if (QThread::currentThread()->loopLevel() > 1)
        WaitForFrameInFlight();
}

void GraphWidget::CollectFrame() {
    renderThread_->Wait();
    image_ = std::exchange(drawnImage_, platform::Bitmap(0, 0));
    frameInFlight_ = false;
    ++framesFinished_;
    busyTimer_.stop();
    if (busyCursorShown_) {
        busyCursorShown_ = false;
        ApplyCursor();
    }
    AdviseEvents();
    if (frameInWindow_ && !windowSceneShown_) {
        // No window OpenGL here: the scene goes back into the image.
        windowGlFailed_ = true;
        frameWanted_ = true;
    } else if (sceneWindow_ && sceneWindow_->geometry() != SceneRect()) {
        // The frame laid the 3D area out anew.
        frameWanted_ = true;
    }
    UpdateAroundScene();
    FlushPendingInput();
    emit frameFinished();
}

void GraphWidget::UpdateAroundScene() {
    if (sceneWindow_)
        update(QRegion(rect()).subtracted(sceneWindow_->geometry()));
    else
        update();
}

bool GraphWidget::WantsSceneWindow() const {
    return control_->GetGraphFrame()->GetAcceleration() && !windowGlFailed_ && isVisible() &&
           QGuiApplication::platformName() == "xcb";
}

QRect GraphWidget::SceneRect() const {
    const platform::Rect area = control_->GetGraphFrame()->GetView().LayoutRect();
    return {area.left, area.top, area.Width(), area.Height()};
}

void GraphWidget::SyncSceneWindow() {
    if (!WantsSceneWindow()) {
        DropSceneWindow();
        return;
    }
    if (!sceneWindow_) {
        x11_ = platform::X11Connection::Open();
        if (!x11_) {
            windowGlFailed_ = true;
            return;
        }
        sceneWindow_ = new SceneWindow(this);
        connect(sceneWindow_, &SceneWindow::exposed, this, [this] {
            frameWanted_ = true;
            ScheduleFrame();
        });
        sceneWindow_->setGeometry(SceneRect());
        sceneWindow_->show();
        control_->GetGraphFrame()->GetView().AttachNativeWindow(x11_->NativeDisplay(),
                                                                sceneWindow_->winId());
        // Qt's own connection creates and places the window: the render thread's connection
        // must find it there.
        QGuiApplication::sync();
        return;
    }
    if (sceneWindow_->geometry() != SceneRect()) {
        sceneWindow_->setGeometry(SceneRect());
        QGuiApplication::sync();
    }
}

void GraphWidget::DropSceneWindow() {
    if (!sceneWindow_)
        return;
    control_->GetGraphFrame()->GetView().DetachNativeWindow();
    delete std::exchange(sceneWindow_, nullptr);
    x11_.reset();
    update();
}

void GraphWidget::WaitForFrameInFlight() {
    if (frameInFlight_)
        CollectFrame();
}

void GraphWidget::waitForFrame() {
    WaitForFrameInFlight();
    if (image_.Width() != DeviceSize().cx || image_.Height() != DeviceSize().cy)
        frameWanted_ = true;
    if (!frameWanted_)
        return;
    StartFrame();
    WaitForFrameInFlight();
}

QImage GraphWidget::grabGraph() {
    waitForFrame();
    QImage image = grab().toImage();
    if (!sceneWindow_)
        return image;
    // Read from the screen: the window's frame lives in the window system only.
    const QPixmap scene = sceneWindow_->screen()->grabWindow(sceneWindow_->winId());
    QPainter painter(&image);
    painter.drawPixmap(sceneWindow_->geometry().topLeft(), scene);
    return image;
}

bool GraphWidget::setAntialias(int samples) {
    if (!IsAntialiasChoice(samples))
        return false;
    if (samples == antialias_)
        return true;
    antialias_ = samples;
    frameWanted_ = true;
    update();
    return true;
}

void GraphWidget::paintEvent(QPaintEvent* event) {
    const platform::Size size = DeviceSize();
    // A new device pixel ratio (another screen) changes the device size without a resize.
    if (image_.Width() != size.cx || image_.Height() != size.cy)
        frameWanted_ = true;
    if (frameWanted_)
        ScheduleFrame();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (image_.Width() == 0 || image_.Height() == 0) {
        painter.fillRect(rect(), palette().color(backgroundRole()));
        return;
    }
    QImage image(image_.Data(), image_.Width(), image_.Height(), image_.Stride(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    if (image_.Width() == size.cx && image_.Height() == size.cy) {
        painter.drawImage(QPoint(0, 0), image);
        return;
    }
    // The last frame, stretched to the new size until the frame of this size is ready.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), image);
}

bool GraphWidget::print(QPrinter& printer) {
    // The page is drawn at no more than 300 dpi, whatever the printer's resolution, and within
    // the renderer's largest target.
    constexpr double kMaxPrintDpi = 300;
    const platform::Size size = control().GetControlSize();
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
    // The control takes its new size before the next frame; meanwhile the last one stretches.
    frameWanted_ = true;
    if (frameInFlight_)
        resizePending_ = true;
    else
        ResizeControl();
}

void GraphWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The ambient background comes from the palette.
    if (event->type() == QEvent::PaletteChange)
        InvalidateControl(nullptr);
}

bool GraphWidget::Deliver(const PendingInput& input) {
    struct Visitor {
        CGraph3DCtrl& control;
        bool operator()(const MoveInput& move) const {
            control.OnMouseMove(move.keyState, move.point);
            return true;
        }
        bool operator()(const WheelInput& wheel) const {
            return control.OnMouseWheel(wheel.rotation, wheel.keyState, wheel.point);
        }
        bool operator()(const ButtonInput& button) const {
            (control.*button.entry)(button.button, button.keyState, button.point);
            return true;
        }
        bool operator()(const KeyInput& key) const {
            return key.down ? control.OnKeyDown(key.code, key.keyState)
                            : control.OnKeyUp(key.code, key.keyState);
        }
        bool operator()(const CharacterInput& character) const {
            return control.OnCharacter(character.character, character.keyState);
        }
    };
    return std::visit(Visitor{*control_}, input);
}

void GraphWidget::Queue(const PendingInput& input) {
    if (!pendingInput_.empty()) {
        PendingInput& last = pendingInput_.back();
        if (std::holds_alternative<MoveInput>(last) && std::holds_alternative<MoveInput>(input)) {
            last = input;
            return;
        }
        auto* lastWheel = std::get_if<WheelInput>(&last);
        const auto* wheel = std::get_if<WheelInput>(&input);
        // The control reads the sum as a 16-bit value: a sum that would leave that range
        // starts a turn of its own.
        if (lastWheel && wheel && std::abs(lastWheel->rotation + wheel->rotation) <= INT16_MAX) {
            *lastWheel = {lastWheel->rotation + wheel->rotation, wheel->keyState, wheel->point};
            return;
        }
    }
    pendingInput_.push_back(input);
}

void GraphWidget::FlushPendingInput() {
    while (!frameInFlight_ && !pendingInput_.empty()) {
        const PendingInput input = pendingInput_.front();
        pendingInput_.pop_front();
        Deliver(input);
    }
}

// Qt grabs the mouse for the widget while a button is held, which is all the capture the
// control's drags need.
void GraphWidget::RouteButton(const QMouseEvent& event, ButtonEntry entry) {
    const std::optional<platform::MouseButton> button = MouseButtonFromQt(event.button());
    if (!button)
        return;
    const ButtonInput input{entry, *button, KeyStateFromQt(event.buttons(), event.modifiers()),
                            ToControlPoint(event.position())};
    FlushPendingInput();
    if (frameInFlight_)
        Queue(input);
    else
        Deliver(input);
}

void GraphWidget::mousePressEvent(QMouseEvent* event) {
    RouteButton(*event, &platform::ControlBase::OnMouseDown);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    RouteButton(*event, &platform::ControlBase::OnMouseUp);
}

void GraphWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    RouteButton(*event, &platform::ControlBase::OnMouseDoubleClick);
}

void GraphWidget::OpenBurst() {
    burstOpen_ = true;
    // Queued behind every event already waiting, so those join the burst.
    QMetaObject::invokeMethod(this, &GraphWidget::EndBurst, Qt::QueuedConnection);
}

void GraphWidget::EndBurst() {
    burstOpen_ = false;
    // Input waiting for a frame goes on when the frame is done.
    if (pendingInput_.empty() || frameInFlight_)
        return;
    // What the pending input draws takes time in which more input queues: a new burst.
    OpenBurst();
    FlushPendingInput();
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
    const MoveInput move{KeyStateFromQt(event->buttons(), event->modifiers()),
                         ToControlPoint(event->position())};
    if (burstOpen_ || frameInFlight_) {
        Queue(move);
        return;
    }
    OpenBurst();
    Deliver(move);
}

void GraphWidget::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setObjectName("controlVerbs");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AddControlVerbs(*menu, *this, this, propertiesHandler_);
    menu->popup(event->globalPos());
}

void GraphWidget::wheelEvent(QWheelEvent* event) {
    // Both are in eighths of a degree, 120 a notch, positive away from the user.
    const QPoint angle = event->angleDelta();
    const WheelInput wheel{angle.y() != 0 ? angle.y() : angle.x(),
                           KeyStateFromQt(event->buttons(), event->modifiers()),
                           ToControlPoint(event->position())};
    // Turns with Shift held are the container's: they change nothing and are answered at once
    // (the control leaves them to the container).
    if (wheel.keyState & platform::kKeyStateShift) {
        FlushPendingInput();
        if (frameInFlight_) {
            Queue(wheel);
            event->ignore();
        } else {
            event->setAccepted(Deliver(wheel));
        }
        return;
    }
    if (burstOpen_ || frameInFlight_) {
        Queue(wheel);
        event->accept();
        return;
    }
    FlushPendingInput();
    OpenBurst();
    event->setAccepted(Deliver(wheel));
}

bool GraphWidget::RouteKey(QKeyEvent& event, bool down) {
    const std::optional<uint32_t> code = KeyCodeFromQt(event.key());
    const uint32_t keyState = KeyStateFromQt(QApplication::mouseButtons(), event.modifiers());
    const QString text = down ? event.text() : QString();
    FlushPendingInput();
    // While a frame draws, the keys the control knows wait for it and count as taken.
    bool taken = false;
    if (code) {
        const KeyInput key{*code, keyState, down};
        if (frameInFlight_) {
            Queue(key);
            taken = true;
        } else {
            taken = Deliver(key);
        }
    }
    // The character that the key types, as the platform's character message follows a key.
    if (!text.isEmpty()) {
        const CharacterInput character{text.front().unicode(), keyState};
        if (frameInFlight_) {
            Queue(character);
            taken = true;
        } else {
            taken = Deliver(character) || taken;
        }
    }
    return taken;
}

void GraphWidget::keyPressEvent(QKeyEvent* event) {
    if (!RouteKey(*event, true))
        QWidget::keyPressEvent(event);
}

void GraphWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!RouteKey(*event, false))
        QWidget::keyReleaseEvent(event);
}

void GraphWidget::ShowAboutBox(const std::string& title, const std::string& text) {
    if (OnRenderThread()) {
        QMetaObject::invokeMethod(
            this, [this, title, text] { ShowAboutBox(title, text); }, Qt::QueuedConnection);
        return;
    }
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
    AdviseEvents();
}

void GraphWidget::disconnectNotify(const QMetaMethod& signal) {
    const bool graphEvent = signal == QMetaMethod::fromSignal(&GraphWidget::graphEvent);
    // An invalid method stands for every signal of a receiver at once.
    if (signal.isValid() && !graphEvent)
        return;
    if (graphEvent) {
        graphEventConnections_ = std::max(graphEventConnections_ - 1, 0);
        AdviseEvents();
    }
    // One call may remove several connections: count them exactly once Qt has let go of its lock.
    QMetaObject::invokeMethod(
        this, [this] { RecountGraphEventConnections(); }, Qt::QueuedConnection);
}

void GraphWidget::RecountGraphEventConnections() {
    graphEventConnections_ = receivers(SIGNAL(graphEvent(int, QVariantList)));
    AdviseEvents();
}

void GraphWidget::AdviseEvents() {
    // A frame in flight reads the flag; the frame's end advises again.
    if (!frameInFlight_)
        control_->OnEventAdvise(graphEventConnections_ > 0);
}

} // namespace vorn
