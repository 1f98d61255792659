/*
 * Checks the conversions between automation dates, calendar fields, text and variants. A date is a
 * double whose whole part counts days from 30 December 1899 and whose fraction is the time of day.
 * ParseDateTime and DateFromParts produce such a number, PartsFromDate and FormatDateTime take it
 * apart, and Variant's ChangeType applies the same rules. Several tests go both ways, so a change
 * to one direction has to be matched in the other.
 */
#include "platform/automation/DateTime.h"
#include "platform/automation/Variant.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vorn::platform {
namespace {

// One second as a fraction of a day.
constexpr double kSecond = 1.0 / 86400.0;

TEST(DateTimeTest, AcceptedSpellings) {
    struct Case {
        const char* text;
        double expected;
    };
    // In slashed dates with the year last, the month comes before the day. Two-digit years fall in
    // different centuries: 24 is read as 2024 and 97 as 1997. A time alone lies on day 0, so
    // "6:00" is 0.25. On the twelve-hour clock 12 AM is 0.0 and 12 PM is 0.5.
    const Case cases[] = {
        {"2024-03-15", 45366},
        {"2024-03-15 12:30:00", 45366 + 12.5 / 24},
        {"2024-03-15T12:30", 45366 + 12.5 / 24},
        {"  2024-03-15   06:00  ", 45366.25},
        {"3/15/2024", 45366},
        {"03/15/2024 6:00 PM", 45366.75},
        {"3/15/24", 45366},
        {"1/8/97", 35438},
        {"2024/3/15", 45366},
        {"Jan 8, 1997", 35438},
        {"January 8 1997", 35438},
        {"jan 8,1997", 35438},
        {"8 Jan 1997", 35438},
        {"Sept 1, 2000", 36770},
        {"Wed, Jan 8, 1997", 35438},
        {"JAN 8, 1997 3:45 pm", 35438 + (15 * 60 + 45) / 1440.0},
        {"12:00:00", 0.5},
        {"6:00", 0.25},
        {"18:00:30", 0.75 + 30 * kSecond},
        {"12:00 AM", 0.0},
        {"12:00 PM", 0.5},
        {"12 am", 0.0},
        {"3 PM", 15 / 24.0},
        {"11:59:59 p", 1.0 - kSecond},
        {"1:30a", 1.5 / 24},
        {"2000-02-29", 36585},
        {"0100-01-01", -657434},
        {"9999-12-31 23:59:59", 2958465 + 1.0 - kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> date = ParseDateTime(c.text);
        ASSERT_TRUE(date);
        // The tolerance of 1e-9 day is under a tenth of a millisecond, so an error of one second
        // cannot pass.
        EXPECT_NEAR(*date, c.expected, 1e-9);
    }
}

TEST(DateTimeTest, RejectedSpellings) {
    // A bare "12" is ambiguous and fails, while "12 am" is accepted. Hours are 0 to 23 without a
    // marker and 1 to 12 with one, so "0:30 AM" and "13 PM" fail. Years run from 100 to 9999, a
    // date with hyphens needs the full year, and time zones and fractions of a second are refused.
    const char* const cases[] = {
        "",
        "   ",
        "2024-02-30",
        "2023-02-29",
        "2024-13-01",
        "2024-00-10",
        "13/15/2024",
        "24-03-15",
        "0099-12-31",
        "10000-01-01",
        "24:00:00",
        "12:60",
        "12:30:60",
        "13 PM",
        "0:30 AM",
        "12",
        "12:",
        "2024-03-15 12",
        "2024-03-15T",
        "2024-03-15 12:30:00Z",
        "2024-03-15 12:30:00 +01:00",
        "12:00:00.5",
        "Jan 1997",
        "Janx 8, 1997",
        "Ja 8, 1997",
        "Monday",
        "2.5",
        "yesterday",
        "3/15/2024 noon",
    };
    for (const char* text : cases)
        EXPECT_FALSE(ParseDateTime(text)) << text;
}

TEST(DateTimeTest, DatesBeforeTheOriginCountDaysBackAndTimeForward) {
    struct Case {
        int year, month, day, hour, minute;
        double expected;
    };
    // Below zero the whole part counts days back, but the fraction still runs forward from
    // midnight. 28 December 1899 at 18:00 is day -2 with 0.75 of a day, written -2.75 and not
    // -1.25, which is 29 December at 06:00. Negative dates therefore do not sort or subtract like
    // plain numbers.
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0.0},     {1899, 12, 30, 6, 0, 0.25},   {1899, 12, 29, 0, 0, -1.0},
        {1899, 12, 29, 6, 0, -1.25},   {1899, 12, 28, 18, 0, -2.75}, {1899, 12, 31, 6, 0, 1.25},
        {1800, 1, 1, 12, 0, -36522.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DateFromParts(c.year, c.month, c.day, c.hour, c.minute, 0), c.expected);
        // The same value is taken apart again, so both directions must agree on the sign rule.
        const std::optional<DateParts> parts = PartsFromDate(c.expected);
        ASSERT_TRUE(parts) << c.expected;
        EXPECT_EQ(parts->year, c.year);
        EXPECT_EQ(parts->month, c.month);
        EXPECT_EQ(parts->day, c.day);
        EXPECT_EQ(parts->hour, c.hour);
        EXPECT_EQ(parts->minute, c.minute);
    }
    const std::optional<double> parsed = ParseDateTime("1899-12-29 06:00");
    ASSERT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(*parsed, -1.25);
}

