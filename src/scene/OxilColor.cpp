/*
 * Keeps a colour's packed form and its OpenGL intensities in step by deriving both from the same
 * clamped bytes in one setter, which the constructor and the complement also go through.
 */
#include "scene/OxilColor.h"

#include <GL/gl.h>

#include <algorithm>

namespace vorn {

namespace {

// 1/255: turns a colour byte into an OpenGL intensity.
constexpr double byteToIntensity = 0.00392156862745098;

} // namespace

OxilColor::OxilColor(std::uint32_t colour) {
    SetRGBA(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
            static_cast<int>((colour >> 16) & 0xFFu), 1.0);
}

void OxilColor::SetRGBA(int red, int green, int blue, double alpha) {
    // Clamping comes before packing, as a channel above 255 would spill into its neighbour's byte.
    // Alpha is stored unclamped.
    const auto r = static_cast<std::uint32_t>(std::clamp(red, 0, 255));
    const auto g = static_cast<std::uint32_t>(std::clamp(green, 0, 255));
    const auto b = static_cast<std::uint32_t>(std::clamp(blue, 0, 255));
    packed_ = r | (g << 8) | (b << 16);
    alpha_ = alpha;
    red_ = r * byteToIntensity;
    green_ = g * byteToIntensity;
    blue_ = b * byteToIntensity;
}

// The default fill, red 192, gives (63, 255, 255).
OxilColor OxilColor::Complement() const {
    OxilColor result;
    result.SetRGBA(255 - RedByte(), 255 - GreenByte(), 255 - BlueByte(), alpha_);
    return result;
}

void OxilColor::ApplyGL() const {
    glColor4d(red_, green_, blue_, alpha_);
}

const OxilColor& OxilColor::Black() {
    static const OxilColor black(0x000000u);
    return black;
}

const OxilColor& OxilColor::DefaultFill() {
    static const OxilColor fill(0x0000C0u);
    return fill;
}

} // namespace vorn
