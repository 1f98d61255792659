#pragma once
// Windows metafiles (WMF) as other programs read them: a placeable header that gives the
// picture's physical size, the metafile header, and the records. The drawing travels as one
// stretched device-independent bitmap laid over the logical extent, the way the graph's scene
// reaches a metafile anyway.
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::platform {

// The metafile of image stretched over the logical rectangle (0, 0)-(logicalExtent), to be shown
// at physicalExtent (HIMETRIC, 0.01 mm). Transparent pixels become white, since the bitmap
// record has no alpha. Extents beyond the format's 16-bit coordinates are clamped.
std::vector<uint8_t> EncodeWindowsMetafile(const Bitmap& image, Size logicalExtent,
                                           Size physicalExtent);

// Writes EncodeWindowsMetafile to path; false when the file could not be written.
bool WriteWindowsMetafile(const std::string& path, const Bitmap& image, Size logicalExtent,
                          Size physicalExtent);

} // namespace vorn::platform
