#pragma once

#include "scene/OxilColor.h"

#include <array>
#include <cstdint>

namespace vorn {

// Integer hue, lightness and saturation, each 0-240.
struct HlsColor {
    int hue = 0;
    int lightness = 0;
    int saturation = 0;
};

// The 241-colour table a plot maps its colour values onto (entry 0 for the minimum, entry 240
// for the maximum), seeded from one of the colour-map styles. Each plot owns one; the drawing
// looks a colour up per vertex.
class OxilColorMap {
public:
    static constexpr int EntryCount = 241;

    // The colour-map styles, numbered as scripts see them.
    enum Style { None = 0, Shaded = 1, ColorSpectrum = 2, GrayScale = 3 };

    // Range and minimum 0.0, entries shaded from black.
    OxilColorMap();

    // Fills the entries for the style from the base colour. None and values outside 0-3 leave
    // the entries as they are.
    void SetMapStyle(int style, const OxilColor& base);

    // Entries by lightness from black through the base colour's hue and saturation to white.
    void ShadeFrom(const OxilColor& base);

    // Entry for the value mapped linearly from [minimum, minimum + range] onto 0-240, clamped;
    // entry 120 when the range is 0.0 and entry 0 when the value or the mapping is NaN.
    const OxilColor& LookupColor(double value) const;

    const OxilColor& Entry(int index) const { return entries_.at(index); }

    double ColorMapRange() const { return range_; }
    double ColorMapMinValue() const { return minValue_; }
    void SetColorMapRange(double range) { range_ = range; }
    void SetColorMapMinValue(double minValue) { minValue_ = minValue; }

    // Integer RGB <-> HLS conversion, all divisions truncating, as the shading uses it.
    static HlsColor ToHLS(std::uint32_t colour);
    static std::uint32_t FromHLS(const HlsColor& hls);

private:
    double range_ = 0.0;
    double minValue_ = 0.0;
    std::array<OxilColor, EntryCount> entries_;
};

} // namespace vorn
