#pragma once
// vorn3d::GraphWidget: the 3D graph control in a Qt window. The widget is the control's
// container: it draws the control into an image at the widget's size in device pixels and paints
// that image, repaints what the control invalidates, gives the control its ambient properties
// (run mode, the palette's background) and hands the control's events to Qt signals.
// Applications reach the graph through control() (the C++ objects) or automation() (the
// _DVornGraph3D interface by name).
#include "automation/Graph3DCtrl.h"
#include "core/Ref.h"
#include "platform/control/ControlSite.h"
#include "platform/gdi/Bitmap.h"

#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>

class QPrinter;

namespace vorn {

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
    CGraph3DCtrl& control() const { return *control_; }
    CVornGraph3DFrame& graph() const { return *control_->GetGraphFrame(); }
    // The control's automation object. A caller that keeps it beyond the widget's life takes a
    // reference (AddRef); the control then lives on without a container.
    platform::DispatchObject& automation() const { return *control_; }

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
    void InvalidateControl(const platform::Rect* rect) override;
    // Paints the pending updates before returning.
    void UpdateNow() override { repaint(); }
    bool AmbientUserMode() const override { return mode_ == Mode::Run; }
    uint32_t AmbientBackColor() const override;
    void OnPropertyChanged(int32_t dispatchId) override { emit propertyChanged(dispatchId); }
    void OnEvent(int32_t dispatchId, std::vector<platform::Variant>& arguments) override;
    void OnModified() override { emit modified(); }
    void SetCursor(platform::CursorShape shape) override;
    // A message box over the widget that does not block the caller (an automation call).
    void ShowAboutBox(const std::string& title, const std::string& text) override;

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
    void RenderImage();
    void RecountGraphEventConnections();

    // Input merging. A move or wheel turn that arrives while an earlier one's burst is still
    // open (the event loop has not turned since) waits as the pending one, the moves replaced
    // by the latest, the wheel turns summed; the burst's end hands the pending input to the
    // control. A slow redraw therefore never builds a backlog behind the mouse.
    void OpenBurst();
    void EndBurst();
    // Hands the pending move or wheel turn to the control now (before a button or a key).
    void FlushPendingInput();

    Mode mode_;
    Ref<CGraph3DCtrl> control_;
    platform::Bitmap image_{0, 0};
    bool imageStale_ = true;
    int antialias_ = 1;
    int graphEventConnections_ = 0;
    std::function<void()> propertiesHandler_;

    struct PendingMove {
        uint32_t keyState;
        platform::Point point;
    };
    struct PendingWheel {
        int32_t rotation;
        uint32_t keyState;
        platform::Point point;
    };
    bool burstOpen_ = false;
    std::optional<PendingMove> pendingMove_;
    std::optional<PendingWheel> pendingWheel_;
};

} // namespace vorn
