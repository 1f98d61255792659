/*
 * Checks a Picture, which joins a recorded drawing with a physical size in himetric units,
 * hundredths of a millimetre. The logical extent gives the drawing's coordinates, while the
 * physical one gives the size and proportions of the output. Each test wraps a drawing of two
 * coloured halves, writes it as PNG, SVG or Windows metafile and reads the file back, so the
 * position of the colour change shows whether the scaling is right.
 */
#include "platform/gdi/Picture.h"

#include "support/WindowsMetafileReader.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

std::string OutputPath(const std::string& name) {
    const std::filesystem::path directory = std::filesystem::path(VORN_TEST_OUTPUT_DIR) / "picture";
    std::filesystem::create_directories(directory);
    return (directory / name).string();
}

// A drawing over the logical extent: red on the left half, blue on the right.
std::unique_ptr<MetafileRecorder> HalvesDrawing(Size extent) {
    auto drawing = std::make_unique<MetafileRecorder>(extent);
    // The right half starts at the same whole-number division, so the halves meet without a gap;
    // an odd width gives the extra column to blue.
    drawing->FillRect({0, 0, extent.cx / 2, extent.cy}, 0x0000FF);
    drawing->FillRect({extent.cx / 2, 0, extent.cx, extent.cy}, 0xFF0000);
    return drawing;
}

// The picture written as a metafile under name and read back.
test::WindowsMetafileContent WrittenMetafile(const Picture& picture, const std::string& name) {
    const std::string path = OutputPath(name);
    // The function returns a value, which rules out ASSERT_TRUE here; a failed write is noted and
    // the reading goes on.
    EXPECT_TRUE(picture.WriteWmf(path));
    return test::ReadWindowsMetafile(test::ReadFileBytes(path));
}

TEST(PictureTest, PixelsAndHimetricConvertAtTheGivenResolution) {
    struct Case {
        Size pixels;
        double dpi;
        Size himetric;
    };
    // An inch is 2540 himetric units, and both directions round to the nearest. One pixel at 96
    // dpi is 26.46, stored as 26; going back gives 0.98, which has to become 1 and not be cut to
    // 0.
    const Case cases[] = {
        {{399, 299}, 96, {10557, 7911}},
        {{96, 48}, 96, {2540, 1270}},
        {{300, 150}, 300, {2540, 1270}},
        {{0, 1}, 96, {0, 26}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Picture::HimetricFromPixels(c.pixels, c.dpi), c.himetric);
        EXPECT_EQ(Picture::PixelsFromHimetric(c.himetric, c.dpi), c.pixels);
    }
}

TEST(PictureTest, KeepsBothExtentsAndShowsTheDrawingAtThePhysicalProportions) {
    const Picture picture(HalvesDrawing({1200, 1200}), {10557, 7911});
    EXPECT_EQ(picture.LogicalExtent(), (Size{1200, 1200}));
    EXPECT_EQ(picture.PhysicalExtent(), (Size{10557, 7911}));
    EXPECT_EQ(picture.PixelSize(), (Size{399, 299}));

    const std::string png = OutputPath("halves.png");
    ASSERT_TRUE(picture.WritePng(png));
    const std::optional<Bitmap> image = Bitmap::ReadPng(png);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width(), 399);
    EXPECT_EQ(image->Height(), 299);
    // The drawing is square but the output is 399 pixels wide, so the halves meet near 199.5,
    // between the two pixels tested.
    EXPECT_EQ(OleColorFromArgb(image->Pixel(190, 150)), 0x0000FFu);
    EXPECT_EQ(OleColorFromArgb(image->Pixel(210, 150)), 0xFF0000u);

    const std::string svg = OutputPath("halves.svg");
    ASSERT_TRUE(picture.WriteSvg(svg));
    const std::vector<uint8_t> bytes = test::ReadFileBytes(svg);
    const std::string content(bytes.begin(), bytes.end());
    // 399 x 72 / 96 = 299.25 and 299 x 72 / 96 = 224.25, both written as whole points.
    EXPECT_NE(content.find("width=\"299pt\""), std::string::npos); // 399 px at 96 dpi
    EXPECT_NE(content.find("height=\"224pt\""), std::string::npos);
}

TEST(PictureTest, TheMetafileCarriesTheDrawingOverTheLogicalExtent) {
    const Picture picture(HalvesDrawing({1200, 1200}), {10557, 7911});
    const test::WindowsMetafileContent wmf = WrittenMetafile(picture, "halves.wmf");
    ASSERT_TRUE(wmf.complete);
    // The bounds are in units of 1440 to the inch: 10557 x 1440 / 2540 is about 5985.
    EXPECT_EQ(wmf.bounds[2], 5985);
    EXPECT_EQ(wmf.bounds[3], 4485);
    // The bitmap record is found by its position, so another record written ahead of it would
    // shift this index, here and in the test below.
    const test::MetafileRecord& dib = wmf.records[3];
    // Metafile parameters are stored in reverse order, which puts the height at 14, before the
    // width at 16. The bitmap header follows at 22.
    EXPECT_EQ(dib.I16(16), 1200); // destination width and height: the logical extent
    EXPECT_EQ(dib.I16(14), 1200);
    EXPECT_EQ(dib.U32(22 + 4), 1200u); // one bitmap pixel per logical unit
    EXPECT_EQ(dib.U32(22 + 8), 1200u);
    // The pixels begin after the 40-byte header, three bytes each in the order blue, green, red.
    // Offset 2 is therefore the red of the first pixel, and 1199 * 3 the blue of the last.
    const size_t firstRow = 22 + 40;
    EXPECT_EQ(dib.parameters[firstRow + 2], 255);        // red at the left
    EXPECT_EQ(dib.parameters[firstRow + 1199 * 3], 255); // blue at the right
}

TEST(PictureTest, ALargeLogicalExtentIsCarriedByABitmapOfBoundedSize) {
    const Picture picture(HalvesDrawing({4800, 1200}), {2540, 2540});
    const test::WindowsMetafileContent wmf = WrittenMetafile(picture, "wide.wmf");
    ASSERT_TRUE(wmf.complete);
    const test::MetafileRecord& dib = wmf.records[3];
    EXPECT_EQ(dib.I16(16), 4800);
    // The bitmap is halved on both sides, 4800 x 1200 to 2400 x 600, which keeps the proportions,
    // while the destination keeps the full logical width.
    EXPECT_EQ(dib.U32(22 + 4), 2400u);
    EXPECT_EQ(dib.U32(22 + 8), 600u);
}

TEST(PictureTest, AnEmptyPictureOrAnUnwritablePathWritesNothing) {
    // A physical width of 0 is enough to make the picture empty, although the drawing itself has
    // content.
    const Picture empty(HalvesDrawing({1200, 1200}), {0, 500});
    EXPECT_FALSE(empty.WriteWmf(OutputPath("empty.wmf")));
    EXPECT_FALSE(empty.WritePng(OutputPath("empty.png")));
    EXPECT_FALSE(empty.WriteSvg(OutputPath("empty.svg")));
    const Picture picture(HalvesDrawing({10, 10}), {100, 100});
    EXPECT_FALSE(picture.WriteWmf("/nonexistent-dir/x.wmf"));
    EXPECT_FALSE(picture.WritePng("/nonexistent-dir/x.png"));
    EXPECT_FALSE(picture.WriteSvg("/nonexistent-dir/x.svg"));
}

} // namespace
} // namespace vorn::platform
