#include "hosts/qt/GraphWidget.h"

#include "platform/automation/DispatchObject.h"

#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace vorn {
namespace {

using platform::Variant;

// The plot area colour the tests give the graph, as OLE colour and as Qt sees it.
constexpr uint32_t kPlotAreaOleColor = 0x00A0C0E0;
const QColor kPlotAreaColor(0xE0, 0xC0, 0xA0);

bool Near(QColor a, QColor b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void Put(GraphWidget& widget, const char* name, Variant value) {
    platform::InvokeByName(widget.automation(), name, platform::kInvokePropertyPut, {value});
}

// What the widget shows once the frames asked for so far are drawn.
QImage Shown(GraphWidget& widget) {
    widget.waitForFrame();
    return widget.grab().toImage();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The last event of the graph's own among those the signal carried (the stock events of the
// input, dispatch ids below 0, come with them).
QList<QVariant> LastGraphEvent(const QSignalSpy& events) {
    for (qsizetype i = events.size() - 1; i >= 0; --i)
        if (events[i][0].toInt() > 0)
            return events[i];
    return {};
}

// A widget in design mode (the plot shows its sample surface), spectrum-coloured, lit, with a
// plot area colour of its own, shown at 480 x 360.
class GraphWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        Put(widget, "PlotAreaColor", Variant::UI4(kPlotAreaOleColor));
        Put(widget, "Lighting", Variant::Bool(true));
        widget.graph().GetPlots()->GetAt<Plot3DSurface>(0)->SetColorMapStyle(vornColorSpectrum);
        widget.resize(480, 360);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        // The first frame lays the view out; the mouse picks in what it shows.
        widget.waitForFrame();
    }

    // A pixel of the plot area outside the box: just inside the 3D area's corner (the layout
    // is in the widget's pixels, the image in the device's).
    QColor PlotAreaPixel(const QImage& image) const {
        const platform::Rect area = widget.graph().GetView().LayoutRect();
        const qreal ratio = widget.devicePixelRatioF();
        return image.pixelColor(qRound((area.left + 3) * ratio), qRound((area.top + 3) * ratio));
    }

    GraphWidget widget{nullptr, GraphWidget::Mode::Design};
};

// The hues of strongly coloured pixels, in steps of 60 degrees (0 red, 2 green, 4 blue).
std::set<int> SaturatedHueSextants(const QImage& image) {
    std::set<int> sextants;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.hsvSaturation() > 200 && color.value() > 150)
                sextants.insert(((color.hsvHue() + 30) / 60) % 6);
        }
    return sextants;
}

TEST_F(GraphWidgetTest, PaintsThePlotAreaAndTheSampleSurfaceInSpectrumColours) {
    const QImage image = Shown(widget);
    ASSERT_EQ(image.size(), widget.size() * widget.devicePixelRatioF());
    EXPECT_TRUE(Near(PlotAreaPixel(image), kPlotAreaColor))
        << PlotAreaPixel(image).name().toStdString();
    const std::set<int> hues = SaturatedHueSextants(image);
    for (int sextant : {0, 2, 4})
        EXPECT_TRUE(hues.contains(sextant)) << "no saturated pixels of hue " << sextant * 60;
}

int DistinctColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Off by default the widget shows the exact pixels; with samples it smooths the edges, through
// the Qt property as well, and refuses counts other than 1, 2, 4 and 8.
TEST_F(GraphWidgetTest, AntialiasIsOffByDefaultAndSmoothsTheEdgesWhenSet) {
    EXPECT_EQ(widget.antialias(), 1);
    EXPECT_EQ(widget.property("antialias").toInt(), 1);
    const QImage exact = Shown(widget);
    ASSERT_TRUE(widget.setProperty("antialias", 4));
    EXPECT_EQ(widget.antialias(), 4);
    const QImage smooth = Shown(widget);
    EXPECT_NE(smooth, exact);
    EXPECT_GT(DistinctColours(smooth), DistinctColours(exact));
    for (const int refused : {0, 3, 16})
        EXPECT_FALSE(widget.setAntialias(refused)) << refused;
    EXPECT_EQ(widget.antialias(), 4);
    ASSERT_TRUE(widget.setAntialias(1));
    EXPECT_EQ(Shown(widget), exact);
}

