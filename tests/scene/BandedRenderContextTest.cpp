/*
 * Checks how a large target is cut into horizontal bands that fit a memory budget, and how those
 * bands are drawn and copied out. ComputeBands and ClampBandBudget are tested as plain arithmetic.
 * The context tests then follow the calling order: SetMemoryBudget, SetTarget, and for each band
 * BeginBand, the whole scene, and Present. A recording device shows the rectangles passed on, and
 * a bitmap device shows that the assembled page looks like a single pass.
 */
#include "scene/BandedRenderContext.h"

#include "RenderTestScene.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Bitmap;
using platform::Rect;

constexpr std::size_t kMiB = 0x100000;

TEST(BandLayoutTest, BandsKeepWithinTheBudget) {
    // The band count rounds up, so 1000 rows at 174 a band need 6 bands. At 32 bits a row takes
    // 8000 bytes, which gives 131 rows and 8 bands. A budget smaller than one row still yields a
    // band of one row, while an empty or negative side yields no bands.
    const struct {
        int width;
        int height;
        int bitsPerPixel;
        std::size_t budget;
        int bandHeight;
        int bandCount;
    } cases[] = {
        {2000, 1000, 24, 64 * kMiB, 1000, 1},
        // 6000 bytes a row: 1048576 / 6000 = 174 rows a band.
        {2000, 1000, 24, kMiB, 174, 6},
        {2000, 1000, 32, kMiB, 131, 8},
        // Fewer than 8 bits per pixel count as 8.
        {1000, 2000, 1, kMiB, 1048, 2},
        {1, 1, 32, 1, 1, 1},
        {0, 1000, 24, kMiB, 0, 0},
        {2000, -5, 24, kMiB, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.bitsPerPixel
                                        << " bits, budget " << c.budget);
        const BandLayout layout = ComputeBands(c.width, c.height, c.bitsPerPixel, c.budget);
        EXPECT_EQ(layout.bandHeight, c.bandHeight);
        EXPECT_EQ(layout.bandCount, c.bandCount);
    }
}

TEST(BandLayoutTest, BudgetIsATenthOfFreeMemoryWithinLimits) {
    const std::uint64_t GiB = 1024 * kMiB;
    // The first argument is the percentage of memory in use. At 90 percent of 4 GiB, 10 percent is
    // free and a tenth of that is about 41 MiB, which lies inside the limits. The next calls hit
    // the limits: about 737 MiB is cut to 64 MiB, and about half a MiB or nothing is raised to 1
    // MiB.
    EXPECT_EQ(ClampBandBudget(90, 4 * GiB), 10 * 4 * GiB / 1000);
    EXPECT_EQ(ClampBandBudget(10, 8 * GiB), 64 * kMiB);
    EXPECT_EQ(ClampBandBudget(99, GiB / 2), kMiB);
    EXPECT_EQ(ClampBandBudget(100, 8 * GiB), kMiB);
    // The result depends on the machine running the test, so just the limits can be checked.
    const std::size_t machine = BandMemoryBudget();
    EXPECT_GE(machine, kMiB);
    EXPECT_LE(machine, 64 * kMiB);
}

