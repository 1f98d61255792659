/*
 * Fills a plot's colour table, either from a fixed spectrum or by running a base colour through
 * all lightness steps, and picks entries for data values. Shading converts the base to integer
 * hue, lightness and saturation once, then converts back for each entry with only the lightness
 * changed. The spectrum is expanded from segments on first use, and a map that selects it receives
 * a copy. Changing the range or minimum affects lookups only; the entries stay as they are.
 */
#include "scene/OxilColorMap.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace vorn {

namespace {

// The spectrum runs black, magenta, blue, cyan, green, yellow, red, white. Each segment holds
// the channels that stay fixed (-1 marks a channel taking the listed value) and the varying
// value entry by entry; neighbouring segments share their anchor entry.
struct SpectrumSegment {
    // Table index of the segment's first value.
    int first;
    int red;
    int green;
    int blue;
    std::span<const std::uint8_t> values;
};

// Lies outside 0-255, so it cannot be mistaken for a fixed channel.
constexpr int varying = -1;

constexpr std::uint8_t blackToMagenta[] = {0,   30,  50,  60,  72,  91,  108, 116, 123, 128,
                                           136, 148, 158, 167, 175, 182, 188, 193, 198, 202,
                                           206, 213, 217, 221, 225, 230, 233, 239, 246, 255};
constexpr std::uint8_t magentaToBlue[] = {255, 243, 239, 234, 230, 226, 222, 219, 216, 212,
                                          209, 206, 203, 200, 196, 193, 189, 186, 182, 178,
                                          173, 168, 163, 158, 152, 145, 138, 131, 123, 114,
                                          105, 95,  84,  73,  61,  48,  34,  19,  0};
constexpr std::uint8_t blueToCyan[] = {0,   25,  38,  51,  64,  75,  86,  97,  106, 116, 125, 133,
                                       141, 148, 155, 162, 169, 175, 181, 186, 192, 197, 202, 207,
                                       212, 217, 222, 227, 231, 236, 241, 246, 251, 255};
constexpr std::uint8_t cyanToGreen[] = {255, 242, 229, 218, 208, 200, 191, 183, 175, 166,
                                        156, 145, 132, 118, 101, 81,  58,  32,  0};
constexpr std::uint8_t greenToYellow[] = {0,   27,  50,  72,  91,  108, 123, 136, 148, 158, 167,
                                          175, 182, 188, 193, 198, 202, 206, 209, 213, 217, 221,
                                          225, 230, 233, 236, 239, 242, 246, 249, 253, 255};
constexpr std::uint8_t yellowToRed[] = {
    255, 252, 248, 244, 241, 237, 234, 231, 228, 225, 222, 219, 217, 214, 212, 209,
    205, 202, 200, 198, 196, 194, 192, 189, 187, 185, 183, 181, 179, 176, 174, 172,
    169, 167, 164, 161, 159, 156, 153, 150, 146, 143, 139, 136, 128, 123, 119, 114,
    110, 105, 99,  94,  88,  82,  76,  70,  63,  56,  49,  25,  8,   0};
constexpr std::uint8_t redToWhite[] = {0,   38,  51,  64,  75,  86,  97,  106, 116, 125, 133,
                                       141, 148, 155, 162, 169, 175, 181, 186, 192, 197, 202,
                                       207, 212, 217, 222, 227, 231, 236, 241, 255};

constexpr SpectrumSegment spectrumSegments[] = {
    {0, varying, 0, varying, blackToMagenta}, {29, varying, 0, 255, magentaToBlue},
    {67, 0, varying, 255, blueToCyan},        {100, 0, 255, varying, cyanToGreen},
    {118, varying, 255, 0, greenToYellow},    {149, 255, varying, 0, yellowToRed},
    {210, 255, varying, varying, redToWhite},
};

// Each segment must start on the entry where the one before ends, hence the -1: the first has 30
// values from entry 0 and ends at 29, where the second begins. The compile-time check also keeps
// BuildSpectrum's indexes inside the table.
constexpr bool SegmentsTileTheMap() {
    int next = 0;
    for (const SpectrumSegment& segment : spectrumSegments) {
        if (segment.first != next) {
            return false;
        }
        next = segment.first + static_cast<int>(segment.values.size()) - 1;
    }
    return next == OxilColorMap::EntryCount - 1;
}
static_assert(SegmentsTileTheMap(), "spectrum segments must cover entries 0-240 exactly");

int ChannelValue(int fixed, std::uint8_t value) {
    return fixed == varying ? value : fixed;
}

std::array<OxilColor, OxilColorMap::EntryCount> BuildSpectrum() {
    std::array<OxilColor, OxilColorMap::EntryCount> table;
    for (const SpectrumSegment& segment : spectrumSegments) {
        for (std::size_t k = 0; k < segment.values.size(); ++k) {
            const std::uint8_t value = segment.values[k];
            // Entry 30 is value 1 of the second segment: (243, 0, 255). A shared anchor entry is
            // written twice with the same colour.
            table[segment.first + k].SetRGBA(ChannelValue(segment.red, value),
                                             ChannelValue(segment.green, value),
                                             ChannelValue(segment.blue, value), 1.0);
        }
    }
    return table;
}

// Built once and shared by every map.
const std::array<OxilColor, OxilColorMap::EntryCount>& SpectrumTable() {
    static const std::array<OxilColor, OxilColorMap::EntryCount> table = BuildSpectrum();
    return table;
}

// One channel of the HLS to RGB conversion, in 0-240.
int HueToChannel(int m1, int m2, int hue) {
    if (hue < 0) {
        hue += 240;
    } else if (hue > 240) {
        hue -= 240;
    }
    if (hue < 40) {
        return m1 + ((m2 - m1) * hue + 20) / 40;
    }
    if (hue < 120) {
        return m2;
    }
    if (hue < 160) {
        return m1 + ((m2 - m1) * (160 - hue) + 20) / 40;
    }
    return m1;
}

std::uint32_t PackBytes(int red, int green, int blue) {
    const auto r = static_cast<std::uint32_t>(std::clamp(red, 0, 255));
    const auto g = static_cast<std::uint32_t>(std::clamp(green, 0, 255));
    const auto b = static_cast<std::uint32_t>(std::clamp(blue, 0, 255));
    return r | (g << 8) | (b << 16);
}

// Scales 0-240 to 0-255 with rounding: 120 becomes 30720 / 240 = 128.
int ChannelToByte(int channel) {
    return (channel * 255 + 120) / 240;
}

} // namespace

