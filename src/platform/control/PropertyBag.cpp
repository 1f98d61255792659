/*
 * Keeps named values in insertion order and converts them to a flat JSON object and back. Exchange
 * is the core of the typed Exchange methods: loading_, which FromJson sets, decides whether it
 * copies the caller's variable into the bag or the bag's value into the variable, so the same
 * sequence of calls can save and load. The order lives in entries_ and the position of each key in
 * index_, and the two must change together. What a JSON number cannot express travels as a string:
 * binary blocks as base64, non-finite numbers as names.
 */
#include "platform/control/PropertyBag.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vorn::platform {

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII, such as whole base64 blocks, eight bytes at a time.
        uint64_t eight = 0;
        if (i + sizeof eight <= text.size()) {
            std::memcpy(&eight, text.data() + i, sizeof eight);
            // The mask picks the top bit of each byte, which is clear in ASCII. One set bit
            // anywhere sends the text to the byte-wise path below, which advances by one character
            // and then tries eight bytes again.
            if ((eight & 0x8080808080808080u) == 0) {
                i += sizeof eight;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        // A length of 0 marks a byte that cannot start a character: 0x80 to 0xBF are continuation
        // bytes, 0xC0 and 0xC1 could only start an overlong form of ASCII, and 0xF5 upwards would
        // exceed 0x10FFFF.
        const size_t length = lead < 0x80   ? 1
                              : lead < 0xC2 ? 0
                              : lead < 0xE0 ? 2
                              : lead < 0xF0 ? 3
                              : lead < 0xF5 ? 4
                                            : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask drops the length marker from the lead byte. For E2 82 AC the length is 3, the
        // mask 0x0F and the start value 2; the loop then makes it 0x82 and finally 0x20AC.
        uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by length. It rejects overlong forms
        // that the lead byte alone does not reveal: E0 80 80 decodes to 0, below 0x800. Surrogates
        // are refused because UTF-8 does not encode them.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
namespace {

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    // The text is filled with padding first, so a last group of one or two bytes only has to
    // overwrite the digits it has. The single byte 0x4D gives the group 0x4D0000, digits 19 and
    // 16, and so "TQ==".
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    for (size_t i = 0; i < bytes.size(); i += 3, out += 4) {
        const size_t left = bytes.size() - i;
        const uint32_t group = (uint32_t{bytes[i]} << 16) |
                               (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (left > 2 ? uint32_t{bytes[i + 2]} : 0);
        out[0] = kBase64[(group >> 18) & 63];
        out[1] = kBase64[(group >> 12) & 63];
        if (left > 1)
            out[2] = kBase64[(group >> 6) & 63];
        if (left > 2)
            out[3] = kBase64[group & 63];
    }
    return text;
}

// The value of each base64 digit by its character; kNotBase64 for every other character.
constexpr uint8_t kNotBase64 = 0xFF;
// Built at compile time from kBase64, so that encoding and decoding share one alphabet. The index
// goes through unsigned char because a plain char may be negative.
constexpr std::array<uint8_t, 256> kBase64Values = [] {
    std::array<uint8_t, 256> values{};
    values.fill(kNotBase64);
    for (size_t digit = 0; digit < kBase64.size(); ++digit)
        values[static_cast<unsigned char>(kBase64[digit])] = static_cast<uint8_t>(digit);
    return values;
}();

// Strict about form: the length must be a multiple of four, and an '=' anywhere but in the last
// two places is refused as a non-digit. White space and line breaks are refused too.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    size_t padding = 0;
    // At most two padding characters are taken off, so two, three or no digits are left over after
    // the full groups, never one. The size computed below therefore matches the bytes written
    // through out.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    const std::string_view digits = text.substr(0, text.size() - padding);
    // Every four digits make three bytes; the trailing two or three digits make one or two.
    std::vector<uint8_t> bytes(digits.size() / 4 * 3 +
                               (digits.size() % 4 == 0 ? 0 : digits.size() % 4 - 1));
    uint8_t* out = bytes.data();
    uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : digits) {
        const uint8_t digit = kBase64Values[static_cast<unsigned char>(c)];
        if (digit == kNotBase64)
            return std::nullopt;
        // Bits already written out stay in the upper part and are shifted away or cut off by the
        // cast. For "TQ==" bits becomes 19 * 64 + 16 = 1232 with 12 bits held, and 1232 >> 4 gives
        // 0x4D. The four bits left over are ignored.
        bits = (bits << 6) | digit;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            *out++ = static_cast<uint8_t>(bits >> bitCount);
        }
    }
    return bytes;
}