TEST(DateTimeTest, PartsGiveTheCalendarFields) {
    struct Case {
        double date;
        DateParts expected;
    };
    // The last two fields are the weekday, counted from Sunday as 1, and the day of the year from
    // 1. For 15 March 2024 they are 6 for Friday and 31 + 29 + 15 = 75. Day 61 is 1 March 1900,
    // because 1900 had no 29 February.
    const Case cases[] = {
        {45366 + 12.5 / 24, {2024, 3, 15, 12, 30, 0, 6, 75}},
        {35438, {1997, 1, 8, 0, 0, 0, 4, 8}},
        {0, {1899, 12, 30, 0, 0, 0, 7, 364}},
        {1, {1899, 12, 31, 0, 0, 0, 1, 365}},
        {2, {1900, 1, 1, 0, 0, 0, 2, 1}},
        {61, {1900, 3, 1, 0, 0, 0, 5, 60}},
        {36585, {2000, 2, 29, 0, 0, 0, 3, 60}},
        {45657.75, {2024, 12, 31, 18, 0, 0, 3, 366}},
        {-1.25, {1899, 12, 29, 6, 0, 0, 6, 363}},
        {-657434, {100, 1, 1, 0, 0, 0, 6, 1}},
        {2958465.5, {9999, 12, 31, 12, 0, 0, 6, 365}},
        {0.5 + 0.4 * kSecond, {1899, 12, 30, 12, 0, 0, 7, 364}},
        {0.5 + 0.6 * kSecond, {1899, 12, 30, 12, 0, 1, 7, 364}},
        // Rounded to the nearest second: up to midnight of the next calendar day.
        {1.0 - 0.2 * kSecond, {1899, 12, 31, 0, 0, 0, 1, 365}},
        {-1.0 - (1.0 - 0.2 * kSecond), {1899, 12, 30, 0, 0, 0, 7, 364}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const std::optional<DateParts> parts = PartsFromDate(c.date);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->year, c.expected.year);
        EXPECT_EQ(parts->month, c.expected.month);
        EXPECT_EQ(parts->day, c.expected.day);
        EXPECT_EQ(parts->hour, c.expected.hour);
        EXPECT_EQ(parts->minute, c.expected.minute);
        EXPECT_EQ(parts->second, c.expected.second);
        EXPECT_EQ(parts->dayOfWeek, c.expected.dayOfWeek);
        EXPECT_EQ(parts->dayOfYear, c.expected.dayOfYear);
    }
}

TEST(DateTimeTest, PartsOutsideTheRangeAreNothing) {
    // The first day in range is 1 January 100 at -657434, and the last is 31 December 9999 at
    // 2958465. Infinity and NaN also give nothing.
    const double cases[] = {-657435.0,
                            -657434.0 - 1.0,
                            2958466.0,
                            2958465.0 + 1.0 - 0.1 * kSecond, // rounds into the year 10000
                            std::numeric_limits<double>::infinity(),
                            std::nan("")};
    for (const double date : cases)
        EXPECT_FALSE(PartsFromDate(date)) << date;
    // The fraction runs forward, so -657434.99 is late on the first valid day, at 23:45:36, and
    // not a moment before it.
    EXPECT_TRUE(PartsFromDate(-657434.99));
    EXPECT_TRUE(IsDateInRange(-657434.99));
    EXPECT_FALSE(IsDateInRange(-657435.0));
    EXPECT_TRUE(IsDateInRange(2958465.99));
    EXPECT_FALSE(IsDateInRange(2958466.0));
}