TEST_F(GraphWidgetTest, PropertyChangeThroughTheControlRepaintsTheWidget) {
    QApplication::processEvents();
    PaintCounter paints(widget);
    const QColor changed(0x20, 0x40, 0x60);
    Put(widget, "PlotAreaColor", Variant::UI4(0x00604020));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }));
    EXPECT_TRUE(Near(PlotAreaPixel(Shown(widget)), changed));
}

TEST_F(GraphWidgetTest, ResizeLaysTheGraphOutForTheNewSize) {
    const platform::Rect before = widget.graph().GetView().LayoutRect();
    widget.resize(800, 600);
    QApplication::processEvents();
    const platform::Rect after = widget.graph().GetView().LayoutRect();
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_GT(after.Height(), before.Height());
    // The control has the widget's size at every device pixel ratio.
    EXPECT_EQ(widget.control().GetControlSize().cx, 800);
    EXPECT_TRUE(Near(PlotAreaPixel(Shown(widget)), kPlotAreaColor));
}

TEST_F(GraphWidgetTest, EventsReachTheSignalWhileConnected) {
    // Rotate(latitude, longitude); the control fires only to a connected container.
    const std::vector<Variant> rotation = {Variant::I2(30), Variant::I2(45)};
    QSignalSpy spy(&widget, &GraphWidget::graphEvent);
    widget.control().FireGraphEvent(9, rotation);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 9);
    EXPECT_EQ(spy[0][1].toList(), (QVariantList{short(30), short(45)}));

    QObject::disconnect(&widget, &GraphWidget::graphEvent, nullptr, nullptr);
    EXPECT_FALSE(widget.control().CanFireEvents());
}

TEST_F(GraphWidgetTest, ReceiversThatGoAwayLeaveTheEventsOffWithoutADeadlock) {
    // Qt shares one connection lock among objects whose addresses fall into the same slot of a
    // small pool; a receiver sharing the widget's slot once hung the test in its destructor.
    std::vector<std::unique_ptr<QObject>> receivers;
    for (int i = 0; i < 500; ++i) {
        receivers.push_back(std::make_unique<QObject>());
        QObject::connect(&widget, &GraphWidget::graphEvent, receivers.back().get(), [] {});
    }
    EXPECT_TRUE(widget.control().CanFireEvents());
    receivers.clear();
    EXPECT_FALSE(widget.control().CanFireEvents());

    // Disconnecting every signal towards one receiver names no signal: the rest still listen.
    QObject first;
    QObject second;
    QObject::connect(&widget, &GraphWidget::graphEvent, &first, [] {});
    QObject::connect(&widget, &GraphWidget::graphEvent, &second, [] {});
    widget.disconnect(&first);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.control().CanFireEvents());
    widget.disconnect(&second);
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget.control().CanFireEvents());
}

TEST_F(GraphWidgetTest, ModifiedSignalFollowsAChange) {
    QSignalSpy spy(&widget, &GraphWidget::modified);
    Put(widget, "ViewLatitude", Variant::I4(10));
    EXPECT_GE(spy.count(), 1);
}

TEST_F(GraphWidgetTest, LeftDragRotatesTheViewAndFiresRotate) {
    CVornGraph3DFrame& graph = widget.graph();
    const double latitude = graph.GetViewLatitude();
    const double longitude = graph.GetViewLongitude();
    QSignalSpy events(&widget, &GraphWidget::graphEvent);
    const QPoint start = widget.rect().center();
    QTest::mousePress(&widget, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(&widget, start + QPoint(-10 * step, 10 * step));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, start + QPoint(-30, 30));
    // The control counts the widget's pixels, whatever the device pixel ratio: to the left
    // raises the longitude, down lowers the latitude.
    const double moved = 30;
    EXPECT_EQ(graph.GetViewLongitude(), longitude + moved);
    EXPECT_EQ(graph.GetViewLatitude(), latitude - moved);
    EXPECT_EQ(graph.GetViewMode(), 3);
    const QList<QVariant> rotate = LastGraphEvent(events);
    ASSERT_FALSE(rotate.isEmpty());
    EXPECT_EQ(rotate[0].toInt(), 9);
    EXPECT_EQ(rotate[1].toList(), (QVariantList{latitude - moved, longitude + moved}));
}

