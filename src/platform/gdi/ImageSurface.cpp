/*
 * Lets Cairo draw directly into a Bitmap's memory, with one unit per pixel; Flush and MarkDirty
 * keep Cairo and direct pixel access in step.
 */
#include "platform/gdi/ImageSurface.h"

#include <cairo.h>

namespace vorn::platform {

namespace {

constexpr cairo_matrix_t kIdentity{1, 0, 0, 1, 0, 0};
constexpr int kBitsPerPixel = 32;

} // namespace

ImageSurface::ImageSurface(Bitmap& target, double dpi)
    : Surface(cairo_image_surface_create_for_data(target.Data(), CAIRO_FORMAT_ARGB32,
                                                  target.Width(), target.Height(), target.Stride()),
              DeviceKind::Raster, kBitsPerPixel, dpi, kIdentity) {}

ImageSurface::~ImageSurface() {
    // Pending drawing reaches the bitmap, which outlives this surface.
    Flush();
}

void ImageSurface::Flush() {
    cairo_surface_flush(Target());
}

void ImageSurface::MarkDirty() {
    cairo_surface_mark_dirty(Target());
}

} // namespace vorn::platform
