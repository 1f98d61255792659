#include "platform/gdi/MetafileRecorder.h"

#include "platform/gdi/CairoFileStream.h"
#include "platform/gdi/ImageSurface.h"

#include <algorithm>
#include <cairo-svg.h>

namespace vorn::platform {

namespace {

constexpr cairo_matrix_t kIdentity{1, 0, 0, 1, 0, 0};

Size NonNegative(Size size) {
    return {std::max(size.cx, 0), std::max(size.cy, 0)};
}

// cairo 1.16's SVG backend takes a reference to every recording it draws from (through the
// snapshot of it that the page keeps) and never gives it back, so that the recording, with every
// image copied into it, would never be freed. Once the document is destroyed nothing of it holds
// the recording any more: every reference above `count` is one of those, and goes back.
void ReleaseReferencesKeptBySvg(cairo_surface_t* recording, unsigned count) {
    while (cairo_surface_get_reference_count(recording) > count)
        cairo_surface_destroy(recording);
}

cairo_surface_t* CreateRecording(Size extent) {
    const cairo_rectangle_t bounds{0, 0, static_cast<double>(extent.cx),
                                   static_cast<double>(extent.cy)};
    return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &bounds);
}

} // namespace

MetafileRecorder::MetafileRecorder(Size logicalExtent)
    : Surface(CreateRecording(NonNegative(logicalExtent)), DeviceKind::Metafile,
              kReferenceColorDepth, kReferenceDpi, kIdentity),
      extent_(NonNegative(logicalExtent)) {}

void MetafileRecorder::Replay(Surface& target, const Rect& dest) const {
    if (!dest.IsEmpty())
        PaintOnto(target.cr_, dest.left, dest.top, dest.Width(), dest.Height());
}

Bitmap MetafileRecorder::Render(Size pixelSize) const {
    Bitmap bitmap(pixelSize.cx, pixelSize.cy);
    if (!bitmap.IsEmpty()) {
        ImageSurface surface(bitmap);
        Replay(surface, {0, 0, bitmap.Width(), bitmap.Height()});
    }
    return bitmap;
}

bool MetafileRecorder::WritePng(const std::string& path, Size pixelSize) const {
    return Render(pixelSize).WritePng(path);
}

bool MetafileRecorder::WriteSvg(const std::string& path, Size pointSize) const {
    if (pointSize.cx <= 0 || pointSize.cy <= 0)
        return false;
    std::optional<AtomicFileWriter> file = AtomicFileWriter::Begin(path);
    if (!file)
        return false;
    const unsigned references = cairo_surface_get_reference_count(Target());
    cairo_surface_t* svg =
        cairo_svg_surface_create_for_stream(WriteToAtomicFile, &*file, pointSize.cx, pointSize.cy);
    cairo_t* cr = cairo_create(svg);
    PaintOnto(cr, 0, 0, pointSize.cx, pointSize.cy);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(svg);
    const bool written = cairo_surface_status(svg) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(svg);
    ReleaseReferencesKeptBySvg(Target(), references);
    return drawn && written && file->Commit();
}

void MetafileRecorder::PaintOnto(cairo_t* cr, double x, double y, double width,
                                 double height) const {
    if (extent_.cx == 0 || extent_.cy == 0)
        return;
    cairo_surface_flush(Target());
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / extent_.cx, height / extent_.cy);
    cairo_set_source_surface(cr, Target(), 0, 0);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, extent_.cx, extent_.cy);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace vorn::platform
