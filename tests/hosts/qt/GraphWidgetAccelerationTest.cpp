#include "hosts/qt/GraphWidget.h"

#include "control/ControlRendering.h"
#include "platform/automation/DispatchObject.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vorn {
namespace {

using platform::Variant;

bool HasWindowGl() {
    return QGuiApplication::platformName() == "xcb";
}

// The widget's pixels as the screen shows them: the scene window's OpenGL frame included,
// which the widget's own grab() never sees.
QImage OnScreen(GraphWidget& widget) {
    widget.waitForFrame();
    QCoreApplication::processEvents();
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return widget.screen()
        ->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The control drawn off-screen as the widget draws it without Acceleration.
QImage OffscreenPicture(GraphWidget& widget) {
    const platform::Bitmap image = RenderControlImage(
        widget.control(), {widget.width(), widget.height()}, 1, widget.devicePixelRatioF());
    return QImage(image.Data(), image.Width(), image.Height(), image.Stride(),
                  QImage::Format_ARGB32_Premultiplied)
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels whose channels differ by more than `tolerance`.
int DifferingPixels(const QImage& a, const QImage& b, int tolerance) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

// A lit, spectrum-coloured sample surface at 400 x 300 with Acceleration on.
class GraphWidgetAccelerationTest : public testing::Test {
protected:
    void SetUp() override {
        platform::InvokeByName(widget.automation(), "Lighting", platform::kInvokePropertyPut,
                               {Variant::Bool(true)});
        widget.graph().GetPlots()->GetAt<Plot3DSurface>(0)->SetColorMapStyle(vornColorSpectrum);
        widget.graph().SetAcceleration(true);
        widget.resize(400, 300);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    QWidget* SceneWindow() { return widget.findChild<QWidget*>("sceneWindow"); }
    // Smoothed lines and the scene's edges differ by a few pixels between the window surface
    // and the off-screen framebuffer.
    void ExpectSamePicture(const QImage& shown, const QImage& expected) {
        ASSERT_EQ(shown.size(), expected.size());
        const int allowed = shown.width() * shown.height() / 100;
        EXPECT_LE(DifferingPixels(shown, expected, 24), allowed);
    }

    GraphWidget widget{nullptr, GraphWidget::Mode::Design};
};

TEST_F(GraphWidgetAccelerationTest, TheWindowShowsTheScenePicturedOffscreen) {
    if (!HasWindowGl())
        GTEST_SKIP() << "no window OpenGL on Qt's \""
                     << QGuiApplication::platformName().toStdString() << "\" platform";
    const QImage shown = OnScreen(widget);
    QWidget* scene = SceneWindow();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isVisible());
    const platform::Rect area = widget.graph().GetView().LayoutRect();
    EXPECT_EQ(scene->geometry(), QRect(area.left, area.top, area.Width(), area.Height()));
    // The widget's own picture takes the window's pixels from the screen.
    const QImage grabbed = widget.grabGraph().convertToFormat(QImage::Format_RGB32);
    ExpectSamePicture(shown, OffscreenPicture(widget));
    ExpectSamePicture(grabbed, OffscreenPicture(widget));

    // The same after a change, and after the eye moved.
    widget.graph().SetViewLatitude(10);
    widget.graph().SetViewLongitude(200);
    const QImage turned = OnScreen(widget);
    EXPECT_GT(DifferingPixels(turned, shown, 24), 1000) << "the window shows the new frame";
    ExpectSamePicture(turned, OffscreenPicture(widget));
}

// The pointer passes through the scene window to the widget, picking binds the window target on
// the GUI thread between frames, and the frames after it still reach the window.
TEST_F(GraphWidgetAccelerationTest, TrackModeOnePicksTheNodeUnderTheMouseBetweenWindowFrames) {
    widget.graph().SetTrackMode(1);
    widget.waitForFrame();
    QSignalSpy events(&widget, &GraphWidget::graphEvent);
    for (int round = 0; round < 2; ++round) {
        events.clear();
        QTest::mouseMove(&widget, widget.rect().center() + QPoint(round, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return std::any_of(events.begin(), events.end(),
                               [](const QList<QVariant>& event) { return event[0] == 2; });
        })) << round;
        const auto moved = std::find_if(events.begin(), events.end(),
                                        [](const QList<QVariant>& e) { return e[0] == 2; });
        const QVariantList values = (*moved)[1].toList();
        const int rows = widget.graph().GetPlots()->GetAt<Plot3DSurface>(0)->GetData()->GetRows();
        EXPECT_NEAR(values[6].toInt(), rows / 2, rows / 6) << round;
        widget.graph().SetViewLongitude(50 + round);
        widget.waitForFrame();
    }
    if (HasWindowGl())
        ExpectSamePicture(OnScreen(widget), OffscreenPicture(widget));
}

TEST_F(GraphWidgetAccelerationTest, TurningAccelerationOffPutsTheSceneBackIntoTheImage) {
    widget.waitForFrame();
    EXPECT_EQ(SceneWindow() != nullptr, HasWindowGl());
    widget.graph().SetAcceleration(false);
    widget.update();
    widget.waitForFrame();
    EXPECT_EQ(SceneWindow(), nullptr);
    // The widget's own picture now holds the scene.
    QImage painted = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    painted.setDevicePixelRatio(1);
    QImage expected = OffscreenPicture(widget);
    EXPECT_EQ(painted, expected);
}

// A widget moved into another window takes its scene window along.
TEST(GraphWidgetAccelerationLifeTest, TheSceneFollowsTheWidgetIntoAnotherWindow) {
    if (!HasWindowGl())
        GTEST_SKIP() << "no window OpenGL on Qt's \""
                     << QGuiApplication::platformName().toStdString() << "\" platform";
    QWidget first;
    QWidget second;
    auto* widget = new GraphWidget(&first, GraphWidget::Mode::Design);
    widget->graph().SetAcceleration(true);
    widget->resize(320, 240);
    first.resize(320, 240);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    widget->waitForFrame();
    first.hide();
    widget->setParent(&second);
    widget->show();
    second.resize(320, 240);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    const QImage shown = OnScreen(*widget);
    ASSERT_NE(widget->findChild<QWidget*>("sceneWindow"), nullptr);
    const int allowed = shown.width() * shown.height() / 100;
    EXPECT_LE(DifferingPixels(shown, OffscreenPicture(*widget), 24), allowed);
}

// The window and the connection it was drawn through go with the widget; a control kept alive
// by its automation object draws on without them.
TEST(GraphWidgetAccelerationLifeTest, TheControlDrawsOnAfterTheWidgetAndItsWindowAreGone) {
    auto widget = std::make_unique<GraphWidget>(nullptr, GraphWidget::Mode::Design);
    widget->graph().SetAcceleration(true);
    widget->resize(320, 240);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->waitForFrame();
    EXPECT_EQ(widget->findChild<QWidget*>("sceneWindow") != nullptr, HasWindowGl());
    CGraph3DCtrl& control = widget->control();
    control.AddRef();
    widget.reset();
    for (int call = 0; call < 2; ++call) {
        const platform::Bitmap image = RenderControlImage(control, {320, 240}, 1);
        EXPECT_EQ(image.Width(), 320) << call;
        auto* view = &control.GetGraphFrame()->GetView();
        EXPECT_FALSE(view->HasNativeWindow()) << call;
        EXPECT_FALSE(view->ContextFailed()) << call;
    }
    control.Release();
}

// Without an X11 window system (Qt's offscreen platform) the setting changes nothing.
TEST_F(GraphWidgetAccelerationTest, WithoutWindowOpenGLTheSceneStaysInTheImage) {
    if (HasWindowGl())
        GTEST_SKIP() << "window OpenGL is available here";
    widget.waitForFrame();
    EXPECT_EQ(SceneWindow(), nullptr);
    QImage painted = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    painted.setDevicePixelRatio(1);
    EXPECT_EQ(painted, OffscreenPicture(widget));
    QImage grabbed = widget.grabGraph().convertToFormat(QImage::Format_RGB32);
    grabbed.setDevicePixelRatio(1);
    EXPECT_EQ(grabbed, painted);
}

} // namespace
} // namespace vorn