// A left-button drag from the widget's centre by `offset` in three steps, with `modifiers` held.
void Drag(QWidget& widget, Qt::KeyboardModifiers modifiers, QPoint offset) {
    const QPointF start = widget.rect().center();
    const auto send = [&](QEvent::Type type, QPointF position, Qt::MouseButtons buttons) {
        QMouseEvent event(type, position, widget.mapToGlobal(position), Qt::LeftButton, buttons,
                          modifiers);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 3; ++step)
        send(QEvent::MouseMove, start + QPointF(offset) * step / 3, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(offset), Qt::NoButton);
}

TEST_F(GraphWidgetTest, ModifierKeysChooseWhatADragDoes) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int event;
    };
    // Rotate 9, Pan 8, Zoom 7; Shift and Alt together rotate.
    const Case cases[] = {{Qt::NoModifier, 9},
                          {Qt::ShiftModifier, 8},
                          {Qt::AltModifier, 7},
                          {Qt::ShiftModifier | Qt::AltModifier, 9}};
    for (const Case& c : cases) {
        QSignalSpy events(&widget, &GraphWidget::graphEvent);
        Drag(widget, c.modifiers, {0, -24});
        const QList<QVariant> last = LastGraphEvent(events);
        ASSERT_FALSE(last.isEmpty()) << c.modifiers.toInt();
        EXPECT_EQ(last[0].toInt(), c.event) << c.modifiers.toInt();
    }
}

TEST_F(GraphWidgetTest, AltDragUpwardsMovesTheEyeAway) {
    const double distance = widget.graph().GetViewDistance();
    Drag(widget, Qt::AltModifier, {0, -24});
    // One unit for every 24 pixels of the widget.
    EXPECT_DOUBLE_EQ(widget.graph().GetViewDistance(), distance + 1);
    EXPECT_FALSE(widget.graph().GetViewAutoDistance());
}

TEST_F(GraphWidgetTest, WheelZoomsUnlessShiftIsHeld) {
    CVornGraph3DFrame& graph = widget.graph();
    const double distance = graph.GetViewDistance();
    const QPointF center = widget.rect().center();
    const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(center, widget.mapToGlobal(center), {}, {0, 120}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel(Qt::ShiftModifier));
    EXPECT_EQ(graph.GetViewDistance(), distance);
    EXPECT_TRUE(wheel(Qt::NoModifier));
    EXPECT_DOUBLE_EQ(graph.GetViewDistance(), distance + 0.06);
}

TEST_F(GraphWidgetTest, ArrowKeysGoToTheContainerInKeyboardModeZero) {
    const auto pressLeft = [&] {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(pressLeft());
    Put(widget, "KeyboardMode", Variant::I4(0));
    EXPECT_FALSE(pressLeft());
}

// The ids of the stock events among those the signal carried.
std::vector<int> StockEventIds(const QSignalSpy& events) {
    std::vector<int> ids;
    for (const QList<QVariant>& event : events)
        if (event[0].toInt() < 0)
            ids.push_back(event[0].toInt());
    return ids;
}

TEST_F(GraphWidgetTest, StockEventsOfTheMouseAndTheKeysReachTheSignal) {
    QSignalSpy events(&widget, &GraphWidget::graphEvent);
    const QPoint corner(5, 5);
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::ShiftModifier, corner);
    QTest::keyClick(&widget, Qt::Key_A);
    Put(widget, "KeyboardMode", Variant::I4(1));
    QTest::keyClick(&widget, Qt::Key_Left);
    // MouseDown, MouseUp, Click; KeyDown, KeyPress, KeyUp; the arrow's KeyDown and KeyUp.
    EXPECT_EQ(StockEventIds(events),
              (std::vector<int>{-605, -607, -600, -602, -603, -604, -602, -604}));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events[0][1].toList(), (QVariantList{short(1), short(1), 5, 5}));
    Put(widget, "KeyboardMode", Variant::I4(0));
    events.clear();
    QTest::keyClick(&widget, Qt::Key_Left);
    EXPECT_TRUE(StockEventIds(events).empty()) << "the arrow keys are the container's";
}

