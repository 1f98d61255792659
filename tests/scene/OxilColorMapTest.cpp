/*
 * Pins the integer arithmetic of a colour table indexed 0 to 240: the conversions between packed
 * colours and hue, lightness and saturation, the tables that the styles build, and the lookup from
 * a data value to an entry. Tests that need a seeded table take one from MapWithStyle. Colours are
 * compared with exact equality, so a change in rounding shows up at once. Packed values hold red
 * in the low byte, so 0x0000C0 is a dark red and 0xFF0000 is blue.
 */
#include "scene/OxilColorMap.h"

#include <gtest/gtest.h>
#include <limits>

namespace vorn {
namespace {

// The arguments must lie in 0 to 255. Nothing is masked, so a larger or negative value would spill
// into the channels above its own. Rgb(30, 0, 30) is 0x1E001E.
constexpr std::uint32_t Rgb(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16;
}

struct EntryCase {
    int entry;
    std::uint32_t colour;
};

void ExpectEntries(const OxilColorMap& map, std::initializer_list<EntryCase> cases) {
    for (const EntryCase& c : cases) {
        EXPECT_EQ(map.Entry(c.entry).Packed(), c.colour) << "entry " << c.entry;
    }
}

// Minimum and range keep their defaults of zero, so a lookup test has to set them itself.
OxilColorMap MapWithStyle(int style, std::uint32_t base = 0) {
    OxilColorMap map;
    map.SetMapStyle(style, OxilColor(base));
    return map;
}

// The three parts share a 240-step scale. Lightness is the mean of the largest and smallest
// channel, rescaled: red 192 gives 192 * 240 / 510 = 90.35, hence 90. A grey has no hue of its own
// and reports 160.
TEST(OxilColorMapTest, ToHLSOnIntegers) {
    struct Case {
        std::uint32_t colour;
        HlsColor hls; // hue, lightness, saturation
    };
    const Case cases[] = {
        {0x0000C0u, {0, 90, 240}},
        {0xFF0000u, {160, 120, 240}},
        {0x000000u, {160, 0, 0}},
        {0xFFFFFFu, {160, 240, 0}},
        {0x808080u, {160, 120, 0}},
        {0x00FF00u, {80, 120, 240}},
        {Rgb(255, 128, 128), {0, 180, 240}},
    };
    for (const Case& c : cases) {
        const HlsColor hls = OxilColorMap::ToHLS(c.colour);
        EXPECT_EQ(hls.hue, c.hls.hue) << std::hex << c.colour;
        EXPECT_EQ(hls.lightness, c.hls.lightness) << std::hex << c.colour;
        EXPECT_EQ(hls.saturation, c.hls.saturation) << std::hex << c.colour;
    }
}

TEST(OxilColorMapTest, FromHLSOnIntegers) {
    struct Case {
        HlsColor hls; // hue, lightness, saturation
        std::uint32_t colour;
    };
    const Case cases[] = {
        {{0, 60, 240}, Rgb(128, 0, 0)},      {{160, 60, 240}, Rgb(0, 0, 128)},
        {{80, 120, 240}, Rgb(0, 255, 0)},    {{40, 120, 240}, Rgb(255, 255, 0)},
        {{0, 240, 240}, Rgb(255, 255, 255)}, {{123, 0, 17}, Rgb(0, 0, 0)},
        {{160, 120, 0}, Rgb(127, 127, 127)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OxilColorMap::FromHLS(c.hls), c.colour)
            << c.hls.hue << ", " << c.hls.lightness << ", " << c.hls.saturation;
    }
}

// Entry k takes hue and saturation from the base colour and k as its lightness. The base has
// lightness 90, yet entry 90 has red 191 and not 192, because 90 * 255 / 120 = 191.25. Above entry
// 120 red is full and the other two channels rise towards white.
TEST(OxilColorMapTest, ShadedFromDefaultFillRunsBlackThroughRedToWhite) {
    const OxilColorMap map = MapWithStyle(OxilColorMap::Shaded, 0x0000C0u);
    ExpectEntries(map, {{0, Rgb(0, 0, 0)},
                        {60, Rgb(128, 0, 0)},
                        {90, Rgb(191, 0, 0)},
                        {120, Rgb(255, 0, 0)},
                        {180, Rgb(255, 128, 128)},
                        {240, Rgb(255, 255, 255)}});
}

TEST(OxilColorMapTest, ShadedFromPureBlue) {
    const OxilColorMap map = MapWithStyle(OxilColorMap::Shaded, 0xFF0000u);
    ExpectEntries(map, {{0, Rgb(0, 0, 0)},
                        {60, Rgb(0, 0, 128)},
                        {120, Rgb(0, 0, 255)},
                        {240, Rgb(255, 255, 255)}});
}

// The base is red here to show that this style ignores it. The division truncates: entry 60 is
// 63.75 and becomes 63.
TEST(OxilColorMapTest, GrayScaleIsIntegerGreyRamp) {
    const OxilColorMap map = MapWithStyle(OxilColorMap::GrayScale, 0x0000C0u);
    ExpectEntries(map, {{0, Rgb(0, 0, 0)},
                        {1, Rgb(1, 1, 1)},
                        {60, Rgb(63, 63, 63)},
                        {120, Rgb(127, 127, 127)},
                        {180, Rgb(191, 191, 191)},
                        {240, Rgb(255, 255, 255)}});
    for (int k = 0; k < OxilColorMap::EntryCount; ++k) {
        const int grey = k * 255 / 240;
        ASSERT_EQ(map.Entry(k).Packed(), Rgb(grey, grey, grey)) << "entry " << k;
    }
}

// Black has saturation 0, so shading from it gives greys, and the middle entry matches that of the
// grey ramp.
TEST(OxilColorMapTest, NewMapIsShadedFromBlackWithNoRange) {
    const OxilColorMap map;
    EXPECT_EQ(map.ColorMapRange(), 0.0);
    EXPECT_EQ(map.ColorMapMinValue(), 0.0);
    EXPECT_EQ(map.Entry(120).Packed(), Rgb(127, 127, 127));
}

// The anchors are exact, but the ramps between them are not straight. Even steps from black to
// magenta would put entry 1 near 9, where 30 is expected; even steps from yellow to red would put
// green at entry 193 near 71, where 128 is expected.
TEST(OxilColorMapTest, SpectrumAnchorsAndNeighbours) {
    const OxilColorMap map = MapWithStyle(OxilColorMap::ColorSpectrum);
    ExpectEntries(
        map,
        {
            {0, Rgb(0, 0, 0)},       {1, Rgb(30, 0, 30)},       {28, Rgb(246, 0, 246)},
            {29, Rgb(255, 0, 255)},                                                    // magenta
            {30, Rgb(243, 0, 255)},  {66, Rgb(19, 0, 255)},     {67, Rgb(0, 0, 255)},  // blue
            {68, Rgb(0, 25, 255)},   {100, Rgb(0, 255, 255)},                          // cyan
            {101, Rgb(0, 255, 242)}, {117, Rgb(0, 255, 32)},    {118, Rgb(0, 255, 0)}, // green
            {119, Rgb(27, 255, 0)},  {149, Rgb(255, 255, 0)},                          // yellow
            {150, Rgb(255, 252, 0)}, {193, Rgb(255, 128, 0)},   {209, Rgb(255, 8, 0)},
            {210, Rgb(255, 0, 0)},                                                         // red
            {211, Rgb(255, 38, 38)}, {239, Rgb(255, 241, 241)}, {240, Rgb(255, 255, 255)}, // white
        });
}

TEST(OxilColorMapTest, SpectrumSegmentsKeepTheirFixedChannels) {
    const OxilColorMap map = MapWithStyle(OxilColorMap::ColorSpectrum);
    // -1: the channel varies within the segment; -2: red and blue are equal.
    struct Segment {
        int first, last, red, green, blue;
    };
    // Neighbouring segments share their end entry, so an anchor between two ramps is checked
    // against both. Entry 67 needs green 0 and blue 255 from one, red 0 and blue 255 from the
    // other.
    const Segment segments[] = {
        {0, 29, -2, 0, -2},      {29, 67, -1, 0, 255},   {67, 100, 0, -1, 255},
        {100, 118, 0, 255, -1},  {118, 149, -1, 255, 0}, {149, 210, 255, -1, 0},
        {210, 240, 255, -1, -1},
    };
    for (const Segment& s : segments) {
        for (int k = s.first; k <= s.last; ++k) {
            const OxilColor& c = map.Entry(k);
            SCOPED_TRACE(k);
            if (s.red >= 0) {
                EXPECT_EQ(c.RedByte(), s.red);
            }
            if (s.green >= 0) {
                EXPECT_EQ(c.GreenByte(), s.green);
            }
            if (s.blue >= 0) {
                EXPECT_EQ(c.BlueByte(), s.blue);
            }
            if (s.red == -2) {
                EXPECT_EQ(c.RedByte(), c.BlueByte());
            }
            EXPECT_EQ(c.Alpha(), 1.0);
        }
    }
    // Green and blue both vary in the last segment, and -1 leaves them unchecked above, so their
    // equality is tested apart.
    for (int k = 210; k <= 240; ++k) {
        EXPECT_EQ(map.Entry(k).GreenByte(), map.Entry(k).BlueByte()) << k;
    }
}

TEST(OxilColorMapTest, LookupMapsValuesLinearlyOntoEntries) {
    OxilColorMap map = MapWithStyle(OxilColorMap::GrayScale);
    map.SetColorMapMinValue(-2.0);
    map.SetColorMapRange(8.0);
    struct Case {
        double value;
        int entry;
    };
    // The entry is (value - minimum) * 240 / range, truncated and held within 0 to 240: 5.99 gives
    // 239.7, so 239. The value 8 / 240 above the minimum falls on the very edge of entry 1, which
    // makes it sensitive to rounding. Infinities and NaN have no defined conversion to int, so
    // they are listed with the entry they must reach.
    const Case cases[] = {
        {-2.0, 0},
        {-100.0, 0},
        {2.0, 120}, // minimum + range / 2
        {6.0, 240},
        {1e300, 240},
        {5.99, 239},
        {-2.0 + 8.0 / 240.0, 1},
        {std::numeric_limits<double>::infinity(), 240},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        // Comparing addresses shows that the lookup returns the table's own entry and not an equal
        // copy. The reference is therefore good only while the map lives.
        EXPECT_EQ(&map.LookupColor(c.value), &map.Entry(c.entry)) << c.value;
    }
}

// The range is still 0, so no value can be scaled. NaN gives the middle entry here, but entry 0
// once there is a range.
TEST(OxilColorMapTest, ZeroRangeLooksUpTheMiddleEntry) {
    OxilColorMap map = MapWithStyle(OxilColorMap::ColorSpectrum);
    map.SetColorMapMinValue(3.0);
    for (const double value : {3.0, -1e9, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(&map.LookupColor(value), &map.Entry(120)) << value;
    }
}

TEST(OxilColorMapTest, StyleNoneAndUnknownStylesKeepTheEntries) {
    OxilColorMap map = MapWithStyle(OxilColorMap::ColorSpectrum);
    const OxilColorMap spectrum = map;
    // The base passed along is red, so a fallback to shading would change the table visibly.
    for (const int style : {0, 4, -1, 99}) {
        map.SetMapStyle(style, OxilColor(0x0000C0u));
        for (int k = 0; k < OxilColorMap::EntryCount; ++k) {
            ASSERT_EQ(map.Entry(k), spectrum.Entry(k)) << "style " << style << " entry " << k;
        }
    }
}

TEST(OxilColorMapTest, ReseedingReplacesEveryEntry) {
    OxilColorMap map = MapWithStyle(OxilColorMap::ColorSpectrum);
    const OxilColorMap spectrum = map;
    map.SetMapStyle(OxilColorMap::Shaded, OxilColor(0x0000C0u));
    // Shading gives 29 * 255 / 120 = 61.6, rounded to 62, where magenta stood before.
    EXPECT_EQ(map.Entry(29).Packed(), Rgb(62, 0, 0));
    // The first seeding used base 0, so equality below also shows that the spectrum does not
    // depend on the base.
    map.SetMapStyle(OxilColorMap::ColorSpectrum, OxilColor(0x0000C0u));
    for (int k = 0; k < OxilColorMap::EntryCount; ++k) {
        ASSERT_EQ(map.Entry(k), spectrum.Entry(k)) << "entry " << k;
    }
}

TEST(OxilColorMapTest, CopyCarriesRangeMinimumAndEntries) {
    OxilColorMap original = MapWithStyle(OxilColorMap::Shaded, 0xFF0000u);
    original.SetColorMapMinValue(1.5);
    original.SetColorMapRange(4.0);
    OxilColorMap copy;
    // Assigning to an existing map exercises the assignment operator, not the copy constructor.
    copy = original;
    EXPECT_EQ(copy.ColorMapMinValue(), 1.5);
    EXPECT_EQ(copy.ColorMapRange(), 4.0);
    for (int k = 0; k < OxilColorMap::EntryCount; ++k) {
        ASSERT_EQ(copy.Entry(k), original.Entry(k)) << "entry " << k;
    }
}

} // namespace
} // namespace vorn
