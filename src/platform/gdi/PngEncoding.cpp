#include "platform/gdi/PngEncoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vorn::platform {
namespace {

// Every row predicted from the row above ("Up"), compressed at level 3: on rendered graphs,
// with their flat areas and vertical edges, as small as Cairo's files at a fifth of the time.
constexpr uint8_t kUpFilter = 2;
constexpr int kCompressionLevel = 3;

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(std::vector<uint8_t>& out, std::string_view type, const uint8_t* data,
                 size_t size) {
    AppendBigEndian(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + size);
    AppendBigEndian(out, static_cast<uint32_t>(
                             crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

bool IsOpaque(const Bitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* pixel = bitmap.Data() + static_cast<size_t>(y) * bitmap.Stride();
        for (int x = 0; x < bitmap.Width(); ++x, pixel += 4) {
            uint32_t argb;
            std::memcpy(&argb, pixel, sizeof argb);
            if ((argb >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

// The rows as PNG samples (R, G, B and, unless opaque, A), each row after its filter byte.
std::vector<uint8_t> FilteredRows(const Bitmap& bitmap, bool opaque) {
    const size_t channels = opaque ? 3 : 4;
    const size_t rowBytes = static_cast<size_t>(bitmap.Width()) * channels;
    std::vector<uint8_t> rows((rowBytes + 1) * static_cast<size_t>(bitmap.Height()));
    std::vector<uint8_t> previous(rowBytes, 0);
    std::vector<uint8_t> current(rowBytes);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* pixel = bitmap.Data() + static_cast<size_t>(y) * bitmap.Stride();
        uint8_t* sample = current.data();
        for (int x = 0; x < bitmap.Width(); ++x, pixel += 4, sample += channels) {
            uint32_t argb;
            std::memcpy(&argb, pixel, sizeof argb);
            const uint32_t alpha = argb >> 24;
            for (int c = 0; c < 3; ++c) {
                const uint32_t value = (argb >> (16 - 8 * c)) & 0xFF;
                // Premultiplied back to straight colour, rounded as Cairo rounds it.
                sample[c] = static_cast<uint8_t>(alpha == 0xFF ? value
                                                 : alpha == 0  ? 0
                                                               : (value * 255 + alpha / 2) / alpha);
            }
            if (!opaque)
                sample[3] = static_cast<uint8_t>(alpha);
        }
        uint8_t* out = rows.data() + static_cast<size_t>(y) * (rowBytes + 1);
        *out++ = kUpFilter;
        for (size_t k = 0; k < rowBytes; ++k)
            out[k] = static_cast<uint8_t>(current[k] - previous[k]);
        std::swap(previous, current);
    }
    return rows;
}

std::optional<std::vector<uint8_t>> Deflate(const std::vector<uint8_t>& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> compressed(size);
    if (compress2(compressed.data(), &size, data.data(), static_cast<uLong>(data.size()),
                  kCompressionLevel) != Z_OK)
        return std::nullopt;
    compressed.resize(size);
    return compressed;
}

} // namespace

std::optional<std::vector<uint8_t>> EncodePng(const Bitmap& bitmap) {
    if (bitmap.IsEmpty())
        return std::nullopt;
    const bool opaque = IsOpaque(bitmap);
    const std::optional<std::vector<uint8_t>> image = Deflate(FilteredRows(bitmap, opaque));
    if (!image)
        return std::nullopt;
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian(header, static_cast<uint32_t>(bitmap.Width()));
    AppendBigEndian(header, static_cast<uint32_t>(bitmap.Height()));
    // Eight bits a sample; colour type 2 (RGB) or 6 (RGBA); deflate, adaptive filters, no
    // interlace.
    header.insert(header.end(), {8, static_cast<uint8_t>(opaque ? 2 : 6), 0, 0, 0});
    AppendChunk(png, "IHDR", header.data(), header.size());
    AppendChunk(png, "IDAT", image->data(), image->size());
    AppendChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace vorn::platform
