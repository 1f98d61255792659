#pragma once

#include <cstdint>

namespace vorn {

// A colour as plot drawing uses it: the packed COLORREF 0x00BBGGRR together with the same
// channels as doubles in [0, 1] for OpenGL, plus an alpha. The packed value and the doubles are
// always kept in step.
class OxilColor {
public:
    OxilColor() = default;
    // Keeps only the low 24 bits: plot colours are taken as plain RGB, with no system-colour
    // translation. Alpha 1.0.
    explicit OxilColor(std::uint32_t colour);
    OxilColor(const OxilColor& other) = default;
    OxilColor& operator=(const OxilColor& other) = default;
    virtual ~OxilColor() = default;

    bool operator==(const OxilColor& other) const = default;

    // Each channel is clamped to 0-255.
    void SetRGBA(int red, int green, int blue, double alpha);
    void SetAlpha(double alpha) { alpha_ = alpha; }

    // (255 - red, 255 - green, 255 - blue) with the same alpha.
    OxilColor Complement() const;

    // glColor4d with the double channels and alpha.
    // Lines of one colour set it inside glBegin/glEnd, so that it goes with their vertices: Mesa
    // (22.3) hands a colour that stays the same through a draw to the fragment shader as a
    // constant, and llvmpipe compiles the triangle set-up for that shader anew in every process
    // (2-4 ms). Carried by the vertices, the colour reuses the set-up of the plots' coloured
    // vertices. The pixels are the same.
    void ApplyGL() const;

    std::uint32_t Packed() const { return packed_; }
    int RedByte() const { return static_cast<int>(packed_ & 0xFFu); }
    int GreenByte() const { return static_cast<int>((packed_ >> 8) & 0xFFu); }
    int BlueByte() const { return static_cast<int>((packed_ >> 16) & 0xFFu); }
    double Red() const { return red_; }
    double Green() const { return green_; }
    double Blue() const { return blue_; }
    double Alpha() const { return alpha_; }

    // Named colours that live as long as the module.
    static const OxilColor& Black();
    // The default fill colour of a plot, 0x0000C0.
    static const OxilColor& DefaultFill();

private:
    std::uint32_t packed_ = 0;
    double alpha_ = 1.0;
    double red_ = 0.0;
    double green_ = 0.0;
    double blue_ = 0.0;
};

} // namespace vorn
