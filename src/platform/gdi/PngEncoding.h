#pragma once
// The PNG file of a bitmap, encoded here rather than by Cairo: Cairo chooses a filter for every
// row by trial and compresses at zlib's default level, which made writing the file a tenth of a
// one-shot render. Opaque bitmaps become RGB files, others RGBA with the colours taken out of
// their premultiplied form, as Cairo writes them. Large images are compressed on several threads;
// the file's bytes depend on the image alone.
#include "platform/gdi/Bitmap.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::platform {

// The bytes of the PNG file; nothing when zlib fails (out of memory) or the bitmap is empty.
std::optional<std::vector<uint8_t>> EncodePng(const Bitmap& bitmap);

} // namespace vorn::platform