// Whether a character goes into a JSON string as it is.
bool IsPlainInString(char c) {
    return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        // The characters that need no escape, a run at a time.
        const size_t start = i;
        while (i < text.size() && IsPlainInString(text[i]))
            ++i;
        out.append(text.substr(start, i - start));
        if (i == text.size())
            break;
        const char c = text[i++];
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendValue(std::string& out, const PropertyBag::Value& value) {
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        out += std::to_string(*integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        std::array<char, 32> digits{};
        // Without a precision, to_chars writes the shortest digits that read back as exactly the
        // same double. The longest such text has 24 characters, so it fits the array.
        const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), *real);
        std::string_view number(digits.data(), static_cast<size_t>(result.ptr - digits.data()));
        out += number;
        // A whole number keeps a mark that it is a float, so that it reads back as one.
        if (number.find_first_of(".eE") == std::string_view::npos)
            out += ".0";
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        out += *flag ? "true" : "false";
    } else {
        AppendQuoted(out, std::get<std::string>(value));
    }
}

// Each continuation byte carries six bits and the lead byte the rest: 0xE9 becomes C3 A9.
// Surrogate halves must be combined or rejected before the call, as ReadString does, since they
// are not checked here.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A reader of the flat JSON object the bag is written as; every step checks the end of the text.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // AtEnd and Consume skip white space first, so callers need not care about layout between
    // tokens. A Consume that fails has still moved past that space, but not past the character it
    // found.
    bool AtEnd() {
        SkipSpace();
        return position_ == text_.size();
    }
    bool Consume(char expected) {
        SkipSpace();
        if (position_ == text_.size() || text_[position_] != expected)
            return false;
        ++position_;
        return true;
    }
    std::optional<std::string> ReadString();
    std::optional<PropertyBag::Value> ReadValue();

private:
    void SkipSpace() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\n' ||
                                            text_[position_] == '\r' || text_[position_] == '\t'))
            ++position_;
    }
    // Takes no white space before the word, which ReadString relies on: the second half of a
    // surrogate pair must follow the first directly.
    bool ConsumeWord(std::string_view word) {
        if (text_.substr(position_, word.size()) != word)
            return false;
        position_ += word.size();
        return true;
    }
    std::optional<uint32_t> ReadHex4();
    std::optional<PropertyBag::Value> ReadNumber();

    std::string_view text_;
    // Never passes the end of the text, so the subtraction in ReadHex4 cannot wrap and the substr
    // calls cannot throw.
    size_t position_ = 0;
};

std::optional<uint32_t> JsonReader::ReadHex4() {
    if (text_.size() - position_ < 4)
        return std::nullopt;
    uint32_t code = 0;
    const char* first = text_.data() + position_;
    const auto result = std::from_chars(first, first + 4, code, 16);
    // Fewer than four hex digits stop the parse early, which the pointer check catches: "12G4"
    // ends at the G and is refused.
    if (result.ec != std::errc() || result.ptr != first + 4)
        return std::nullopt;
    position_ += 4;
    return code;
}

std::optional<std::string> JsonReader::ReadString() {
    if (!Consume('"'))
        return std::nullopt;
    std::string value;
    while (position_ < text_.size()) {
        // The characters that stand for themselves, a run at a time.
        const size_t start = position_;
        while (position_ < text_.size() && IsPlainInString(text_[position_]))
            ++position_;
        value.append(text_.substr(start, position_ - start));
        if (position_ == text_.size())
            break;
        const char c = text_[position_++];
        if (c == '"')
            return value;
        // A raw control character, such as an unescaped line break, is not allowed inside a JSON
        // string.
        if (static_cast<unsigned char>(c) < 0x20)
            return std::nullopt;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (position_ == text_.size())
            return std::nullopt;
        const char escape = text_[position_++];
        // The two strings run in parallel: the letter after the backslash is looked up in the
        // first, and its meaning stands at the same place in the second. The letter n is at index
        // 5, where kMeant has the line feed.
        static constexpr std::string_view kPlain = "\"\\/bfnrt";
        static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
        if (const size_t plain = kPlain.find(escape); plain != std::string_view::npos) {
            value += kMeant[plain];
            continue;
        }
        if (escape != 'u')
            return std::nullopt;
        std::optional<uint32_t> code = ReadHex4();
        // A low surrogate may only follow a high one, so finding it first is an error.
        if (!code || (*code >= 0xDC00 && *code < 0xE000))
            return std::nullopt;
        if (*code >= 0xD800 && *code < 0xDC00) {
            if (!ConsumeWord("\\u"))
                return std::nullopt;
            const std::optional<uint32_t> low = ReadHex4();
            if (!low || *low < 0xDC00 || *low >= 0xE000)
                return std::nullopt;
            code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
        }
        AppendUtf8(value, *code);
    }
    // The text ended before the closing quote.
    return std::nullopt;
}

