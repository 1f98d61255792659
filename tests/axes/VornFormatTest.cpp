/*
 * Checks the text CVornFormat makes from a format string and a value, and the layout it parses
 * from that string. Most tests are tables whose rows go through ExpectCases to Format, which
 * builds a new formatter per row, so no row sees state left by another. Tests about what a
 * formatter keeps, such as its prefix, layout or stored text, hold their own objects. Outside the
 * German locale test the expected texts have a decimal point and English names, so they need a
 * process locale that supplies both.
 */
#include "axes/VornFormat.h"

#include "core/ObjectExchangeContext.h"
#include "platform/automation/DateTime.h"
#include "platform/automation/Variant.h"
#include "platform/control/PropertyExchange.h"
#include "support/GermanLocale.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <unistd.h>

namespace vorn {
namespace {

using platform::DateFromParts;
using platform::Variant;

// 8 January 1997, 13:37:53.94.
constexpr double kJanuary8th1997 = 35438.56798542;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With digits at -1 no digit count is given, and an empty format prints six significant digits:
// 1234567 becomes 1.23457e+006. The formatter dies on return, so a test that reads its prefix or
// layout afterwards has to hold one itself.
std::string Format(std::string_view format, double value, int32_t digits = -1) {
    CVornFormat formatter;
    formatter.SetFormatString(format);
    return formatter.FormatValue(value, digits);
}

struct Case {
    const char* format;
    double value;
    const char* expected;
};

// EXPECT_EQ lets the rows after a failing one still run. Failures from every table report the same
// source line, so the appended format and value are what identify the row.
void ExpectCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.value), c.expected)
            << "format \"" << c.format << "\", value " << c.value;
}

// A 0 in the decimals forces the places up to and including it, while a # drops a trailing zero:
// .##0 turns 2 into 2.000 and .### leaves it 2. A lone point means no decimals, so 2.6 becomes 3.
// Characters before the point do not group thousands, and exponents are padded to three digits.
TEST(VornFormatTest, NumberPatterns) {
    ExpectCases({
        {"", 2.5, "2.5"},
        {"", 1234567, "1.23457e+006"},
        {"", 1e-100, "1e-100"},
        {"", -0.000012345, "-1.2345e-005"},
        {".##0", 3.14159, "3.142"},
        {".##0", 2, "2.000"},
        {".###", 2, "2"},
        {".###", 2.5, "2.5"},
        {".#0", 2, "2.00"},
        {".", 2.6, "3"},
        {"0.00", 1.5, "1.50"},
        {"#,##0.00", 1234.5, "1234.50"},
        {".###e", 1500, "1.5e+003"},
        {".##0E", 0.00025, "2.500E-004"},
        {".#####0e", 1234567, "1.234567e+006"},
        {"e", 1500, "2e+003"},
        {"E", 1500, "2E+003"},
        {".###e", 1e-300, "1e-300"},
        {".#e", -2.5e12, "-2.5e+012"},
    });
}

TEST(VornFormatTest, EngineeringPrefixes) {
    ExpectCases({
        {".### k\"Hz\"", 1500, "1.5 kHz"},
        {"k\"V\"", 0.0025, "2.5mV"},
        {"k\"A\"", 0.000002, "2uA"},
        {"k", 3.3e-9, "3.3n"},
        {"k", 4.7e-12, "4.7p"},
        {"k", 2.2e6, "2.2M"},
        {"k", 1.5e9, "1.5G"},
        {"k", 7e12, "7T"},
        {"k", 1e15, "1000T"},
        {"k", 1e-15, "0.001p"},
        {"k", 0, "0"},
        {"k", 12, "12"},
        {"k\"g\"", -1500, "-1.5kg"},
        // Rounding at the printed precision decides the prefix.
        {".## k", 999.996, "1 k"},
        {".#0 k", 0.999999, "1.00 "},
        {".#0 k", 0.99999, "999.99 m"},
    });
}

// CurrentPrefix and CurrentValue describe the latest FormatValue call, so a caller reads them
// before formatting the next value. Formatting 2.5 replaces the k left by 1500 with an empty
// prefix.
TEST(VornFormatTest, PrefixAndScaledValueAreKeptForTheCaller) {
    CVornFormat format;
    format.SetFormatString(".### k\"Hz\"");
    EXPECT_EQ(format.FormatValue(1500, -1), "1.5 kHz");
    EXPECT_EQ(format.CurrentPrefix(), "k");
    EXPECT_DOUBLE_EQ(format.CurrentValue(), 1.5);
    EXPECT_EQ(format.FormatValue(2.5, -1), "2.5 Hz");
    EXPECT_EQ(format.CurrentPrefix(), "");
}

