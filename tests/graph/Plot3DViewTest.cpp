/*
 * Checks where Plot3DView puts its window, when it renders a scene and when it reuses the image it
 * has kept, and what a scene pass leaves in the GL state. Most tests set properties on the frame,
 * draw the whole control into a bitmap and then read pixels or ScenePassCount, which grows when a
 * scene is rendered and not when the kept image is copied. Tests of the GL state call RenderScene
 * directly, and for that they must first make an off-screen context current.
 */
#include "graph/Plot3DView.h"

#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "drawing/DCDrawable.h"
#include "platform/gdi/ImageSurface.h"
#include "platform/gdi/MetafileRecorder.h"
#include "platform/gdi/PdfSurface.h"
#include "platform/gl/OffscreenGlContext.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vorn {
namespace {

using platform::Rect;

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// Nothing is drawn here, so the pass count starts at 0 in each test and can be compared with
// absolute numbers.
class Plot3DViewTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    Plot3DView& view = frame.GetView();
};

TEST_F(Plot3DViewTest, LayoutInsetsTheViewOnlyWhenTheGraphFrameIsVisible) {
    struct Case {
        bool graphFrameVisible;
        Rect graphFrame;
        Rect plotFrame;
        Rect plotArea;
    };
    // The plot frame lies 3 pixels inside the graph frame and the plot area 1 further, 4 in all:
    // 10 becomes 14 and 310 becomes 306. Without the graph frame all three are the bounds.
    const Case cases[] = {
        {true, {10, 20, 310, 220}, {13, 23, 307, 217}, {14, 24, 306, 216}},
        {false, {10, 20, 310, 220}, {10, 20, 310, 220}, {10, 20, 310, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graphFrameVisible);
        frame.SetGraphFrameVisible(c.graphFrameVisible);
        // SetBounds does the layout, so the visibility is set before it.
        frame.SetBounds({10, 20, 310, 220});
        EXPECT_EQ(frame.GetGraphFrame()->GetBounds(), c.graphFrame);
        EXPECT_EQ(frame.GetPlotFrame()->GetBounds(), c.plotFrame);
        EXPECT_EQ(frame.GetLayout().plotArea, c.plotArea);
        EXPECT_EQ(view.LayoutRect(), c.plotArea);
        // Laid out without a paint, the window sits where the layout puts it.
        EXPECT_EQ(view.WindowRect(), c.plotArea);
        EXPECT_TRUE(view.HasWindow());
    }
}

TEST_F(Plot3DViewTest, CaptionIsCentredAtTheTopAndPushesTheFramesDown) {
    frame.SetCaptionText("Pressure");
    frame.SetBounds({0, 0, 300, 200});
    // The caption's size depends on the font, so the expected rectangles are built from the
    // measured height.
    const Rect caption = frame.GetCaption()->GetBounds();
    ASSERT_GT(caption.Height(), 0);
    EXPECT_EQ(caption.top, 0);
    EXPECT_EQ(caption.left, (300 - caption.Width()) / 2);
    EXPECT_EQ(frame.GetGraphFrame()->GetBounds(), (Rect{0, caption.Height(), 300, 200}));
    EXPECT_EQ(view.LayoutRect(), (Rect{4, caption.Height() + 4, 296, 196}));

    // Emptying the text gives the whole height back to the frames, and the plot area starts at 4
    // again.
    frame.SetCaptionText("");
    frame.SetBounds({0, 0, 300, 200});
    EXPECT_EQ(frame.GetCaption()->GetBounds().Height(), 0);
    EXPECT_EQ(view.LayoutRect(), (Rect{4, 4, 296, 196}));
}

TEST(GraphFrameLayoutTest, CaptionWiderThanTheBoundsStaysCentred) {
    // (100 - 150 - 0) / 2 truncates towards zero.
    const GraphFrameLayout layout = LayOutGraphFrame({0, 0, 100, 80}, {151, 12}, true, true);
    // The right edge is -25 + 151 = 126, so the caption sticks out by 25 on the left and 26 on the
    // right.
    EXPECT_EQ(layout.caption, (Rect{-25, 0, 126, 12}));
    EXPECT_EQ(layout.graphFrame, (Rect{0, 12, 100, 80}));
}

TEST_F(Plot3DViewTest, A400By200PlotAreaGivesAspectRatio2) {
    // With the frame the area would be 392 by 192, and the ratio about 2.04.
    frame.SetGraphFrameVisible(false);
    frame.SetBounds({0, 0, 400, 200});
    EXPECT_DOUBLE_EQ(view.Model().GetAspectRatio(), 2.0);
}

TEST_F(Plot3DViewTest, ACollapsedAreaKeepsTheAspectRatio) {
    frame.SetBounds({0, 0, 400, 200});
    const double before = view.Model().GetAspectRatio();
    // A height of 0, and 6 by 6 less 4 on each side, leave no area to take a ratio from. The model
    // keeps the last usable one instead of dividing by zero.
    for (const Rect bounds : {Rect{0, 0, 400, 0}, Rect{0, 0, 6, 6}, Rect{}}) {
        frame.SetBounds(bounds);
        EXPECT_DOUBLE_EQ(view.Model().GetAspectRatio(), before);
    }
}

TEST_F(Plot3DViewTest, RepaintWithoutChangeRendersNoSceneAndCopiesTheKeptImage) {
    const platform::Bitmap first = RenderControlImage(control, {120, 90});
    ASSERT_EQ(view.ScenePassCount(), 1);
    EXPECT_FALSE(view.SceneNeedsRedraw());

    const platform::Bitmap second = RenderControlImage(control, {120, 90});
    EXPECT_EQ(view.ScenePassCount(), 1);
    const Rect area = view.LayoutRect();
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ASSERT_EQ(second.Pixel(x, y), first.Pixel(x, y)) << x << ", " << y;

    // Red is the lowest byte in SetColor but follows alpha in a bitmap pixel, so 0x0000FF is read
    // back as 0xFFFF0000. The change of colour makes the kept image stale and costs one more pass.
    frame.SetColor(kPlotAreaColor, 0x0000FF);
    const platform::Bitmap third = RenderControlImage(control, {120, 90});
    EXPECT_EQ(view.ScenePassCount(), 2);
    EXPECT_EQ(third.Pixel(area.left + 1, area.top + 1), 0xFFFF0000u);
}

TEST_F(Plot3DViewTest, ResizingRendersAgainAtTheNewSize) {
    RenderControlImage(control, {120, 90});
    const platform::Bitmap larger = RenderControlImage(control, {160, 100});
    EXPECT_EQ(view.ScenePassCount(), 2);
    // The 4-pixel inset again: 160 - 4 = 156 and 100 - 4 = 96.
    EXPECT_EQ(view.WindowRect(), (Rect{4, 4, 156, 96}));
    EXPECT_EQ(larger.Pixel(10, 10), kOpaqueWhite);
}

TEST_F(Plot3DViewTest, ZeroSizedAreasDrawNothingAndDoNotFail) {
    // The insets take 8 pixels each way. At 7 by 9 one row is left but the width is -1, so one
    // collapsed side is enough to skip the scene.
    for (const platform::Size size : {platform::Size{0, 0}, platform::Size{0, 50},
                                      platform::Size{6, 6}, platform::Size{7, 9}}) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        const platform::Bitmap image = RenderControlImage(control, size);
        EXPECT_EQ(image.Width(), size.cx);
        EXPECT_EQ(view.ScenePassCount(), 0);
    }
    // The view renders again once there is room.
    RenderControlImage(control, {40, 30});
    EXPECT_EQ(view.ScenePassCount(), 1);
}