// Gathers the characters a number can consist of and leaves the grammar to from_chars, which has
// to use all of them: "1-2" stops after the 1 and is refused.
std::optional<PropertyBag::Value> JsonReader::ReadNumber() {
    const size_t start = position_;
    while (position_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[position_]) != std::string_view::npos)
        ++position_;
    const std::string_view number = text_.substr(start, position_ - start);
    if (number.empty())
        return std::nullopt;
    const char* first = number.data();
    const char* last = first + number.size();
    // The spelling decides the type: "2" becomes an integer and "2.0" a double, matching what
    // AppendValue writes. An integer outside 64 bits is an error and does not fall back to a
    // double.
    if (number.find_first_of(".eE") == std::string_view::npos) {
        int64_t integer = 0;
        const auto result = std::from_chars(first, last, integer);
        if (result.ec != std::errc() || result.ptr != last)
            return std::nullopt;
        return integer;
    }
    double real = 0.0;
    const auto result = std::from_chars(first, last, real);
    if (result.ec != std::errc() || result.ptr != last)
        return std::nullopt;
    return real;
}

std::optional<PropertyBag::Value> JsonReader::ReadValue() {
    SkipSpace();
    if (position_ == text_.size())
        return std::nullopt;
    if (text_[position_] == '"') {
        std::optional<std::string> text = ReadString();
        if (!text)
            return std::nullopt;
        return PropertyBag::Value(std::move(*text));
    }
    if (ConsumeWord("true"))
        return PropertyBag::Value(true);
    if (ConsumeWord("false"))
        return PropertyBag::Value(false);
    // Anything else has to be a number. Null, arrays and nested objects begin with a character
    // ReadNumber does not accept, so they fail there.
    return ReadNumber();
}

