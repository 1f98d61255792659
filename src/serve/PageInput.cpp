/*
 * Turns one text message from the page into a PageInput. ParsePageInput checks the length and
 * picks a parser by the first word; the parser splits the line into fields and hands them to small
 * readers, which return nothing for a field that does not fit, and the parser then gives up the
 * message as a whole. Members that a message does not carry keep their defaults. The fields are
 * views into the message, but the result holds none of them, so the message need only live as long
 * as the call. No state is kept between messages.
 */
#include "serve/PageInput.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

using platform::MouseButton;

namespace {

// The fields of a message; `limit` fields at most, the last one taking the rest of the line.
std::vector<std::string_view> SplitFields(std::string_view message, size_t limit) {
    // Two spaces in a row yield an empty field, which the readers of numbers and modifiers refuse.
    // With a limit of 3, "keydown - x y" gives "keydown", "-" and "x y".
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < limit) {
        const size_t space = message.find(' ');
        if (space == std::string_view::npos)
            break;
        fields.push_back(message.substr(0, space));
        message.remove_prefix(space + 1);
    }
    fields.push_back(message);
    return fields;
}

std::optional<int32_t> ReadInteger(std::string_view field, int32_t low, int32_t high) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be the number: "12x" stops from_chars early and is refused, as are "+5"
    // and " 5", which it does not accept at all.
    if (error != std::errc() || end != field.data() + field.size() || field.empty() ||
        value < low || value > high)
        return std::nullopt;
    return value;
}

// The page's held buttons (1 left, 2 right, 4 middle) and modifier letters as key-state flags.
std::optional<uint32_t> ReadKeyState(std::string_view buttonsField, std::string_view modifiers) {
    const std::optional<int32_t> buttons = ReadInteger(buttonsField, 0, 7);
    if (!buttons || modifiers.empty())
        return std::nullopt;
    uint32_t state = 0;
    if (*buttons & 1)
        state |= platform::kKeyStateLeftButton;
    if (*buttons & 2)
        state |= platform::kKeyStateRightButton;
    if (*buttons & 4)
        state |= platform::kKeyStateMiddleButton;
    if (modifiers == "-")
        return state;
    for (const char letter : modifiers) {
        const uint32_t flag = letter == 's'   ? uint32_t{platform::kKeyStateShift}
                              : letter == 'c' ? uint32_t{platform::kKeyStateControl}
                              : letter == 'a' ? uint32_t{platform::kKeyStateAlt}
                                              : 0u;
        // An unknown letter and a repeated one are both refused, so "sc" passes but "ss" does not.
        if (flag == 0 || (state & flag))
            return std::nullopt;
        state |= flag;
    }
    return state;
}

std::optional<platform::Point> ReadPoint(std::string_view x, std::string_view y) {
    // Negative positions are accepted; the bounds keep each coordinate within 16 signed bits.
    const std::optional<int32_t> px = ReadInteger(x, INT16_MIN, INT16_MAX);
    const std::optional<int32_t> py = ReadInteger(y, INT16_MIN, INT16_MAX);
    if (!px || !py)
        return std::nullopt;
    return platform::Point{*px, *py};
}

std::optional<MouseButton> ReadButton(std::string_view field) {
    // These numbers are not the bits of the held buttons: here 1 is the middle button and 2 the
    // right, while in the held mask 2 is right and 4 middle. A field that cannot be read becomes
    // -1 and ends in the default case.
    switch (ReadInteger(field, 0, 2).value_or(-1)) {
    case 0:
        return MouseButton::kLeft;
    case 1:
        return MouseButton::kMiddle;
    case 2:
        return MouseButton::kRight;
    default:
        return std::nullopt;
    }
}

// BUTTONS MODIFIERS X Y from `first` on.
bool ReadPointer(const std::vector<std::string_view>& fields, size_t first, PageInput& input) {
    // Needs at least first + 4 fields, as they are indexed without a check. The input is changed
    // only when all four are valid.
    const std::optional<uint32_t> keyState = ReadKeyState(fields[first], fields[first + 1]);
    const std::optional<platform::Point> point = ReadPoint(fields[first + 2], fields[first + 3]);
    if (!keyState || !point)
        return false;
    input.keyState = *keyState;
    input.point = *point;
    return true;
}

std::optional<PageInput> ParseButton(const std::vector<std::string_view>& fields,
                                     PageInput::Kind kind) {
    PageInput input;
    input.kind = kind;
    const std::optional<MouseButton> button = ReadButton(fields[1]);
    if (fields.size() != 6 || !button || !ReadPointer(fields, 2, input))
        return std::nullopt;
    input.button = *button;
    return input;
}

