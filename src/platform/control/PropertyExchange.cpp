#include "platform/control/PropertyExchange.h"

namespace vorn::platform {

template <class T>
bool MemoryPropertyExchange::Exchange(std::string_view key, T& value, const T& defaultValue) {
    if (!loading_) {
        values_[std::string(key)] = value;
        writeOrder_.emplace_back(key);
        return true;
    }
    const auto found = values_.find(key);
    if (found == values_.end()) {
        value = defaultValue;
        return true;
    }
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
    return Exchange(key, value, std::string(defaultValue));
}

bool MemoryPropertyExchange::ExchangeBlob(std::string_view key, std::vector<uint8_t>& block) {
    return Exchange(key, block, std::vector<uint8_t>{});
}

} // namespace vorn::platform