// A stored number as a double; the non-finite values are stored as their names.
std::optional<double> AsDouble(const PropertyBag::Value& stored) {
    if (const auto* integer = std::get_if<int64_t>(&stored))
        return static_cast<double>(*integer);
    if (const auto* real = std::get_if<double>(&stored))
        return *real;
    if (const auto* text = std::get_if<std::string>(&stored)) {
        if (*text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (*text == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (*text == "-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

// JSON has no notation for NaN or the infinities, so they are stored as strings, which must match
// the names AsDouble looks for.
PropertyBag::Value StoredDouble(double value) {
    if (std::isnan(value))
        return std::string("NaN");
    if (std::isinf(value))
        return std::string(value > 0 ? "Infinity" : "-Infinity");
    return value;
}

// A stored integer in the range of T.
template <class T> bool ReadInteger(const PropertyBag::Value& stored, T& value) {
    const auto* integer = std::get_if<int64_t>(&stored);
    // The range is tested on the 64-bit value before narrowing: 40000 is refused for an int16_t
    // rather than wrapping to a negative number. A stored double is refused even when whole, and
    // value is left alone on failure.
    if (!integer || *integer < std::numeric_limits<T>::min() ||
        *integer > std::numeric_limits<T>::max())
        return false;
    value = static_cast<T>(*integer);
    return true;
}

} // namespace

std::optional<PropertyBag> PropertyBag::FromJson(std::string_view text) {
    PropertyBag bag;
    bag.loading_ = true;
    bag.textSize_ = text.size();
    JsonReader reader(text);
    if (!reader.Consume('{'))
        return std::nullopt;
    if (!reader.Consume('}')) {
        do {
            std::optional<std::string> key = reader.ReadString();
            // A key that appears twice makes the whole text invalid, instead of one value silently
            // replacing the other.
            if (!key || !reader.Consume(':') || bag.Find(*key))
                return std::nullopt;
            std::optional<Value> value = reader.ReadValue();
            if (!value)
                return std::nullopt;
            bag.Set(*key, std::move(*value));
        } while (reader.Consume(','));
        if (!reader.Consume('}'))
            return std::nullopt;
    }
    if (!reader.AtEnd())
        return std::nullopt;
    return bag;
}

std::string PropertyBag::ToJson() const {
    // Room for the keys and texts as they are and for the numbers: the blocks of a large plot
    // then land in place without the text growing around them.
    size_t size = 4;
    for (const auto& [key, value] : entries_) {
        size += key.size() + 40;
        if (const auto* text = std::get_if<std::string>(&value))
            size += text->size();
    }
    std::string out;
    out.reserve(size);
    out += "{";
    for (size_t i = 0; i < entries_.size(); ++i) {
        out += i ? ",\n  " : "\n  ";
        AppendQuoted(out, entries_[i].first);
        out += ": ";
        AppendValue(out, entries_[i].second);
    }
    out += entries_.empty() ? "}\n" : "\n}\n";
    return out;
}

// The pointer leads into entries_, so it must not be kept across a Set or Remove.
const PropertyBag::Value* PropertyBag::Find(std::string_view key) const {
    const auto found = index_.find(std::string(key));
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

void PropertyBag::Set(std::string_view key, Value value) {
    // The size before the append is the position the new entry will get, so it has to be taken
    // before emplace_back. An existing key keeps its place in the order and only its value
    // changes.
    const auto [found, added] = index_.try_emplace(std::string(key), entries_.size());
    if (added)
        entries_.emplace_back(std::string(key), std::move(value));
    else
        entries_[found->second].second = std::move(value);
}

void PropertyBag::Remove(std::string_view key) {
    const auto found = index_.find(std::string(key));
    if (found == index_.end())
        return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(found->second));
    // Erasing moves every later entry down by one, so their stored positions are out of date and
    // the index is built anew. Each removal therefore costs time in proportion to the whole bag.
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        index_[entries_[i].first] = i;
}

// Saving always stores the value, even when it equals the default. Loading treats a missing key as
// success and assigns the default; only a value that read refuses gives false. The callers build
// stored before the direction is known, so the variable must be initialised even when it is about
// to be loaded.
template <class T, class Read>
bool PropertyBag::Exchange(std::string_view key, T& value, const T& defaultValue, Value stored,
                           Read read) {
    if (!loading_) {
        Set(key, std::move(stored));
        return true;
    }
    const Value* found = Find(key);
    if (!found) {
        value = defaultValue;
        return true;
    }
    return read(*found, value);
}

bool PropertyBag::ExchangeLong(std::string_view key, int32_t& value, int32_t defaultValue) {
    return Exchange(key, value, defaultValue, int64_t{value}, ReadInteger<int32_t>);
}

bool PropertyBag::ExchangeULong(std::string_view key, uint32_t& value, uint32_t defaultValue) {
    // Every uint32_t fits the signed 64-bit integer, so 4294967295 is stored as that positive
    // number, and a stored -1 is refused on loading.
    return Exchange(key, value, defaultValue, int64_t{value}, ReadInteger<uint32_t>);
}

bool PropertyBag::ExchangeShort(std::string_view key, int16_t& value, int16_t defaultValue) {
    return Exchange(key, value, defaultValue, int64_t{value}, ReadInteger<int16_t>);
}

bool PropertyBag::ExchangeFloat(std::string_view key, float& value, float defaultValue) {
    // The float is widened to a double without loss, so 0.1f appears in the text as
    // 0.10000000149011612 and narrows back to the same float.
    return Exchange(key, value, defaultValue, StoredDouble(value),
                    [](const Value& stored, float& out) {
                        const std::optional<double> real = AsDouble(stored);
                        if (real)
                            out = static_cast<float>(*real);
                        return real.has_value();
                    });
}

bool PropertyBag::ExchangeDouble(std::string_view key, double& value, double defaultValue) {
    return Exchange(key, value, defaultValue, StoredDouble(value),
                    [](const Value& stored, double& out) {
                        const std::optional<double> real = AsDouble(stored);
                        if (real)
                            out = *real;
                        return real.has_value();
                    });
}

bool PropertyBag::ExchangeBool(std::string_view key, bool& value, bool defaultValue) {
    return Exchange(key, value, defaultValue, value, [](const Value& stored, bool& out) {
        // Only true and false load; a stored 0 or 1 is an integer and is refused.
        const auto* flag = std::get_if<bool>(&stored);
        if (flag)
            out = *flag;
        return flag != nullptr;
    });
}

bool PropertyBag::ExchangeString(std::string_view key, std::string& value,
                                 std::string_view defaultValue) {
    // The default is turned into a std::string because Exchange deduces one type T from both the
    // variable and its default.
    return Exchange(key, value, std::string(defaultValue), value,
                    [](const Value& stored, std::string& out) {
                        const auto* text = std::get_if<std::string>(&stored);
                        if (text)
                            out = *text;
                        return text != nullptr;
                    });
}

bool PropertyBag::ExchangeBlob(std::string_view key, std::vector<uint8_t>& block) {
    // Encoding a large block is wasted work when loading, so an unused placeholder is passed then.
    // A missing key leaves the block empty, while a value that is not valid base64 gives false and
    // keeps the block as it was.
    Value stored = loading_ ? Value() : Value(EncodeBase64(block));
    return Exchange(key, block, std::vector<uint8_t>{}, std::move(stored),
                    [](const Value& found, std::vector<uint8_t>& out) {
                        const auto* text = std::get_if<std::string>(&found);
                        std::optional<std::vector<uint8_t>> bytes;
                        if (text)
                            bytes = DecodeBase64(*text);
                        if (bytes)
                            out = std::move(*bytes);
                        return bytes.has_value();
                    });
}

} // namespace vorn::platform
