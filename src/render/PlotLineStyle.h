#pragma once
// What the plot styles and the contour styles share when they set up lines and colours: the
// stipple pattern of a line style, a line width in pixels and a working colour with the plot's
// opacity.
#include "plots/Plot3DSurface.h"
#include "scene/OxilColor.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

namespace vorn {

// The stipple pattern of a dashed, dotted or dash-dotted line; 0 for solid (and unknown) styles.
inline GLushort StipplePattern(int32_t lineStyle) {
    switch (lineStyle) {
    case vornLine3DDash:
        return 0x0F0F;
    case vornLine3DDot:
        return 0x1111;
    case vornLine3DDashDot:
        return 0x1C47;
    default:
        return 0;
    }
}

// A width in points as pixels of a target with `dotsPerInch`.
inline double PointsToPixels(double points, int32_t dotsPerInch) {
    constexpr double kPointsPerInch = 72.0;
    return dotsPerInch * points / kPointsPerInch;
}

// glColor4d of the colour with alpha = opacity clamped to [0, 1].
inline void ApplyColor(const OxilColor& color, double opacity) {
    glColor4d(color.Red(), color.Green(), color.Blue(), std::clamp(opacity, 0.0, 1.0));
}

} // namespace vorn
