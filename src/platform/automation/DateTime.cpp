/*
 * Converts between the day-count double and calendar fields, and between that double and text.
 * Parsing moves one scanner through the text: a date is tried first, then a time, and the fields
 * found go through DateFromParts to become a double. The way back runs through PartsFromDate,
 * whose fields FormatDateTime prints. Both directions do their calendar arithmetic on whole days
 * counted from 1970 and shift by kEpochOffset to reach the serial day. The readers share the
 * scanner's position, so a failed date must put it back before the time is tried.
 */
#include "platform/automation/DateTime.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vorn::platform {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1 January 1970 (the civil-day origin below) back to 30 December 1899.
constexpr int64_t kEpochOffset = 25569;
// Both limits serve the check of parsed fields and the check of doubles. The four-digit year in
// FormatDateTime and the four-digit limit in ReadNumber rely on the upper one.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

// C++ division truncates toward zero, which would put negative days and months in the wrong
// period. One is subtracted when there is a remainder and the signs differ, so FloorDiv(-1, 12) is
// -1, not 0. The divisor must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// For a positive divisor the result lies in 0 to b - 1 even for a negative dividend: FloorMod(-1,
// 12) is 11.
int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

// Days since 1 January 1970 of a proleptic Gregorian date (month 1-12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day falls at the very end of the year.
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    // March becomes month 0 and February month 11. The term (153 * m + 2) / 5 gives the days
    // before month m: 0 for March, 31 for April, 61 for May.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // A Gregorian cycle of 400 years has 146097 days, and 719468 days separate 1 March of year 0
    // from 1 January 1970.
    return era * 146097 + dayOfEra - 719468;
}

