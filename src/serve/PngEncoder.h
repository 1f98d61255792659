#pragma once
// A bitmap as the bytes of a PNG file, for sending without touching the disk.
#include "platform/gdi/Bitmap.h"

#include <string>

namespace vorn {

// Throws std::runtime_error when Cairo cannot encode the image.
std::string EncodePng(const platform::Bitmap& image);

} // namespace vorn
