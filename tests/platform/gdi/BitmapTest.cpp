/*
 * Exercises Bitmap in memory and through PNG files: size and stride, ignored coordinates, the
 * layout of a pixel word and the round trip to disk. Pixels are 32-bit ARGB words with
 * premultiplied colour. WritePng picks RGB or RGBA by whether the bitmap is opaque, and ReadPng
 * has to bring the pixels back. The last test covers the conversion between these words and OLE
 * colours.
 */
#include "platform/gdi/Bitmap.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace vorn::platform {
namespace {

std::string OutputPath(const std::string& name) {
    // The folder is made on demand, and one that already exists is no error, so each test can call
    // this in any order.
    std::filesystem::create_directories(VORN_TEST_OUTPUT_DIR);
    return std::string(VORN_TEST_OUTPUT_DIR) + "/" + name;
}

TEST(BitmapTest, StartsTransparentWithCairoStride) {
    const Bitmap bitmap(5, 3);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    // Five pixels need 20 bytes. A row may be longer than that but has to stay a multiple of 4, so
    // code that walks the rows must use Stride and not the width.
    EXPECT_GE(bitmap.Stride(), 5 * 4);
    EXPECT_EQ(bitmap.Stride() % 4, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), 0u);
}

TEST(BitmapTest, NegativeSizesBecomeEmpty) {
    // Only the negative side is set to 0; the height stays 7, and the bitmap still counts as empty
    // because it has no pixels.
    const Bitmap bitmap(-4, 7);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 7);
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_FALSE(bitmap.WritePng(OutputPath("empty.png")));
}

TEST(BitmapTest, PixelsOutsideAreIgnored) {
    Bitmap bitmap(2, 2);
    // Valid coordinates are 0 and 1, so these lie left of, right of and below the bitmap. The loop
    // then checks that none of the writes landed in a neighbouring pixel.
    bitmap.SetPixel(-1, 0, 0xFFFFFFFF);
    bitmap.SetPixel(2, 1, 0xFFFFFFFF);
    bitmap.SetPixel(0, 2, 0xFFFFFFFF);
    EXPECT_EQ(bitmap.Pixel(-1, 0), 0u);
    EXPECT_EQ(bitmap.Pixel(0, 2), 0u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), 0u);
}

TEST(BitmapTest, PixelWordIsNativeArgb) {
    Bitmap bitmap(1, 1);
    bitmap.SetPixel(0, 0, 0xFF102030);
    uint32_t word;
    // memcpy reads the first four bytes as a word in the machine's own byte order. On a
    // little-endian machine they lie in memory as 30 20 10 FF.
    std::memcpy(&word, bitmap.Data(), sizeof word);
    EXPECT_EQ(word, 0xFF102030u);
}

TEST(BitmapTest, FillSetsEveryPixel) {
    Bitmap bitmap(3, 4);
    bitmap.Fill(0xFF00FF00);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), 0xFF00FF00u);
}

TEST(BitmapTest, PngRoundTripKeepsPixels) {
    Bitmap bitmap(7, 5);
    bitmap.Fill(0xFF336699);
    bitmap.SetPixel(0, 0, 0xFFFF0000);
    bitmap.SetPixel(6, 4, 0x00000000);
    // PNG stores straight colour, so red 0x80 at alpha 0x80 goes out as 0xFF and comes back as
    // 0x80. This value survives the conversion exactly.
    bitmap.SetPixel(3, 2, 0x80800000); // half-transparent red, premultiplied
    const std::string path = OutputPath("bitmap_roundtrip.png");
    ASSERT_TRUE(bitmap.WritePng(path));
    const std::optional<Bitmap> back = Bitmap::ReadPng(path);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->Width(), 7);
    ASSERT_EQ(back->Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(back->Pixel(x, y), bitmap.Pixel(x, y)) << x << "," << y;
}

// Opaque bitmaps are written as RGB files, others as RGBA; rows of every width and content,
// read back by Cairo's reader, hold the pixels written.
TEST(BitmapTest, PngFilesAreRgbWhenOpaqueAndKeepEveryRow) {
    struct Case {
        int width, height;
        uint32_t alphaMask; // ORed into every pixel: 0xFF000000 keeps them opaque
        // The PNG colour type: 2 is RGB and 6 is RGB with alpha.
        uint8_t colourType;
    };
    const Case cases[] = {
        {1, 1, 0xFF000000, 2}, {13, 9, 0xFF000000, 2}, {300, 40, 0xFF000000, 2}, {13, 9, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        Bitmap bitmap(c.width, c.height);
        uint32_t seed = 11;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                uint32_t argb = seed | c.alphaMask;
                // Premultiplied: no channel above alpha.
                const uint32_t alpha = argb >> 24;
                // With alpha 0x40 the word 0x40FF1080 becomes 0x40401040: blue and red are cut to
                // 0x40, while green is already below it. For opaque pixels nothing changes.
                for (int shift = 0; shift < 24; shift += 8)
                    if (((argb >> shift) & 0xFF) > alpha)
                        argb = (argb & ~(0xFFu << shift)) | (alpha << shift);
                bitmap.SetPixel(x, y, argb);
            }
        const std::string path = OutputPath("bitmap_rows.png");
        ASSERT_TRUE(bitmap.WritePng(path));
        std::ifstream file(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        ASSERT_GT(bytes.size(), 26u);
        // Byte 25 is the colour type: 8 bytes of signature, 4 of length, 4 of chunk name, 4 each
        // for width and height and 1 for the bit depth come before it.
        EXPECT_EQ(static_cast<uint8_t>(bytes[25]), c.colourType);
        const std::optional<Bitmap> back = Bitmap::ReadPng(path);
        ASSERT_TRUE(back.has_value());
        // Differences are counted so that a broken row gives one failure and not one for each
        // pixel.
        int differing = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t written = bitmap.Pixel(x, y), read = back->Pixel(x, y);
                // Straight colour rounds to the nearest step of the alpha it is stored with.
                const bool exact = (written >> 24) == 0xFF || (written >> 24) == 0;
                // Partly transparent pixels are compared by alpha only, since their colours may
                // shift through the rounding. Opaque and fully transparent ones have to match in
                // every bit.
                if (exact ? read != written : (read >> 24) != (written >> 24))
                    ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(BitmapTest, WriteAndReadFailQuietly) {
    Bitmap bitmap(2, 2);
    EXPECT_FALSE(bitmap.WritePng("/nonexistent-dir/x/y.png"));
    EXPECT_FALSE(Bitmap::ReadPng("/nonexistent-dir/x/y.png").has_value());
}

TEST(BitmapTest, OleColorConversionSwapsRedAndBlue) {
    EXPECT_EQ(ArgbFromOleColor(0x000000FF), 0xFFFF0000u);
    EXPECT_EQ(ArgbFromOleColor(0x00FF0000), 0xFF0000FFu);
    // An OLE colour is laid out as 0x00BBGGRR, so 0x123456 holds blue 0x12, green 0x34 and red
    // 0x56. The way to ARGB adds full alpha, and the way back drops it.
    EXPECT_EQ(ArgbFromOleColor(0x00123456), 0xFF563412u);
    EXPECT_EQ(OleColorFromArgb(0xFF563412), 0x00123456u);
}

} // namespace
} // namespace vorn::platform
