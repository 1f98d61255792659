#pragma once
// A bitmap as the bytes of a PNG file, for sending without touching the disk: the component's own
// encoder, as image files have it.
#include "platform/gdi/Bitmap.h"

#include <string>

namespace vorn {

// Throws std::runtime_error when the image cannot be encoded (empty, or out of memory).
std::string EncodePng(const platform::Bitmap& image);

} // namespace vorn
