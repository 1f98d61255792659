/*
 * Draws single decorations into small bitmaps and checks the resulting pixels. The fixture holds a
 * control on a headless site; decorations are created as children of its graph frame, and Draw
 * renders one of them directly without painting the control. Colours are set with red in the
 * lowest byte, whereas pixels are read as alpha, red, green, blue from the top byte down, so red
 * and blue change places between the two.
 */
#include "drawing/VornDrawObj.h"

#include "automation/Graph3DCtrl.h"
#include "drawing/DCDrawable.h"
#include "platform/gdi/ImageSurface.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Bitmap;
using platform::Rect;

// A colour whose top byte is 0x80 names a system colour by the index in its low byte, here 15, 20
// and 16. The constants are the opaque pixels expected for them.
constexpr uint32_t kFace = 0xFFC0C0C0;      // system colour 0x8000000F
constexpr uint32_t kHighlight = 0xFFFFFFFF; // system colour 0x80000014
constexpr uint32_t kShadow = 0xFF808080;    // system colour 0x80000010
constexpr uint32_t kGreen = 0xFF00FF00;
// Fully transparent, the value a pixel keeps when nothing is drawn on it. Opaque black would be
// 0xFF000000, so the two cannot be confused.
constexpr uint32_t kUntouched = 0u;

class VornDrawObjTest : public ::testing::Test {
protected:
    // A frame decoration with the built-in image, edge colour 3D face and a green fill.
    Ref<CVornDrawObj> MakeFrame(int32_t builtin, const Rect& bounds) {
        Ref<CVornDrawObj> decoration = CreateChild<CVornDrawObj>(control.GetGraphFrame());
        decoration->SetBuiltinImage(builtin);
        decoration->SetColor(0, 0x8000000F);
        decoration->SetColor(1, 0x00FF00);
        decoration->SetBounds(bounds);
        return decoration;
    }

    Bitmap Draw(CVornDrawObj& decoration, int width = 10, int height = 10) {
        Bitmap image(width, height);
        platform::ImageSurface surface(image);
        CDCDrawable drawable(surface, &control);
        decoration.Draw(drawable);
        // The surface draws into the image, so it is flushed before the bitmap is handed back.
        surface.Flush();
        return image;
    }

    // The site must be declared before the control: members are constructed in this order and the
    // control is given the site's address. Destruction runs in reverse, so the site also outlives
    // the control.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
};

// Which colour each pixel of a 10 x 10 frame has: the inside filled, the two edge colours, and
// the top-right and bottom-left corner pixels in the edge colour itself.
void ExpectFramePixels(const Bitmap& image, uint32_t leftTop, uint32_t rightBottom) {
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            uint32_t expected = kGreen;
            // These two corners are tested first because (9, 0) also lies on the top edge and (0,
            // 9) on the left one. The other two follow from the order of the branches: (0, 0)
            // counts as left and top, (9, 9) as right and bottom.
            if ((x == 9 && y == 0) || (x == 0 && y == 9))
                expected = kFace;
            else if (x == 0 || y == 0)
                expected = leftTop;
            else if (x == 9 || y == 9)
                expected = rightBottom;
            // A fatal failure returns from this helper, so at most one wrong pixel is reported for
            // an image.
            ASSERT_EQ(image.Pixel(x, y), expected) << x << ", " << y;
        }
}

TEST_F(VornDrawObjTest, RaisedFrameLightensTheTopLeftAndDarkensTheBottomRight) {
    const Ref<CVornDrawObj> frame = MakeFrame(0, {0, 0, 10, 10});
    ExpectFramePixels(Draw(*frame), kHighlight, kShadow);
}

TEST_F(VornDrawObjTest, SunkenFrameDarkensTheTopLeftAndLightensTheBottomRight) {
    const Ref<CVornDrawObj> frame = MakeFrame(1, {0, 0, 10, 10});
    ExpectFramePixels(Draw(*frame), kShadow, kHighlight);
}

