#include "axes/VornFormat.h"

#include "core/ObjectExchangeContext.h"
#include "platform/automation/DateTime.h"
#include "platform/automation/MessageTable.h"
#include "platform/automation/Variant.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornFormat, CVornObject)

namespace {

using Token = CVornFormat::Token;
using Layout = CVornFormat::Layout;

// Date and time values are nudged up by two units in the last place before their fields are
// truncated, so that a time that reads back a rounding step below a whole second (11 / 86400
// days give 10.999999999999998 seconds) still shows that second.
constexpr double kDateNudge = 1.0 + 2.0 * std::numeric_limits<double>::epsilon();
// The general form without a digit count, as "%g".
constexpr int kGeneralPrecision = 6;
// A double has at most 767 significant decimal digits; a longer precision prints the same text.
constexpr double kMaxSignificantDigits = 800.0;
// Separators longer than this do not fit the locale buffer and fall back to ".".
constexpr size_t kMaxSeparatorLength = 5;

bool IsOneOf(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

bool IsTimeKind(int32_t kind) {
    return kind == CVornFormat::kHours || kind == CVornFormat::kMinutes ||
           kind == CVornFormat::kSeconds;
}

// Number text to double as the C library reads it, whatever the process locale; a text that
// is no number gives 0.
double TextToNumber(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// Turns a format text into its tokens, flags, multiplier and offset in one scan.
class FormatParser {
public:
    explicit FormatParser(std::string_view text) : text_(text) {}

    Layout Run() {
        for (p_ = 0; p_ < text_.size() && layout_.tokens.size() < CVornFormat::kMaxTokens; ++p_)
            ScanCharacter();
        return std::move(layout_);
    }

private:
    void ScanCharacter() {
        const char c = text_[p_];
        if (inQuote_) {
            if (c == '"')
                inQuote_ = false;
            else
                layout_.tokens.back().literal += c;
            return;
        }
        const size_t run = IsOneOf(c, "0#dhmnswy") ? ConsumeRun() : 1;
        MarkKindBits(c);
        ApplyRunRules(c, run);
        const int32_t kind = DecideKind(c, run);
        if (kind != CVornFormat::kEnd)
            Store(kind);
    }

    // Length of the run of identical characters at p; p moves to its last character.
    size_t ConsumeRun() {
        const size_t start = p_;
        while (p_ + 1 < text_.size() && text_[p_ + 1] == text_[start])
            ++p_;
        return p_ - start + 1;
    }

    void MarkKindBits(char c) {
        if (IsOneOf(c, "/dmy"))
            layout_.kindBits |= CVornFormat::kDateCharacters;
        if (IsOneOf(c, ":hns"))
            layout_.kindBits |= CVornFormat::kTimeCharacters;
    }

    void ApplyRunRules(char c, size_t run) {
        if (IsOneOf(c, "dhmnsy") && run == 2)
            current_.minimumDigits = 2;
        // A single y is the day of the year, which has no cycle.
        if (IsOneOf(c, "hnsy") && run <= 2 && !(c == 'y' && run == 1))
            current_.wrap = true;
    }

    int32_t DecideKind(char c, size_t run) {
        switch (c) {
        case 'h':
            return CVornFormat::kHours;
        case 'n':
            return CVornFormat::kMinutes;
        case 's':
            return CVornFormat::kSeconds;
        case ':':
            return CVornFormat::kColon;
        case '/':
            return CVornFormat::kSlash;
        case 'q':
            return CVornFormat::kQuarter;
        case 'k':
            layout_.prefix = true;
            return CVornFormat::kPrefix;
        case 'y':
            return run == 1 ? CVornFormat::kDayOfYear : CVornFormat::kYear;
        case 'd':
            return ByRunLength(run, CVornFormat::kDayOfMonth, CVornFormat::kDayAbbreviation,
                               CVornFormat::kDayName);
        case 'm':
            return ByRunLength(run, CVornFormat::kMonth, CVornFormat::kMonthAbbreviation,
                               CVornFormat::kMonthName);
        case 'w':
            return run == 1   ? CVornFormat::kDayOfWeek
                   : run == 2 ? CVornFormat::kWeekOfYear
                              : CVornFormat::kEnd;
        case 'e':
            current_.style = CVornFormat::kStyleExponentLower;
            return CVornFormat::kNumber;
        case 'E':
            current_.style = CVornFormat::kStyleExponentUpper;
            return CVornFormat::kNumber;
        case '.':
            return DecimalsKind();
        case '*':
            layout_.multiplier = ReadNumber(p_ + 1);
            return CVornFormat::kEnd;
        case '+':
        case '-':
            layout_.offset = ReadNumber(p_);
            return CVornFormat::kEnd;
        case ' ':
        case '$':
        case '%':
        case '(':
        case ')':
            current_.literal = std::string(1, c);
            return CVornFormat::kLiteral;
        case '"':
            inQuote_ = true;
            return CVornFormat::kLiteral;
        default:
            return AmPmKind();
        }
    }

    static int32_t ByRunLength(size_t run, int32_t upToTwo, int32_t three, int32_t four) {
        if (run <= 2)
            return upToTwo;
        if (run == 3)
            return three;
        return run == 4 ? four : CVornFormat::kEnd;
    }

    // The "#" and "0" after a point: every one is a decimal, those after the last "0" optional.
    // The decimals belong to a directly preceding time field, else they make a number token.
    int32_t DecimalsKind() {
        size_t q = p_ + 1;
        int32_t count = 0;
        int32_t mandatory = 0;
        for (; q < text_.size() && IsOneOf(text_[q], "#0"); ++q) {
            ++count;
            if (text_[q] == '0')
                mandatory = count;
        }
        int32_t style = CVornFormat::kStyleFixed;
        if (q < text_.size() && IsOneOf(text_[q], "eE")) {
            style = text_[q] == 'E' ? CVornFormat::kStyleExponentUpper
                                    : CVornFormat::kStyleExponentLower;
            ++q;
        }
        p_ = q - 1;
        Token& target = !layout_.tokens.empty() && IsTimeKind(layout_.tokens.back().kind)
                            ? layout_.tokens.back()
                            : current_;
        target.decimals = count;
        target.optionalDecimals = count - mandatory;
        if (&target != &current_)
            return CVornFormat::kEnd;
        current_.style = style;
        return CVornFormat::kNumber;
    }

    // The longest decimal number text from `start`; p moves to its last character, so that the
    // first character after it is scanned next.
    double ReadNumber(size_t start) {
        size_t q = start;
        bool hasPoint = false;
        bool hasExponent = false;
        for (; q < text_.size(); ++q) {
            const char c = text_[q];
            const bool afterExponent = q > start && IsOneOf(text_[q - 1], "eE");
            if (c >= '0' && c <= '9')
                continue;
            if (c == '.' && !hasPoint && !hasExponent) {
                hasPoint = true;
                continue;
            }
            if (IsOneOf(c, "eE") && !hasExponent) {
                hasExponent = true;
                continue;
            }
            if (IsOneOf(c, "+-") && (q == start || afterExponent))
                continue;
            break;
        }
        p_ = q - 1;
        return TextToNumber(std::string(text_.substr(start, q - start)));
    }

    int32_t AmPmKind() {
        struct Form {
            uint32_t messageId;
            int32_t kind;
            int32_t style;
        };
        static constexpr Form kForms[] = {
            {22, CVornFormat::kAmPm, CVornFormat::kStyleUpperCase},
            {249, CVornFormat::kAmPm, CVornFormat::kStyleLowerCase},
            {250, CVornFormat::kAP, CVornFormat::kStyleUpperCase},
            {251, CVornFormat::kAP, CVornFormat::kStyleLowerCase},
        };
        const std::string_view rest = text_.substr(p_);
        for (const Form& form : kForms) {
            const std::string_view marker = platform::LoadMessage(form.messageId);
            if (marker.empty() || !rest.starts_with(marker))
                continue;
            current_.style = form.style;
            layout_.twelveHour = true;
            p_ += marker.size() - 1;
            return form.kind;
        }
        return CVornFormat::kEnd;
    }

    void Store(int32_t kind) {
        current_.kind = kind;
        const bool printsValue = kind < CVornFormat::kColon ||
                                 (kind >= CVornFormat::kDayOfYear &&
                                  kind != CVornFormat::kLiteral && kind != CVornFormat::kPrefix);
        if (printsValue)
            layout_.noValue = false;
        layout_.tokens.push_back(std::move(current_));
        current_ = Token{};
    }

    std::string_view text_;
    size_t p_ = 0;
    bool inQuote_ = false;
    Token current_;
    Layout layout_;
};

// One conversion in the C locale; the buffer fits the longest fixed text of a double.
std::string ToChars(double x, std::chars_format format, int precision) {
    std::string buffer(static_cast<size_t>(precision) + 400, '\0');
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, format, precision);
    if (result.ec != std::errc())
        throw std::length_error("number text does not fit its buffer");
    buffer.resize(static_cast<size_t>(result.ptr - buffer.data()));
    return buffer;
}

// Exponents are written with a sign and at least three digits (1.5e+003).
std::string WidenExponent(std::string text) {
    const size_t letter = text.find_first_of("eE");
    if (letter == std::string::npos)
        return text;
    size_t digits = letter + 1;
    if (digits < text.size() && IsOneOf(text[digits], "+-"))
        ++digits;
    const size_t count = text.size() - digits;
    if (count < 3)
        text.insert(digits, 3 - count, '0');
    return text;
}

std::string PrintGeneral(double x, int precision) {
    return WidenExponent(ToChars(x, std::chars_format::general, precision));
}

std::string PrintFixed(double x, int decimals) {
    return ToChars(x, std::chars_format::fixed, decimals);
}

std::string PrintExponent(double x, int decimals) {
    return WidenExponent(ToChars(x, std::chars_format::scientific, decimals));
}

// Drops up to `count` trailing zeros of the decimals (before an exponent), and the point when
// no decimal is left.
void DropOptionalZeros(std::string& text, int32_t count) {
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return;
    size_t end = text.find_first_of("eE", point);
    if (end == std::string::npos)
        end = text.size();
    size_t keep = end;
    for (int32_t dropped = 0; dropped < count && keep > point + 1 && text[keep - 1] == '0';
         ++dropped)
        --keep;
    if (keep == point + 1)
        keep = point;
    text.erase(keep, end - keep);
}

// Puts zeros in front until `minimum` characters stand before the point.
void PadIntegerPart(std::string& text, int32_t minimum) {
    const size_t point = std::min(text.find('.'), text.size());
    if (point < static_cast<size_t>(minimum))
        text.insert(0, static_cast<size_t>(minimum) - point, '0');
}

std::string NumberText(double x, int32_t decimals, int32_t optionalDecimals, int32_t minimumDigits,
                       bool exponent, bool upper) {
    std::string text = exponent ? PrintExponent(x, decimals) : PrintFixed(x, decimals);
    if (exponent && upper)
        std::replace(text.begin(), text.end(), 'e', 'E');
    DropOptionalZeros(text, optionalDecimals);
    PadIntegerPart(text, minimumDigits);
    return text;
}

std::string NumberTextOf(const Token& token, double x) {
    const bool exponent = token.style == CVornFormat::kStyleExponentUpper ||
                          token.style == CVornFormat::kStyleExponentLower;
    return NumberText(x, token.decimals, token.optionalDecimals, token.minimumDigits, exponent,
                      token.style == CVornFormat::kStyleExponentUpper);
}

struct Scaling {
    int exponent;
    const char* prefix;
};

// Scales x into [1, 1000) by powers of 1000, at most four steps either way.
Scaling EngineeringPrefix(double& x) {
    static constexpr const char* kLarge[] = {"", "k", "M", "G", "T"};
    static constexpr const char* kSmall[] = {"", "m", "u", "n", "p"};
    int steps = 0;
    if (std::fabs(x) >= 1.0) {
        for (; steps < 4 && std::fabs(x) >= 1000.0; ++steps)
            x /= 1000.0;
        return {3 * steps, kLarge[steps]};
    }
    if (x == 0.0 || std::isnan(x))
        return {0, ""};
    for (; steps < 4 && std::fabs(x) < 1.0; ++steps)
        x *= 1000.0;
    return {-3 * steps, kSmall[steps]};
}

std::mutex& LocaleMutex() {
    static std::mutex mutex;
    return mutex;
}

// A text of the process locale, read under the lock that guards locale reads.
std::string LocaleText(nl_item item) {
    const std::lock_guard<std::mutex> lock(LocaleMutex());
    const char* text = nl_langinfo(item);
    return text ? text : "";
}

std::string ApplyLocaleDecimal(std::string text) {
    std::string separator = LocaleText(RADIXCHAR);
    if (separator.empty() || separator.size() > kMaxSeparatorLength || separator == ".")
        return text;
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

int SignificantDigits(double x, int32_t digits) {
    const double count = std::floor(std::log10(std::fabs(x))) + digits + 1.0;
    // Zero, infinite and NaN values have no leading digit: one digit is printed.
    if (!std::isfinite(count))
        return 1;
    return static_cast<int>(std::clamp(std::trunc(count), 1.0, kMaxSignificantDigits));
}

double HourOfDay(double x) {
    return std::fmod(std::fabs(24.0 * x), 24.0);
}

// "AM"/"PM", "am"/"pm", "A"/"P" or "a"/"p" for the hour of day of x.
std::string MarkerText(const Token& token, double x) {
    struct Markers {
        uint32_t upperMorning, lowerMorning, upperAfternoon, lowerAfternoon;
    };
    static constexpr Markers kAmPmMarkers{245, 256, 30, 257};
    static constexpr Markers kAPMarkers{252, 253, 254, 255};
    const Markers& markers = token.kind == CVornFormat::kAmPm ? kAmPmMarkers : kAPMarkers;
    const bool upper = token.style == CVornFormat::kStyleUpperCase;
    const uint32_t id = HourOfDay(x) < 12.0
                            ? (upper ? markers.upperMorning : markers.lowerMorning)
                            : (upper ? markers.upperAfternoon : markers.lowerAfternoon);
    return std::string(platform::LoadMessage(id));
}

int DateField(const Token& token, const platform::DateParts& date) {
    switch (token.kind) {
    case CVornFormat::kDayOfYear:
        return date.dayOfYear;
    case CVornFormat::kDayOfMonth:
        return date.day;
    case CVornFormat::kDayOfWeek:
        return date.dayOfWeek;
    case CVornFormat::kMonth:
        return date.month;
    case CVornFormat::kYear:
        return token.wrap ? date.year % 100 : date.year;
    default: // week of the year: days 1-7 are week 1
        return (date.dayOfYear - 1) / 7 + 1;
    }
}

// Date fields read x as days since 30 December 1899; the day is the integer part, so that a
// date just before midnight stays on its day as its truncated time fields do. Dates outside
// the calendar's range print nothing.
std::string DateText(const Token& token, double x) {
    const std::optional<platform::DateParts> date = platform::PartsFromDate(std::trunc(x));
    if (!date)
        return {};
    switch (token.kind) {
    case CVornFormat::kQuarter:
        return std::to_string((date->month - 1) / 3 + 1);
    case CVornFormat::kMonthAbbreviation:
        return LocaleText(static_cast<nl_item>(ABMON_1 + date->month - 1));
    case CVornFormat::kMonthName:
        return LocaleText(static_cast<nl_item>(MON_1 + date->month - 1));
    case CVornFormat::kDayAbbreviation:
        return LocaleText(static_cast<nl_item>(ABDAY_1 + date->dayOfWeek - 1));
    case CVornFormat::kDayName:
        return LocaleText(static_cast<nl_item>(DAY_1 + date->dayOfWeek - 1));
    default:
        return NumberText(DateField(token, *date), token.decimals, token.optionalDecimals,
                          token.minimumDigits, false, false);
    }
}

// Cuts t after `decimals` decimals; beyond the double's resolution there is nothing to cut.
double TruncateAt(double t, int32_t decimals) {
    if (decimals <= 0)
        return std::trunc(t);
    const double scale = std::pow(10.0, decimals);
    const double scaled = t * scale;
    if (!std::isfinite(scaled) || scaled >= 0x1p52)
        return t;
    return std::trunc(scaled) / scale;
}

} // namespace

void CVornFormat::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                           CloneMap* cloneMap) {
    CVornObject::CopyFrom(source, previousPeer, cloneMap);
    if (const auto* other = dynamic_cast<const CVornFormat*>(&source))
        SetFormatString(other->formatText_);
}

void CVornFormat::DoPropExchange(CObjectExchangeContext& context) {
    CVornObject::DoPropExchange(context);
    context.ExchangeString("Format", formatText_);
    if (context.IsLoading())
        layout_ = FormatParser(formatText_).Run();
}

void CVornFormat::SetFormatString(std::string_view text) {
    formatText_ = std::string(text);
    layout_ = FormatParser(formatText_).Run();
}

std::string CVornFormat::FormatValue(const platform::Variant& value, int32_t digits) {
    const platform::Variant& held = value.Dereferenced();
    if (!held.IsArray() && held.BaseType() == platform::VT_BSTR)
        return held.GetString();
    platform::Variant number;
    const bool converts = held.ChangeType(number, platform::VT_R8) >= 0;
    return FormatValue(converts ? number.GetR8() : 0.0, digits);
}

std::string CVornFormat::FormatValue(double value, int32_t digits) {
    double x = value * layout_.multiplier + layout_.offset;
    if (layout_.kindBits != 0 && x > 0.0)
        x *= kDateNudge;
    currentPrefix_.clear();
    std::string text;
    if (layout_.noValue)
        text = GeneralText(x, digits);
    else if (layout_.prefix)
        ScaleAtFirstNumber(x);
    currentValue_ = x;
    for (const Token& token : layout_.tokens)
        text += FormatToken(token, x);
    return text;
}

std::string CVornFormat::GeneralText(double& x, int32_t digits) {
    const int precision = digits == -1 ? kGeneralPrecision : SignificantDigits(x, digits);
    std::string text = PrintGeneral(x, precision);
    if (layout_.prefix) {
        x = TextToNumber(text);
        currentPrefix_ = EngineeringPrefix(x).prefix;
        text = PrintGeneral(x, precision);
    }
    return ApplyLocaleDecimal(std::move(text));
}

void CVornFormat::ScaleAtFirstNumber(double& x) {
    const auto number = std::find_if(layout_.tokens.begin(), layout_.tokens.end(),
                                     [](const Token& token) { return token.kind == kNumber; });
    if (number == layout_.tokens.end())
        return;
    // The prefix is chosen from the value as printed, so that 999.96 printed as "1000.0"
    // becomes 1 with "k".
    const int exponent = EngineeringPrefix(x).exponent;
    x = TextToNumber(NumberTextOf(*number, x)) * std::pow(10.0, exponent);
    currentPrefix_ = EngineeringPrefix(x).prefix;
}

std::string CVornFormat::FormatToken(const Token& token, double x) const {
    switch (token.kind) {
    case kLiteral:
        return token.literal;
    case kColon:
        return ":";
    case kSlash:
        return "/";
    case kPrefix:
        return currentPrefix_;
    case kNumber:
        return ApplyLocaleDecimal(NumberTextOf(token, x));
    case kHours:
    case kMinutes:
    case kSeconds:
        return TimeText(token, x);
    case kAmPm:
    case kAP:
        return MarkerText(token, x);
    default:
        return DateText(token, x);
    }
}

std::string CVornFormat::TimeText(const Token& token, double x) const {
    double unitsPerDay = 24.0;
    double cycle = layout_.twelveHour ? 12.0 : 24.0;
    if (token.kind != kHours) {
        unitsPerDay = token.kind == kMinutes ? 1440.0 : 86400.0;
        cycle = 60.0;
    }
    double t = std::fabs(unitsPerDay * x);
    if (token.wrap)
        t = std::fmod(t, cycle);
    // Midnight and noon hours read 12 on a twelve-hour clock.
    if (token.kind == kHours && layout_.twelveHour && t < 1.0)
        t += 12.0;
    t = TruncateAt(t, token.decimals);
    return NumberText(t, token.decimals, token.optionalDecimals, token.minimumDigits, false, false);
}

} // namespace vorn
