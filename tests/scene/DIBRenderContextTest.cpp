/*
 * Tests the bitmap-backed render target from its first sizing to the copy onto a device. A pass
 * runs from BeginDraw, which makes GL usable, through GL calls to Present, which brings the image
 * into the bitmap and copies it to a device if one is given. The tests cover row order, resizing,
 * the font cache's tie to the GL context, the kind of copy chosen and the floating-point state
 * around a pass. Pixels are read from the bitmap after Present, while GL state is queried between
 * the two calls.
 */
#include "scene/DIBRenderContext.h"

#include "RenderTestScene.h"
#include "platform/gdi/ImageSurface.h"

#include <GL/gl.h>

#include <cfenv>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Bitmap;
using platform::Rect;

// Pixels read as alpha, red, green, blue from the highest byte down.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

TEST(DIBRenderContextTest, ImageArrivesInTheBitmapTopRowFirst) {
    DIBRenderContext target;
    target.Initialize({nullptr, 0, 8, 6});
    ASSERT_TRUE(target.BeginDraw(nullptr));
    // An alpha of a quarter that must not survive into the bitmap.
    glClearColor(0, 0, 1, 0.25f);
    glClear(GL_COLOR_BUFFER_BIT);
    // OpenGL's top row is its last: y = 5.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 5, 8, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    Bitmap screen(20, 20);
    BitmapRenderDevice device(screen);
    // The rectangle is 8 x 6, the same size as the image, so no scaling is involved.
    target.SetTargetRect({2, 3, 10, 9});
    EXPECT_FALSE(target.Present(&device));

    const Bitmap& image = target.Image();
    ASSERT_EQ(image.Width(), 8);
    ASSERT_EQ(image.Height(), 6);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image.Pixel(x, 0), kRed);
        // Device bitmaps are opaque whatever alpha the scene left.
        EXPECT_EQ(image.Pixel(x, 5), kBlue);
    }
    // A block copy to the target rectangle's corner.
    EXPECT_EQ(screen.Pixel(2, 3), kRed);
    // The last pixel inside the rectangle; the three after it lie just outside its left, right and
    // bottom edges.
    EXPECT_EQ(screen.Pixel(9, 8), kBlue);
    EXPECT_EQ(screen.Pixel(1, 3), 0u);
    EXPECT_EQ(screen.Pixel(10, 8), 0u);
    EXPECT_EQ(screen.Pixel(2, 9), 0u);
}

TEST(DIBRenderContextTest, NothingToDrawIntoBeforeABitmapExists) {
    DIBRenderContext target;
    // The size reads -1 until a bitmap exists, which keeps it distinct from a real size.
    EXPECT_EQ(target.Width(), -1);
    EXPECT_EQ(target.Height(), -1);
    EXPECT_FALSE(target.BeginDraw(nullptr));
    EXPECT_FALSE(target.HasGLContext());
    render_test::RecordingDevice device(32, true);
    EXPECT_FALSE(target.Present(&device));
    EXPECT_TRUE(device.calls.empty());
}

TEST(DIBRenderContextTest, ResizingKeepsContextAndFontLists) {
    DIBRenderContext target;
    target.SetTarget(nullptr, {0, 0, 40, 30}, {40, 30});
    ASSERT_TRUE(target.BeginDraw(nullptr));
    Font3D& font = *target.GetFont3D();
    LogicalFont logical;
    logical.faceName = "DejaVu Sans";
    font.SelectFont(logical);
    font.DrawText("x", {0, 0, 0}, OxilColor(0));
    // A display list lives in its GL context. Finding this one again after each resize shows that
    // the context was kept.
    const std::uint32_t list = font.CachedGlyph(U'x')->displayList;
    target.Present(nullptr);

    const struct {
        platform::Size size;
        int expectedWidth;
        int expectedHeight;
    } cases[] = {{{40, 30}, 40, 30}, {{64, 16}, 64, 16}, {{0, 50}, 64, 16}, {{-3, -3}, 64, 16}};
    // The sizes build on each other: an empty or negative size leaves the 64 x 16 bitmap of the
    // case before in place, yet the target rectangle is still replaced.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.cx << " x " << c.size.cy);
        target.SetTarget(nullptr, {0, 0, 5, 5}, c.size);
        EXPECT_EQ(target.Width(), c.expectedWidth);
        EXPECT_EQ(target.Height(), c.expectedHeight);
        EXPECT_EQ(target.GetTargetRect(), (Rect{0, 0, 5, 5}));
        ASSERT_TRUE(target.BeginDraw(nullptr));
        // This query needs a current context, so it stands between BeginDraw and Present.
        EXPECT_TRUE(glIsList(list));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.expectedWidth);
        EXPECT_EQ(viewport[3], c.expectedHeight);
        target.Present(nullptr);
        EXPECT_EQ(target.Image().Width(), c.expectedWidth);
    }
}