// The value is multiplied first and the offset added after, wherever the two stand in the text:
// "+5*" gives 123 * 0 + 5 = 5. A sign right after the star belongs to the multiplier, so "*+5"
// gives 123 * 5 = 615. In "-1.5." the second point ends the offset and becomes a number place
// without decimals, so 4.2 - 1.5 = 2.7 prints as 3. A percent sign is plain text and does not
// scale.
TEST(VornFormatTest, MultiplierOffsetAndLiterals) {
    ExpectCases({
        {"%", 0.25, "0.25%"},
        {"%*100", 0.25, "25%"},
        {".#0%*100", 0.25, "25.00%"},
        {"$.#0", 3.5, "$3.50"},
        {"$.", 2.4, "$2"},
        {"\"Deg\"", 45, "45Deg"},
        {"(.#0)", 1.5, "(1.50)"},
        {"*.001", 1500, "1.5"},
        {"*.01", 250, "2.5"},
        {"*1000", 0.0015, "1.5"},
        {"*100+100", 0.5, "150"},
        {"*100-100", 1.5, "50"},
        {"+1000", 1, "1001"},
        {"-150", 200, "50"},
        {"*1e+2", 0.5, "50"},
        {"*-2", 3, "-6"},
        // The number ends at the first character that cannot continue it.
        {"+1e", 1, "2"},
        {"-1.5.", 4.2, "3"},
        // "*" without a number is a multiplier of 0.
        {"*", 123, "0"},
        {"+5*", 123, "5"},
        {"*+5", 123, "615"},
        // Dropped characters, and a quote that is never closed.
        {"\\1,2;", 2.5, "2.5"},
        {"\"abc", 1, "1abc"},
        {"\"\"", 1, "1"},
    });
}

// Day 0 is 12/30/1899, a Saturday, and w counts from Sunday as 1, hence 7 for day 0 and 4 for a
// Wednesday. The y field is the day of the year: 3 April 2005 is 31 + 28 + 31 + 3 = 93. Three or
// more y letters give the full year, but a run of five m or d letters is no field at all.
TEST(VornFormatTest, DateFields) {
    const double newYearsEve1996 = DateFromParts(1996, 12, 31, 0, 0, 0);
    const double april2005 = DateFromParts(2005, 4, 3, 0, 0, 0);
    ExpectCases({
        {"m/d/yyyy", kJanuary8th1997, "1/8/1997"},
        {"m/d", kJanuary8th1997, "1/8"},
        {"m/d/yy", kJanuary8th1997, "1/8/97"},
        {"mm/dd/yy", kJanuary8th1997, "01/08/97"},
        {"mm/dd/yy hh:nn:ss", kJanuary8th1997, "01/08/97 13:37:53"},
        {"m/d/yyyy h:n:s", kJanuary8th1997, "1/8/1997 13:37:53"},
        {"mmm d\", \"yyyy", kJanuary8th1997, "Jan 8, 1997"},
        {"mmm d", kJanuary8th1997, "Jan 8"},
        {"mmmm d", kJanuary8th1997, "January 8"},
        {"ddd", kJanuary8th1997, "Wed"},
        {"dddd", kJanuary8th1997, "Wednesday"},
        {"w", kJanuary8th1997, "4"},
        {"w", 0, "7"},
        {"yy", april2005, "05"},
        {"yyy", april2005, "2005"},
        {"yyyyy", april2005, "2005"},
        {"y", newYearsEve1996, "366"},
        {"yy/y", april2005, "05/93"},
        {"m/d/yyyy", 0, "12/30/1899"},
        // Before day 0 the integer part counts days back and the fraction the time forward.
        {"m/d/yyyy h:nn", -1.25, "12/29/1899 6:00"},
        // Runs longer than the language knows make no token: the value prints in general form.
        {"mmmmm", kJanuary8th1997, "35438.6"},
        {"ddddd", kJanuary8th1997, "35438.6"},
    });
}

