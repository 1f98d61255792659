#include "hosts/qt/GraphWidget.h"

#include "FrameGate.h"

#include "control/ControlRendering.h"
#include "platform/automation/DispatchObject.h"

#include <QEventLoop>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace vorn {
namespace {

using platform::Variant;

// A shown widget whose frames wait at a gate; the first frame is drawn before the gate shuts.
class GraphWidgetRenderThreadTest : public testing::Test {
protected:
    void SetUp() override {
        widget->resize(320, 240);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->waitForFrame();
        gate.Attach(*widget);
    }
    void TearDown() override {
        gate.Open();
        if (opener.joinable())
            opener.join();
    }

    // Asks for a frame and turns the event loop until it has started and waits at the gate.
    void StartHeldFrame() {
        const int before = gate.Started();
        widget->update();
        platform::InvokeByName(widget->automation(), "ViewLatitude", platform::kInvokePropertyPut,
                               {Variant::I4(20)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Started() > before; }));
        ASSERT_TRUE(widget->isRendering());
    }

    void PostWheel(int rotation) {
        const QPointF center = widget->rect().center();
        QCoreApplication::postEvent(
            widget.get(), new QWheelEvent(center, widget->mapToGlobal(center), {}, {0, rotation},
                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    }

    FrameGate gate;
    std::thread opener;
    std::unique_ptr<GraphWidget> widget =
        std::make_unique<GraphWidget>(nullptr, GraphWidget::Mode::Design);
};

TEST_F(GraphWidgetRenderThreadTest, TheEventLoopKeepsTurningWhileAFrameDraws) {
    StartHeldFrame();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    bool posted = false;
    QMetaObject::invokeMethod(
        &timer, [&] { posted = true; }, Qt::QueuedConnection);
    QTest::qWait(200);
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(widget->isRendering());
    // The frame draws at its own pace and is shown when done.
    gate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !widget->isRendering(); }));
    EXPECT_EQ(widget->frameCount(), 2);
}

TEST_F(GraphWidgetRenderThreadTest, ALongFrameShowsTheBusyCursorUntilItIsDone) {
    EXPECT_NE(widget->cursor().shape(), Qt::BusyCursor);
    StartHeldFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget->cursor().shape() == Qt::BusyCursor; }));
    gate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !widget->isRendering(); }));
    EXPECT_NE(widget->cursor().shape(), Qt::BusyCursor);
}

// Requests made while a frame draws collapse into one frame after it, which shows the input
// of all of them: eight wheel notches, merged into one turn, zoom by eight notches' worth.
TEST_F(GraphWidgetRenderThreadTest, ANewerRequestSupersedesThePendingOnes) {
    CVornGraph3DFrame& graph = widget->graph();
    graph.SetViewDistance(20);
    const double distance = graph.GetViewDistance();
    QSignalSpy events(widget.get(), &GraphWidget::graphEvent);
    StartHeldFrame();
    const int frames = widget->frameCount();
    for (int notch = 0; notch < 8; ++notch) {
        PostWheel(120);
        QCoreApplication::processEvents();
        ASSERT_TRUE(widget->setAntialias(notch % 2 == 0 ? 2 : 1));
        widget->update();
    }
    QTest::qWait(50);
    EXPECT_EQ(gate.Started(), 1) << "no frame starts while one draws";
    gate.Open();
    widget->waitForFrame();
    EXPECT_EQ(widget->frameCount(), frames + 2);
    EXPECT_EQ(gate.Started(), 2);
    EXPECT_NEAR(graph.GetViewDistance(), distance + 8 * 120 / 2000.0, 1e-9);
    const auto zooms = std::count_if(events.begin(), events.end(),
                                     [](const QList<QVariant>& event) { return event[0] == 7; });
    EXPECT_EQ(zooms, 1);
}

