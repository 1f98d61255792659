#pragma once
// A bitmap as the bytes of a JPEG file (libjpeg-turbo): the frames sent while a drag goes on,
// several times smaller than PNG and quicker to make, at a quality where the loss hardly shows.
#include "platform/gdi/Bitmap.h"

#include <string>

namespace vorn {

// The quality of the frames sent during a drag (libjpeg's scale of 1 to 100).
constexpr int kDragFrameJpegQuality = 85;

// The alpha channel is dropped (frames are drawn on an opaque background). Throws
// std::runtime_error when libjpeg cannot encode the image.
std::string EncodeJpeg(const platform::Bitmap& image, int quality = kDragFrameJpegQuality);

} // namespace vorn
