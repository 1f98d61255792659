/*
 * Converts sizes between HIMETRIC and pixels and writes a recorded drawing out at its physical
 * size. The PNG and SVG writers turn that size into pixels at the recorder's reference resolution
 * or into points. The metafile writer renders the drawing to a bitmap bounded by its logical
 * extent and passes the physical size along beside it.
 */
#include "platform/gdi/Picture.h"

#include "platform/gdi/WindowsMetafile.h"

#include <algorithm>
#include <cmath>

namespace vorn::platform {

namespace {

constexpr double kPointsPerInch = 72.0;

int Scaled(int value, double factor) {
    return static_cast<int>(std::lround(value * factor));
}

// The logical extent, scaled down to fit kMaxMetafileBitmapSide with its proportions kept.
Size MetafileBitmapSize(Size logical) {
    const int largest = std::max(logical.cx, logical.cy);
    if (largest <= Picture::kMaxMetafileBitmapSide)
        return logical;
    const double scale = static_cast<double>(Picture::kMaxMetafileBitmapSide) / largest;
    // A 9600 x 1 extent gives scale 0.25; the height would round to 0, so it is raised to 1 and
    // the bitmap stays non-empty at 2400 x 1.
    return {std::max(Scaled(logical.cx, scale), 1), std::max(Scaled(logical.cy, scale), 1)};
}

bool IsEmpty(Size size) {
    return size.cx <= 0 || size.cy <= 0;
}

} // namespace

Picture::Picture(std::unique_ptr<MetafileRecorder> drawing, Size physicalExtent)
    : drawing_(std::move(drawing)), physicalExtent_{std::max(physicalExtent.cx, 0),
                                                    std::max(physicalExtent.cy, 0)} {}

Size Picture::HimetricFromPixels(Size pixels, double dpi) {
    const double factor = kHimetricPerInch / dpi;
    // At 96 dpi the factor is 2540 / 96, so 96 pixels become 2540.
    return {Scaled(pixels.cx, factor), Scaled(pixels.cy, factor)};
}

Size Picture::PixelsFromHimetric(Size himetric, double dpi) {
    const double factor = dpi / kHimetricPerInch;
    return {Scaled(himetric.cx, factor), Scaled(himetric.cy, factor)};
}

Size Picture::PixelSize() const {
    return PixelsFromHimetric(physicalExtent_, MetafileRecorder::kReferenceDpi);
}

bool Picture::WriteWmf(const std::string& path) const {
    // An extent without area has no proportions to render or to declare in the file.
    if (IsEmpty(physicalExtent_) || IsEmpty(LogicalExtent()))
        return false;
    const Bitmap image = drawing_->Render(MetafileBitmapSize(LogicalExtent()));
    return WriteWindowsMetafile(path, image, LogicalExtent(), physicalExtent_);
}

bool Picture::WritePng(const std::string& path) const {
    return drawing_->WritePng(path, PixelSize());
}

bool Picture::WriteSvg(const std::string& path) const {
    const double factor = kPointsPerInch / kHimetricPerInch;
    return drawing_->WriteSvg(
        path, {Scaled(physicalExtent_.cx, factor), Scaled(physicalExtent_.cy, factor)});
}

} // namespace vorn::platform
