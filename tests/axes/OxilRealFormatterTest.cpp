/*
 * Pins the text that OxilRealFormatter gives for a double: a fixed number of decimals for ordinary
 * values, a mantissa with an exponent for very large ones, and plain words for non-finite ones.
 * The constructor argument is the number of decimals, 13 when none is given.
 */
#include "axes/OxilRealFormatter.h"

#include <gtest/gtest.h>
#include <limits>

namespace vorn {
namespace {

TEST(OxilRealFormatterTest, PrintsThirteenDecimalsByDefault) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.25, "0.2500000000000"},      {0.0012500000001, "0.0012500000001"},
        {1.0 / 3.0, "0.3333333333333"}, {0.0, "0.0000000000000"},
        {-2.0, "-2.0000000000000"},     {1e20, "100000000000000000000.0000000000000"},
        {1e-20, "0.0000000000000"},
    };
    const OxilRealFormatter formatter;
    for (const Case& c : cases)
        EXPECT_EQ(formatter.Format(c.value), c.expected) << c.value;
}

TEST(OxilRealFormatterTest, ExactHalvesRoundAwayFromZeroWithoutChangingOtherDigits) {
    struct Case {
        double value;
        const char* expected;
    };
    // At 13 decimals 1.5e-13 is one and a half units of the last place and goes to 2, on either
    // side of zero.
    const Case cases[] = {
        {1.5e-13, "0.0000000000002"},
        {-1.5e-13, "-0.0000000000002"},
        {1.00000000000005, "1.0000000000001"},
        {123.45678901234565, "123.4567890123457"},
    };
    const OxilRealFormatter formatter;
    for (const Case& c : cases)
        EXPECT_EQ(formatter.Format(c.value), c.expected) << c.value;

    // 0.125 is exact in binary, so this is a true half; rounding halves to even would give 0.12.
    EXPECT_EQ(OxilRealFormatter(2).Format(0.125), "0.13");
    EXPECT_EQ(OxilRealFormatter(2).Format(-0.125), "-0.13");
    EXPECT_EQ(OxilRealFormatter(0).Format(2.5), "3");
    EXPECT_EQ(OxilRealFormatter(0).Format(2.4), "2");
}

TEST(OxilRealFormatterTest, LargeValuesPrintAMantissaAndAnExponent) {
    const OxilRealFormatter formatter;
    // The switch lies above 1e20, which the first test still expects in full. The exponent has a
    // sign and three digits.
    EXPECT_EQ(formatter.Format(1e21), "1.0000000000000e+021");
    EXPECT_EQ(formatter.Format(-2.5e22), "-2.5000000000000e+022");
    // The digits after the thirteenth decimal are 157, so the mantissa is rounded down.
    EXPECT_EQ(formatter.Format(1.7976931348623157e308), "1.7976931348623e+308");
}

TEST(OxilRealFormatterTest, NonFiniteValuesHaveNoPoint) {
    const OxilRealFormatter formatter;
    EXPECT_EQ(formatter.Format(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(formatter.Format(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(formatter.Format(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(OxilRealFormatterTest, NegativeDigitCountGivesSixDecimals) {
    EXPECT_EQ(OxilRealFormatter(-1).Format(0.25), "0.250000");
}

} // namespace
} // namespace vorn
