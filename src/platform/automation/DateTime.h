#pragma once
// Dates as the automation layer keeps them: a double counting days since 30 December 1899 in
// local time as written (no time zone), whose fraction is the time of day. Before that day the
// integer part counts days back while the fraction still counts the time forward, so -1.25 is
// 29 December 1899, 06:00. Used by the variant type changes, the conversion of date texts in data
// arrays and the date fields of number formatting.
#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

// The calendar and clock fields of a date, rounded to the nearest second.
struct DateParts {
    int year = 1899;
    int month = 12;      // 1-12
    int day = 30;        // 1-31
    int hour = 0;        // 0-23
    int minute = 0;      // 0-59
    int second = 0;      // 0-59
    int dayOfWeek = 7;   // Sunday = 1 ... Saturday = 7
    int dayOfYear = 364; // 1-366
};

// Whether `date` lies in the supported range, 1 January 100 to 31 December 9999 (any time).
bool IsDateInRange(double date);

// Date and time text to a date. Accepted, case-insensitively and with blanks around the parts:
// - ISO dates "2024-03-15", optionally followed by a blank or 'T' and a time;
// - month/day/year with '/' ("3/15/2024"; two-digit years 00-29 are 2000-2029, 30-99 1930-1999),
//   and year/month/day with a four-digit year ("2024/3/15");
// - English month names, full or abbreviated to at least three letters, before or after the day:
//   "Jan 8, 1997", "January 8 1997", "8 Jan 1997"; an optional leading weekday name is skipped;
// - a time "h:mm", "h:mm:ss", or "h" with a marker, with an optional AM/PM (or A/P) marker, after
//   a date or alone (a time alone is a fraction of day 0: "12:00:00" is 0.5).
// Nothing is accepted for invalid fields (30 February, 24:00, 13 PM), dates out of range or
// anything left over, such as a time zone.
std::optional<double> ParseDateTime(std::string_view text);

// The date of the given fields. Fields outside their ranges carry over as in date arithmetic
// (month 13 is January of the next year, day 0 the last day of the previous month, hour 25 one
// o'clock of the next day).
double DateFromParts(int year, int month, int day, int hour, int minute, int second);

// The fields of `date`, or nothing when it is not finite or out of range.
std::optional<DateParts> PartsFromDate(double date);

// Readable, locale-independent text of `date` that ParseDateTime reads back: "2024-03-15" for a
// date at midnight, "12:30:00" for a time on day 0, else "2024-03-15 12:30:00". Nothing when the
// date is out of range.
std::optional<std::string> FormatDateTime(double date);

} // namespace vorn::platform
