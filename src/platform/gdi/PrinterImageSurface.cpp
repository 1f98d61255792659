/*
 * Wraps the bitmap's own pixels, at its own stride, in a Cairo image surface that reports itself
 * as a printer, with an identity device matrix.
 */
#include "platform/gdi/PrinterImageSurface.h"

#include "platform/gdi/PdfSurface.h"

#include <cairo.h>

namespace vorn::platform {

namespace {

constexpr cairo_matrix_t kIdentity{1, 0, 0, 1, 0, 0};

} // namespace

PrinterImageSurface::PrinterImageSurface(Bitmap& target, double dpi)
    : Surface(cairo_image_surface_create_for_data(target.Data(), CAIRO_FORMAT_ARGB32,
                                                  target.Width(), target.Height(), target.Stride()),
              DeviceKind::Printer, PdfSurface::kColorDepth, dpi, kIdentity) {}

PrinterImageSurface::~PrinterImageSurface() {
    // Runs before the base destructor releases the surface, so pending drawing still reaches the
    // bitmap.
    Flush();
}

void PrinterImageSurface::Flush() {
    cairo_surface_flush(Target());
}

} // namespace vorn::platform
