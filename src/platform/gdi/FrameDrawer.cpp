/*
 * Draws a filled frame whose border is shaded from one edge colour. DrawFrame limits the border
 * width, fills the inside, then draws plain outlines on a flat surface or two sets of shaded lines
 * elsewhere. The shades come from GetShadeColors, which moves the edge colour's luminance up and
 * down through integer HLS conversions. System colours pass through the caller's resolver before
 * they reach the surface.
 */
#include "platform/gdi/FrameDrawer.h"

#include <algorithm>

namespace vorn::platform {

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kHueSixth = kHlsMax / 6;

// a / b rounded half up, for b > 0 and any sign of a (halves round away from zero).
int RoundDiv(int a, int b) {
    if (a < 0)
        return -RoundDiv(-a, b);
    // The remainder is compared with half of b rounded up: 7 / 5 leaves 2, below 3, and gives 1,
    // while 8 / 5 gives 2.
    return a / b + (a % b >= (b + 1) / 2 ? 1 : 0);
}

int Red(uint32_t rgb) {
    return rgb & 0xFF;
}
int Green(uint32_t rgb) {
    return (rgb >> 8) & 0xFF;
}
int Blue(uint32_t rgb) {
    return (rgb >> 16) & 0xFF;
}

uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b) << 16;
}

// One channel of the HLS to RGB conversion on the 0 to 240 scale, hue relative to the channel.
int HueToChannel(int low, int high, int hue) {
    // The remainder of a negative number is negative in C++, so a full turn is added: -80 becomes
    // 160.
    hue = (hue % kHlsMax + kHlsMax) % kHlsMax;
    if (hue < kHueSixth)
        return low + RoundDiv((high - low) * hue, kHueSixth);
    if (hue < kHlsMax / 2)
        return high;
    if (hue < kHlsMax * 2 / 3)
        return low + RoundDiv((high - low) * (kHlsMax * 2 / 3 - hue), kHueSixth);
    return low;
}

// kNoColor also lies above 0xFFFFFF and would go to the resolver, so callers test for it first.
uint32_t Plain(uint32_t color, const ColorResolver& resolve) {
    return color > 0xFFFFFF ? resolve(color) : color;
}

// The rectangle grown by d on every side (shrunk for negative d).
Rect Inflated(const Rect& rect, int d) {
    return {rect.left - d, rect.top - d, rect.right + d, rect.bottom + d};
}

uint32_t WithLuminance(uint32_t rgb, int luminance) {
    HlsColor hls = RgbToHls(rgb);
    hls.luminance = luminance;
    return HlsToRgb(hls);
}

} // namespace

// Pure red, 0x0000FF, gives luminance 120 (128 * 240 / 255, rounded), saturation 240 and hue 0.
HlsColor RgbToHls(uint32_t rgb) {
    const int r = Red(rgb), g = Green(rgb), b = Blue(rgb);
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    HlsColor hls;
    hls.luminance = RoundDiv((high + low + 1) / 2 * kHlsMax, kRgbMax);
    const int span = high - low;
    // Greys keep hue and saturation 0. Returning here also keeps the divisors below above zero,
    // since they vanish only for black, white or a zero span.
    if (span == 0)
        return hls;
    hls.saturation = hls.luminance <= kHlsMax / 2
                         ? RoundDiv(span * kHlsMax, high + low)
                         : RoundDiv(span * kHlsMax, 2 * kRgbMax - high - low);
    int hue;
    if (r == high)
        hue = RoundDiv((g - b) * kHueSixth, span);
    else if (g == high)
        hue = kHlsMax / 3 + RoundDiv((b - r) * kHueSixth, span);
    else
        hue = kHlsMax * 2 / 3 + RoundDiv((r - g) * kHueSixth, span);
    // Reds with more blue than green come out negative: r 255, g 0, b 128 gives -20, stored as
    // 220.
    hls.hue = (hue % kHlsMax + kHlsMax) % kHlsMax;
    return hls;
}

