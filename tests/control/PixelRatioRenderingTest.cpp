// The control drawn for a screen with denser pixels: the same picture with more pixels.
#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "platform/automation/DispatchObject.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorn {
namespace {

using platform::Bitmap;
using platform::Variant;

constexpr uint32_t kCaptionRed = 0x000000FF; // OLE colour: pure red

void Put(CGraph3DCtrl& control, const char* name, Variant value) {
    platform::InvokeByName(control, name, platform::kInvokePropertyPut, {value});
}

// The rows and columns that hold pixels of the caption's red.
struct Extent {
    int rows = 0;
    int columns = 0;
};

Extent RedExtent(const Bitmap& image) {
    int top = image.Height(), bottom = -1, left = image.Width(), right = -1;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint32_t pixel = image.Pixel(x, y);
            const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
            if (red > 200 && green < 60 && blue < 60) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
    return bottom < 0 ? Extent{} : Extent{bottom - top + 1, right - left + 1};
}

// The share of 4 x 4 blocks of `small` that differ by more than 48 in a channel from the blocks
// of 8 x 8 of `large`, twice its size.
double ShareOfDifferingBlocks(const Bitmap& small, const Bitmap& large) {
    const auto mean = [](const Bitmap& image, int x0, int y0, int side, int shift) {
        int sum = 0;
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x)
                sum += (image.Pixel(x, y) >> shift) & 0xFF;
        return sum / (side * side);
    };
    int differing = 0, blocks = 0;
    for (int y = 0; y + 4 <= small.Height(); y += 4)
        for (int x = 0; x + 4 <= small.Width(); x += 4, ++blocks)
            for (int shift : {0, 8, 16})
                if (std::abs(mean(small, x, y, 4, shift) - mean(large, 2 * x, 2 * y, 8, shift)) >
                    48) {
                    ++differing;
                    break;
                }
    return static_cast<double>(differing) / blocks;
}

TEST(PixelRatioRenderingTest, TwiceTheDevicePixelsShowTheSamePictureTwiceAsLarge) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    Put(control, "Caption", Variant::String("Scale"));
    Put(control, "CaptionColor", Variant::UI4(kCaptionRed));
    const platform::Size size{320, 240};
    const Bitmap single = RenderControlImage(control, size, 1, 1.0);
    const Bitmap twice = RenderControlImage(control, size, 1, 2.0);
    ASSERT_EQ(twice.Width(), 640);
    ASSERT_EQ(twice.Height(), 480);
    // The control keeps its size in its own pixels.
    EXPECT_EQ(control.GetControlSize(), size);
    const Extent caption = RedExtent(single);
    const Extent large = RedExtent(twice);
    ASSERT_GT(caption.rows, 4);
    EXPECT_NEAR(large.rows, 2 * caption.rows, 3);
    EXPECT_NEAR(large.columns, 2 * caption.columns, 4);
    EXPECT_LT(ShareOfDifferingBlocks(single, twice), 0.03);
    // Drawn again at the first ratio, the picture is the first one.
    const Bitmap again = RenderControlImage(control, size, 1, 1.0);
    EXPECT_LT(ShareOfDifferingBlocks(again, RenderControlImage(control, size, 1, 2.0)), 0.03);
    EXPECT_EQ(RedExtent(again).rows, caption.rows);
}

} // namespace
} // namespace vorn
