/*
 * Encodes small bitmaps with EncodeWindowsMetafile and takes the bytes apart again with the reader
 * from the test support code. The checks follow the layout of the result: the placeable header
 * with its physical size, the metafile header, then the records that set up coordinates and
 * stretch one bitmap over them. Sizes go in as hundredths of a millimetre, 2540 to the inch.
 */
#include "platform/gdi/WindowsMetafile.h"

#include "support/WindowsMetafileReader.h"

#include <array>
#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

using test::MetafileRecord;
using test::ReadWindowsMetafile;
using test::WindowsMetafileContent;

constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kStretchDib = 0x0F43;

// Offsets of the stretched bitmap record's fields in its parameters.
constexpr size_t kDestinationHeight = 14;
constexpr size_t kDestinationWidth = 16;
constexpr size_t kBitmapHeader = 22;
// The pixel data follows the 40-byte bitmap header directly, without a colour table.
constexpr size_t kBits = kBitmapHeader + 40;

// Blue, green and red of the DIB pixel (x, y) counted from the top, rows bottom-up.
std::array<int, 3> DibPixel(const MetafileRecord& dib, int x, int y) {
    const int width = static_cast<int>(dib.U32(kBitmapHeader + 4));
    const int height = static_cast<int>(dib.U32(kBitmapHeader + 8));
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and fill 12. In an image 2
    // rows high, the top row is stored last and starts at kBits + 12.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    const size_t at = kBits + (height - 1 - y) * rowBytes + x * 3;
    return {dib.parameters[at], dib.parameters[at + 1], dib.parameters[at + 2]};
}

TEST(WindowsMetafileTest, ThePlaceableHeaderGivesThePhysicalSizeInTwips) {
    const Bitmap image(2, 2);
    // 399 × 299 pixels at 96 dpi.
    const WindowsMetafileContent wmf =
        ReadWindowsMetafile(EncodeWindowsMetafile(image, {1200, 1200}, {10557, 7911}));
    EXPECT_EQ(wmf.key, 0x9AC6CDD7u);
    EXPECT_TRUE(wmf.checksumMatches);
    EXPECT_EQ(wmf.unitsPerInch, 1440);
    EXPECT_EQ(wmf.bounds[0], 0);
    EXPECT_EQ(wmf.bounds[1], 0);
    EXPECT_EQ(wmf.bounds[2], 5985); // 399 × 15 twips
    EXPECT_EQ(wmf.bounds[3], 4485);
}

// At 1440 units to the inch, 100000 would need about 56693 units, more than a signed 16-bit field
// holds. The encoder lowers the units per inch instead, and bounds and units together must still
// give the size to within 0.1 percent.
TEST(WindowsMetafileTest, LargePicturesCountCoarserUnitsToStayInsideTheBoundingBox) {
    const WindowsMetafileContent wmf =
        ReadWindowsMetafile(EncodeWindowsMetafile(Bitmap(1, 1), {1200, 1200}, {100000, 50000}));
    ASSERT_TRUE(wmf.checksumMatches);
    EXPECT_LT(wmf.unitsPerInch, 1440);
    // The wider side should use nearly the whole 16-bit range, so that little precision is lost.
    EXPECT_GT(wmf.bounds[2], 32000);
    EXPECT_NEAR(wmf.bounds[2] * 2540.0 / wmf.unitsPerInch, 100000, 100000 * 0.001);
    EXPECT_NEAR(wmf.bounds[3] * 2540.0 / wmf.unitsPerInch, 50000, 50000 * 0.001);
}

TEST(WindowsMetafileTest, RecordsSetTheLogicalExtentAndStretchTheBitmapOverIt) {
    Bitmap image(3, 2);
    image.SetPixel(0, 0, 0xFFFF0000); // red, top left
    image.SetPixel(2, 1, 0xFF0000FF); // blue, bottom right
    // The colour parts are premultiplied by alpha. Over white, each channel gains 255 - 128 = 127,
    // so blue becomes 128 + 127 = 255 and red and green become 127.
    image.SetPixel(1, 0, 0x80000080); // half-covered blue over white
    const std::vector<uint8_t> bytes = EncodeWindowsMetafile(image, {1200, 900}, {2540, 2540});
    const WindowsMetafileContent wmf = ReadWindowsMetafile(bytes);
    ASSERT_TRUE(wmf.complete);
    EXPECT_EQ(wmf.type, 1);
    EXPECT_EQ(wmf.headerWords, 9);
    EXPECT_EQ(wmf.version, 0x0300);
    // Sizes in the header count 16-bit words, not bytes.
    EXPECT_EQ(wmf.sizeWords, wmf.metafileWords);

    ASSERT_EQ(wmf.records.size(), 5u);
    EXPECT_EQ(wmf.records[0].function, kSetMapMode);
    EXPECT_EQ(wmf.records[0].I16(0), 8); // anisotropic
    EXPECT_EQ(wmf.records[1].function, kSetWindowOrg);
    EXPECT_EQ(wmf.records[1].I16(0), 0);
    EXPECT_EQ(wmf.records[1].I16(2), 0);
    EXPECT_EQ(wmf.records[2].function, kSetWindowExt);
    EXPECT_EQ(wmf.records[2].I16(0), 900); // y first
    EXPECT_EQ(wmf.records[2].I16(2), 1200);

    const MetafileRecord& dib = wmf.records[3];
    ASSERT_EQ(dib.function, kStretchDib);
    EXPECT_EQ(dib.U32(0), 0x00CC0020u); // plain copy
    EXPECT_EQ(dib.I16(kDestinationHeight), 900);
    EXPECT_EQ(dib.I16(kDestinationWidth), 1200);
    EXPECT_EQ(dib.U32(kBitmapHeader), 40u);
    EXPECT_EQ(dib.U32(kBitmapHeader + 4), 3u);
    EXPECT_EQ(dib.U32(kBitmapHeader + 8), 2u); // positive: bottom-up rows
    EXPECT_EQ(dib.U16(kBitmapHeader + 14), 24);
    EXPECT_EQ(dib.parameters.size(), kBits + 2 * 12); // rows of 9 bytes padded to 12
    EXPECT_EQ(DibPixel(dib, 0, 0), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(DibPixel(dib, 2, 1), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(DibPixel(dib, 1, 0), (std::array<int, 3>{255, 127, 127}));
    EXPECT_EQ(DibPixel(dib, 0, 1), (std::array<int, 3>{255, 255, 255})); // transparent
    EXPECT_EQ(wmf.largestRecord, dib.words);
    // The closing record has no parameters: two words hold its size and one its function.
    EXPECT_EQ(wmf.records[4].words, 3u);
}

// The directory does not exist, so the file cannot be created and the function has to report that
// by returning false.
TEST(WindowsMetafileTest, WritingToAnUnwritablePathFails) {
    EXPECT_FALSE(WriteWindowsMetafile("/nonexistent-dir/x.wmf", Bitmap(1, 1), {1, 1}, {1, 1}));
}

} // namespace
} // namespace vorn::platform