// The code points of UTF-8 text; nothing for bytes that are not UTF-8 in its shortest form.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence's length. 0x80 to 0xBF only continue a sequence, 0xC0
        // and 0xC1 could only start an overlong one, and from 0xF5 on the value would pass
        // 0x10FFFF; all of these get length 0.
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        if (length == 0 || text.size() - i < length)
            return std::nullopt;
        // The shift leaves the lead's payload bits: mask 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // E0 80 80 has a valid shape but decodes to 0, below the 0x800 that three bytes must
        // reach, so it is refused. Surrogates are no characters of their own in UTF-8.
        if (point < kShortest[length] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

// Neither a C0 nor a C1 control character, nor DEL.
bool IsPrintable(char32_t point) {
    return point >= 0x20 && !(point >= 0x7F && point < 0xA0);
}

std::optional<PageInput> ParseKey(std::string_view message, PageInput::Kind kind) {
    // Three fields at most, so that the space key survives: in "keydown - " followed by a space,
    // the last field is that space.
    const std::vector<std::string_view> fields = SplitFields(message, 3);
    if (fields.size() != 3 || fields[2].empty())
        return std::nullopt;
    PageInput input;
    input.kind = kind;
    // Key messages carry no held buttons, so the mask is read as 0.
    const std::optional<uint32_t> keyState = ReadKeyState("0", fields[1]);
    const std::optional<std::vector<char32_t>> points = DecodeUtf8(fields[2]);
    if (!keyState || !points)
        return std::nullopt;
    for (const char32_t point : *points)
        if (!IsPrintable(point))
            return std::nullopt;
    input.keyState = *keyState;
    // A key without a code is still a valid message; keyCode then stays empty.
    input.keyCode = KeyCodeFromPageKey(fields[2]);
    // A key that names one character types it, as the platform's character message follows a
    // key: its first UTF-16 unit, as the Qt host passes it.
    if (kind == PageInput::Kind::kKeyDown && points->size() == 1) {
        const char32_t point = points->front();
        // U+1F600 lies above 0xFFFF: 0xF600 >> 10 is 0x3D, which gives the high surrogate 0xD83D.
        input.character = point < 0x10000 ? point : 0xD800 + ((point - 0x10000) >> 10);
    }
    return input;
}

// A decimal number such as "1", "1.5" or "2.625" within [low, high].
std::optional<double> ReadDecimal(std::string_view field, double low, double high) {
    double value = 0;
    const auto [end, error] =
        std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::fixed);
    // The range test is written as a negation so that NaN, which from_chars can read, fails it
    // too.
    if (error != std::errc() || end != field.data() + field.size() || field.empty() ||
        !(value >= low && value <= high))
        return std::nullopt;
    return value;
}

// WIDTH HEIGHT [RATIO]: the image's side in device pixels stays within kMaxPageImageSide.
std::optional<PageInput> ParseSize(const std::vector<std::string_view>& fields) {
    if (fields.size() != 3 && fields.size() != 4)
        return std::nullopt;
    const std::optional<int32_t> width = ReadInteger(fields[1], 1, kMaxPageImageSide);
    const std::optional<int32_t> height = ReadInteger(fields[2], 1, kMaxPageImageSide);
    const std::optional<double> ratio =
        fields.size() == 4 ? ReadDecimal(fields[3], kMinPagePixelRatio, kMaxPagePixelRatio) : 1.0;
    if (!width || !height || !ratio)
        return std::nullopt;
    // A side of 2000 at ratio 2.5 would need 5000 device pixels and is refused, and so is a side
    // of 1 at ratio 0.25, which rounds to 0.
    for (const int32_t side : {*width, *height}) {
        const double device = std::round(side * *ratio);
        if (device < 1 || device > kMaxPageImageSide)
            return std::nullopt;
    }
    PageInput input;
    input.kind = PageInput::Kind::kSize;
    input.size = {*width, *height};
    input.pixelRatio = *ratio;
    return input;
}

} // namespace

std::optional<uint32_t> KeyCodeFromPageKey(std::string_view key) {
    struct NamedKey {
        std::string_view name;
        uint32_t code;
    };
    static constexpr NamedKey kNamedKeys[] = {
        {"ArrowLeft", platform::kKeyLeft},   {"ArrowUp", platform::kKeyUp},
        {"ArrowRight", platform::kKeyRight}, {"ArrowDown", platform::kKeyDown},
        {"Shift", platform::kKeyShift},      {"Control", platform::kKeyControl},
        {"Alt", platform::kKeyAlt}};
    for (const NamedKey& named : kNamedKeys)
        if (key == named.name)
            return named.code;
    // Letters and digits are coded as their upper-case ASCII.
    if (key.size() == 1) {
        const char c = key[0];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return static_cast<uint32_t>(c);
        if (c >= 'a' && c <= 'z')
            return static_cast<uint32_t>(c - 'a' + 'A');
    }
    return std::nullopt;
}

std::optional<PageInput> ParsePageInput(std::string_view message) {
    using Kind = PageInput::Kind;
    if (message.empty() || message.size() > kMaxPageMessage)
        return std::nullopt;
    const std::string_view word = message.substr(0, message.find(' '));
    // Keys are taken before the general split below, which would cut a space key in two.
    if (word == "keydown")
        return ParseKey(message, Kind::kKeyDown);
    if (word == "keyup")
        return ParseKey(message, Kind::kKeyUp);
    // The longest of these messages has six fields; the higher limit lets surplus fields show in
    // the count, which the parsers compare.
    const std::vector<std::string_view> fields = SplitFields(message, 8);
    if (word == "down")
        return ParseButton(fields, Kind::kDown);
    if (word == "up")
        return ParseButton(fields, Kind::kUp);
    if (word == "dblclick")
        return ParseButton(fields, Kind::kDoubleClick);
    if (word == "move") {
        PageInput input;
        input.kind = Kind::kMove;
        if (fields.size() != 5 || !ReadPointer(fields, 1, input))
            return std::nullopt;
        return input;
    }
    if (word == "wheel") {
        PageInput input;
        input.kind = Kind::kWheel;
        // A wrong field count leaves the rotation empty, so the test below returns before
        // ReadPointer can index missing fields. The range is symmetric: -32768 is refused.
        const std::optional<int32_t> rotation =
            fields.size() == 6 ? ReadInteger(fields[1], -INT16_MAX, INT16_MAX) : std::nullopt;
        if (!rotation || !ReadPointer(fields, 2, input))
            return std::nullopt;
        input.rotation = *rotation;
        return input;
    }
    if (word == "size")
        return ParseSize(fields);
    return std::nullopt;
}

} // namespace vorn