TEST_F(GraphWidgetRenderThreadTest, InputDuringAFrameReachesTheControlInOrderAfterIt) {
    CVornGraph3DFrame& graph = widget->graph();
    const double longitude = graph.GetViewLongitude();
    StartHeldFrame();
    const QPoint start = widget->rect().center();
    const auto post = [&](QEvent::Type type, QPoint position, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(widget.get(),
                                    new QMouseEvent(type, position, widget->mapToGlobal(position),
                                                    Qt::LeftButton, buttons, Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 30; ++step)
        post(QEvent::MouseMove, start - QPoint(step, 0), Qt::LeftButton);
    post(QEvent::MouseButtonRelease, start - QPoint(30, 0), Qt::NoButton);
    QTest::qWait(50);
    gate.Open();
    widget->waitForFrame();
    // The press, one merged move and the release: the drag rotated the whole way and ended.
    EXPECT_EQ(graph.GetViewLongitude(), longitude + 30);
    EXPECT_FALSE(graph.GetView().IsDragging());
}

// The GUI thread's calls wait for the frame in flight instead of racing it.
TEST_F(GraphWidgetRenderThreadTest, AnAutomationCallDuringAFrameWaitsForIt) {
    StartHeldFrame();
    const int frames = widget->frameCount();
    opener = gate.OpenLater();
    platform::InvokeByName(widget->automation(), "ViewLatitude", platform::kInvokePropertyPut,
                           {Variant::I4(35)});
    EXPECT_EQ(widget->frameCount(), frames + 1);
    EXPECT_EQ(widget->graph().GetViewLatitude(), 35);
    widget->waitForFrame();
    EXPECT_EQ(widget->frameCount(), frames + 2);
}

TEST_F(GraphWidgetRenderThreadTest, AResizeDuringAFrameStretchesTheLastFrameUntilTheNewOneIsDone) {
    StartHeldFrame();
    widget->resize(480, 360);
    QCoreApplication::processEvents();
    const QImage stretched = widget->grab().toImage();
    EXPECT_EQ(stretched.size(), QSize(480, 360) * widget->devicePixelRatioF());
    EXPECT_TRUE(widget->isRendering());
    gate.Open();
    widget->waitForFrame();
    EXPECT_EQ(widget->control().GetControlSize().cx, 480);
    EXPECT_NE(widget->grab().toImage(), stretched);
}

// Code that runs a modal dialog may hold the control through it: inside a nested event loop
// the GUI thread waits for each frame it starts.
TEST_F(GraphWidgetRenderThreadTest, InsideANestedEventLoopEachFrameIsWaitedFor) {
    opener = gate.OpenLater();
    bool ranNested = false;
    QEventLoop outer;
    QTimer::singleShot(0, &outer, [&] {
        QEventLoop inner;
        QTimer::singleShot(0, &inner, [&] {
            EXPECT_EQ(QThread::currentThread()->loopLevel(), 2);
            widget->graph().SetViewLatitude(40);
            EXPECT_TRUE(QTest::qWaitFor([&] { return gate.Started() == 1; }));
            EXPECT_FALSE(widget->isRendering());
            ranNested = true;
            inner.quit();
        });
        inner.exec();
        outer.quit();
    });
    outer.exec();
    EXPECT_TRUE(ranNested);
}

// What the thread draws is what drawing the control on the calling thread gives.
TEST(GraphWidgetRenderThreadImageTest, TheFinishedFrameMatchesASynchronousRender) {
    GraphWidget widget(nullptr, GraphWidget::Mode::Design);
    auto grid = platform::SafeArray::Create(platform::VT_R8, {{60, 0}, {60, 0}});
    for (size_t k = 0; k < 3600; ++k)
        grid->Elements<double>()[k] = std::sin(k * 0.01) * std::cos(k * 0.37);
    platform::InvokeByName(widget.automation(), "Plot3DSimpleSurface", platform::kInvokeMethod,
                           {Variant::Array(grid)});
    widget.resize(400, 300);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    for (const int antialias : {1, 4}) {
        ASSERT_TRUE(widget.setAntialias(antialias));
        widget.waitForFrame();
        const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const platform::Bitmap direct =
            RenderControlImage(widget.control(), {400, 300}, antialias, widget.devicePixelRatioF());
        const QImage expected = QImage(direct.Data(), direct.Width(), direct.Height(),
                                       direct.Stride(), QImage::Format_ARGB32_Premultiplied)
                                    .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, expected) << antialias;
    }
}

// The widget waits for the frame in flight, joins its thread and leaves the control to whoever
// still holds it; a frame asked for but not started never starts.
TEST_F(GraphWidgetRenderThreadTest, DestroyingTheWidgetDuringAFrameIsClean) {
    platform::DispatchObject& automation = widget->automation();
    automation.AddRef();
    StartHeldFrame();
    widget->update();
    opener = gate.OpenLater();
    const int started = gate.Started();
    widget.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.Started(), started);
    EXPECT_EQ(
        platform::InvokeByName(automation, "ViewLatitude", platform::kInvokePropertyGet).GetR8(),
        20.0);
    automation.Release();
}

} // namespace
} // namespace vorn