// Holds fields as they were read, so it need not be a real date until IsValidCalendarDate has
// accepted it.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The inverse of DaysFromCivil, working through the same March-based years and 400-year cycles. A
// change to the origin or month formula in one must be matched in the other.
CalendarDate CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // The corrections take out the leap days so that dividing by 365 gives a year from 0 to 399.
    // For the last day of a cycle, 146096 - 100 + 4 - 1 is 145999, which still gives 399; without
    // the last term it would give 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157 /
    // 153 = 1, April.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February were counted with the previous March-based year, so they get their
    // civil year back here.
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
    return {year, month, day};
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, because it indexes the table without a check.
int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidCalendarDate(const CalendarDate& date) {
    // The month is tested before DaysInMonth is called; the short-circuit keeps a month of 0 or 13
    // from indexing outside its table.
    return date.year >= kMinYear && date.year <= kMaxYear && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// A serial day (days since 30 December 1899) and seconds into that day as a date value.
double EncodeDate(int64_t serialDay, int64_t secondOfDay) {
    const double time = static_cast<double>(secondOfDay) / static_cast<double>(kSecondsPerDay);
    const double day = static_cast<double>(serialDay);
    // Before day 0 the time is subtracted, so that the fraction still grows with the time of day:
    // serial day -1 at 21600 seconds becomes -1 - 0.25 = -1.25.
    return serialDay >= 0 ? day + time : day - time;
}

// Folds ASCII letters only and ignores the C locale, so parsing gives the same result under every
// locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether `word` is `name` or an abbreviation of it of at least three letters.
bool AbbreviatesName(std::string_view word, std::string_view name) {
    // Three letters are enough to tell all months apart, as in "mar" and "may" or "jun" and "jul",
    // and likewise all weekdays. The upper limit keeps the loop within `name`.
    if (word.size() < 3 || word.size() > name.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(word[i]) != name[i])
            return false;
    return true;
}

// The position gives the month number, and the names must stay in lower case because
// AbbreviatesName folds only the word from the text.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

std::optional<int> MonthFromName(std::string_view word) {
    for (size_t i = 0; i < kMonthNames.size(); ++i)
        if (AbbreviatesName(word, kMonthNames[i]))
            return static_cast<int>(i) + 1;
    return std::nullopt;
}

bool IsWeekdayName(std::string_view word) {
    for (const std::string_view name : kWeekdayNames)
        if (AbbreviatesName(word, name))
            return true;
    return false;
}

// The digit count is kept beside the value because it decides the meaning: "24" is a short year,
// while "0024" is the year 24.
struct Number {
    int value = 0;
    size_t digits = 0;
};

// Reads a date text from left to right; every read either consumes what it recognises or
// leaves the position unchanged.
class DateTextScanner {
public:
    // Only a view is stored, so the text must outlive the scanner and the words it returns.
    explicit DateTextScanner(std::string_view text) : rest_(text) {}

    // The position is the unread tail itself; handing it back to Restore undoes every read made
    // since.
    std::string_view Position() const { return rest_; }
    void Restore(std::string_view position) { rest_ = position; }
    bool AtEnd() const { return rest_.empty(); }
    bool NextIsDigit() const { return !rest_.empty() && IsDigit(rest_.front()); }
    bool NextIsLetter() const { return !rest_.empty() && IsLetter(rest_.front()); }

    void SkipBlanks() {
        while (!rest_.empty() && IsBlank(rest_.front()))
            rest_.remove_prefix(1);
    }

    // Letter case is ignored, so a 't' between date and time counts as 'T'.
    bool Consume(char c) {
        if (rest_.empty() || Lower(rest_.front()) != Lower(c))
            return false;
        rest_.remove_prefix(1);
        return true;
    }

    // A run of one to `maxDigits` digits.
    std::optional<Number> ReadNumber(size_t maxDigits) {
        Number number;
        while (number.digits < rest_.size() && IsDigit(rest_[number.digits])) {
            // A longer run is refused as a whole instead of being split, so "12345" is not read as
            // 1234 followed by 5. The limit also keeps the value small enough for an int.
            if (number.digits == maxDigits)
                return std::nullopt;
            number.value = number.value * 10 + (rest_[number.digits] - '0');
            ++number.digits;
        }
        if (number.digits == 0)
            return std::nullopt;
        rest_.remove_prefix(number.digits);
        return number;
    }

    // Returns an empty word when no letter is next, which callers treat as no name or no marker.
    std::string_view ReadWord() {
        size_t length = 0;
        while (length < rest_.size() && IsLetter(rest_[length]))
            ++length;
        const std::string_view word = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return word;
    }

private:
    std::string_view rest_;
};

// One or two digits are a year in the window 1930-2029; three or four digits are the year.
std::optional<int> ReadYear(DateTextScanner& scanner) {
    const std::optional<Number> year = scanner.ReadNumber(4);
    if (!year)
        return std::nullopt;
    if (year->digits > 2)
        return year->value;
    // "29" becomes 2029 and "30" becomes 1930.
    return year->value < 30 ? 2000 + year->value : 1900 + year->value;
}

// The end of a date with a month name once month and day are read: an optional comma, the year.
std::optional<CalendarDate> ReadYearOfNamedDate(DateTextScanner& scanner, int month, int day) {
    // The comma must directly follow what was read before it; blanks are skipped only after it.
    // Both "Jan 8, 1997" and "Jan 8 1997" pass, but "Jan 8 , 1997" does not.
    scanner.Consume(',');
    scanner.SkipBlanks();
    const std::optional<int> year = ReadYear(scanner);
    if (!year)
        return std::nullopt;
    return CalendarDate{*year, month, day};
}

std::optional<CalendarDate> ReadMonthNameDate(DateTextScanner& scanner) {
    const std::optional<int> month = MonthFromName(scanner.ReadWord());
    if (!month)
        return std::nullopt;
    scanner.SkipBlanks();
    // With at most two digits for the day, "Jan 1997" fails here instead of taking part of the
    // year as a day.
    const std::optional<Number> day = scanner.ReadNumber(2);
    if (!day)
        return std::nullopt;
    return ReadYearOfNamedDate(scanner, *month, day->value);
}

// The forms that begin with a number: ISO, month/day/year (or year/month/day with a four-digit
// year), day and month name.
std::optional<CalendarDate> ReadNumericDate(DateTextScanner& scanner) {
    // Up to four digits are read because the number may turn out to be a year, a month or a day;
    // the separator and the digit count decide below.
    const std::optional<Number> first = scanner.ReadNumber(4);
    if (!first)
        return std::nullopt;
    if (scanner.Consume('-')) {
        const std::optional<Number> month = scanner.ReadNumber(2);
        // A dash is accepted only after a four-digit year, while month and day may have one digit:
        // "2024-3-5" passes and "3-15-2024" does not.
        if (first->digits != 4 || !month || !scanner.Consume('-'))
            return std::nullopt;
        const std::optional<Number> day = scanner.ReadNumber(2);
        if (!day)
            return std::nullopt;
        return CalendarDate{first->value, month->value, day->value};
    }
    if (scanner.Consume('/')) {
        const std::optional<Number> second = scanner.ReadNumber(2);
        if (!second || !scanner.Consume('/'))
            return std::nullopt;
        if (first->digits == 4) {
            const std::optional<Number> day = scanner.ReadNumber(2);
            if (!day)
                return std::nullopt;
            return CalendarDate{first->value, second->value, day->value};
        }
        const std::optional<int> year = ReadYear(scanner);
        // Here the first number is the month and the second the day, so "3/15/2024" gives 15
        // March. A first number of three digits fits neither slash form.
        if (first->digits > 2 || !year)
            return std::nullopt;
        return CalendarDate{*year, first->value, second->value};
    }
    // Without a separator only day and month name remain. A bare time such as "12:30" also gets
    // this far, finds no month name and fails, after which ReadDate rewinds.
    scanner.SkipBlanks();
    const std::optional<int> month = MonthFromName(scanner.ReadWord());
    if (first->digits > 2 || !month)
        return std::nullopt;
    return ReadYearOfNamedDate(scanner, *month, first->value);
}

std::optional<CalendarDate> ReadDate(DateTextScanner& scanner) {
    const std::string_view start = scanner.Position();
    if (scanner.NextIsLetter()) {
        const std::string_view afterWord = scanner.Position();
        // The weekday is only skipped and not compared with the date. A word that is no weekday is
        // put back, since it may be the month name.
        if (IsWeekdayName(scanner.ReadWord())) {
            scanner.Consume(',');
            scanner.SkipBlanks();
        } else {
            scanner.Restore(afterWord);
        }
    }
    std::optional<CalendarDate> date =
        scanner.NextIsLetter() ? ReadMonthNameDate(scanner) : ReadNumericDate(scanner);
    // Rewinding to the start lets ParseDateTime read the same text as a time. It also applies to a
    // well-formed but impossible date such as 30 February, which ReadTime then refuses.
    if (!date || !IsValidCalendarDate(*date)) {
        scanner.Restore(start);
        return std::nullopt;
    }
    return date;
}

// True for "PM" or "P", false for "AM" or "A" (any case); nothing for other words.
std::optional<bool> AfternoonFromMarker(std::string_view marker) {
    if (marker.empty() || marker.size() > 2 || (marker.size() == 2 && Lower(marker[1]) != 'm'))
        return std::nullopt;
    const char first = Lower(marker[0]);
    if (first != 'a' && first != 'p')
        return std::nullopt;
    return first == 'p';
}

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "h:mm", "h:mm:ss" or "h" followed by an AM/PM marker; the marker may follow any of them.
std::optional<ClockTime> ReadTime(DateTextScanner& scanner) {
    // A failure in this function does not rewind the scanner; ParseDateTime gives up at that
    // point, so nothing reads on.
    const std::optional<Number> hour = scanner.ReadNumber(2);
    if (!hour)
        return std::nullopt;
    ClockTime time{hour->value, 0, 0};
    bool hasMinutes = false;
    if (scanner.Consume(':')) {
        const std::optional<Number> minute = scanner.ReadNumber(2);
        if (!minute)
            return std::nullopt;
        time.minute = minute->value;
        hasMinutes = true;
        if (scanner.Consume(':')) {
            const std::optional<Number> second = scanner.ReadNumber(2);
            if (!second)
                return std::nullopt;
            time.second = second->value;
        }
    }
    scanner.SkipBlanks();
    const std::string_view marker = scanner.ReadWord();
    const std::optional<bool> afternoon = AfternoonFromMarker(marker);
    // A word that is no marker, such as a time zone, makes the whole time fail rather than being
    // left over.
    if (!marker.empty() && !afternoon)
        return std::nullopt;
    // A bare number is no time: "3 PM" and "3:00" pass, "3" does not.
    if (!afternoon && !hasMinutes)
        return std::nullopt;
    if (time.minute > 59 || time.second > 59)
        return std::nullopt;
    if (!afternoon)
        return time.hour <= 23 ? std::optional(time) : std::nullopt;
    if (time.hour < 1 || time.hour > 12)
        return std::nullopt;
    // The remainder turns 12 into 0 before the afternoon is added, so 12 AM is 0, 12 PM is 12 and
    // 3 PM is 15.
    time.hour = time.hour % 12 + (*afternoon ? 12 : 0);
    return time;
}

} // namespace

