#include "platform/gdi/PngEncoding.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>

namespace vorn::platform {
namespace {

// A bitmap whose pixels jump from one to the next, so that every band of a large image has
// work to do. Translucent pixels have colour channels of 0 or alpha, whose straight colour (0
// or 255) reads back exactly.
Bitmap Speckled(int width, int height, bool opaque) {
    Bitmap bitmap(width, height);
    uint32_t seed = 2024;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            if (opaque) {
                bitmap.SetPixel(x, y, 0xFF000000 | seed >> 8);
                continue;
            }
            const uint32_t alpha = seed >> 24;
            uint32_t argb = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8)
                if (seed & (0x100u << shift))
                    argb |= alpha << shift;
            bitmap.SetPixel(x, y, argb);
        }
    return bitmap;
}

// The file read by libpng, through Cairo's reader, as premultiplied pixels.
std::optional<Bitmap> Decode(const std::vector<uint8_t>& png) {
    struct Reader {
        const std::vector<uint8_t>& bytes;
        size_t position = 0;
    } reader{png};
    const auto read = [](void* closure, unsigned char* data, unsigned int length) {
        Reader& r = *static_cast<Reader*>(closure);
        if (r.bytes.size() - r.position < length)
            return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r.bytes.data() + r.position, length);
        r.position += length;
        return CAIRO_STATUS_SUCCESS;
    };
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png_stream(read, &reader), &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    // RGB files read as RGB24, whose unused byte is not alpha.
    const bool rgb = cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_RGB24;
    Bitmap bitmap(cairo_image_surface_get_width(surface.get()),
                  cairo_image_surface_get_height(surface.get()));
    const uint8_t* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint32_t argb;
            std::memcpy(&argb, data + static_cast<size_t>(y) * stride + 4 * x, sizeof argb);
            bitmap.SetPixel(x, y, rgb ? argb | 0xFF000000 : argb);
        }
    return bitmap;
}

uint32_t BigEndian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The data of the file's IDAT chunks, one zlib stream.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> data;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = BigEndian(&png[at]);
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            data.insert(data.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        at += 12 + length;
    }
    return data;
}

// Sizes of one band (up to 128 KiB of rows), of several, of a band that is the last row alone
// (22000 x 2 and 22000 x 8 cut into one-row bands), one pixel wide (two bands when
// translucent) or high (always one band); Cairo reads no side above 32767.
struct Case {
    int width, height;
    bool opaque;
};
const Case kCases[] = {{1, 1, true},      {1, 1, false},     {100, 100, true},  {200, 200, true},
                       {320, 240, false}, {640, 480, true},  {640, 480, false}, {22000, 2, true},
                       {22000, 8, false}, {1, 30000, false}, {30000, 1, true},  {1000, 1000, true}};

TEST(PngEncodingTest, LibpngReadsBackEveryPixel) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << (c.opaque ? " opaque" : " translucent"));
        const Bitmap bitmap = Speckled(c.width, c.height, c.opaque);
        const std::optional<std::vector<uint8_t>> png = EncodePng(bitmap);
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ((*png)[25], c.opaque ? 2 : 6); // the colour type in IHDR
        // One complete zlib stream, its check value that of all the rows.
        const std::vector<uint8_t> data = ImageData(*png);
        const size_t rowBytes = static_cast<size_t>(c.width) * (c.opaque ? 3 : 4) + 1;
        std::vector<uint8_t> rows(rowBytes * c.height + 1);
        uLongf size = rows.size();
        ASSERT_EQ(uncompress(rows.data(), &size, data.data(), data.size()), Z_OK);
        EXPECT_EQ(size, rowBytes * c.height);
        const std::optional<Bitmap> back = Decode(*png);
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->Width(), c.width);
        ASSERT_EQ(back->Height(), c.height);
        int differing = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                differing += back->Pixel(x, y) != bitmap.Pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(PngEncodingTest, TheSameImageGivesTheSameBytes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const Bitmap bitmap = Speckled(c.width, c.height, c.opaque);
        const std::optional<std::vector<uint8_t>> first = EncodePng(bitmap);
        ASSERT_TRUE(first.has_value());
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(EncodePng(bitmap), first);
        EXPECT_EQ(EncodePng(Bitmap(bitmap)), first);
    }
}

// Small images are compressed as one zlib stream at level 3, so their files stay what they
// were before large images were compressed in bands.
TEST(PngEncodingTest, SmallImagesAreOneStreamAtLevelThree) {
    for (const Case& c : {Case{1, 1, true}, Case{100, 100, false}, Case{200, 200, true}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const std::vector<uint8_t> data =
            ImageData(*EncodePng(Speckled(c.width, c.height, c.opaque)));
        std::vector<uint8_t> rows(static_cast<size_t>(c.width) * 4 * c.height + c.height);
        uLongf size = rows.size();
        ASSERT_EQ(uncompress(rows.data(), &size, data.data(), data.size()), Z_OK);
        std::vector<uint8_t> single(compressBound(size));
        uLongf singleSize = single.size();
        ASSERT_EQ(compress2(single.data(), &singleSize, rows.data(), size, 3), Z_OK);
        single.resize(singleSize);
        EXPECT_EQ(data, single);
    }
}

TEST(PngEncodingTest, AnEmptyBitmapHasNoFile) {
    EXPECT_FALSE(EncodePng(Bitmap(0, 0)).has_value());
    EXPECT_FALSE(EncodePng(Bitmap(0, 5)).has_value());
}

} // namespace
} // namespace vorn::platform
