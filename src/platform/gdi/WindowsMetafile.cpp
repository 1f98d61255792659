/*
 * Builds a Windows metafile in memory and writes it to disk atomically. The records are collected
 * first, because the metafile header in front of them holds their total size and the size of the
 * largest one. The pixels become an opaque bitmap inside a single stretch record, whose
 * destination is the same clamped extent that the window is set to, so the picture fills the
 * window. The physical size goes only into the placeable header, which is worked out separately
 * from the records.
 */
#include "platform/gdi/WindowsMetafile.h"

#include "platform/files/AtomicFileWriter.h"

#include <algorithm>
#include <cmath>

namespace vorn::platform {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint16_t kMemoryMetafile = 1;
constexpr uint16_t kMetafileHeaderWords = 9;
constexpr uint16_t kMetafileVersion = 0x0300;
constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kStretchDib = 0x0F43;
constexpr uint16_t kEndOfFile = 0x0000;
constexpr uint16_t kAnisotropic = 8;
constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint16_t kDibRgbColors = 0;
constexpr uint32_t kBitmapInfoHeaderSize = 40;
constexpr uint16_t kDibBitCount = 24;

constexpr int kMaxCoordinate = 32767;
// Placeable metafiles conventionally count twips; coarser units keep a large picture's size
// within the 16-bit bounding box.
constexpr int kTwipsPerInch = 1440;
// HIMETRIC counts 0.01 mm, and an inch is 25.4 mm.
constexpr int kHimetricPerInch = 2540;

// Appends values byte by byte, low byte first, so the output does not depend on the byte order of
// the machine.
class LittleEndianBuffer {
public:
    void U16(uint16_t value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void I16(int value) { U16(static_cast<uint16_t>(static_cast<int16_t>(value))); }
    void U32(uint32_t value) {
        U16(static_cast<uint16_t>(value));
        U16(static_cast<uint16_t>(value >> 16));
    }
    void Bytes(const std::vector<uint8_t>& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t>& Data() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Negative values become 0 and large ones 32767, so the later cast to a signed 16-bit word cannot
// wrap.
int Coordinate(int value) {
    return std::clamp(value, 0, kMaxCoordinate);
}

// Picks the finest unit, up to twips, at which the longer side still fits 16 bits. A side of 21000
// (210 mm) would allow 3963 units per inch and gets 1440; a side of 100000 (1 m) gets 83228180 /
// 100000 = 832.
int UnitsPerInch(Size physicalExtent) {
    // The 1 keeps the divisor positive when both extents are zero or negative.
    const int64_t largest = std::max({physicalExtent.cx, physicalExtent.cy, 1});
    const int64_t fitting = int64_t{kMaxCoordinate} * kHimetricPerInch / largest;
    return static_cast<int>(std::clamp<int64_t>(fitting, 1, kTwipsPerInch));
}

// At 1440 units per inch, 21000 becomes 11905.5 and rounds to 11906. The product is formed in
// double, since it can exceed the range of int.
int HimetricToUnits(int himetric, int unitsPerInch) {
    const double units =
        std::round(static_cast<double>(std::max(himetric, 0)) * unitsPerInch / kHimetricPerInch);
    return Coordinate(static_cast<int>(units));
}

// The placeable header: key, bounding box and units per inch, checksummed over its ten words.
std::vector<uint8_t> PlaceableHeader(Size physicalExtent) {
    const int unitsPerInch = UnitsPerInch(physicalExtent);
    LittleEndianBuffer header;
    header.U32(kPlaceableKey);
    header.U16(0);
    header.I16(0);
    header.I16(0);
    header.I16(HimetricToUnits(physicalExtent.cx, unitsPerInch));
    header.I16(HimetricToUnits(physicalExtent.cy, unitsPerInch));
    header.U16(static_cast<uint16_t>(unitsPerInch));
    header.U32(0);
    // XOR of the ten 16-bit words written so far, so it has to run after the last field is in
    // place and before the checksum itself is appended.
    uint16_t checksum = 0;
    for (size_t i = 0; i + 1 < header.Data().size(); i += 2)
        checksum ^= static_cast<uint16_t>(header.Data()[i] | header.Data()[i + 1] << 8);
    header.U16(checksum);
    // Data() returns a reference to the member, so without the move the bytes would be copied.
    return std::move(header.Data());
}

// A 24-bit bottom-up DIB (header and rows padded to four bytes) of the image over white.
std::vector<uint8_t> DeviceIndependentBitmap(const Bitmap& image) {
    const int width = image.Width();
    const int height = image.Height();
    // Three bytes per pixel, rounded up to a multiple of four: a width of 5 needs 15 bytes and
    // takes 16.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    LittleEndianBuffer dib;
    dib.U32(kBitmapInfoHeaderSize);
    dib.U32(static_cast<uint32_t>(width));
    // A positive height marks the rows as bottom-up, which is why the loop below starts at the
    // last row.
    dib.U32(static_cast<uint32_t>(height));
    dib.U16(1);
    dib.U16(kDibBitCount);
    // Compression, image size, both resolutions and both colour counts; zero is valid for each in
    // an uncompressed 24-bit bitmap.
    for (int field = 0; field < 6; ++field)
        dib.U32(0);
    std::vector<uint8_t>& bytes = dib.Data();
    bytes.reserve(bytes.size() + rowBytes * height);
    for (int y = height - 1; y >= 0; --y) {
        const size_t rowStart = bytes.size();
        for (int x = 0; x < width; ++x) {
            // Premultiplied pixels over white: each channel plus the uncovered part.
            const uint32_t argb = image.Pixel(x, y);
            // A premultiplied channel is at most alpha, so the sum stays within 255. With alpha
            // 128 and a channel of 100, the uncovered part is 127 and the result 227.
            const uint32_t uncovered = 255 - (argb >> 24);
            // Shifts 0, 8 and 16 give blue, green, red, the byte order of a 24-bit DIB.
            for (int shift : {0, 8, 16})
                bytes.push_back(static_cast<uint8_t>(((argb >> shift) & 0xFF) + uncovered));
        }
        bytes.resize(rowStart + rowBytes, 0);
    }
    return std::move(bytes);
}

class RecordList {
public:
    // A record's size is counted in 16-bit words and includes its own three: two for the size and
    // one for the function. The parameters must have an even number of bytes, or the halving would
    // drop one.
    void Add(uint16_t function, const std::vector<uint8_t>& parameters) {
        const uint32_t words = static_cast<uint32_t>(3 + parameters.size() / 2);
        records_.U32(words);
        records_.U16(function);
        records_.Bytes(parameters);
        totalWords_ += words;
        largest_ = std::max(largest_, words);
    }
    // Braced arguments select this overload, so each number becomes a full word and not a single
    // byte.
    void Add(uint16_t function, std::initializer_list<int> parameters) {
        LittleEndianBuffer words;
        for (int parameter : parameters)
            words.I16(parameter);
        Add(function, words.Data());
    }
    uint32_t TotalWords() const { return totalWords_; }
    uint32_t LargestRecord() const { return largest_; }
    std::vector<uint8_t>& Data() { return records_.Data(); }

private:
    LittleEndianBuffer records_;
    uint32_t totalWords_ = 0;
    uint32_t largest_ = 0;
};

std::vector<uint8_t> StretchDibParameters(const Bitmap& image, Size logicalExtent) {
    LittleEndianBuffer parameters;
    parameters.U32(kSourceCopy);
    parameters.U16(kDibRgbColors);
    // Source height, width, y and x, then destination height, width, y and x.
    for (int value :
         {image.Height(), image.Width(), 0, 0, logicalExtent.cy, logicalExtent.cx, 0, 0})
        parameters.I16(value);
    parameters.Bytes(DeviceIndependentBitmap(image));
    return std::move(parameters.Data());
}

} // namespace

std::vector<uint8_t> EncodeWindowsMetafile(const Bitmap& image, Size logicalExtent,
                                           Size physicalExtent) {
    const Size extent{Coordinate(logicalExtent.cx), Coordinate(logicalExtent.cy)};
    RecordList records;
    records.Add(kSetMapMode, {kAnisotropic});
    // Window origin and extent take y before x.
    records.Add(kSetWindowOrg, {0, 0});
    records.Add(kSetWindowExt, {extent.cy, extent.cx});
    // An empty image still yields a valid metafile, with the mapping records and the end record
    // but no picture.
    if (!image.IsEmpty())
        records.Add(kStretchDib, StretchDibParameters(image, extent));
    records.Add(kEndOfFile, {});

    LittleEndianBuffer file;
    file.Bytes(PlaceableHeader(physicalExtent));
    file.U16(kMemoryMetafile);
    file.U16(kMetafileHeaderWords);
    file.U16(kMetafileVersion);
    // Counted in words from the metafile header on, without the placeable header. For an empty
    // image the records take 4 + 5 + 5 + 3 = 17 words, which gives 26.
    file.U32(kMetafileHeaderWords + records.TotalWords());
    file.U16(0); // no objects
    file.U32(records.LargestRecord());
    file.U16(0); // unused
    file.Bytes(records.Data());
    return std::move(file.Data());
}

bool WriteWindowsMetafile(const std::string& path, const Bitmap& image, Size logicalExtent,
                          Size physicalExtent) {
    const std::vector<uint8_t> bytes = EncodeWindowsMetafile(image, logicalExtent, physicalExtent);
    return WriteFileAtomically(path, bytes);
}

} // namespace vorn::platform
