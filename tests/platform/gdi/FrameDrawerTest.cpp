/*
 * Drives DrawFrame and the colour helpers behind it without a screen. The drawing tests paint onto
 * a small in-memory bitmap through an ImageSurface, turn the pixels into rows of letters and
 * compare them with a picture written out in the test, so a failure shows the wrong shape
 * directly. System colours are resolved by a fixed table instead of the running desktop, which
 * makes the results the same on each machine. The remaining tests check the HLS conversion and the
 * shade rule as plain functions, with colours in OLE order, red in the lowest byte.
 */
#include "platform/gdi/FrameDrawer.h"

#include "platform/gdi/ImageSurface.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

namespace vorn::platform {

// Readable failure messages for the colour records.
void PrintTo(const HlsColor& hls, std::ostream* os) {
    *os << "HLS(" << hls.hue << ", " << hls.luminance << ", " << hls.saturation << ")";
}
// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace. These overloads therefore have to stay above the one that opens below.
void PrintTo(const ShadeColors& shades, std::ostream* os) {
    *os << std::hex << "light 0x" << shades.light << " dark 0x" << shades.dark;
}

namespace {

// A few classic system colours, enough for the frames under test.
uint32_t ResolveTestColor(uint32_t color) {
    static const std::map<uint32_t, uint32_t> kTable = {
        {0x8000000F, 0xC0C0C0}, // 3D face
        {0x80000014, 0xFFFFFF}, // 3D highlight
        {0x80000010, 0x808080}, // 3D shadow
        {0x80000008, 0x000000}, // window text
    };
    // at() throws std::out_of_range for a colour that is not in the table, so a frame that asks to
    // resolve an unexpected colour fails its test instead of being drawn in a default one.
    return kTable.at(color);
}

// The fill and the background differ from each other and from the table's colours, so a letter in
// the result stands for one colour only.
constexpr uint32_t kFill = 0x00FF00;
constexpr uint32_t kBackground = 0x123456;

// Draws a frame on a background-filled bitmap and returns the picture as rows of letters, one per
// pixel, using the legend given (any other colour is '?').
std::vector<std::string> DrawAndRead(int width, int height, uint32_t edge, uint32_t style,
                                     const std::map<uint32_t, char>& legend, bool flat = false,
                                     int frameWidth = 1) {
    Bitmap bitmap(width, height);
    {
        // The inner block ends the surface's life before the pixels are read from the bitmap.
        ImageSurface surface(bitmap);
        surface.SetFlat(flat);
        surface.FillRect({0, 0, width, height}, kBackground);
        DrawFrame(surface, {0, 0, width, height}, edge, kFill, style, frameWidth, ResolveTestColor);
    }
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            // The bitmap holds ARGB with red in the high colour byte, while the legend is keyed by
            // OLE colours. Without the conversion red and blue would be swapped and a mixed colour
            // would show as '?'.
            const uint32_t ole = OleColorFromArgb(bitmap.Pixel(x, y));
            const auto it = legend.find(ole);
            row += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// E is the edge colour itself, L the light shade and D the dark one, each after resolving; the dot
// is the fill and the blank the untouched background.
const std::map<uint32_t, char> kFaceLegend = {
    {0xC0C0C0, 'E'}, {0xFFFFFF, 'L'}, {0x808080, 'D'}, {kFill, '.'}, {kBackground, ' '}};

TEST(FrameDrawerTest, RaisedFrameOnTenByTenPixels) {
    // Light runs along the top and left, dark along the bottom and right. The two corners where
    // light meets dark, top right and bottom left, take the edge colour.
    const std::vector<std::string> expected = {
        "LLLLLLLLLE", //
        "L........D", //
        "L........D", //
        "L........D", //
        "L........D", //
        "L........D", //
        "L........D", //
        "L........D", //
        "L........D", //
        "EDDDDDDDDD", //
    };
    EXPECT_EQ(DrawAndRead(10, 10, kSystemColor3DFace, 0x4200, kFaceLegend), expected);
}

TEST(FrameDrawerTest, SunkenFrameSwapsTheShades) {
    const std::vector<std::string> expected = {
        "DDDDDDDDDE", //
        "D........L", //
        "D........L", //
        "D........L", //
        "D........L", //
        "D........L", //
        "D........L", //
        "D........L", //
        "D........L", //
        "ELLLLLLLLL", //
    };
    // Only the style differs from the raised case: 0x4100 instead of 0x4200 exchanges L and D,
    // while the two edge-coloured corners stay where they are.
    EXPECT_EQ(DrawAndRead(10, 10, kSystemColor3DFace, 0x4100, kFaceLegend), expected);
}

TEST(FrameDrawerTest, NarrowRectangleGetsOnlyFillAndCorners) {
    // The smaller side is 3: no border fits, the corner pixels are still set.
    const std::vector<std::string> expected = {
        ".....E", //
        "......", //
        "E.....", //
    };
    EXPECT_EQ(DrawAndRead(6, 3, kSystemColor3DFace, 0x4200, kFaceLegend), expected);
}

TEST(FrameDrawerTest, BorderWidthIsLimitedByTheSize) {
    struct Case {
        int size;
        int frameWidth;
        int border; // expected thickness of the shaded border
    };
    // The expected values follow min(frameWidth, size / 2 - 1) in whole numbers. Size 7 allows 7 /
    // 2 - 1 = 2, so a width of 5 is cut to 2; size 8 allows 3; sizes 3 and 2 allow none.
    const Case cases[] = {
        {10, 3, 3}, {7, 5, 2}, {8, 5, 3}, {4, 1, 1}, {5, 1, 1}, {3, 1, 0}, {2, 1, 0}, {10, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> rows = DrawAndRead(c.size, c.size, kSystemColor3DFace,
                                                          0x4200, kFaceLegend, false, c.frameWidth);
        // Along the middle row the border shows as light pixels on the left.
        const std::string& middle = rows[c.size / 2];
        // The index of the first pixel that is not light equals the number of light pixels before
        // it. At size 2 the middle row is the bottom one and begins with the corner's E, which
        // correctly counts as 0.
        const int light = static_cast<int>(middle.find_first_not_of('L'));
        EXPECT_EQ(light, c.border)
            << "size " << c.size << " width " << c.frameWidth << ": " << middle;
        // However wide the requested border, the centre must still show the fill.
        EXPECT_EQ(middle[c.size / 2], '.') << "size " << c.size;
    }
}

TEST(FrameDrawerTest, WideRaisedFrameStaircasesItsCorners) {
    // With two rings the light top line gets shorter by one pixel per ring: 8 pixels in row 0, 7
    // in row 1. Only the outermost ring has the edge-coloured corners; further in, the dark side
    // takes the meeting point.
    const std::vector<std::string> expected = {
        "LLLLLLLLE", //
        "LLLLLLLDD", //
        "LL.....DD", //
        "LL.....DD", //
        "LL.....DD", //
        "LL.....DD", //
        "LL.....DD", //
        "LDDDDDDDD", //
        "EDDDDDDDD", //
    };
    EXPECT_EQ(DrawAndRead(9, 9, kSystemColor3DFace, 0x4200, kFaceLegend, false, 2), expected);
}

// On a flat surface the raised style has no effect: both rings come out in the edge colour. The
// width of 2 just fits, as 6 / 2 - 1 = 2, and leaves a 2 x 2 fill.
TEST(FrameDrawerTest, FlatSurfaceDrawsPlainOutlines) {
    const std::vector<std::string> expected = {
        "EEEEEE", //
        "EEEEEE", //
        "EE..EE", //
        "EE..EE", //
        "EEEEEE", //
        "EEEEEE", //
    };
    EXPECT_EQ(DrawAndRead(6, 6, kSystemColor3DFace, 0x4200, kFaceLegend, true, 2), expected);
}

// Without an edge colour the border still takes up its room: the fill is inset by one pixel, and
// the ring around it, corners included, keeps the background.
TEST(FrameDrawerTest, NoEdgeColourLeavesOnlyTheFill) {
    const std::vector<std::string> expected = {
        "    ", //
        " .. ", //
        " .. ", //
        "    ", //
    };
    EXPECT_EQ(DrawAndRead(4, 4, kNoColor, 0x4200, kFaceLegend), expected);
}

TEST(FrameDrawerTest, EmptyRectangleDrawsNothing) {
    Bitmap bitmap(4, 4);
    {
        ImageSurface surface(bitmap);
        // Left equals right, so the rectangle has height but no width. Unlike the narrow rectangle
        // above, it must not get corner pixels either. The check relies on a new bitmap reading as
        // 0 everywhere.
        DrawFrame(surface, {2, 2, 2, 4}, kSystemColor3DFace, kFill, 0x4200, 1, ResolveTestColor);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), 0u);
}

TEST(FrameDrawerTest, FrameLeavesTheSurfaceColoursAlone) {
    Bitmap bitmap(10, 10);
    ImageSurface surface(bitmap);
    surface.SetPen({0x0000FF, 1, LineStyle::Solid});
    // The black edge needs a pen colour other than the red one set before, so a frame that did not
    // put the caller's pen back would show here.
    DrawFrame(surface, {0, 0, 10, 10}, 0x000000, kFill, 0x4200, 1, ResolveTestColor);
    EXPECT_EQ(surface.GetPen().color, 0x0000FFu);
}

TEST(FrameDrawerTest, RgbToHlsOfPrimariesAndGreys) {
    struct Case {
        uint32_t rgb;
        HlsColor hls;
    };
    // Hue, luminance and saturation run on a scale of 240, so the primaries lie 80 apart and
    // yellow sits halfway between red and green at 40. Greys have no hue and are expected to
    // report 0 for it.
    const Case cases[] = {
        {0x0000FF, {0, 120, 240}},   // red
        {0x00FF00, {80, 120, 240}},  // green
        {0xFF0000, {160, 120, 240}}, // blue
        {0x00FFFF, {40, 120, 240}},  // yellow
        {0x000000, {0, 0, 0}},       {0xFFFFFF, {0, 240, 0}}, {0x808080, {0, 120, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RgbToHls(c.rgb), c.hls) << std::hex << c.rgb;
}

TEST(FrameDrawerTest, HlsRoundTripKeepsSaturatedColours) {
    // The channels here are all 0 or 255. An exact round trip cannot be asked of arbitrary
    // colours, since 241 luminance steps cannot tell 256 greys apart.
    for (const uint32_t rgb :
         {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x00FFFFu, 0xFF00FFu, 0xFFFFFFu, 0x000000u})
        EXPECT_EQ(HlsToRgb(RgbToHls(rgb)), rgb) << std::hex << rgb;
}

TEST(FrameDrawerTest, ShadesOfPureRed) {
    EXPECT_EQ(RgbToHls(0x0000FF).luminance, 120);
    const ShadeColors shades = GetShadeColors(0x0000FF, 32, ResolveTestColor);
    // Red has luminance 120. The light shade lies halfway to 240, which is 180, and the dark one
    // halfway to 0, which is 60. The literal values below catch an error in HlsToRgb that would
    // cancel out here, where it is used on both sides.
    EXPECT_EQ(shades.light, HlsToRgb({0, 180, 240}));
    EXPECT_EQ(shades.dark, HlsToRgb({0, 60, 240}));
    EXPECT_EQ(shades.light, 0x8080FFu);
    EXPECT_EQ(shades.dark, 0x000080u);
}

TEST(FrameDrawerTest, ShadeColoursBySpecialValueAndDepth) {
    struct Case {
        uint32_t color;
        int depth;
        ShadeColors expected;
    };
    // The order of precedence shows in these rows: no colour and the 3D face are decided before
    // the depth is looked at, then depth 4 gives two fixed greys and depths 1 and 3 give black.
    // Only the deeper surfaces compute shades from the colour, so black gets luminance (0 + 240) /
    // 2 = 120 for its light shade.
    const Case cases[] = {
        {kNoColor, 32, {kNoColor, kNoColor}},
        {kNoColor, 4, {kNoColor, kNoColor}},
        {kSystemColor3DFace, 32, {kSystemColor3DHighlight, kSystemColor3DShadow}},
        {kSystemColor3DFace, 4, {kSystemColor3DHighlight, kSystemColor3DShadow}},
        {0x0000FF, 4, {0xE4E4E4, 0x666666}},
        {0x80000008, 4, {0xE4E4E4, 0x666666}},
        {0x0000FF, 1, {0x000000, 0x000000}},
        {0x0000FF, 3, {0x000000, 0x000000}},
        // A system colour other than the 3D face goes through the resolver (window text: black).
        {0x80000008, 32, {HlsToRgb({0, 120, 0}), 0x000000}},
        {0x000000, 24, {HlsToRgb({0, 120, 0}), 0x000000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetShadeColors(c.color, c.depth, ResolveTestColor), c.expected)
            << std::hex << c.color << " depth " << std::dec << c.depth;
}

} // namespace
} // namespace vorn::platform
