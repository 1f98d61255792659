/*
 * Draws pages in pixel units into a PDF that Cairo streams to an atomic file writer. The public
 * constructor opens the file and passes it on; Finish, called directly or by the destructor, ends
 * the document and commits it if nothing failed.
 */
#include "platform/gdi/PdfSurface.h"

#include "platform/gdi/CairoFileStream.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <utility>

namespace vorn::platform {

namespace {

constexpr double kPointsPerInch = 72.0;

cairo_matrix_t PixelsToPoints(double dpi) {
    // At 96 dpi the scale is 0.75, so a page 960 pixels wide becomes 720 points.
    const double scale = kPointsPerInch / dpi;
    return {scale, 0, 0, scale, 0, 0};
}

Size NonNegative(Size size) {
    return {std::max(size.cx, 0), std::max(size.cy, 0)};
}

std::unique_ptr<AtomicFileWriter> BeginFile(const std::string& path) {
    std::optional<AtomicFileWriter> file = AtomicFileWriter::Begin(path);
    // Kept on the heap so that its address, which Cairo holds as the stream closure, stays the
    // same when ownership moves.
    return file ? std::make_unique<AtomicFileWriter>(std::move(*file)) : nullptr;
}

// A PDF surface writing into `file`, or a surface in the error state without one.
cairo_surface_t* CreatePdf(AtomicFileWriter* file, Size pagePixels, double dpi) {
    if (!file)
        return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);
    return cairo_pdf_surface_create_for_stream(WriteToAtomicFile, file,
                                               pagePixels.cx * kPointsPerInch / dpi,
                                               pagePixels.cy * kPointsPerInch / dpi);
}

} // namespace

PdfSurface::PdfSurface(const std::string& path, Size pagePixels, double dpi)
    : PdfSurface(BeginFile(path), NonNegative(pagePixels), dpi) {}

PdfSurface::PdfSurface(std::unique_ptr<AtomicFileWriter> file, Size pagePixels, double dpi)
    : Surface(CreatePdf(file.get(), pagePixels, dpi), DeviceKind::Printer, kColorDepth, dpi,
              PixelsToPoints(dpi)),
      file_(std::move(file)), pagePixels_(pagePixels) {}

PdfSurface::~PdfSurface() {
    Finish();
}

void PdfSurface::NextPage() {
    cairo_show_page(Context());
}

bool PdfSurface::Finish() {
    // Later calls, the destructor's included, return the first result.
    if (std::exchange(finished_, true))
        return written_;
    // Finishing writes the rest of the document through the stream, so it must precede the status
    // checks and Commit.
    cairo_surface_finish(Target());
    written_ = cairo_surface_status(Target()) == CAIRO_STATUS_SUCCESS &&
               cairo_status(Context()) == CAIRO_STATUS_SUCCESS && file_ && file_->Commit();
    file_.reset();
    return written_;
}

} // namespace vorn::platform