TEST(DIBRenderContextTest, RecreatingTheContextEmptiesTheFontCache) {
    DIBRenderContext target;
    target.Initialize({nullptr, 0, 16, 16});
    ASSERT_TRUE(target.BeginDraw(nullptr));
    LogicalFont logical;
    logical.faceName = "DejaVu Sans";
    target.GetFont3D()->SelectFont(logical);
    target.GetFont3D()->DrawText("ab", {0, 0, 0}, OxilColor(0));
    target.Present(nullptr);
    ASSERT_EQ(target.GetFont3D()->CachedFontCount(), 1u);

    // The cached list numbers belonged to the old context and mean nothing in the new one, so the
    // font cache has to be emptied with it.
    ASSERT_TRUE(target.CreateGLContext(nullptr, true));
    EXPECT_EQ(target.GetFont3D()->CachedFontCount(), 0u);
    EXPECT_TRUE(target.BeginDraw(nullptr));
    target.Present(nullptr);
}

TEST(DIBRenderContextTest, CopyKindFollowsTheDestination) {
    // A plain block copy needs both a 32-bit device and a raster display; failing either one leads
    // to a stretched copy.
    const struct {
        int bitsPerPixel;
        bool rasterDisplay;
        bool stretched;
    } cases[] = {{32, true, false}, {24, true, true}, {32, false, true}, {8, false, true}};
    DIBRenderContext target;
    // The rectangle measures 20 x 40, just like the bitmap, so the choice of copy cannot come from
    // a difference in size.
    target.SetTarget(nullptr, {10, 20, 30, 60}, {20, 40});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bits, raster " << c.rasterDisplay);
        render_test::RecordingDevice device(c.bitsPerPixel, c.rasterDisplay);
        ASSERT_TRUE(target.BeginDraw(&device));
        target.Present(&device);
        ASSERT_EQ(device.calls.size(), 1u);
        EXPECT_EQ(device.calls[0].stretched, c.stretched);
        EXPECT_EQ(device.calls[0].source, (Rect{0, 0, 20, 40}));
        EXPECT_EQ(device.calls[0].dest, (Rect{10, 20, 30, 60}));
    }
}

TEST(DIBRenderContextTest, PassMasksFloatingPointTrapsAndRestoresThem) {
    DIBRenderContext target;
    target.Initialize({nullptr, 0, 4, 4});
    // Turns on a trap that would kill the process at the division below if BeginDraw left it
    // enabled.
    feenableexcept(FE_DIVBYZERO);
    ASSERT_TRUE(target.BeginDraw(nullptr));
    EXPECT_EQ(fegetexcept(), 0);
    // Volatile keeps the compiler from working out the division ahead of time, so it really runs
    // and raises the flag.
    volatile double zero = 0;
    volatile double infinite = 1 / zero;
    (void)infinite;
    target.Present(nullptr);
    // The caller's trap is back and the flag raised during the pass is gone. A flag left pending
    // could set off the re-enabled trap later.
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
    // The trap setting belongs to the thread, so it is switched off here to keep it from reaching
    // later tests.
    fedisableexcept(FE_ALL_EXCEPT);
}

TEST(DIBRenderContextTest, SurfaceDestinationPlacesTheImageFromItsLogicalOrigin) {
    DIBRenderContext target;
    target.SetTarget(nullptr, {2, 1, 6, 4}, {4, 3});
    ASSERT_TRUE(target.BeginDraw(nullptr));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    Bitmap screen(20, 10);
    screen.Fill(0xFFFFFFFF);
    {
        // The surface lives in its own block, so it is flushed and destroyed before the screen's
        // pixels are read.
        platform::ImageSurface surface(screen);
        // Logical (0, 0) lies at device (10, 5); the image keeps its pixel size.
        ASSERT_TRUE(surface.SetMapping({0, 0, 100, 100}, {10, 5, 30, 25}));
        SurfaceRenderDevice device(surface);
        EXPECT_EQ(device.BitsPerPixel(), 32);
        EXPECT_TRUE(device.IsRasterDisplay());
        target.Present(&device);
        surface.Flush();
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // The mapping shrinks 100 logical units to 20 pixels, but only its origin counts here.
            // The target corner (2, 1) is added unscaled to (10, 5), so the 4 x 3 image covers x
            // 12 to 15 and y 6 to 8.
            const bool inside = x >= 12 && x < 16 && y >= 6 && y < 9;
            ASSERT_EQ(screen.Pixel(x, y), inside ? kRed : 0xFFFFFFFFu) << x << ", " << y;
        }
}

} // namespace
} // namespace vorn
