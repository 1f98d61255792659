// The control's painting: OnDraw lays the root out and draws it onto the surface it is given.
#include "automation/Graph3DCtrl.h"
#include "drawing/DCDrawManager.h"
#include "platform/gdi/ImageSurface.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Bitmap;
using platform::Rect;

// Fully opaque, as the top byte is alpha. Pixels that no drawing reached read as 0, so the tests
// tell the two apart.
constexpr uint32_t kButtonFace = 0xFFC0C0C0;

class ControlDrawTest : public ::testing::Test {
protected:
    // Each call starts from a new bitmap, so nothing from an earlier paint shows in the result;
    // only the layout kept by the control carries over.
    Bitmap Paint(const Rect& bounds, const Rect& invalid, int width = 80, int height = 60) {
        Bitmap image(width, height);
        platform::ImageSurface surface(image);
        control.OnDraw(surface, bounds, invalid);
        surface.Flush();
        return image;
    }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    // Refers to the root that the control is built with, so it must come after control here and
    // must not be used once SetRoot has replaced that root.
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
};

TEST_F(ControlDrawTest, FirstPaintLaysTheRootOutAtTheControlSize) {
    control.SetControlSize({80, 60});
    const Bitmap image = Paint({0, 0, 80, 60}, {0, 0, 80, 60});
    EXPECT_EQ(frame.GetBounds(), (Rect{0, 0, 80, 60}));
    // The visible frame takes 4 pixels on every side: 80 - 4 = 76 and 60 - 4 = 56.
    EXPECT_EQ(frame.GetView().LayoutRect(), (Rect{4, 4, 76, 56}));
    EXPECT_EQ(image.Pixel(1, 1), kButtonFace);
    EXPECT_EQ(image.Pixel(40, 30) >> 24, 0xFFu);
    EXPECT_FALSE(control.IsDrawing());
}

TEST_F(ControlDrawTest, AControlDrawnSmallerIsScaledOntoItsBounds) {
    control.SetControlSize({80, 60});
    const Bitmap image = Paint({10, 10, 50, 40}, {0, 0, 80, 60});
    // The control keeps its own size; the mapping shrinks it onto the bounds.
    EXPECT_EQ(frame.GetBounds(), (Rect{0, 0, 80, 60}));
    // The bounds are 40 x 30 for a control of 80 x 60, a scale of one half from the origin (10,
    // 10). The layout rectangle {4, 4, 76, 56} thus lands at 10 + 4 / 2 = 12 and ends at 10 + 76 /
    // 2 = 48 and 10 + 56 / 2 = 38.
    EXPECT_EQ(frame.GetView().WindowRect(), (Rect{12, 12, 48, 38}));
    EXPECT_EQ(image.Pixel(5, 5), 0u);
    EXPECT_EQ(image.Pixel(30, 25) >> 24, 0xFFu);
    EXPECT_EQ(image.Pixel(55, 45), 0u);
}

TEST_F(ControlDrawTest, AChangeLaysTheRootOutAgainAtTheNextPaint) {
    control.SetControlSize({80, 60});
    Paint({0, 0, 80, 60}, {0, 0, 80, 60});
    frame.SetGraphFrameVisible(false);
    EXPECT_TRUE(control.NeedsRelayout());
    Paint({0, 0, 80, 60}, {0, 0, 80, 60});
    EXPECT_FALSE(control.NeedsRelayout());
    // Without the frame its inset of 4 pixels is gone and the view fills the control.
    EXPECT_EQ(frame.GetView().LayoutRect(), (Rect{0, 0, 80, 60}));
}

TEST_F(ControlDrawTest, OnlyTheInvalidPartIsPainted) {
    control.SetControlSize({80, 60});
    const Bitmap image = Paint({0, 0, 80, 60}, {0, 0, 20, 60});
    EXPECT_EQ(image.Pixel(1, 30), kButtonFace);
    EXPECT_EQ(image.Pixel(78, 30), 0u);
}

TEST_F(ControlDrawTest, APaintThatReentersDrawsNothing) {
    control.SetControlSize({80, 60});
    Bitmap outer(80, 60);
    platform::ImageSurface outerSurface(outer);
    CDCDrawable drawing(outerSurface, &control);
    // Marks a drawing as in progress until the end of the test, so the paint below is a nested
    // one.
    const CDCDrawManager::Scope inProgress(drawing);
    const Bitmap image = Paint({0, 0, 80, 60}, {0, 0, 80, 60});
    EXPECT_EQ(image.Pixel(1, 1), 0u);
    EXPECT_EQ(frame.GetView().ScenePassCount(), 0);
}

TEST_F(ControlDrawTest, WithoutARootTheBoundsAreOutlined) {
    control.SetRoot(nullptr);
    const Bitmap image = Paint({5, 5, 25, 25}, {0, 0, 80, 60});
    EXPECT_EQ(image.Pixel(5, 5), 0xFF000000u);
    // Right and bottom are exclusive, so 24 is the last pixel inside the bounds.
    EXPECT_EQ(image.Pixel(24, 24), 0xFF000000u);
    EXPECT_EQ(image.Pixel(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(image.Pixel(2, 2), 0u);
}

} // namespace
} // namespace vorn