OxilColorMap::OxilColorMap() {
    ShadeFrom(OxilColor::Black());
}

void OxilColorMap::SetMapStyle(int style, const OxilColor& base) {
    switch (style) {
    case Shaded:
        ShadeFrom(base);
        break;
    case ColorSpectrum:
        entries_ = SpectrumTable();
        break;
    case GrayScale:
        // Black has saturation 0, so shading from it yields pure greys; the passed base is ignored
        // here, as it is for the spectrum.
        ShadeFrom(OxilColor::Black());
        break;
    default:
        break;
    }
}

void OxilColorMap::ShadeFrom(const OxilColor& base) {
    HlsColor hls = ToHLS(base.Packed());
    for (int k = 0; k < EntryCount; ++k) {
        // The base's own lightness is overwritten, so the base need not occur exactly in the
        // table: for red 192 its lightness step, entry 90, comes back as red 191.
        hls.lightness = k;
        entries_[k] = OxilColor(FromHLS(hls));
    }
}

const OxilColor& OxilColorMap::LookupColor(double value) const {
    if (range_ == 0.0) {
        return entries_[120];
    }
    const double t = (value - minValue_) / range_;
    // Written so that a NaN fraction lands on entry 0 instead of an undefined conversion.
    if (!(t > 0.0)) {
        return entries_[0];
    }
    // Settled before the conversion to int, which would be undefined for a huge or infinite
    // fraction.
    if (t >= 1.0) {
        return entries_[EntryCount - 1];
    }
    // With minimum 10 and range 20, the value 15 gives t = 0.25 and entry 60.
    return entries_[static_cast<int>(240.0 * t)];
}

HlsColor OxilColorMap::ToHLS(std::uint32_t colour) {
    const int r = static_cast<int>(colour & 0xFFu);
    const int g = static_cast<int>((colour >> 8) & 0xFFu);
    const int b = static_cast<int>((colour >> 16) & 0xFFu);
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const int sum = max + min;
    const int delta = max - min;

    HlsColor hls;
    hls.lightness = (sum * 240 + 255) / 510;
    // A grey has no hue, and the divisions by delta below would fail. FromHLS does not read the
    // hue when the saturation is 0.
    if (delta == 0) {
        hls.saturation = 0;
        hls.hue = 160;
        return hls;
    }
    // Neither divisor can be 0: once the channels differ, sum lies strictly between 0 and 510.
    // Adding half the divisor rounds the result.
    hls.saturation = hls.lightness <= 120 ? (delta * 240 + sum / 2) / sum
                                          : (delta * 240 + (510 - sum) / 2) / (510 - sum);

    const int half = delta / 2;
    // Distance of each channel from the largest one, in hue steps: 0 for the largest, 40 for the
    // smallest.
    const int rd = ((max - r) * 40 + half) / delta;
    const int gd = ((max - g) * 40 + half) / delta;
    const int bd = ((max - b) * 40 + half) / delta;
    int hue = 0;
    // Red sits at hue 0, green at 80, blue at 160. On a tie the earlier branch wins: yellow takes
    // the red one and gets 40 - 0 = 40.
    if (r == max) {
        hue = bd - gd;
    } else if (g == max) {
        hue = 80 + rd - bd;
    } else {
        hue = 160 + gd - rd;
    }
    // Magenta arrives here with 0 - 40 = -40 and becomes 200.
    if (hue < 0) {
        hue += 240;
    } else if (hue > 240) {
        hue -= 240;
    }
    hls.hue = hue;
    return hls;
}

std::uint32_t OxilColorMap::FromHLS(const HlsColor& hls) {
    const int l = hls.lightness;
    const int s = hls.saturation;
    if (s == 0) {
        // Truncates where ChannelToByte rounds: lightness 120 gives grey 127, not 128.
        const int grey = l * 255 / 240;
        return PackBytes(grey, grey, grey);
    }
    // m2 is the strongest channel level and m1 the weakest, placed evenly about the lightness.
    // Lightness 120 at saturation 240 gives 240 and 0.
    const int m2 = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
    const int m1 = 2 * l - m2;
    // The channels read the same curve a third of the circle apart. For hue 0, red reads it at 80
    // and gets m2, while green at 0 and blue at -80, wrapped to 160, get m1.
    return PackBytes(ChannelToByte(HueToChannel(m1, m2, hls.hue + 80)),
                     ChannelToByte(HueToChannel(m1, m2, hls.hue)),
                     ChannelToByte(HueToChannel(m1, m2, hls.hue - 80)));
}

} // namespace vorn
