#pragma once
// vorn3d::GraphWidget: the 3D graph control in a Qt window. The widget is the control's
// container: it draws the control into an image at the widget's size in device pixels and paints
// that image, repaints what the control invalidates, gives the control its ambient properties
// (run mode, the palette's background) and hands the control's events to Qt signals.
// Applications reach the graph through control() (the C++ objects) or automation() (the
// _DVornGraph3D interface by name).
//
// Frames are drawn on a render thread of the widget's own, so that the window keeps answering
// while a large graph draws; the window shows the last finished frame (scaled if the size has
// changed since) until the next one is ready, and a busy cursor while a frame takes long. The
// control is not thread-safe: while a frame draws, the render thread alone touches it. Input
// that arrives meanwhile waits, merged, and goes to the control when the frame is done; and
// control(), graph() and automation() first wait for the frame in flight. So the GUI thread
// may use what they return until it next turns the event loop, when a new frame may start:
// call them again afterwards instead of keeping the reference. Inside a nested event loop (a
// modal dialog) every frame is waited for, so a dialog may keep the control while it is open.
//
// With the graph's Acceleration on, on an X11 window system, the render thread draws the 3D
// scene straight into a native child window over the 3D area (an EGL window surface, shown by
// a buffer swap) instead of reading an off-screen image back; the image around it is painted
// as before; it shows the exact pixels (antialias applies to the image only). Without window
// OpenGL the scene stays in the image.
#include "automation/Graph3DCtrl.h"
#include "core/Ref.h"
#include "platform/control/ControlSite.h"
#include "platform/gdi/Bitmap.h"

#include <QCursor>
#include <QImage>
#include <QTimer>
#include <QVariantList>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QPrinter;

namespace vorn {

class RenderThread;
class SceneWindow;

namespace platform {
class X11Connection;
}

class GraphWidget : public QWidget, private platform::ControlSite {
    Q_OBJECT
    // Samples per pixel of the 3D scene on screen: 1 (off, the default) draws the exact pixels;
    // 2, 4 or 8 smooth its edges at the cost of drawing time.
    Q_PROPERTY(int antialias READ antialias WRITE setAntialias)

public:
    // In Design mode the widget is a form designer's container: plots without data show their
    // sample surfaces. The mode is fixed for the widget's life.
    enum class Mode { Run, Design };

    explicit GraphWidget(QWidget* parent = nullptr, Mode mode = Mode::Run);
    ~GraphWidget() override;

    Mode mode() const { return mode_; }
    // These three wait for the frame in flight (see above); call them on the GUI thread.
    CGraph3DCtrl& control() const;
    CVornGraph3DFrame& graph() const { return *control().GetGraphFrame(); }
    // The control's automation object. A caller that keeps it beyond the widget's life takes a
    // reference (AddRef); the control then lives on without a container.
    platform::DispatchObject& automation() const { return control(); }

    // Blocks until the widget's image shows the graph as it is now: waits for the frame in
    // flight and draws the one asked for since, if any (a screenshot, a test).
    void waitForFrame();
    // The graph as the window shows it, once the frames asked for so far are drawn: with the
    // scene window's pixels, which QWidget::grab() cannot see (a screenshot).
    QImage grabGraph();
    // True while the render thread draws a frame.
    bool isRendering() const { return frameInFlight_; }
    // How many frames the render thread has finished.
    int frameCount() const { return framesFinished_; }
    // Runs on the render thread at the start of each frame, before the control is drawn: a
    // seam through which tests make a frame slow or watch it start.
    void setFrameStartHook(std::function<void()> hook) { frameStartHook_ = std::move(hook); }

    QSize sizeHint() const override { return {640, 480}; }

    // Prints the graph on one page of the printer through the control's printing path, as
    // large as the page's printable area allows with the graph's aspect, centred. False when
    // the printer could not be started.
    bool print(QPrinter& printer);

    int antialias() const { return antialias_; }
    // False, changing nothing, for a count other than 1, 2, 4 or 8.
    bool setAntialias(int samples);

    // What the "Properties..." verb of the context menu runs (the property sheet is in a
    // library of its own); without one the menu offers the other verbs. The context menu is
    // Qt's: setContextMenuPolicy(Qt::NoContextMenu) turns it off.
    void setPropertiesHandler(std::function<void()> handler) {
        propertiesHandler_ = std::move(handler);
    }
    const std::function<void()>& propertiesHandler() const { return propertiesHandler_; }

signals:
    // An event of _DVornGraph3DEvents with its values (see ToQVariant); automation objects among
    // them are valid only while the signal is delivered, so connect directly.
    void graphEvent(int dispatchId, const QVariantList& values);
    // A property that the control binds changed (kDispidUnknown: possibly all of them).
    void propertyChanged(int dispatchId);
    // The control's state differs from what its container last saved.
    void modified();
    // A frame has been drawn and is being shown. Until the event loop turns again no frame
    // draws, so a handler reaches the control without waiting.
    void frameFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Offers the control's verbs.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The control fires its events while something is connected to graphEvent. Qt may call these
    // with its connection lock held, so they count the connections themselves instead of asking
    // isSignalConnected, which would take that lock again.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // The site's calls come from the GUI thread, or from the render thread while it draws: those
    // that reach Qt are then posted to the GUI thread.
    void InvalidateControl(const platform::Rect* rect) override;
    // Starts the frame of the pending updates at once, without waiting for it (the window never
    // freezes), and paints what is finished.
    void UpdateNow() override;
    bool AmbientUserMode() const override { return mode_ == Mode::Run; }
    uint32_t AmbientBackColor() const override;
    void OnPropertyChanged(int32_t dispatchId) override;
    void OnEvent(int32_t dispatchId, std::vector<platform::Variant>& arguments) override;
    void OnModified() override;
    void SetCursor(platform::CursorShape shape) override;
    // A message box over the widget that does not block the caller (an automation call).
    void ShowAboutBox(const std::string& title, const std::string& text) override;
    bool OnRenderThread() const;

