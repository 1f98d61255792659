/*
 * Checks that a colour's packed bytes and its doubles stay in step, whether the constructor or
 * SetRGBA wrote them, and that alpha is kept apart from the packed value.
 */
#include "scene/OxilColor.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// One 255th. The comparisons below are exact, so the class has to multiply by this same factor;
// dividing by 255 can differ in the last bit.
constexpr double byteToIntensity = 0.00392156862745098;

void ExpectBytes(const OxilColor& colour, int red, int green, int blue) {
    EXPECT_EQ(colour.RedByte(), red);
    EXPECT_EQ(colour.GreenByte(), green);
    EXPECT_EQ(colour.BlueByte(), blue);
}

// The top byte 0xFF is dropped and not read as alpha.
TEST(OxilColorTest, PackedColourKeepsLow24BitsAndFullAlpha) {
    const OxilColor colour(0xFF804020u);
    EXPECT_EQ(colour.Packed(), 0x00804020u);
    ExpectBytes(colour, 0x20, 0x40, 0x80);
    EXPECT_EQ(colour.Alpha(), 1.0);
}

TEST(OxilColorTest, DoublesFollowThePackedBytes) {
    OxilColor colour(0x00FF8000u);
    EXPECT_EQ(colour.Red(), 0.0);
    EXPECT_EQ(colour.Green(), 128 * byteToIntensity);
    EXPECT_EQ(colour.Blue(), 255 * byteToIntensity);
    colour.SetRGBA(51, 0, 255, 0.5);
    EXPECT_EQ(colour.Packed(), 0x00FF0033u);
    EXPECT_EQ(colour.Red(), 51 * byteToIntensity);
    EXPECT_EQ(colour.Blue(), 255 * byteToIntensity);
    EXPECT_EQ(colour.Alpha(), 0.5);
}

// Clamping must come before packing. Masking would turn 256 into 0 and -1 into 255, the opposite
// end of the scale.
TEST(OxilColorTest, SetRGBAClampsEachChannel) {
    struct Case {
        int red, green, blue;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {-1, 0, 0, 0x000000u},
        {256, 0, 0, 0x0000FFu},
        {10, 300, -50, 0x00FF0Au},
        {1000, 1000, 1000, 0xFFFFFFu},
    };
    for (const Case& c : cases) {
        OxilColor colour;
        colour.SetRGBA(c.red, c.green, c.blue, 1.0);
        EXPECT_EQ(colour.Packed(), c.packed) << c.red << ", " << c.green << ", " << c.blue;
    }
}

// Each channel becomes 255 minus itself, so 100 gives 155. The result is a new colour and the
// source keeps its bytes.
TEST(OxilColorTest, ComplementInvertsChannelsAndKeepsAlpha) {
    OxilColor colour;
    colour.SetRGBA(0, 100, 255, 0.25);
    const OxilColor complement = colour.Complement();
    ExpectBytes(complement, 255, 155, 0);
    EXPECT_EQ(complement.Alpha(), 0.25);
    ExpectBytes(colour, 0, 100, 255);
}

TEST(OxilColorTest, NamedColours) {
    EXPECT_EQ(OxilColor::Black().Packed(), 0x000000u);
    EXPECT_EQ(OxilColor::DefaultFill().Packed(), 0x0000C0u);
    EXPECT_EQ(OxilColor::DefaultFill().Alpha(), 1.0);
}

} // namespace
} // namespace vorn