bool IsDateInRange(double date) {
    // The fraction extends the last day forward and the first day (a negative date) backward.
    const double first = static_cast<double>(DaysFromCivil(kMinYear, 1, 1) + kEpochOffset);
    const double last = static_cast<double>(DaysFromCivil(kMaxYear, 12, 31) + kEpochOffset);
    // The limits are open by one day on each side to admit times on the first and last day: 18:00
    // on the first day lies 0.75 below `first`. NaN and infinities are refused, which the integer
    // conversion in PartsFromDate relies on.
    return std::isfinite(date) && date > first - 1.0 && date < last + 1.0;
}

std::optional<double> ParseDateTime(std::string_view text) {
    DateTextScanner scanner(text);
    scanner.SkipBlanks();
    const std::optional<CalendarDate> date = ReadDate(scanner);
    if (date) {
        // A 'T' promises a time, so "2024-03-15T" is not accepted as a date alone but goes on to
        // ReadTime and fails.
        const bool timeMarked = scanner.Consume('T');
        scanner.SkipBlanks();
        if (scanner.AtEnd() && !timeMarked)
            return DateFromParts(date->year, date->month, date->day, 0, 0, 0);
    }
    const std::optional<ClockTime> time = ReadTime(scanner);
    if (!time)
        return std::nullopt;
    scanner.SkipBlanks();
    if (!scanner.AtEnd())
        return std::nullopt;
    // A time alone is placed on serial day 0, so only its fraction remains: "12:00:00" gives 0.5.
    const CalendarDate day = date.value_or(CalendarDate{1899, 12, 30});
    return DateFromParts(day.year, day.month, day.day, time->hour, time->minute, time->second);
}

