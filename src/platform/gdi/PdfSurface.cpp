#include "platform/gdi/PdfSurface.h"

#include <algorithm>
#include <cairo-pdf.h>

namespace vorn::platform {

namespace {

constexpr double kPointsPerInch = 72.0;

cairo_matrix_t PixelsToPoints(double dpi) {
    const double scale = kPointsPerInch / dpi;
    return {scale, 0, 0, scale, 0, 0};
}

Size NonNegative(Size size) {
    return {std::max(size.cx, 0), std::max(size.cy, 0)};
}

} // namespace

PdfSurface::PdfSurface(const std::string& path, Size pagePixels, double dpi)
    : Surface(cairo_pdf_surface_create(path.c_str(),
                                       NonNegative(pagePixels).cx * kPointsPerInch / dpi,
                                       NonNegative(pagePixels).cy * kPointsPerInch / dpi),
              DeviceKind::Printer, kColorDepth, dpi, PixelsToPoints(dpi)),
      pagePixels_(NonNegative(pagePixels)) {}

void PdfSurface::NextPage() {
    cairo_show_page(Context());
}

bool PdfSurface::Finish() {
    cairo_surface_finish(Target());
    return cairo_surface_status(Target()) == CAIRO_STATUS_SUCCESS &&
           cairo_status(Context()) == CAIRO_STATUS_SUCCESS;
}

} // namespace vorn::platform
