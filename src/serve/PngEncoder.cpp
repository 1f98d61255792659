/*
 * Turns the platform encoder's optional byte vector into a string, with an exception in place of
 * an empty result.
 */
#include "serve/PngEncoder.h"

#include "platform/gdi/PngEncoding.h"

#include <stdexcept>

namespace vorn {

std::string EncodePng(const platform::Bitmap& image) {
    const std::optional<std::vector<uint8_t>> png = platform::EncodePng(image);
    if (!png)
        throw std::runtime_error("the frame could not be encoded as PNG");
    return {png->begin(), png->end()};
}

} // namespace vorn