double DateFromParts(int year, int month, int day, int hour, int minute, int second) {
    // Counting in months carries any month into the year: month 13 of 2023 is index 24288, which
    // is 2024 with remainder 0, January.
    const int64_t monthIndex = static_cast<int64_t>(year) * 12 + (month - 1);
    const int64_t firstOfMonth =
        DaysFromCivil(FloorDiv(monthIndex, 12), FloorMod(monthIndex, 12) + 1, 1);
    const int64_t seconds = static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 +
                            static_cast<int64_t>(second);
    // The day is added as an offset from the first of the month, so day 0 is the last day of the
    // month before. Whole days in the seconds carry too: hour 25 is 90000 seconds, one day and
    // 3600 seconds. The result is not checked against the supported range.
    const int64_t serialDay =
        firstOfMonth + kEpochOffset + (day - 1) + FloorDiv(seconds, kSecondsPerDay);
    return EncodeDate(serialDay, FloorMod(seconds, kSecondsPerDay));
}

std::optional<DateParts> PartsFromDate(double date) {
    if (!IsDateInRange(date))
        return std::nullopt;
    // Truncation toward zero matches EncodeDate on both sides of day 0: -1.25 splits into day -1
    // and a fraction whose size, 0.25, is 06:00. Rounding down would give day -2.
    const double wholeDays = std::trunc(date);
    int64_t serialDay = static_cast<int64_t>(wholeDays);
    int64_t secondOfDay = std::llround(std::fabs(date - wholeDays) * kSecondsPerDay);
    if (secondOfDay >= kSecondsPerDay) {
        // Rounded up to midnight: the next calendar day, whichever side of the origin.
        secondOfDay -= kSecondsPerDay;
        ++serialDay;
    }
    const CalendarDate calendar = CivilFromDays(serialDay - kEpochOffset);
    // The range check came before the rounding, so half a second or less before the end of 9999
    // can still round into year 10000.
    if (calendar.year > kMaxYear)
        return std::nullopt;
    DateParts parts;
    parts.year = calendar.year;
    parts.month = calendar.month;
    parts.day = calendar.day;
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>(secondOfDay / 60 % 60);
    parts.second = static_cast<int>(secondOfDay % 60);
    // Day 0, 30 December 1899, was a Saturday.
    parts.dayOfWeek = static_cast<int>(FloorMod(serialDay + 6, 7)) + 1;
    // Both terms are day counts from 1970; the added one makes 1 January day 1.
    parts.dayOfYear =
        static_cast<int>(serialDay - kEpochOffset - DaysFromCivil(calendar.year, 1, 1)) + 1;
    return parts;
}

std::optional<std::string> FormatDateTime(double date) {
    const std::optional<DateParts> parts = PartsFromDate(date);
    if (!parts)
        return std::nullopt;
    const bool isDayZero = parts->year == 1899 && parts->month == 12 && parts->day == 30;
    const bool isMidnight = parts->hour == 0 && parts->minute == 0 && parts->second == 0;
    char buffer[32];
    // Midnight on day 0 takes the date-only form, "1899-12-30", which reads back as 0. The years
    // are padded to four digits because the dash form of ReadNumericDate demands them: year 100 is
    // written "0100".
    if (isDayZero && !isMidnight)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", parts->hour, parts->minute,
                      parts->second);
    else if (isMidnight)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", parts->year, parts->month,
                      parts->day);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", parts->year,
                      parts->month, parts->day, parts->hour, parts->minute, parts->second);
    return std::string(buffer);
}

} // namespace vorn::platform
