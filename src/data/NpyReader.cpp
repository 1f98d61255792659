/*
 * Decodes the image of a NumPy array file into a two-dimensional array of doubles. Read checks the
 * fixed prefix, has ParseHeader extract element type, order and shape from the header text, bounds
 * the sizes, and then converts every element in one pass. Each check makes the arithmetic after it
 * valid, so their order matters. Failures leave through Fail, which throws, so the code following
 * a call to it can assume the condition was met. ReadFile does the same for a file by mapping it
 * first.
 */
#include "data/NpyReader.h"

#include "data/DataFileError.h"
#include "data/MappedFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace vorn {

struct NpyReader::Header {
    // Stays '|' when the type text has no order prefix; Read then takes the bytes as they are.
    char byteOrder = '|';
    char kind = 0;
    size_t itemSize = 0;
    bool fortranOrder = false;
    std::vector<size_t> shape;
};

namespace {

// The hex escape ends at 'N', which is no hex digit, so this is six bytes and the version number
// follows at offset 6.
constexpr std::string_view kMagic = "\x93NUMPY";

// Assembles the value byte by byte, so the result does not depend on the machine's byte order:
// 0x76 0x00 gives 118. `size` may be at most 4, the width of the result, and the caller checks
// that the bytes exist.
uint32_t LittleEndian(std::span<const std::byte> bytes, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t k = 0; k < size; ++k)
        value |= static_cast<uint32_t>(bytes[offset + k]) << (8 * k);
    return value;
}