TEST_F(GraphWidgetTest, TheErrorEventOfADamagedStyleReachesTheSignal) {
    QTemporaryDir folder;
    const std::string style = folder.filePath("look.vornx").toStdString();
    platform::InvokeByName(widget.automation(), "ExportStyle", platform::kInvokeMethod,
                           {Variant::String(style)});
    std::filesystem::resize_file(style, std::filesystem::file_size(style) - 40);
    QSignalSpy events(&widget, &GraphWidget::graphEvent);
    platform::InvokeByName(widget.automation(), "ImportStyle", platform::kInvokeMethod,
                           {Variant::String(style)});
    // ReadyStateChange to loading, Error, ReadyStateChange to complete.
    ASSERT_EQ(StockEventIds(events), (std::vector<int>{-609, -608, -609}));
    EXPECT_EQ(events[0][1].toList(), QVariantList{1});
    EXPECT_EQ(events[2][1].toList(), QVariantList{4});
    const QVariantList error = events[1][1].toList();
    ASSERT_EQ(error.size(), 7);
    EXPECT_EQ(error[0].toInt(), 321);
    EXPECT_EQ(error[1].toString(),
              "Errors loading control.  The default settings for the control will be used.");
    EXPECT_EQ(static_cast<uint32_t>(error[2].toInt()), 0x800A0141u);
}

TEST_F(GraphWidgetTest, AboutBoxShowsTheProductItsVersionAndTheStreamVersion) {
    for (int call = 0; call < 2; ++call) {
        platform::InvokeByName(widget.automation(), "AboutBox", platform::kInvokeMethod);
        auto* box = widget.findChild<QMessageBox*>("aboutBox");
        ASSERT_NE(box, nullptr) << call;
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowTitle(), "About");
        EXPECT_EQ(box->text().toStdString(),
                  "VornGraph3D Control  (Ostrel)\nVersion: " + std::string(VORN_VERSION_STRING) +
                      "\n(Saves as 2.0)");
        box->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(widget.findChild<QMessageBox*>("aboutBox"), nullptr);
    }
}

TEST(GraphWidgetModeTest, RunModeShowsNoSampleData) {
    GraphWidget widget;
    widget.resize(320, 240);
    widget.graph().GetPlots()->GetAt<Plot3DSurface>(0)->SetColorMapStyle(vornColorSpectrum);
    EXPECT_TRUE(SaturatedHueSextants(Shown(widget)).empty());
}

TEST(GraphWidgetLifeTest, AutomationObjectOutlivesTheWidget) {
    auto widget = std::make_unique<GraphWidget>();
    platform::DispatchObject& automation = widget->automation();
    automation.AddRef();
    widget.reset();
    platform::InvokeByName(automation, "ViewLatitude", platform::kInvokePropertyPut,
                           {Variant::I4(20)});
    EXPECT_EQ(
        platform::InvokeByName(automation, "ViewLatitude", platform::kInvokePropertyGet).GetR8(),
        20.0);
    automation.Release();
}

// With ImmediateUpdates on, new plot data are painted before the plot call returns; with it
// off the paint waits for the event loop.
TEST_F(GraphWidgetTest, NewDataArePaintedWithinThePlotCallOnlyWithImmediateUpdates) {
    auto grid = platform::SafeArray::Create(platform::VT_R8, {{3, 0}, {3, 0}});
    for (size_t k = 0; k < 9; ++k)
        grid->Elements<double>()[k] = static_cast<double>(k % 4);
    for (const bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "on" : "off");
        Put(widget, "ImmediateUpdates", Variant::Bool(immediate));
        QApplication::processEvents();
        PaintCounter paints(widget);
        platform::InvokeByName(widget.automation(), "Plot3DSimpleSurface", platform::kInvokeMethod,
                               {Variant::Array(grid)});
        EXPECT_EQ(paints.count, immediate ? 1 : 0);
        QApplication::processEvents();
        EXPECT_GE(paints.count, 1);
    }
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// Input queued faster than the graph handles it: the events are posted, as a window system
// delivers a burst, and handled when the event loop turns.
class InputBurstTest : public GraphWidgetTest {
protected:
    void Post(QEvent::Type type, QPointF position, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(&widget,
                                    new QMouseEvent(type, position, widget.mapToGlobal(position),
                                                    Qt::LeftButton, buttons, Qt::NoModifier));
    }
    void PostWheel(int rotation) {
        const QPointF center = widget.rect().center();
        QCoreApplication::postEvent(
            &widget, new QWheelEvent(center, widget.mapToGlobal(center), {}, {0, rotation},
                                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    }
    // Turns the event loop until the burst and what it queued are handled, the input that
    // waited for a frame included.
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            widget.waitForFrame();
        }
    }
    // The graph's own events of this dispatch id among those the signal carried.
    static qsizetype Count(const QSignalSpy& events, int dispatchId) {
        return std::count_if(events.begin(), events.end(), [&](const QList<QVariant>& event) {
            return event[0].toInt() == dispatchId;
        });
    }
};

