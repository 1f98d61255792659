/*
 * Implements the version entry and two stores of the property exchange, so that one sequence of
 * Exchange calls can reset, save or load an object. The version entry goes through the virtual
 * ExchangeLong and so works with any derived store. The reset store ignores keys and hands back
 * defaults, while the memory store sends its typed operations through one template that picks the
 * direction from loading_. Values must be saved or set before a load can find them.
 */
#include "platform/control/PropertyExchange.h"

namespace vorn::platform {

// The exchange runs on a local copy, so a refused entry leaves `loaded` and version_ as they were.
// Saving stores defaultVersion whatever `loaded` held before.
bool PropertyExchange::ExchangeVersion(int32_t& loaded, int32_t defaultVersion) {
    int32_t version = defaultVersion;
    const bool exchanged = ExchangeLong("_Version", version, defaultVersion);
    if (exchanged)
        loaded = version_ = version;
    return exchanged;
}

bool ResetPropertyExchange::ExchangeLong(std::string_view, int32_t& value, int32_t defaultValue) {
    value = defaultValue;
    return true;
}

bool ResetPropertyExchange::ExchangeULong(std::string_view, uint32_t& value,
                                          uint32_t defaultValue) {
    value = defaultValue;
    return true;
}

bool ResetPropertyExchange::ExchangeShort(std::string_view, int16_t& value, int16_t defaultValue) {
    value = defaultValue;
    return true;
}

bool ResetPropertyExchange::ExchangeFloat(std::string_view, float& value, float defaultValue) {
    value = defaultValue;
    return true;
}

bool ResetPropertyExchange::ExchangeDouble(std::string_view, double& value, double defaultValue) {
    value = defaultValue;
    return true;
}

bool ResetPropertyExchange::ExchangeBool(std::string_view, bool& value, bool defaultValue) {
    value = defaultValue;
    return true;
}

bool ResetPropertyExchange::ExchangeString(std::string_view, std::string& value,
                                           std::string_view defaultValue) {
    value = defaultValue;
    return true;
}

bool ResetPropertyExchange::ExchangeBlob(std::string_view, std::vector<uint8_t>& block) {
    block.clear();
    return true;
}

template <class T>
bool MemoryPropertyExchange::Exchange(std::string_view key, T& value, const T& defaultValue) {
    if (!loading_) {
        values_[std::string(key)] = value;
        // A key saved twice keeps only its last value in the map but appears twice here.
        writeOrder_.emplace_back(key);
        return true;
    }
    const auto found = values_.find(key);
    if (found == values_.end()) {
        value = defaultValue;
        return true;
    }
    // The stored type must match exactly, without numeric conversion: a 5 saved by ExchangeShort
    // is an int16_t, so ExchangeLong gets false and `value` stays untouched rather than taking the
    // default.
    const T* stored = std::get_if<T>(&found->second);
    if (!stored)
        return false;
    value = *stored;
    return true;
}

bool MemoryPropertyExchange::ExchangeLong(std::string_view key, int32_t& value,
                                          int32_t defaultValue) {
    return Exchange(key, value, defaultValue);
}

bool MemoryPropertyExchange::ExchangeULong(std::string_view key, uint32_t& value,
                                           uint32_t defaultValue) {
    return Exchange(key, value, defaultValue);
}

bool MemoryPropertyExchange::ExchangeShort(std::string_view key, int16_t& value,
                                           int16_t defaultValue) {
    return Exchange(key, value, defaultValue);
}

bool MemoryPropertyExchange::ExchangeFloat(std::string_view key, float& value,
                                           float defaultValue) {
    return Exchange(key, value, defaultValue);
}

bool MemoryPropertyExchange::ExchangeDouble(std::string_view key, double& value,
                                            double defaultValue) {
    return Exchange(key, value, defaultValue);
}

bool MemoryPropertyExchange::ExchangeBool(std::string_view key, bool& value, bool defaultValue) {
    return Exchange(key, value, defaultValue);
}

bool MemoryPropertyExchange::ExchangeString(std::string_view key, std::string& value,
                                            std::string_view defaultValue) {
    // The view becomes a std::string so that T is deduced alike from both arguments and matches
    // the variant's text alternative.
    return Exchange(key, value, std::string(defaultValue));
}

bool MemoryPropertyExchange::ExchangeBlob(std::string_view key, std::vector<uint8_t>& block) {
    return Exchange(key, block, std::vector<uint8_t>{});
}

} // namespace vorn::platform
