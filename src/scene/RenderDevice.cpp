/*
 * Delivers finished images to a memory bitmap or to a 2D surface. The bitmap device clips and
 * copies rows itself and leaves scaling to Cairo. The surface device passes a metafile the logical
 * coordinates unchanged; for other kinds it works out the device position of the logical origin,
 * drops the mapping and draws in pixels.
 */
#include "scene/RenderDevice.h"

#include <cairo.h>

#include <cstring>
#include <memory>

namespace vorn {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// A Cairo view of a bitmap's pixels; the bitmap must outlive it. Writing needs a mutable bitmap,
// reading goes through the same surface type.
std::unique_ptr<cairo_surface_t, SurfaceDeleter> CairoView(const platform::Bitmap& bitmap) {
    // The const_cast is needed because Cairo takes a writable pointer even for a surface that is
    // only read. No pixels are copied, so drawing on the view changes the bitmap.
    return std::unique_ptr<cairo_surface_t, SurfaceDeleter>(cairo_image_surface_create_for_data(
        const_cast<uint8_t*>(bitmap.Data()), CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height(),
        bitmap.Stride()));
}

} // namespace

void BitmapRenderDevice::CopyImage(const platform::Bitmap& image, const platform::Rect& source,
                                   platform::Point dest) {
    const platform::Rect inImage = source.Intersected({0, 0, image.Width(), image.Height()});
    if (inImage.IsEmpty())
        return;
    // Where the clipped source lands, clipped again to the target.
    const platform::Rect landing =
        platform::Rect{dest.x + inImage.left - source.left, dest.y + inImage.top - source.top,
                       dest.x + inImage.right - source.left, dest.y + inImage.bottom - source.top}
            .Intersected({0, 0, target_.Width(), target_.Height()});
    if (landing.IsEmpty())
        return;
    // Converts the clipped landing corner back to image coordinates, so pixels cut off at the
    // target's edge are skipped in the source too. With source.left 2 and dest.x -3, landing.left
    // is clipped to 0 and sourceX is 2 + 0 + 3 = 5.
    const int sourceX = source.left + landing.left - dest.x;
    const int sourceY = source.top + landing.top - dest.y;
    for (int row = 0; row < landing.Height(); ++row) {
        const uint8_t* from = image.Data() + static_cast<size_t>(sourceY + row) * image.Stride() +
                              static_cast<size_t>(sourceX) * 4;
        uint8_t* to = target_.Data() + static_cast<size_t>(landing.top + row) * target_.Stride() +
                      static_cast<size_t>(landing.left) * 4;
        std::memcpy(to, from, static_cast<size_t>(landing.Width()) * 4);
    }
}

void BitmapRenderDevice::StretchImage(const platform::Bitmap& image, const platform::Rect& source,
                                      const platform::Rect& dest) {
    // Also keeps the scale factors below from dividing by zero.
    if (source.IsEmpty() || dest.IsEmpty() || image.IsEmpty() || target_.IsEmpty())
        return;
    const auto from = CairoView(image);
    const auto to = CairoView(target_);
    const std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(to.get()));
    // The paint below covers everything inside the clip, so this rectangle is what confines it to
    // dest.
    cairo_rectangle(cr.get(), dest.left, dest.top, dest.Width(), dest.Height());
    cairo_clip(cr.get());
    cairo_translate(cr.get(), dest.left, dest.top);
    cairo_scale(cr.get(), static_cast<double>(dest.Width()) / source.Width(),
                static_cast<double>(dest.Height()) / source.Height());
    // In the scaled space one unit is one source pixel, and this offset puts the source corner on
    // the dest corner. For source.left 20, width 10, and dest.left 100, width 30, the scale is 3
    // and image column 25 starts at 100 + 5 * 3 = 115.
    cairo_set_source_surface(cr.get(), from.get(), -source.left, -source.top);
    // Filtering at the image's border repeats the edge pixels instead of mixing in transparency.
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    // Replaces the target's pixels, alpha included, rather than blending over them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_surface_flush(to.get());
}

platform::Point SurfaceRenderDevice::DeviceOrigin() const {
    const platform::Rect origin = surface_.LogicalToDevice({0, 0, 0, 0});
    return {origin.left, origin.top};
}

void SurfaceRenderDevice::CopyImage(const platform::Bitmap& image, const platform::Rect& source,
                                    platform::Point dest) {
    if (surface_.Kind() == platform::DeviceKind::Metafile) {
        surface_.CopyBitmap(image, source, dest);
        return;
    }
    // Must be read before ResetMapping, which discards the mapping it depends on. With the logical
    // origin at device pixel (40, 25), a dest of (10, 5) is drawn at (50, 30).
    const platform::Point origin = DeviceOrigin();
    const platform::SaveScope save(surface_);
    surface_.ResetMapping();
    surface_.CopyBitmap(image, source, {dest.x + origin.x, dest.y + origin.y});
}

void SurfaceRenderDevice::StretchImage(const platform::Bitmap& image, const platform::Rect& source,
                                       const platform::Rect& dest) {
    if (surface_.Kind() == platform::DeviceKind::Metafile) {
        surface_.StretchBitmap(image, source, dest);
        return;
    }
    const platform::Point origin = DeviceOrigin();
    const platform::SaveScope save(surface_);
    surface_.ResetMapping();
    // Both corners shift by the origin, so the width and height stay as given, in device pixels.
    surface_.StretchBitmap(
        image, source,
        {dest.left + origin.x, dest.top + origin.y, dest.right + origin.x, dest.bottom + origin.y});
}

} // namespace vorn