TEST(BandedRenderContextTest, BandsRunBottomUpWithViewportAndScissor) {
    BandedRenderContext target;
    target.SetMemoryBudget(kMiB);
    render_test::RecordingDevice printer(24, false);
    target.SetTarget(&printer, Rect{10, 20, 2010, 1020});
    ASSERT_EQ(target.BandCount(), 6);
    ASSERT_EQ(target.BandHeight(), 174);
    EXPECT_EQ(target.Width(), 2000);
    EXPECT_EQ(target.Height(), 174);

    for (int band = 0; band < 6; ++band) {
        SCOPED_TRACE(band);
        ASSERT_TRUE(target.BeginBand(&printer, band));
        GLint viewport[4] = {};
        GLint scissor[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        EXPECT_EQ(viewport[0], 0);
        // The viewport keeps the full 1000 rows and slides down by one band each time, so the same
        // scene shows its next higher slice. Band 2 starts at -348, which puts scene row 348 on
        // the bottom row of the bitmap.
        EXPECT_EQ(viewport[1], -band * 174);
        EXPECT_EQ(viewport[2], 2000);
        EXPECT_EQ(viewport[3], 1000);
        // The top band holds what is left over: 1000 - 870 = 130 rows.
        const int rows = band < 5 ? 174 : 1000 - 5 * 174;
        EXPECT_EQ(scissor[3], rows);
        EXPECT_EQ(scissor[2], 2000);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        // Device rows count downwards while bands count upwards, so band 0 ends at the target's
        // bottom, 1020, and band 5 covers rows 20 to 150.
        EXPECT_EQ(target.GetTargetRect(),
                  (Rect{10, 1020 - band * 174 - rows, 2010, 1020 - band * 174}));
        target.Present(&printer);
    }
    EXPECT_FALSE(target.BeginBand(&printer, 6));
    EXPECT_FALSE(target.BeginBand(&printer, -1));

    // Printers get scaled copies of each band's visible rows; the top band stops at the target.
    ASSERT_EQ(printer.calls.size(), 6u);
    EXPECT_EQ(printer.calls[0].source, (Rect{0, 0, 2000, 174}));
    // The 130 visible rows lie at the bottom of the band bitmap, so the source starts at row 174 -
    // 130 = 44.
    EXPECT_EQ(printer.calls[5].source, (Rect{0, 174 - 130, 2000, 174}));
    EXPECT_EQ(printer.calls[5].dest, (Rect{10, 20, 2010, 150}));
    for (const auto& call : printer.calls)
        EXPECT_TRUE(call.stretched);
}

TEST(BandedRenderContextTest, BandedImageMatchesSinglePass) {
    constexpr int width = 300;
    constexpr int height = 200;
    DIBRenderContext single;
    single.Initialize({nullptr, 0, width, height});
    ASSERT_TRUE(single.BeginDraw(nullptr));
    render_test::DrawTestScene();
    single.Present(nullptr);

    // 45 rows a band: four full bands and a top band of 20 rows.
    BandedRenderContext banded;
    // Four bytes a pixel for 45 rows of 300 pixels, or 54000 bytes. The budget set here is used as
    // given, without the 1 MiB floor of ClampBandBudget.
    banded.SetMemoryBudget(width * 4 * 45);
    Bitmap page(width + 20, height + 30);
    // A marker colour, so that a stray write to the margins shows up.
    page.Fill(0xFF123456);
    BitmapRenderDevice device(page);
    banded.SetTarget(&device, Rect{20, 30, 20 + width, 30 + height});
    ASSERT_EQ(banded.BandCount(), 5);
    // BeginBand returns false for band 5, one past the last, and that ends the loop.
    for (int band = 0; banded.BeginBand(&device, band); ++band) {
        render_test::DrawTestScene();
        banded.Present(&device);
    }

    // At most 300 of the 60000 pixels may differ, half a percent.
    EXPECT_LE(render_test::DifferingPixels(page, single.Image(), {20, 30}, 2),
              width * height / 200);
    // Nothing lands outside the target rectangle, above the top band in particular.
    for (int x = 0; x < page.Width(); ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(page.Pixel(x, y), 0xFF123456u) << x << ", " << y;
    for (int y = 30; y < page.Height(); ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(page.Pixel(x, y), 0xFF123456u) << x << ", " << y;
}

TEST(BandedRenderContextTest, EmptyTargetHasNoBands) {
    BandedRenderContext target;
    target.SetTarget(nullptr, platform::Size{0, 100});
    EXPECT_EQ(target.BandCount(), 0);
    // With no bands even index 0 is refused, and no GL context has been created.
    EXPECT_FALSE(target.BeginBand(nullptr, 0));
    EXPECT_FALSE(target.HasGLContext());
}

} // namespace
} // namespace vorn