TEST_F(InputBurstTest, QueuedMovesOfADragAreMergedAndLoseNoDistance) {
    CVornGraph3DFrame& graph = widget.graph();
    const double longitude = graph.GetViewLongitude();
    QSignalSpy events(&widget, &GraphWidget::graphEvent);
    const QPointF start = widget.rect().center();
    constexpr int kMoves = 40;
    Post(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= kMoves; ++step)
        Post(QEvent::MouseMove, start - QPointF(step, 0), Qt::LeftButton);
    Settle();
    // The first move stays inside the press's double-click rectangle; the others, queued
    // behind it, arrive as one move that starts the drag and rotates the whole way.
    EXPECT_EQ(Count(events, 9), 1);
    EXPECT_EQ(graph.GetViewLongitude(), longitude + kMoves);
    // A release queued behind moves comes after them.
    for (int step = kMoves + 1; step <= kMoves + 10; ++step)
        Post(QEvent::MouseMove, start - QPointF(step, 0), Qt::LeftButton);
    Post(QEvent::MouseButtonRelease, start - QPointF(kMoves + 10, 0), Qt::NoButton);
    Settle();
    EXPECT_EQ(graph.GetViewLongitude(), longitude + kMoves + 10);
    EXPECT_FALSE(graph.GetView().IsDragging());
}

TEST_F(InputBurstTest, QueuedWheelTurnsAreSummed) {
    CVornGraph3DFrame& graph = widget.graph();
    struct Case {
        int notches;
        int rotation;
    };
    // 300 notches sum to more than a 16-bit rotation holds: no turn is lost or reversed.
    for (const Case& c : {Case{18, 120}, {5, -120}, {300, 120}}) {
        graph.SetViewDistance(20);
        const double distance = graph.GetViewDistance();
        QSignalSpy events(&widget, &GraphWidget::graphEvent);
        for (int i = 0; i < c.notches; ++i)
            PostWheel(c.rotation);
        Settle();
        EXPECT_NEAR(graph.GetViewDistance(), distance + c.notches * c.rotation / 2000.0, 1e-9)
            << c.notches;
        EXPECT_LE(Count(events, 7), 4) << c.notches;
    }
}

TEST_F(InputBurstTest, AKeyOrAButtonAfterQueuedMovesSeesThemApplied) {
    CVornGraph3DFrame& graph = widget.graph();
    const QPointF start = widget.rect().center();
    QTest::mousePress(&widget, Qt::LeftButton, {}, start.toPoint());
    // Handed over directly, without the event loop turning: the second move waits.
    QTest::mouseMove(&widget, (start - QPointF(10, 0)).toPoint());
    const double longitude = graph.GetViewLongitude();
    QTest::mouseMove(&widget, (start - QPointF(20, 0)).toPoint());
    QTest::keyPress(&widget, Qt::Key_Shift);
    EXPECT_EQ(graph.GetViewLongitude(), longitude + 10);
    QTest::keyRelease(&widget, Qt::Key_Shift);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, (start - QPointF(20, 0)).toPoint());
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// The node under the widget's centre in TrackMode 1: the middle of the sample surface, at every
// device pixel ratio (the view has the device's pixels, the mouse the widget's).
TEST_F(GraphWidgetTest, TrackModeOnePicksTheNodeUnderTheMouseAtEveryScale) {
    widget.graph().SetTrackMode(1);
    QSignalSpy events(&widget, &GraphWidget::graphEvent);
    QTest::mouseMove(&widget, widget.rect().center());
    // The move waits if a frame is drawing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LastGraphEvent(events).isEmpty(); }));
    const QList<QVariant> moved = LastGraphEvent(events);
    ASSERT_EQ(moved[0].toInt(), 2) << "PlotMouseMove";
    const QVariantList values = moved[1].toList();
    const auto* plot = widget.graph().GetPlots()->GetAt<Plot3DSurface>(0);
    const int rows = plot->GetData()->GetRows();
    const int columns = plot->GetData()->GetCols();
    EXPECT_EQ(values[5].toInt(), 1);
    EXPECT_NEAR(values[6].toInt(), rows / 2, rows / 6) << "i of " << rows;
    EXPECT_NEAR(values[7].toInt(), columns / 2, columns / 6) << "j of " << columns;
}

} // namespace
} // namespace vorn
