#pragma once
// A label format: a format string in the graph's formatting language (number patterns,
// engineering prefixes, a multiplier and an offset, literal text, date and time fields reading
// the value as days since 30 December 1899), parsed once when it is set and then applied to
// every value. Each axis and each contour owns one for its label texts.
#include "core/VornObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {
class Variant;
}

namespace vorn {

class CVornFormat : public CVornObject {
    VORN_DECLARE_CLASS(CVornFormat)

public:
    enum TokenKind : int32_t {
        kEnd = 0,
        kHours = 1,
        kMinutes = 2,
        kSeconds = 3,
        kColon = 4,
        kSlash = 5,
        kDayOfYear = 6,
        kDayOfMonth = 7,
        kDayOfWeek = 8,
        kMonth = 9,
        kYear = 10,
        kQuarter = 11,
        kLiteral = 12,
        kNumber = 13,
        kMonthAbbreviation = 14,
        kMonthName = 15,
        kDayAbbreviation = 16,
        kDayName = 17,
        kWeekOfYear = 18,
        kAmPm = 19,
        kAP = 20,
        kPrefix = 21,
    };

    // Styles of number tokens and of AM/PM tokens.
    enum TokenStyle : int32_t {
        kStyleFixed = 0,
        kStyleUpperCase = 1,
        kStyleLowerCase = 2,
        kStyleExponentUpper = 3,
        kStyleExponentLower = 4,
    };

    // Bits of `kindBits`: which kinds of date and time characters the format contains.
    enum KindBit : uint32_t { kTimeCharacters = 0x1, kDateCharacters = 0x2 };

    // A format keeps at most this many tokens; the rest of a longer text is ignored.
    static constexpr size_t kMaxTokens = 98;

    struct Token {
        int32_t kind = kEnd;
        int32_t style = kStyleFixed;
        int32_t minimumDigits = 1;
        int32_t optionalDecimals = 0; // trailing decimals dropped when they are zero
        int32_t decimals = 0;
        bool wrap = false; // reduced modulo its cycle (hours, minutes, seconds, years of a century)
        std::string literal;
    };

    // Everything the parser takes from a format text.
    struct Layout {
        bool prefix = false; // a "k" asks for an engineering prefix
        double multiplier = 1.0;
        double offset = 0.0;
        bool twelveHour = false;
        bool noValue = true; // no token prints the value: it is printed in general form first
        uint32_t kindBits = 0;
        std::vector<Token> tokens;
    };

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    // Exchanges "Format" and parses it after loading.
    void DoPropExchange(CObjectExchangeContext& context) override;

    void SetFormatString(std::string_view text);
    const std::string& GetFormatString() const { return formatText_; }
    const Layout& GetLayout() const { return layout_; }

    // The text of `value`: a text value is returned unchanged, any other value is read as a
    // number (0 when it does not convert). `digits` is -1 when no digit count is given, else the
    // significant digits below the leading one for a format that does not place the number.
    std::string FormatValue(const platform::Variant& value, int32_t digits);
    std::string FormatValue(double value, int32_t digits);

    // The engineering prefix chosen by the last FormatValue, and its value after multiplier,
    // offset and prefix scaling.
    const std::string& CurrentPrefix() const { return currentPrefix_; }
    double CurrentValue() const { return currentValue_; }

private:
    // The value printed in general form for a format without a number token.
    std::string GeneralText(double& x, int32_t digits);
    // Scales x by the prefix that it has once printed by the first number token.
    void ScaleAtFirstNumber(double& x);
    std::string FormatToken(const Token& token, double x) const;
    std::string TimeText(const Token& token, double x) const;

    std::string formatText_;
    Layout layout_;
    std::string currentPrefix_;
    double currentValue_ = 0.0;
};

} // namespace vorn