TEST_F(Plot3DViewTest, AnEmptyClipDrawsNoScene) {
    control.SetControlSize({60, 40});
    platform::Bitmap image(60, 40);
    platform::ImageSurface surface(image);
    // The bounds are full size and only the clip is empty. The scene stays marked for redraw, so
    // the next real paint renders it.
    control.OnDraw(surface, {0, 0, 60, 40}, {});
    EXPECT_EQ(view.ScenePassCount(), 0);
    EXPECT_TRUE(view.SceneNeedsRedraw());
}

// How many plot-area pixels are neither the background nor the grid colour: smoothed lines blend
// into the background, unsmoothed ones do not.
int BlendedPixels(const platform::Bitmap& image, const Rect& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t pixel = image.Pixel(x, y);
            // Counts correctly only with a white background and black grid lines, the defaults
            // that the tests here leave in place.
            count += pixel != kOpaqueWhite && pixel != kOpaqueBlack ? 1 : 0;
        }
    return count;
}

TEST_F(Plot3DViewTest, MetafilesGetUnsmoothedGridLinesAndTheSettingStays) {
    ASSERT_TRUE(frame.GetGridSmoothing());
    // This draw also lays the view out, which the rectangle read next depends on.
    const platform::Bitmap screen = RenderControlImage(control, {120, 90});
    const Rect area = view.LayoutRect();
    EXPECT_GT(BlendedPixels(screen, area), 20);

    platform::MetafileRecorder metafile({120, 90});
    // Smoothing is off for the metafile alone: the property still reads true afterwards and the
    // control is not marked as modified.
    control.OnDrawMetafile(metafile, {0, 0, 120, 90});
    EXPECT_TRUE(frame.GetGridSmoothing());
    EXPECT_FALSE(control.IsModified());
    platform::Bitmap replayed(120, 90);
    {
        // The surface lives in its own block and is flushed, so that the drawing has reached the
        // bitmap before its pixels are counted.
        platform::ImageSurface surface(replayed);
        metafile.Replay(surface, {0, 0, 120, 90});
        surface.Flush();
    }
    EXPECT_EQ(BlendedPixels(replayed, area), 0);
    // Outside the scene the metafile holds the frames.
    EXPECT_NE(replayed.Pixel(1, 1), 0u);
}