// Luminance and saturation are clamped here, while hue is wrapped in HueToChannel. For hue 0,
// luminance 120 and saturation 240, high is 240 and low is 0, which gives back pure red.
uint32_t HlsToRgb(const HlsColor& hls) {
    const int l = std::clamp(hls.luminance, 0, kHlsMax);
    const int s = std::clamp(hls.saturation, 0, kHlsMax);
    if (s == 0) {
        const int v = RoundDiv(l * kRgbMax, kHlsMax);
        return Rgb(v, v, v);
    }
    const int high =
        l <= kHlsMax / 2 ? RoundDiv(l * (kHlsMax + s), kHlsMax) : l + s - RoundDiv(l * s, kHlsMax);
    const int low = 2 * l - high;
    const auto channel = [&](int hue) {
        return RoundDiv(HueToChannel(low, high, hue) * kRgbMax, kHlsMax);
    };
    return Rgb(channel(hls.hue + kHlsMax / 3), channel(hls.hue), channel(hls.hue - kHlsMax / 3));
}

ShadeColors GetShadeColors(uint32_t color, int colorDepth, const ColorResolver& resolve) {
    if (color == kNoColor)
        return {kNoColor, kNoColor};
    if (color == kSystemColor3DFace)
        return {kSystemColor3DHighlight, kSystemColor3DShadow};
    const uint32_t rgb = Plain(color, resolve);
    if (colorDepth == 4)
        return {0xE4E4E4, 0x666666};
    if (colorDepth >= 1 && colorDepth <= 3)
        return {0x000000, 0x000000};
    // The light shade goes halfway to full luminance and the dark one to half the present value:
    // 120 gives 180 and 60.
    const int luminance = RgbToHls(rgb).luminance;
    return {WithLuminance(rgb, luminance + RoundDiv(kHlsMax - luminance, 2)),
            WithLuminance(rgb, RoundDiv(luminance, 2))};
}

void DrawFrame(Surface& surface, const Rect& rect, uint32_t edge, uint32_t fill, uint32_t style,
               int width, const ColorResolver& resolve) {
    if (rect.IsEmpty())
        return;
    // The border never takes more than the inside leaves: at least one pixel of fill remains.
    const int m = std::min(rect.Width(), rect.Height());
    // An even m leaves at least 2 pixels inside and an odd one 3: m = 10 allows a border of 4, m =
    // 9 one of 3. Below 4 there is no border.
    const int d = m - 2 < 2 ? 0 : std::clamp(width, 0, m % 2 == 0 ? (m - 2) / 2 : (m - 3) / 2);
    const Rect inner = Inflated(rect, -d);

    const SaveScope save(surface);
    if (fill != kNoColor) {
        const uint32_t rgb = Plain(fill, resolve);
        surface.SetColors(rgb, rgb);
        surface.FillRect(inner);
    }
    if (edge == kNoColor)
        return;
    const uint32_t edgeRgb = Plain(edge, resolve);
    surface.SetColors(edgeRgb, edgeRgb);
    if (surface.IsFlat()) {
        // Outlines grow outwards from the inside; the last one, at i = d, lies on rect itself.
        for (int i = 1; i <= d; ++i)
            surface.FrameRect(Inflated(inner, i));
        return;
    }
    // These two corners keep the plain edge colour; the shaded lines below start and end one pixel
    // away from them.
    surface.SetPixel(rect.right - 1, rect.top);
    surface.SetPixel(rect.left, rect.bottom - 1);

    const ShadeColors shades = GetShadeColors(edge, surface.ColorDepth(), resolve);
    const bool sunken = (style & kFrameSunken) != 0;
    // Raised and sunken frames share the same two passes with the shades swapped. The shades of
    // the 3D face are themselves system colours, so they are resolved here.
    const uint32_t first = Plain(sunken ? shades.dark : shades.light, resolve);
    const uint32_t second = Plain(sunken ? shades.light : shades.dark, resolve);
    surface.SetColors(first, first);
    for (int i = 0; i < d; ++i) {
        surface.MoveTo(rect.left + i, rect.bottom - 2);
        surface.ElbowTo(rect.right - 2, rect.top + i, true);
    }
    surface.SetColors(second, second);
    for (int i = 1; i <= d; ++i) {
        surface.MoveTo(rect.right - i, rect.top + 1);
        surface.ElbowTo(rect.left + 1, rect.bottom - i, true);
    }
}

} // namespace vorn::platform
