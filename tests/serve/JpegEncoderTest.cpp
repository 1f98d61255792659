/*
 * Encodes small bitmaps with EncodeJpeg and reads the bytes back through libjpeg, so the checks
 * look at what a decoder sees and not at the encoded bytes. Decode turns the file into a size and
 * tightly packed RGB rows, from which the colour test picks single pixels.
 */
#include "serve/JpegEncoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace vorn {
namespace {

// The decoded RGB bytes of a JPEG file and its size.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

Decoded Decode(const std::string& jpeg) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_decompress, which already reports
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Reading the header sets a default output colour space, so RGB is chosen after it and before
    // decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Decoded decoded{static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    std::vector<uint8_t>(info.output_width * info.output_height * 3)};
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and moves the row
    // pointer on.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.rgb.data() + info.output_scanline * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return decoded;
}

// Cairo's words are 0xAARRGGBB; a mix-up of the byte order would swap red and blue.
TEST(JpegEncoderTest, ColoursAndSizeSurviveWithinTheLossOfTheQuality) {
    platform::Bitmap image(48, 20);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.SetPixel(x, y, x < 16 ? 0xFFFF0000 : x < 32 ? 0xFF00FF00 : 0xFF0000FF);
    const Decoded decoded = Decode(EncodeJpeg(image));
    ASSERT_EQ(decoded.width, 48);
    ASSERT_EQ(decoded.height, 20);
    struct Case {
        int x;
        uint8_t red, green, blue;
    };
    // Each sample lies in the middle of a 16-pixel stripe, away from the edges where JPEG blurs
    // colours. For x = 24 in row 10 the byte offset is (10 * 48 + 24) * 3 = 1512.
    const Case cases[] = {{8, 255, 0, 0}, {24, 0, 255, 0}, {40, 0, 0, 255}};
    for (const Case& c : cases) {
        const uint8_t* pixel = decoded.rgb.data() + (10 * 48 + c.x) * 3;
        EXPECT_NEAR(pixel[0], c.red, 24) << c.x;
        EXPECT_NEAR(pixel[1], c.green, 24) << c.x;
        EXPECT_NEAR(pixel[2], c.blue, 24) << c.x;
    }
}

TEST(JpegEncoderTest, AnEmptyImageIsRefused) {
    EXPECT_THROW(EncodeJpeg(platform::Bitmap(0, 10)), std::runtime_error);
}

} // namespace
} // namespace vorn