TEST_F(Plot3DViewTest, PrintingWritesThePageAndLeavesTheKeptImageAlone) {
    RenderControlImage(control, {120, 90});
    const std::filesystem::path path =
        std::filesystem::path(VORN_TEST_OUTPUT_DIR) / "graph" / "printed.pdf";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(PrintControlToPdf(control, {120, 90}, path.string()));
    // One pass for the screen and one for the page.
    EXPECT_EQ(view.ScenePassCount(), 2);
    EXPECT_TRUE(frame.GetGridSmoothing());
    std::ifstream pdf(path, std::ios::binary);
    std::string magic(4, '\0');
    pdf.read(magic.data(), 4);
    EXPECT_EQ(magic, "%PDF");

    // The screen image was kept: a repaint copies it without a new scene pass.
    RenderControlImage(control, {120, 90});
    EXPECT_EQ(view.ScenePassCount(), 2);
}

TEST_F(Plot3DViewTest, ScenePassSetsUpLightingOnlyWhenLightingIsOn) {
    // RenderScene draws into whatever context is current. The scope is declared after the context,
    // so it ends before the context is destroyed.
    const auto context = platform::OffscreenGlContext::Create(8, 8);
    ASSERT_NE(context, nullptr);
    const platform::GlCurrentScope current(*context);
    ASSERT_TRUE(current.IsActive());

    view.RenderScene();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    frame.SetLighting(true);
    // Red is the lowest byte, so 0x0000FF becomes an ambient light of (1, 0, 0).
    frame.SetColor(kAmbientLightColor, 0x0000FF);
    view.RenderScene();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint twoSided = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    EXPECT_EQ(twoSided, 1);
    GLfloat ambient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_EQ(ambient[0], 1.0f);
    EXPECT_EQ(ambient[1], 0.0f);
    EXPECT_EQ(ambient[2], 0.0f);
    // A new graph's four lights are all off: only the ambient light lights the plots.
    for (const GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3})
        EXPECT_FALSE(glIsEnabled(light));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(Plot3DViewTest, FastDrawingHoldsOnlyDuringADragWithFastDrawOn) {
    const auto context = platform::OffscreenGlContext::Create(8, 8);
    ASSERT_NE(context, nullptr);
    const platform::GlCurrentScope current(*context);
    ASSERT_TRUE(current.IsActive());
    struct Case {
        bool fastDraw;
        bool dragging;
        bool fastNow;
    };
    for (const Case c :
         {Case{true, false, false}, Case{true, true, true}, Case{false, true, false}}) {
        frame.SetFastDraw(c.fastDraw);
        // Stands in for a real mouse drag. The answer of FastDrawNow is read after a scene pass,
        // and it is true only when both flags are set.
        view.SetDragInProgress(c.dragging);
        view.RenderScene();
        EXPECT_EQ(view.FastDrawNow(), c.fastNow) << c.fastDraw << c.dragging;
    }
}

TEST_F(Plot3DViewTest, ScenePassMirrorsInvertedAxes) {
    const auto context = platform::OffscreenGlContext::Create(8, 8);
    ASSERT_NE(context, nullptr);
    const platform::GlCurrentScope current(*context);
    ASSERT_TRUE(current.IsActive());
    frame.GetAxis(0, kAxisZ)->SetInverted(true);
    view.RenderScene();
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    // Mirroring one axis reverses the winding of the polygons, so clockwise has to count as the
    // front in place of GL's default. Otherwise front and back sides would be swapped.
    EXPECT_EQ(frontFace, GL_CW);
    EXPECT_TRUE(view.Model().GetAxisMapping(kAxisZ).inverted);
}

} // namespace
} // namespace vorn