// The quoted q is literal text and the bare q after it is the field. The table holds both sides of
// each quarter change: 3 and 4, 6 and 7, 9 and 10.
TEST(VornFormatTest, QuarterCountsThreeMonths) {
    struct MonthCase {
        int month;
        const char* expected;
    };
    const MonthCase cases[] = {
        {1, "q1 97"}, {2, "q1 97"}, {3, "q1 97"},  {4, "q2 97"},  {6, "q2 97"},  {7, "q3 97"},
        {8, "q3 97"}, {9, "q3 97"}, {10, "q4 97"}, {11, "q4 97"}, {12, "q4 97"},
    };
    for (const MonthCase& c : cases)
        EXPECT_EQ(Format("\"q\"q yy", DateFromParts(1997, c.month, 15, 0, 0, 0)), c.expected)
            << "month " << c.month;
    EXPECT_EQ(Format("\"q\"q", DateFromParts(1997, 1, 1, 0, 0, 0)), "q1");
}

// The weekday plays no part: day 7 is still week 1 and day 8 starts week 2. Day 365 gives 364 / 7
// + 1 = 53. The table passes days beyond 31 with month 1, so it relies on DateFromParts carrying
// them into later months; 1996 is a leap year, which makes day 366 its last.
TEST(VornFormatTest, WeekOfYearCountsSevenDaysFromTheFirstOfJanuary) {
    struct DayCase {
        int day;
        const char* expected;
    };
    const DayCase cases[] = {
        {1, "Week 1"},  {6, "Week 1"},  {7, "Week 1"},    {8, "Week 2"},
        {14, "Week 2"}, {15, "Week 3"}, {365, "Week 53"}, {366, "Week 53"},
    };
    for (const DayCase& c : cases)
        EXPECT_EQ(Format("\"Week \"ww", DateFromParts(1996, 1, c.day, 0, 0, 0)), c.expected)
            << "day " << c.day;
}

// One or two letters give the clock field, which wraps, and three letters give the whole elapsed
// amount: 1.5 days is 36 with hhh, and 90 seconds is 1:30 with n:ss but 90 with sss. Decimals
// after a seconds field print its fraction.
TEST(VornFormatTest, TimeFields) {
    ExpectCases({
        {"hh:nn:ss", 0.5, "12:00:00"},
        {"hh:nn", 1.75, "18:00"},
        {"h:nn", 0.25 + 5.0 / 1440, "6:05"},
        {"n:ss", 90.0 / 86400, "1:30"},
        {"sss.###", 90.0 / 86400, "90"},
        {"sss.###", 90.5 / 86400, "90.5"},
        {"hhh", 1.5, "36"},
        {"nnn", 1.0, "1440"},
        {"h\"h\":n\"m\":s\"s\"", 1.5 / 24, "1h:30m:0s"},
        {"h:n:s.##########", 0.5 + 1.25 / 86400, "12:0:1.25"},
        {"ss.00", 1.0 / 86400, "01.00"},
        // Truncated, never rounded.
        {"ss", 59.9999 / 86400, "59"},
        {"s.#", 59.99 / 86400, "59.9"},
        // Times of negative values count forward from midnight as well.
        {"hh:nn", -0.75, "18:00"},
    });
}

// Plain truncation would print one second too few when the stored fraction falls just short, for
// example 6 in place of 7. Formatting therefore has to absorb the rounding step and still cut
// 59.9999 seconds down to 59, as TimeFields expects.
TEST(VornFormatTest, ExactSecondsShowThemselves) {
    // Seconds whose stored day fraction lies a rounding step below the whole second.
    for (int second : {7, 11, 15, 22, 23, 29, 31, 44, 58}) {
        const std::string expected =
            "00:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second);
        EXPECT_EQ(Format("hh:nn:ss", second / 86400.0), expected) << second;
        // The same second on a real date is a harder case: the day number 35438 takes 16 of the 53
        // mantissa bits, which leaves a coarser fraction for the time.
        EXPECT_EQ(Format("hh:nn:ss", DateFromParts(1997, 1, 8, 0, 0, second)), expected) << second;
    }
    // Minutes need the same tolerance as seconds, or this would print 00:12.
    EXPECT_EQ(Format("hh:nn", DateFromParts(1997, 1, 8, 0, 13, 0)), "00:13");
}

