#pragma once
// The named form of the property exchange: an ordered store of key → value, written as one JSON
// object with a member per key in the order of the exchange. Integers are JSON integers, floats
// JSON numbers (not-a-number and the infinities as the texts "NaN", "Infinity", "-Infinity"),
// booleans true and false, texts JSON strings and blobs base64 strings. Loading reads a key as
// the type that the reader asks for and refuses a value of another kind.
#include "platform/control/PropertyExchange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace vorn::platform {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF), as every JSON reader requires of a text.
bool IsValidUtf8(std::string_view text);

class PropertyBag : public PropertyExchange {
public:
    using Value = std::variant<int64_t, double, bool, std::string>;

    // An empty bag for saving into.
    PropertyBag() = default;
    // The bag of a JSON text, for loading from; nullopt when the text is not a JSON object whose
    // members are all numbers, texts or booleans with distinct keys.
    static std::optional<PropertyBag> FromJson(std::string_view text);
    std::string ToJson() const;

    bool IsLoading() const override { return loading_; }
    bool IsNamedForm() const override { return true; }
    bool ExchangeLong(std::string_view key, int32_t& value, int32_t defaultValue) override;
    bool ExchangeULong(std::string_view key, uint32_t& value, uint32_t defaultValue) override;
    bool ExchangeShort(std::string_view key, int16_t& value, int16_t defaultValue) override;
    bool ExchangeFloat(std::string_view key, float& value, float defaultValue) override;
    bool ExchangeDouble(std::string_view key, double& value, double defaultValue) override;
    bool ExchangeBool(std::string_view key, bool& value, bool defaultValue) override;
    bool ExchangeString(std::string_view key, std::string& value,
                        std::string_view defaultValue) override;
    bool ExchangeBlob(std::string_view key, std::vector<uint8_t>& block) override;
    uint64_t LoadableBytes() const override { return textSize_; }

    const std::vector<std::pair<std::string, Value>>& Entries() const { return entries_; }
    const Value* Find(std::string_view key) const;
    // Replaces the value of `key`, or appends it.
    void Set(std::string_view key, Value value);
    void Remove(std::string_view key);

private:
    // Saving stores `value`; loading finds the key and converts it with `read`.
    template <class T, class Read>
    bool Exchange(std::string_view key, T& value, const T& defaultValue, Value stored, Read read);

    bool loading_ = false;
    uint64_t textSize_ = 0;
    std::vector<std::pair<std::string, Value>> entries_;
    std::unordered_map<std::string, size_t> index_;
};

} // namespace vorn::platform
