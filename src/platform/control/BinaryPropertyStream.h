#pragma once
// The sequential form of the property exchange: values one after the other in exchange order,
// keys not stored, little-endian. Integers and floats take their own width, a boolean one byte
// (0 or 1), texts and blobs a 32-bit length followed by their bytes. The writer collects the
// bytes; the reader takes them back and refuses (returns false for) any value that the remaining
// bytes cannot hold, so a truncated or corrupted stream never reads beyond its end.
#include "platform/control/PropertyExchange.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

class BinaryPropertyWriter : public PropertyExchange {
public:
    bool IsLoading() const override { return false; }
    bool ExchangeLong(std::string_view key, int32_t& value, int32_t defaultValue) override;
    bool ExchangeULong(std::string_view key, uint32_t& value, uint32_t defaultValue) override;
    bool ExchangeShort(std::string_view key, int16_t& value, int16_t defaultValue) override;
    bool ExchangeFloat(std::string_view key, float& value, float defaultValue) override;
    bool ExchangeDouble(std::string_view key, double& value, double defaultValue) override;
    bool ExchangeBool(std::string_view key, bool& value, bool defaultValue) override;
    bool ExchangeString(std::string_view key, std::string& value,
                        std::string_view defaultValue) override;
    bool ExchangeBlob(std::string_view key, std::vector<uint8_t>& block) override;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    template <class T> bool Put(T value);
    bool PutBytes(std::span<const uint8_t> bytes);

    std::vector<uint8_t> bytes_;
};

class BinaryPropertyReader : public PropertyExchange {
public:
    explicit BinaryPropertyReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    bool IsLoading() const override { return true; }
    bool ExchangeLong(std::string_view key, int32_t& value, int32_t defaultValue) override;
    bool ExchangeULong(std::string_view key, uint32_t& value, uint32_t defaultValue) override;
    bool ExchangeShort(std::string_view key, int16_t& value, int16_t defaultValue) override;
    bool ExchangeFloat(std::string_view key, float& value, float defaultValue) override;
    bool ExchangeDouble(std::string_view key, double& value, double defaultValue) override;
    bool ExchangeBool(std::string_view key, bool& value, bool defaultValue) override;
    bool ExchangeString(std::string_view key, std::string& value,
                        std::string_view defaultValue) override;
    bool ExchangeBlob(std::string_view key, std::vector<uint8_t>& block) override;
    uint64_t LoadableBytes() const override { return bytes_.size() - position_; }

    size_t Position() const { return position_; }

private:
    template <class T> bool Get(T& value);
    // The next `count` bytes, or an empty span (and nothing consumed) when fewer remain.
    std::span<const uint8_t> Take(size_t count);
    // A 32-bit length and that many bytes.
    bool GetSized(std::span<const uint8_t>& bytes);

    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

} // namespace vorn::platform
