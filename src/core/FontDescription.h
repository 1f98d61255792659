#pragma once
// What a font asks for: face, size in points, style and the two values of the standard font
// object that the drawing does not use itself (weight beyond bold, character set). Fonts of the
// tree (`CVornFont`), the script font objects and the 3D text all speak in it.
#include <cstdint>
#include <string>

namespace vorn {

struct FontDescription {
    static constexpr int16_t kWeightNormal = 400;
    static constexpr int16_t kWeightBold = 700;
    // Weights above this count as bold.
    static constexpr int16_t kBoldThreshold = 550;

    std::string name = "DejaVu Sans";
    double size = 8.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int16_t weight = kWeightNormal;
    int16_t charset = 0;

    // Bold and weight describe one thing: each setter keeps the other in step.
    void SetBold(bool on) {
        bold = on;
        weight = on ? kWeightBold : kWeightNormal;
    }
    void SetWeight(int16_t value) {
        weight = value;
        bold = value > kBoldThreshold;
    }

    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

} // namespace vorn