    // The widget's size in device pixels, the size of the image the control is drawn into.
    platform::Size DeviceSize() const;
    // The control's size: the widget's own, so that text, line widths and the mouse's
    // arithmetic are the same at every device pixel ratio; its image has the device's pixels.
    platform::Size ControlSize() const;
    // A widget position in the control's client pixels.
    platform::Point ToControlPoint(QPointF position) const;
    // Hands a button press, release or double-click to the control.
    using ButtonEntry = void (platform::ControlBase::*)(platform::MouseButton, uint32_t,
                                                        platform::Point);
    void RouteButton(const QMouseEvent& event, ButtonEntry entry);
    // Hands a key to the control; false when the control leaves it to the container.
    bool RouteKey(QKeyEvent& event, bool down);
    // The control's client rectangle in widget coordinates.
    QRect ToWidgetRect(const platform::Rect& rect) const;
    // Gives the control its new size; the graph lays itself out for it.
    void ResizeControl();
    void RecountGraphEventConnections();
    // Tells the control whether anything listens to its events.
    void AdviseEvents();

    // Frames. A change asks for a frame and a paint starts it on the next turn of the event
    // loop; changes made while one draws ask for one more, so a newer request supersedes the
    // ones pending before it.
    void ScheduleFrame();
    void StartFrame();
    // Takes the finished frame's image; the control is the GUI thread's again.
    void CollectFrame();
    void WaitForFrameInFlight();
    void ShowBusyCursor();
    void ApplyCursor();
    // Repaints the widget; the scene window paints itself.
    void UpdateAroundScene();

    // The scene window follows the Acceleration setting and the view's 3D area; the control must
    // be idle.
    void SyncSceneWindow();
    void DropSceneWindow();
    bool WantsSceneWindow() const;
    QRect SceneRect() const;

    // Input merging. A move or wheel turn that arrives while an earlier one's burst is still
    // open (the event loop has not turned since) waits, the moves replaced by the latest, the
    // wheel turns summed; the burst's end hands the pending input to the control. A slow
    // redraw therefore never builds a backlog behind the mouse. While a frame draws, every
    // input waits in order, merged the same way, until the frame is done.
    struct MoveInput {
        uint32_t keyState;
        platform::Point point;
    };
    struct WheelInput {
        int32_t rotation;
        uint32_t keyState;
        platform::Point point;
    };
    struct ButtonInput {
        ButtonEntry entry;
        platform::MouseButton button;
        uint32_t keyState;
        platform::Point point;
    };
    struct KeyInput {
        uint32_t code;
        uint32_t keyState;
        bool down;
    };
    struct CharacterInput {
        uint32_t character;
        uint32_t keyState;
    };
    using PendingInput = std::variant<MoveInput, WheelInput, ButtonInput, KeyInput, CharacterInput>;
    void OpenBurst();
    void EndBurst();
    // Adds input to the waiting ones, merged into the last if both are moves or wheel turns.
    void Queue(const PendingInput& input);
    // Hands the waiting input to the control, unless a frame draws.
    void FlushPendingInput();
    // Hands one input to the control; the control's answer.
    bool Deliver(const PendingInput& input);

    Mode mode_;
    Ref<CGraph3DCtrl> control_;
    int antialias_ = 1;
    int graphEventConnections_ = 0;
    std::function<void()> propertiesHandler_;

    // The last finished frame and the one the render thread draws into.
    platform::Bitmap image_{0, 0};
    platform::Bitmap drawnImage_{0, 0};
    bool frameWanted_ = true;
    bool frameScheduled_ = false;
    bool frameInFlight_ = false;
    bool frameStarting_ = false;
    bool resizePending_ = false;
    int framesFinished_ = 0;
    // Read by the render thread while it draws; set on the GUI thread before a frame.
    uint32_t ambientBackColor_ = 0;
    std::function<void()> frameStartHook_;
    QTimer busyTimer_;
    bool busyCursorShown_ = false;
    std::optional<QCursor> controlCursor_;

    bool burstOpen_ = false;
    std::deque<PendingInput> pendingInput_;
    SceneWindow* sceneWindow_ = nullptr;
    // The render thread's own connection to the X server, which the window target draws through.
    std::unique_ptr<platform::X11Connection> x11_;
    bool frameInWindow_ = false;
    bool windowSceneShown_ = true;
    // Set once window OpenGL failed: the scene stays in the image from then on.
    bool windowGlFailed_ = false;

    // Last member: destroyed first, so the thread has finished before anything it uses goes.
    std::unique_ptr<RenderThread> renderThread_;
};

} // namespace vorn