// A marker changes the hour field although it stands after it, so the hours cannot be settled
// until the whole format is parsed. Hour 0 and hour 12 both print as 12, with AM and PM telling
// them apart, and 18 prints as 6 PM. The marker's own spelling sets the case and length of the
// output.
TEST(VornFormatTest, TwelveHourClock) {
    ExpectCases({
        {"h:nn:ss AM/PM", 0.75, "6:00:00 PM"},
        {"h:nn:ss AM/PM", 0.0, "12:00:00 AM"},
        {"h:nn:ss AM/PM", 0.5, "12:00:00 PM"},
        {"h:nn:ss AM/PM", 0.25, "6:00:00 AM"},
        {"h:nn:ss am/pm", 0.75, "6:00:00 pm"},
        {"h:nn:ss am/pm", 0.25, "6:00:00 am"},
        {"h:nn:ss A/P", 0.75, "6:00:00 P"},
        {"h:nn:ss A/P", 0.25, "6:00:00 A"},
        {"h:nn:ss a/p", 0.75, "6:00:00 p"},
        {"h:nn:ss a/p", 0.25, "6:00:00 a"},
        {"hh AM/PM", 0.5 + 1.0 / 24, "01 PM"},
        {"m/d/yyyy h:nn AM/PM", kJanuary8th1997, "1/8/1997 1:37 PM"},
        // Only the exact spellings are markers; "Am/Pm" leaves a month, a slash and a minute.
        {"h Am/Pm", 0.25, "6 12/12"},
    });
}

// The significant digits kept are the count plus the decimal exponent plus one. For 0.012345 and 4
// that is 4 - 2 + 1 = 3, giving 0.0123; for 987654321 and -5 it is -5 + 8 + 1 = 4, giving
// 9.877e+008. With a prefix the exponent is that of the unscaled value: 1234.5 and 2 keep 2 + 3 +
// 1 = 6 digits, so 1.2345kV loses nothing.
TEST(VornFormatTest, DigitCountGivesSignificantDigitsBelowTheLeadingOne) {
    struct DigitsCase {
        const char* format;
        double value;
        int32_t digits;
        const char* expected;
    };
    const DigitsCase cases[] = {
        {"", 1234.5678, 2, "1234.57"},
        {"", 0.012345, 2, "0.01"},
        {"", 0.012345, 4, "0.0123"},
        {"", 5, 0, "5"},
        {"", 0, 3, "0"},
        {"", 987654321, -5, "9.877e+008"},
        {"", 987654321, -8, "1e+009"},
        {"k\"V\"", 1234.5, 2, "1.2345kV"},
        // A format that places the number ignores the digit count.
        {".#0", 1234.5678, 2, "1234.57"},
    };
    for (const DigitsCase& c : cases)
        EXPECT_EQ(Format(c.format, c.value, c.digits), c.expected)
            << "format \"" << c.format << "\", value " << c.value << ", digits " << c.digits;
}

// A string passes through untouched, whatever the format, and numbers are converted before
// formatting. Null and an array count as 0. References are followed to the variable, so text and
// number must outlive the variants that refer to them.
TEST(VornFormatTest, VariantValues) {
    CVornFormat format;
    format.SetFormatString(".#0");
    EXPECT_EQ(format.FormatValue(Variant::String("not a number"), -1), "not a number");
    EXPECT_EQ(format.FormatValue(Variant::R8(2.5), -1), "2.50");
    EXPECT_EQ(format.FormatValue(Variant::I4(7), -1), "7.00");
    // Automation stores true as -1, and that number reaches the format.
    EXPECT_EQ(format.FormatValue(Variant::Bool(true), -1), "-1.00");
    EXPECT_EQ(format.FormatValue(Variant::Null(), -1), "0.00");
    EXPECT_EQ(
        format.FormatValue(Variant::Array(platform::SafeArray::Vector(platform::VT_R8, 2)), -1),
        "0.00");
    std::string text = "by reference";
    EXPECT_EQ(format.FormatValue(Variant::RefTo(text), -1), "by reference");
    double number = 1.25;
    EXPECT_EQ(format.FormatValue(Variant::RefTo(number), -1), "1.25");

    format.SetFormatString("m/d/yyyy");
    EXPECT_EQ(format.FormatValue(Variant::Date(kJanuary8th1997), -1), "1/8/1997");
}