TEST_F(VornDrawObjTest, FrameOnAThreePixelSideIsAllFillButTheCorners) {
    const Ref<CVornDrawObj> frame = MakeFrame(0, {0, 0, 10, 3});
    const Bitmap image = Draw(*frame);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) {
            // The height is 3, so the bottom row is y = 2 and the lower corner moves to (0, 2). No
            // lightened or darkened edge remains, not even on the long sides.
            const bool corner = (x == 9 && y == 0) || (x == 0 && y == 2);
            EXPECT_EQ(image.Pixel(x, y), corner ? kFace : kGreen) << x << ", " << y;
        }
}

TEST_F(VornDrawObjTest, HiddenDecorationsAndDecorationsWithoutImageDrawNothing) {
    const Ref<CVornDrawObj> hidden = MakeFrame(0, {0, 0, 10, 10});
    hidden->SetOption(kOptionVisible, false);
    const Ref<CVornDrawObj> empty = CreateChild<CVornDrawObj>(control.GetGraphFrame());
    empty->SetBounds({0, 0, 10, 10});
    const Ref<CVornDrawObj> noText = CreateChild<CVornDrawObj>(control.GetGraphFrame());
    noText->SetTextImage("");
    noText->SetBounds({0, 0, 10, 10});
    for (CVornDrawObj* decoration : {hidden.Get(), empty.Get(), noText.Get()}) {
        const Bitmap image = Draw(*decoration);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(image.Pixel(x, y), kUntouched);
    }
    // The hidden decoration still has its image, so its blank bitmap above is due to the
    // visibility option and not to a lack of anything to draw.
    EXPECT_NE(hidden->GetImage(), nullptr);
}

TEST_F(VornDrawObjTest, TextIsDrawnInColourZeroFromTheTopLeftCorner) {
    const Ref<CVornDrawObj> caption = CreateChild<CVornDrawObj>(control.GetGraphFrame());
    caption->SetTextImage("MW");
    caption->SetColor(0, 0x0000FF); // red
    caption->SetBounds({2, 3, 60, 30});
    const Bitmap image = Draw(*caption, 60, 30);
    int count = 0;
    // The box starts inside out, so the first inked pixel sets all four sides: a pixel at (5, 6)
    // gives {5, 6, 6, 7}. Right and bottom are exclusive.
    Rect inked{60, 30, 0, 0};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const uint32_t pixel = image.Pixel(x, y);
            if (pixel == kUntouched)
                continue;
            // Premultiplied pure red at any coverage: red equals alpha, no green or blue.
            EXPECT_EQ(pixel & 0x0000FFFF, 0u) << x << ", " << y;
            EXPECT_EQ((pixel >> 16) & 0xFF, pixel >> 24) << x << ", " << y;
            ++count;
            inked = {std::min(inked.left, x), std::min(inked.top, y), std::max(inked.right, x + 1),
                     std::max(inked.bottom, y + 1)};
        }
    // The limits are loose because glyph shapes and margins depend on the font. The ink may start
    // up to 2 pixels right of and 5 below the corner (2, 3), but never left of or above it.
    EXPECT_GT(count, 30);
    EXPECT_GE(inked.left, 2);
    EXPECT_GE(inked.top, 3);
    EXPECT_LE(inked.left, 4);
    EXPECT_LE(inked.top, 8);
}

TEST_F(VornDrawObjTest, FramesLetTheBackgroundShowThroughButImagelessDecorationsDoNot) {
    const Ref<CVornDrawObj> frame = MakeFrame(0, {0, 0, 10, 10});
    EXPECT_FALSE(frame->UsesDefaultBackColor());
    const Ref<CVornDrawObj> text = CreateChild<CVornDrawObj>(control.GetGraphFrame());
    text->SetTextImage("x");
    EXPECT_FALSE(text->UsesDefaultBackColor());
    const Ref<CVornDrawObj> empty = CreateChild<CVornDrawObj>(control.GetGraphFrame());
    EXPECT_TRUE(empty->UsesDefaultBackColor());
    // The cast gives null if the frame's image is of another class, and the ASSERT then ends the
    // test before the pointer is used.
    const auto* picture = dynamic_cast<const CVornPictImage*>(frame->GetImage());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPictureType(), kPictureTypeMetafile);
    EXPECT_TRUE(picture->IsPictImage());
    EXPECT_TRUE(text->HasText());
    EXPECT_FALSE(frame->HasText());
}

} // namespace
} // namespace vorn