TEST(DateTimeTest, FieldsOutsideTheirRangesCarryOver) {
    struct Case {
        int year, month, day, hour, minute, second;
        double expected;
    };
    // Day 0 is the last day of the month before, so day 0 of March 2024 gives 29 February.
    // Negative fields borrow in the same way: six hours before the origin is 29 December at 18:00,
    // which is -1.75 under the sign rule for early dates.
    const Case cases[] = {
        {2023, 13, 1, 0, 0, 0, DateFromParts(2024, 1, 1, 0, 0, 0)},
        {2024, 0, 1, 0, 0, 0, DateFromParts(2023, 12, 1, 0, 0, 0)},
        {2024, 3, 0, 0, 0, 0, DateFromParts(2024, 2, 29, 0, 0, 0)},
        {2024, 2, 30, 0, 0, 0, DateFromParts(2024, 3, 1, 0, 0, 0)},
        {2024, 3, 15, 25, 0, 0, DateFromParts(2024, 3, 16, 1, 0, 0)},
        {2024, 3, 15, 0, -30, 0, DateFromParts(2024, 3, 14, 23, 30, 0)},
        {2024, 3, 15, 0, 0, 90, DateFromParts(2024, 3, 15, 0, 1, 30)},
        {1899, 12, 30, -6, 0, 0, -1.75},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DateFromParts(c.year, c.month, c.day, c.hour, c.minute, c.second),
                         c.expected);
}

TEST(DateTimeTest, TextIsReadableAndReadsBack) {
    struct Case {
        double date;
        const char* text;
    };
    // A midnight time is left out, and so is the date on day 0. The value 0.0 is both at once and
    // is written as its date, so the text is never empty.
    const Case cases[] = {
        {45366, "2024-03-15"},
        {45366 + 12.5 / 24, "2024-03-15 12:30:00"},
        {0.5, "12:00:00"},
        {0.0, "1899-12-30"},
        {-1.25, "1899-12-29 06:00:00"},
        {0.75 + 30 * kSecond, "18:00:30"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> text = FormatDateTime(c.date);
        ASSERT_TRUE(text) << c.date;
        EXPECT_EQ(*text, c.text);
        // The text must be a spelling that ParseDateTime accepts and must lead back to the same
        // date.
        const std::optional<double> back = ParseDateTime(*text);
        ASSERT_TRUE(back) << *text;
        EXPECT_NEAR(*back, c.date, 1e-9);
    }
    // 3000000 lies beyond the last day, 2958465, so there is no text.
    EXPECT_FALSE(FormatDateTime(3e6));
}

TEST(DateTimeTest, VariantTextAndDatesChangeIntoEachOther) {
    Variant date;
    ASSERT_EQ(Variant::String("Jan 8, 1997 6:00 AM").ChangeType(date, VT_DATE), 0);
    EXPECT_EQ(date.Type(), VT_DATE);
    EXPECT_DOUBLE_EQ(date.GetDate(), 35438.25);

    Variant text;
    ASSERT_EQ(date.ChangeType(text, VT_BSTR), 0);
    EXPECT_EQ(text.GetString(), "1997-01-08 06:00:00");

    Variant fromNumberText;
    // ParseDateTime refuses a plain number such as "2.5", yet a variant holding number text does
    // change to a date, with the number taken as the date value.
    ASSERT_EQ(Variant::String("45366.5").ChangeType(fromNumberText, VT_DATE), 0);
    EXPECT_DOUBLE_EQ(fromNumberText.GetDate(), 45366.5);

    // This target takes part in three failing changes and must still hold 1 afterwards: a failed
    // ChangeType leaves its destination alone. Unreadable text is a type mismatch, while a number
    // or date out of range is an overflow.
    Variant untouched = Variant::I4(1);
    EXPECT_EQ(Variant::String("soon").ChangeType(untouched, VT_DATE), kScodeTypeMismatch);
    EXPECT_EQ(Variant::R8(1e7).ChangeType(untouched, VT_DATE), kScodeOverflow);
    EXPECT_EQ(Variant::Date(1e7).ChangeType(untouched, VT_BSTR), kScodeOverflow);
    EXPECT_EQ(untouched.GetI4(), 1);

    // A date text is no number: changing it to a double fails, as the data conversion expects.
    Variant number;
    EXPECT_EQ(Variant::String("2024-03-15").ChangeType(number, VT_R8), kScodeTypeMismatch);
}

} // namespace
} // namespace vorn::platform