// A quoted text takes one token however long it is: 96 slashes and "abc" make 97, which leaves
// room for one of the two slashes that follow. These formats place no number, so the value 1 comes
// first.
TEST(VornFormatTest, FormatKeepsAtMost98Tokens) {
    const std::string slashes(120, '/');
    EXPECT_EQ(Format(slashes, 1), "1" + std::string(98, '/'));
    EXPECT_EQ(Format(std::string(96, '/') + "\"abc\"//", 1), "1" + std::string(96, '/') + "abc/");
    // A quote opened as the last token ends the parse before its text.
    EXPECT_EQ(Format(std::string(97, '/') + "\"abc\"", 1), "1" + std::string(97, '/'));

    CVornFormat format;
    format.SetFormatString(slashes);
    EXPECT_EQ(format.GetLayout().tokens.size(), CVornFormat::kMaxTokens);
    // The limit cuts the parsed tokens but not the stored text, which keeps its 120 slashes.
    EXPECT_EQ(format.GetFormatString(), slashes);
}

// The five tokens are the hours, the colon, the minutes, the space and the AM/PM marker.
// Multiplier and offset go into the layout's own fields and take no token.
TEST(VornFormatTest, ParsingRecordsFlagsAndFields) {
    CVornFormat format;
    format.SetFormatString("hh:nn.0## AM/PM*2-3");
    const CVornFormat::Layout& layout = format.GetLayout();
    EXPECT_TRUE(layout.twelveHour);
    EXPECT_FALSE(layout.noValue);
    EXPECT_FALSE(layout.prefix);
    EXPECT_EQ(layout.kindBits, CVornFormat::kTimeCharacters);
    EXPECT_EQ(layout.multiplier, 2.0);
    EXPECT_EQ(layout.offset, -3.0);
    // Fatal on purpose, since the checks below index up to token 4.
    ASSERT_EQ(layout.tokens.size(), 5u);
    EXPECT_EQ(layout.tokens[0].kind, CVornFormat::kHours);
    EXPECT_EQ(layout.tokens[0].minimumDigits, 2);
    EXPECT_TRUE(layout.tokens[0].wrap);
    // The decimals belong to the minutes before them.
    EXPECT_EQ(layout.tokens[2].kind, CVornFormat::kMinutes);
    EXPECT_EQ(layout.tokens[2].decimals, 3);
    EXPECT_EQ(layout.tokens[2].optionalDecimals, 2);
    EXPECT_EQ(layout.tokens[4].kind, CVornFormat::kAmPm);
    EXPECT_EQ(layout.tokens[4].style, CVornFormat::kStyleUpperCase);

    // A week field sets no kind bits, whereas the bare slash in the next format sets the date
    // bits. GetLayout is called anew after each SetFormatString to read the new parse.
    format.SetFormatString("\"Week \"ww k");
    EXPECT_EQ(format.GetLayout().kindBits, 0u);
    EXPECT_TRUE(format.GetLayout().prefix);
    format.SetFormatString("\"x\"/ k");
    EXPECT_TRUE(format.GetLayout().noValue);
    EXPECT_EQ(format.GetLayout().kindBits, CVornFormat::kDateCharacters);
}

// The loop asks just that nothing throws, over half-written formats, extreme doubles and digit
// counts far beyond a double's precision. One formatter serves all values of a format, so an
// infinity or NaN must not upset the calls after it.
TEST(VornFormatTest, AnyFormatAndAnyValueGiveText) {
    const char* formats[] = {
        "",          ".###",
        ".##0E",     ".### k\"Hz\"",
        "k\"V\"",    "%*100",
        "*100+100",  "m/d/yyyy",
        "mmm d",     "dddd",
        "\"q\"q yy", "\"Week \"ww",
        "hh:nn:ss",  "h:nn AM/PM",
        "sss.###",   "y",
        "w",         "*",
        "+",         "-",
        "*e",        "+-e+",
        "\"",        ".e.E.",
        "a/p/A/P",   "\\\\",
        "00000000",  "hhhhhhhhhh",
        "mmmmmmm",   ".0000000000000000000000",
    };
    // 2958465 and -657434 are the last and first days of the automation calendar, 12/31/9999 and
    // 1/1/100; 3e6 and -7e5 lie outside it. 5e-324 is the smallest positive double.
    const double values[] = {0.0,         -0.0,      1.0, -1.0, 1e308,     -1e308,     5e-324,
                             2958465.999, -657434.5, 3e6, -7e5, kInfinity, -kInfinity, kNaN};
    for (const char* text : formats) {
        CVornFormat format;
        format.SetFormatString(text);
        for (double value : values)
            for (int32_t digits : {-1, 0, 3, 1000, -1000})
                EXPECT_NO_THROW(format.FormatValue(value, digits)) << text << " " << value;
    }
    EXPECT_EQ(Format("", kNaN), "nan");
    EXPECT_EQ(Format(".##", -kInfinity), "-inf");
    // Date fields of values outside the calendar print nothing.
    EXPECT_EQ(Format("m/d/yyyy", kNaN), "//");
    // The slashes are literals and stay, while the three fields between them come out empty.
    EXPECT_EQ(Format("m/d/yyyy", 3e6), "//");
    EXPECT_EQ(Format("mmm d", -7e5), " ");
}