// The element at `p`, with its bytes reversed first when the file's byte order is not ours.
template <class T> T Load(const std::byte* p, bool swap) {
    // Copied rather than read through a cast pointer, since the data starts wherever the header
    // ends and may not be aligned for T.
    std::array<std::byte, sizeof(T)> bytes;
    std::memcpy(bytes.data(), p, sizeof(T));
    if (swap)
        std::reverse(bytes.begin(), bytes.end());
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

// IEEE half precision: 1 sign, 5 exponent, 10 fraction bits.
double HalfToDouble(uint16_t half) {
    const int exponent = (half >> 10) & 0x1F;
    const int fraction = half & 0x3FF;
    const double sign = (half & 0x8000) ? -1.0 : 1.0;
    if (exponent == 0x1F)
        return fraction ? std::numeric_limits<double>::quiet_NaN()
                        : sign * std::numeric_limits<double>::infinity();
    // Subnormal numbers and zero have no implied leading bit; fraction 1 is 2^-24, and the sign
    // factor keeps negative zero.
    if (exponent == 0)
        return sign * std::ldexp(fraction, -24);
    // 1024 restores the implied leading bit, and 25 is the exponent bias 15 plus the 10 fraction
    // bits. 0x3C00 has exponent 15 and fraction 0: 1024 * 2^-10 = 1.0.
    return sign * std::ldexp(fraction + 1024, exponent - 25);
}

// The x86 80-bit extended type that NumPy stores in 16 bytes as float128.
constexpr bool kLongDoubleIsExtended =
    std::numeric_limits<long double>::digits == 64 && sizeof(long double) == 16;

// Read's choice of conversion relies on this list: a pair allowed here needs a branch there. Size
// 0 is refused for every kind, which also keeps Read's division by the item size valid.
bool SupportedSize(char kind, size_t size) {
    switch (kind) {
    case 'b':
        return size == 1;
    case 'i':
    case 'u':
        return size == 1 || size == 2 || size == 4 || size == 8;
    case 'f':
        return size == 2 || size == 4 || size == 8 || (size == 16 && kLongDoubleIsExtended);
    default:
        return false;
    }
}

// Converts rows × cols elements of `itemSize` bytes to doubles in the array's order (the row
// varying fastest), reading the file's order.
template <class Get>
void Convert(const std::byte* source, size_t rows, size_t cols, size_t itemSize, bool fortranOrder,
             double* out, Get get) {
    // With a single row or column both orders coincide, so the elements can be taken straight
    // through.
    if (fortranOrder || cols == 1 || rows == 1) {
        const size_t count = rows * cols;
        for (size_t k = 0; k < count; ++k)
            out[k] = get(source + k * itemSize);
        return;
    }
    // The file holds whole rows here, so they are spread over the columns: a 2 x 3 file 1 2 3 4 5
    // 6 becomes 1 4 2 5 3 6 in memory.
    for (size_t i = 0; i < rows; ++i) {
        const std::byte* row = source + i * cols * itemSize;
        for (size_t j = 0; j < cols; ++j)
            out[i + rows * j] = get(row + j * itemSize);
    }
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// The text after "'key':" in the header's dictionary, or an empty view.
std::string_view ValueOf(std::string_view header, std::string_view key) {
    // Either quote style is accepted, and searching with the quotes avoids matching part of a
    // longer key. The view returned runs on to the end of the header, not of the value, so callers
    // test its start or look for the closing character themselves.
    for (const char quote : {'\'', '"'}) {
        const std::string quoted = std::string(1, quote) + std::string(key) + quote;
        const size_t at = header.find(quoted);
        if (at == std::string_view::npos)
            continue;
        std::string_view rest = header.substr(at + quoted.size());
        rest = Trimmed(rest);
        if (!rest.starts_with(':'))
            return {};
        return Trimmed(rest.substr(1));
    }
    return {};
}

} // namespace

NpyReader::NpyReader(std::string name) : name_(std::move(name)) {}

void NpyReader::Fail(const std::string& what) const {
    throw DataFileError(name_ + ": " + what);
}

NpyReader::Header NpyReader::ParseHeader(std::string_view text) const {
    Header header;
    const std::string_view descr = ValueOf(text, "descr");
    if (descr.starts_with('['))
        Fail("structured arrays are not supported");
    if (descr.empty() || (descr.front() != '\'' && descr.front() != '"'))
        Fail("not a NumPy array file (no element type in the header)");
    // The type text ends at the same kind of quote that opened it.
    const size_t close = descr.find(descr.front(), 1);
    if (close == std::string_view::npos)
        Fail("not a NumPy array file (damaged header)");
    std::string_view type = descr.substr(1, close - 1);
    // For "<f8" this takes '<' as the byte order and leaves "f8": kind 'f', item size 8.
    if (!type.empty() && std::string_view("<>|=").find(type.front()) != std::string_view::npos) {
        header.byteOrder = type.front();
        type.remove_prefix(1);
    }
    if (type.empty())
        Fail("not a NumPy array file (damaged header)");
    header.kind = type.front();
    const std::string_view size = type.substr(1);
    const auto [end, error] =
        std::from_chars(size.data(), size.data() + size.size(), header.itemSize);
    // The digits must reach the end of the text, so "f8x" is refused. Types such as "O" or
    // "M8[ns]" also land here and get a message of their own; each case ends in a throw, so none
    // runs into the next.
    if (std::string_view("biuf").find(header.kind) == std::string_view::npos ||
        error != std::errc() || end != size.data() + size.size()) {
        switch (header.kind) {
        case 'O':
            Fail("object arrays are not supported");
        case 'V':
            Fail("structured arrays are not supported");
        case 'c':
            Fail("complex arrays are not supported");
        case 'S':
        case 'a':
        case 'U':
            Fail("text arrays are not supported");
        case 'M':
        case 'm':
            Fail("date and time arrays are not supported");
        default:
            Fail("unsupported element type \"" + std::string(type) + "\"");
        }
    }

    if (!SupportedSize(header.kind, header.itemSize))
        Fail("unsupported element type \"" + std::string(type) + "\"");

    const std::string_view order = ValueOf(text, "fortran_order");
    if (order.starts_with("True"))
        header.fortranOrder = true;
    else if (!order.starts_with("False"))
        Fail("not a NumPy array file (no order in the header)");

    std::string_view shape = ValueOf(text, "shape");
    const size_t shapeEnd = shape.find(')');
    if (!shape.starts_with('(') || shapeEnd == std::string_view::npos)
        Fail("not a NumPy array file (no shape in the header)");
    shape = shape.substr(1, shapeEnd - 1);
    // A trailing comma ends the loop without adding a dimension: "(5,)" leaves "5,", gives 5, and
    // then nothing remains. "()" gives an empty shape, which Read refuses by its dimension count.
    while (!Trimmed(shape).empty()) {
        const size_t comma = shape.find(',');
        std::string_view item = Trimmed(shape.substr(0, comma));
        if (item.ends_with('L')) // the long suffix of files written by Python 2
            item.remove_suffix(1);
        size_t length = 0;
        const auto [itemEnd, itemError] =
            std::from_chars(item.data(), item.data() + item.size(), length);
        if (itemError != std::errc() || itemEnd != item.data() + item.size())
            Fail("not a NumPy array file (damaged shape \"" + std::string(item) + "\")");
        header.shape.push_back(length);
        // Keeps a damaged header from growing the list without limit.
        if (header.shape.size() > 32)
            Fail("not a NumPy array file (damaged shape)");
        if (comma == std::string_view::npos)
            break;
        shape.remove_prefix(comma + 1);
    }
    return header;
}

std::shared_ptr<platform::SafeArray> NpyReader::Read(std::span<const std::byte> image) const {
    // Ten bytes are the shortest possible prefix: six of magic, two of version and a two-byte
    // header length.
    if (image.size() < 10 || std::memcmp(image.data(), kMagic.data(), kMagic.size()) != 0)
        Fail("not a NumPy array file");
    const int major = static_cast<int>(image[6]);
    if (major < 1 || major > 3)
        Fail("NumPy file format version " + std::to_string(major) + " is not supported");
    // Version 1 stores the header length in two bytes, versions 2 and 3 in four, so the size is
    // checked again before the longer field is read.
    const size_t lengthSize = major == 1 ? 2 : 4;
    if (image.size() < 8 + lengthSize)
        Fail("not a NumPy array file (damaged header)");
    const size_t headerStart = 8 + lengthSize;
    const size_t headerLength = LittleEndian(image, 8, lengthSize);
    // Compared by subtraction, which cannot wrap because the check above ensured the image reaches
    // headerStart.
    if (headerLength > image.size() - headerStart)
        Fail("not a NumPy array file (damaged header)");
    const Header header = ParseHeader(
        std::string_view(reinterpret_cast<const char*>(image.data() + headerStart), headerLength));

    if (header.shape.size() != 1 && header.shape.size() != 2)
        Fail(std::to_string(header.shape.size()) +
             "-dimensional arrays are not supported (1 or 2 dimensions)");
    const size_t rows = header.shape[0];
    // A one-dimensional array becomes a single column: shape (5,) gives 5 x 1.
    const size_t cols = header.shape.size() == 2 ? header.shape[1] : 1;
    if (rows == 0 || cols == 0)
        Fail("no numbers");
    // Dividing avoids an overflowing product, and rows is known not to be zero by now. With 2^20
    // rows, at most 256 columns pass. The limit also makes both counts fit the 32-bit casts below.
    if (rows > kMaxDataFileValues || cols > kMaxDataFileValues / rows)
        Fail("more than " + std::to_string(kMaxDataFileValues) + " values");
    const size_t count = rows * cols;
    const size_t dataStart = headerStart + headerLength;
    const size_t available = image.size() - dataStart;
    // Only whole elements count, and bytes beyond the last one needed are ignored. A 3 x 4 array
    // of 8-byte numbers needs 96 bytes.
    if (available / header.itemSize < count)
        Fail("truncated: " + std::to_string(available) + " bytes of data, expected " +
             std::to_string(count * header.itemSize));

    auto array = platform::SafeArray::Create(
        platform::VT_R8, {{static_cast<uint32_t>(rows), 0}, {static_cast<uint32_t>(cols), 0}});
    double* out = array->Elements<double>().data();
    const std::byte* source = image.data() + dataStart;
    // Bytes are reversed only when the header names the opposite order; '=', '|' and a missing
    // prefix count as the machine's own.
    const bool swap = header.byteOrder == (std::endian::native == std::endian::little ? '>' : '<');
    const auto convert = [&](auto get) {
        Convert(source, rows, cols, header.itemSize, header.fortranOrder, out, get);
    };
    // The sample serves only to pass the element type. Converting 64-bit integers to double rounds
    // those beyond 2^53 that have no exact double.
    const auto as = [swap](auto sample) {
        using T = decltype(sample);
        return [swap](const std::byte* p) { return static_cast<double>(Load<T>(p, swap)); };
    };
    // The type is decided once, outside the element loop. The final branch needs no test: after
    // SupportedSize the one pair left is the 16-byte float, accepted only where long double has
    // that layout.
    const char kind = header.kind;
    const size_t size = header.itemSize;
    if (kind == 'b' && size == 1)
        convert([](const std::byte* p) { return *p != std::byte{0} ? 1.0 : 0.0; });
    else if (kind == 'i' && size == 1)
        convert(as(int8_t{}));
    else if (kind == 'i' && size == 2)
        convert(as(int16_t{}));
    else if (kind == 'i' && size == 4)
        convert(as(int32_t{}));
    else if (kind == 'i' && size == 8)
        convert(as(int64_t{}));
    else if (kind == 'u' && size == 1)
        convert(as(uint8_t{}));
    else if (kind == 'u' && size == 2)
        convert(as(uint16_t{}));
    else if (kind == 'u' && size == 4)
        convert(as(uint32_t{}));
    else if (kind == 'u' && size == 8)
        convert(as(uint64_t{}));
    else if (kind == 'f' && size == 2)
        convert([swap](const std::byte* p) { return HalfToDouble(Load<uint16_t>(p, swap)); });
    else if (kind == 'f' && size == 4)
        convert(as(float{}));
    else if (kind == 'f' && size == 8)
        convert(as(double{}));
    else
        convert(as(static_cast<long double>(0)));
    return array;
}

std::shared_ptr<platform::SafeArray> NpyReader::ReadFile(const std::string& path) const {
    // The mapping has to outlive Read, whose span points into it; the returned array holds
    // converted copies and does not depend on it. Errors carry name_, not the path opened.
    const MappedFile file(path, name_);
    return Read(file.Bytes());
}

} // namespace vorn
