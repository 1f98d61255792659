#include "serve/PngEncoder.h"

#include <cairo.h>

#include <memory>
#include <stdexcept>

namespace vorn {

std::string EncodePng(const platform::Bitmap& image) {
    // The bitmap has Cairo's layout, so Cairo reads it in place.
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(const_cast<uint8_t*>(image.Data()), CAIRO_FORMAT_ARGB32,
                                            image.Width(), image.Height(), image.Stride()),
        &cairo_surface_destroy);
    std::string png;
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("the frame could not be encoded as PNG");
    return png;
}

} // namespace vorn
