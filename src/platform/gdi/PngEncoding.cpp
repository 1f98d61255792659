#include "platform/gdi/PngEncoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

namespace vorn::platform {
namespace {

// Every row predicted from the row above ("Up"), compressed at level 3: on rendered graphs,
// with their flat areas and vertical edges, as small as Cairo's files at a fifth of the time.
constexpr uint8_t kUpFilter = 2;
constexpr int kCompressionLevel = 3;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

// Large images are filtered and compressed in bands of rows on several threads, each band a
// run of deflate blocks and all of them one stream. A thread costs 50-100 us to start here and
// a filtered byte about 6 ns to filter and compress, so a band carries at least 64 KiB: an image
// of 160 x 120 (57 KB of rows) was no faster in two bands, one of 240 x 180 (130 KB) about even,
// one of 320 x 240 0.7 times as fast in three. Images under 128 KiB of rows (about 200 x 200
// when opaque) are one band, and their files are what a single zlib stream makes. The band count
// depends on the image's size alone, so an image always gives the same bytes.
constexpr size_t kMinBandBytes = 64 * 1024;
// Eight bands at most: they encode a rendered 640 x 480 graph in about a third of one band's
// time (the bands holding the surface take longest); more gain little and make the file larger,
// as each band starts without the previous one's history (1 % larger in eight bands).
constexpr int kMaxBands = 8;

// The samples of the file's rows.
struct Layout {
    int width, height;
    size_t channels; // 3 (RGB) when opaque, else 4 (RGBA)
    size_t RowBytes() const { return static_cast<size_t>(width) * channels; }
    size_t FilteredRowBytes() const { return RowBytes() + 1; }
};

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

// Row y as PNG samples: R, G, B and, unless opaque, A.
void RowSamples(const Bitmap& bitmap, const Layout& layout, int y, uint8_t* sample) {
    const uint8_t* pixel = bitmap.Data() + static_cast<size_t>(y) * bitmap.Stride();
    for (int x = 0; x < layout.width; ++x, pixel += 4, sample += layout.channels) {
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
        if (layout.channels == 4)
            sample[3] = static_cast<uint8_t>(alpha);
    }
}

// Rows [first, end) as the image data holds them, each after its filter byte; the first row
// is predicted from the row above it as in a single pass.
std::vector<uint8_t> FilteredRows(const Bitmap& bitmap, const Layout& layout, int first, int end) {
    const size_t rowBytes = layout.RowBytes();
    std::vector<uint8_t> rows(layout.FilteredRowBytes() * static_cast<size_t>(end - first));
    std::vector<uint8_t> previous(rowBytes, 0);
    std::vector<uint8_t> current(rowBytes);
    if (first > 0)
        RowSamples(bitmap, layout, first - 1, previous.data());
    uint8_t* out = rows.data();
    for (int y = first; y < end; ++y) {
        RowSamples(bitmap, layout, y, current.data());
        *out++ = kUpFilter;
        for (size_t k = 0; k < rowBytes; ++k)
            *out++ = static_cast<uint8_t>(current[k] - previous[k]);
        std::swap(previous, current);
    }
    return rows;
}

// One band of the image data: its deflate blocks, and the Adler-32 and length of its
// filtered bytes for the stream's check value.
struct Band {
    int first = 0, end = 0;
    std::vector<uint8_t> deflated;
    uLong adler = 0;
    uLong length = 0;
    bool ok = false;
};

// Raw deflate of the band's rows. A band before the last ends on a byte boundary without a
// final block (a sync flush), so the next band's blocks follow it in the same stream. Runs on
// a thread of its own: running out of memory leaves the band failed rather than throwing.
void CompressBand(const Bitmap& bitmap, const Layout& layout, bool last, Band& band) noexcept {
    try {
        const std::vector<uint8_t> rows = FilteredRows(bitmap, layout, band.first, band.end);
        band.length = static_cast<uLong>(rows.size());
        band.adler = adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));
        // A zlib stream's bound holds the raw stream and the sync flush's empty stored block.
        band.deflated.resize(compressBound(band.length) + 16);
        z_stream stream{};
        if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        stream.next_in = const_cast<uint8_t*>(rows.data());
        stream.avail_in = static_cast<uInt>(rows.size());
        stream.next_out = band.deflated.data();
        stream.avail_out = static_cast<uInt>(band.deflated.size());
        const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        band.ok =
            stream.avail_in == 0 && stream.avail_out > 0 && status == (last ? Z_STREAM_END : Z_OK);
        band.deflated.resize(stream.total_out);
        deflateEnd(&stream);
    } catch (const std::bad_alloc&) {
        band.ok = false;
    }
}

// The bands of an image: as many as its size pays for, of whole rows and nearly equal.
std::vector<Band> SplitIntoBands(const Layout& layout) {
    const size_t bytes = layout.FilteredRowBytes() * static_cast<size_t>(layout.height);
    const int count =
        static_cast<int>(std::min<size_t>({std::max<size_t>(bytes / kMinBandBytes, 1), kMaxBands,
                                           static_cast<size_t>(layout.height)}));
    std::vector<Band> bands(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        bands[k].first = static_cast<int>(static_cast<int64_t>(layout.height) * k / count);
        bands[k].end = static_cast<int>(static_cast<int64_t>(layout.height) * (k + 1) / count);
    }
    return bands;
}

// The zlib stream of the image data: the header that compress2 writes at this level, the
// bands' blocks in order and the Adler-32 of all the filtered bytes.
std::optional<std::vector<uint8_t>> Deflate(const Bitmap& bitmap, const Layout& layout) {
    std::vector<Band> bands = SplitIntoBands(layout);
    {
        std::vector<std::jthread> workers;
        workers.reserve(bands.size());
        for (size_t k = 1; k < bands.size(); ++k) {
            const bool last = k + 1 == bands.size();
            try {
                workers.emplace_back([&bitmap, &layout, last, &band = bands[k]] {
                    CompressBand(bitmap, layout, last, band);
                });
            } catch (const std::system_error&) {
                CompressBand(bitmap, layout, last, bands[k]); // no thread to be had
            }
        }
        CompressBand(bitmap, layout, bands.size() == 1, bands[0]);
    }
    // Deflate method, 32 KiB window, "fast" level flags, no dictionary; a multiple of 31.
    uint32_t header = (Z_DEFLATED + ((kWindowBits - 8) << 4)) << 8 | 1 << 6;
    header += 31 - header % 31;
    std::vector<uint8_t> stream = {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        if (!band.ok)
            return std::nullopt;
        stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
    }
    AppendBigEndian(stream, static_cast<uint32_t>(adler));
    return stream;
}

} // namespace

std::optional<std::vector<uint8_t>> EncodePng(const Bitmap& bitmap) {
    if (bitmap.IsEmpty())
        return std::nullopt;
    const bool opaque = IsOpaque(bitmap);
    const Layout layout{bitmap.Width(), bitmap.Height(), opaque ? 3u : 4u};
    const std::optional<std::vector<uint8_t>> image = Deflate(bitmap, layout);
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
