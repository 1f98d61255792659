/*
 * Holds an image in a byte vector laid out the way Cairo expects, so that Cairo can draw straight
 * into it. Pixel access goes through a bounds check and the row address, and PNG files are read by
 * painting the decoded image onto a Cairo surface that wraps the vector.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/gdi/PngEncoding.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <memory>
#include <optional>

namespace vorn::platform {

namespace {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

int ClampSize(int size) {
    return std::max(size, 0);
}

} // namespace

// The byte count is multiplied as size_t, not int; 3 by 2 pixels give a stride of 12 and 24 bytes.
Bitmap::Bitmap(int width, int height)
    : width_(ClampSize(width)), height_(ClampSize(height)),
      stride_(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width_)),
      data_(static_cast<size_t>(stride_) * height_, 0) {}

uint32_t Bitmap::Pixel(int x, int y) const {
    if (!Contains(x, y))
        return 0;
    uint32_t value;
    // Copied with memcpy because the storage is bytes, not uint32_t objects.
    std::memcpy(&value, Row(y) + static_cast<size_t>(x) * 4, sizeof value);
    return value;
}

void Bitmap::SetPixel(int x, int y, uint32_t argb) {
    if (!Contains(x, y))
        return;
    std::memcpy(Row(y) + static_cast<size_t>(x) * 4, &argb, sizeof argb);
}

void Bitmap::Fill(uint32_t argb) {
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = Row(y);
        for (int x = 0; x < width_; ++x)
            std::memcpy(row + static_cast<size_t>(x) * 4, &argb, sizeof argb);
    }
}

bool Bitmap::WritePng(const std::string& path) const {
    const std::optional<std::vector<uint8_t>> png = EncodePng(*this);
    return png && WriteFileAtomically(path, *png);
}

std::optional<Bitmap> Bitmap::ReadPng(const std::string& path) {
    const CairoSurfacePtr source(cairo_image_surface_create_from_png(path.c_str()));
    // Cairo reports a missing or undecodable file through the status of the returned surface, not
    // through a null pointer.
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    Bitmap bitmap(cairo_image_surface_get_width(source.get()),
                  cairo_image_surface_get_height(source.get()));
    const CairoSurfacePtr target(cairo_image_surface_create_for_data(
        bitmap.Data(), CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height(), bitmap.Stride()));
    cairo_t* cr = cairo_create(target.get());
    // SOURCE replaces the target's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Drawing still pending in Cairo must reach the vector before the bitmap is handed out.
    cairo_surface_flush(target.get());
    return bitmap;
}

} // namespace vorn::platform