// Checking the formatted value as well as the text shows that the copy has a usable layout, not
// just the string.
TEST(VornFormatTest, CopyParsesTheTextAgain) {
    CVornFormat source;
    source.SetFormatString("$.#0");
    CVornFormat copy;
    copy.CopyFrom(source, nullptr, nullptr);
    EXPECT_EQ(copy.GetFormatString(), "$.#0");
    EXPECT_EQ(copy.FormatValue(3.5, -1), "$3.50");
}

TEST(VornFormatTest, FormatIsSavedAndLoadedAsText) {
    platform::MemoryPropertyExchange store;
    {
        CVornFormat saved;
        saved.SetFormatString(".### k\"Hz\"");
        CObjectExchangeContext context(store, kVersion20);
        saved.DoPropExchange(context);
    }
    // Guards the begin() below, which must not be dereferenced on an empty store. One write also
    // means that nothing besides the format text is saved.
    ASSERT_EQ(store.WriteOrder().size(), 1u);
    EXPECT_EQ(std::get<std::string>(store.Values().begin()->second), ".### k\"Hz\"");

    store.SetLoading(true);
    CVornFormat loaded;
    CObjectExchangeContext context(store, kVersion20);
    loaded.DoPropExchange(context);
    EXPECT_EQ(loaded.FormatValue(1500, -1), "1.5 kHz");

    // The object still holds the kHz format here. Loading from a store without the key has to
    // reset it to the empty default, otherwise 1500 would print as 1.5 kHz again.
    platform::MemoryPropertyExchange empty;
    empty.SetLoading(true);
    CObjectExchangeContext emptyContext(empty, kVersion20);
    loaded.DoPropExchange(emptyContext);
    EXPECT_EQ(loaded.GetFormatString(), "");
    EXPECT_EQ(loaded.FormatValue(1500, -1), "1500");
}

// Loading finds classes by their stored name, so the registry must return this very class object
// and not an equal one.
TEST(VornFormatTest, ClassIsRegisteredForLoading) {
    const RuntimeClass* found = ClassRegistry::Find("CVornFormat");
    ASSERT_EQ(found, &CVornFormat::kRuntimeClass);
    EXPECT_TRUE(found->IsDerivedFrom(&CVornObject::kRuntimeClass));
}

// The locale object is created before any formatting and lives to the end of the test. It changes
// the decimal separator and the month and day names, but neither the order of the fields nor the
// three-digit exponent.
TEST(VornFormatTest, ProcessLocaleSuppliesSeparatorAndNames) {
    const test::GermanLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no German locale can be built here";
    ExpectCases({
        {"", 2.5, "2,5"},
        {"", 1234567, "1,23457e+006"},
        {".##0", 3.14159, "3,142"},
        {"k\"V\"", 0.0025, "2,5mV"},
        {".### k\"Hz\"", 1500, "1,5 kHz"},
        {"$.#0", 3.5, "$3,50"},
        {"mmmm d", kJanuary8th1997, "Januar 8"},
        {"mmm d", DateFromParts(1997, 3, 1, 0, 0, 0), "Mär 1"},
        {"ddd", kJanuary8th1997, "Mi"},
        {"dddd", kJanuary8th1997, "Mittwoch"},
        // Time fields keep their point.
        {"s.##", 1.5 / 86400, "1.5"},
    });
}

} // namespace
} // namespace vorn
