#pragma once

#include "platform/gdi/Surface.h"

#include <cstdint>
#include <functional>

namespace vorn::platform {

// The shaded frames of the built-in frame images and the shade colours of their edges. Colours
// here are OLE colours that may still be system colours; the caller's resolver turns those into
// plain RGB (through the control's colour table) before they reach the surface.

// The colour value meaning "draw nothing".
inline constexpr uint32_t kNoColor = 0x1000000;
inline constexpr uint32_t kSystemColor3DFace = 0x8000000F;
inline constexpr uint32_t kSystemColor3DHighlight = 0x80000014;
inline constexpr uint32_t kSystemColor3DShadow = 0x80000010;

// Style bit of a sunken frame; without it the frame is raised.
inline constexpr uint32_t kFrameSunken = 0x100;

// Turns any OLE colour, system colours included, into plain RGB 0x00BBGGRR.
using ColorResolver = std::function<uint32_t(uint32_t oleColor)>;

// Hue, luminance and saturation on the 0 to 240 scale (the primaries' hues 80 apart).
struct HlsColor {
    int hue = 0;
    int luminance = 0;
    int saturation = 0;
    friend bool operator==(const HlsColor&, const HlsColor&) = default;
};

HlsColor RgbToHls(uint32_t rgb);
uint32_t HlsToRgb(const HlsColor& hls);

struct ShadeColors {
    uint32_t light = 0;
    uint32_t dark = 0;
    friend bool operator==(const ShadeColors&, const ShadeColors&) = default;
};

// The light and dark shades of an edge colour on a device of the given colour depth. The
// results may be kNoColor or the 3D highlight and shadow system colours.
ShadeColors GetShadeColors(uint32_t color, int colorDepth, const ColorResolver& resolve);

// Draws the frame into rect: the inside filled with fill, the border of the given width in
// edge colour shades (raised or sunken by style), or plain outlines on a flat surface.
void DrawFrame(Surface& surface, const Rect& rect, uint32_t edge, uint32_t fill, uint32_t style,
               int width, const ColorResolver& resolve);

} // namespace vorn::platform
