#pragma once
// The platform's property exchange: typed values saved or loaded under keys, one direction per
// exchange. Each operation returns false when the store refuses or cannot supply the value;
// a key that is absent on load yields the default.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn::platform {

class PropertyExchange {
public:
    virtual ~PropertyExchange() = default;

    virtual bool IsLoading() const = 0;
    // Whether values are found by their key (the named form) rather than by their place in a
    // sequence: only such a store can take values that a sequential stream has no room for.
    virtual bool IsNamedForm() const { return false; }
    virtual bool ExchangeLong(std::string_view key, int32_t& value, int32_t defaultValue) = 0;
    virtual bool ExchangeULong(std::string_view key, uint32_t& value, uint32_t defaultValue) = 0;
    virtual bool ExchangeShort(std::string_view key, int16_t& value, int16_t defaultValue) = 0;
    virtual bool ExchangeFloat(std::string_view key, float& value, float defaultValue) = 0;
    virtual bool ExchangeDouble(std::string_view key, double& value, double defaultValue) = 0;
    virtual bool ExchangeBool(std::string_view key, bool& value, bool defaultValue) = 0;
    virtual bool ExchangeString(std::string_view key, std::string& value,
                                std::string_view defaultValue) = 0;
    // A block of bytes; loading an absent key gives an empty block.
    virtual bool ExchangeBlob(std::string_view key, std::vector<uint8_t>& block) = 0;

    // An upper bound of the bytes that a load can still take from the store, so that a count
    // read from it can be checked before memory is reserved for it.
    virtual uint64_t LoadableBytes() const { return std::numeric_limits<uint64_t>::max(); }

    // The version entry that precedes a control's data: saving stores `defaultVersion`, loading
    // reads the stored one (`defaultVersion` when none is stored). Either way `loaded` and the
    // exchange's version become that value.
    bool ExchangeVersion(int32_t& loaded, int32_t defaultVersion);
    int32_t GetVersion() const { return version_; }

private:
    int32_t version_ = 0;
};

// The reset form: a load in which every value takes its default; a new control starts so.
class ResetPropertyExchange : public PropertyExchange {
public:
    bool IsLoading() const override { return true; }
    bool ExchangeLong(std::string_view, int32_t& value, int32_t defaultValue) override;
    bool ExchangeULong(std::string_view, uint32_t& value, uint32_t defaultValue) override;
    bool ExchangeShort(std::string_view, int16_t& value, int16_t defaultValue) override;
    bool ExchangeFloat(std::string_view, float& value, float defaultValue) override;
    bool ExchangeDouble(std::string_view, double& value, double defaultValue) override;
    bool ExchangeBool(std::string_view, bool& value, bool defaultValue) override;
    bool ExchangeString(std::string_view, std::string& value,
                        std::string_view defaultValue) override;
    bool ExchangeBlob(std::string_view, std::vector<uint8_t>& block) override;
    uint64_t LoadableBytes() const override { return 0; }
};

// An exchange over an in-memory map of keys to values: save into it, then load from it.
class MemoryPropertyExchange : public PropertyExchange {
public:
    using Value = std::variant<int32_t, uint32_t, int16_t, float, double, bool, std::string,
                               std::vector<uint8_t>>;

    bool IsLoading() const override { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

    bool ExchangeLong(std::string_view key, int32_t& value, int32_t defaultValue) override;
    bool ExchangeULong(std::string_view key, uint32_t& value, uint32_t defaultValue) override;
    bool ExchangeShort(std::string_view key, int16_t& value, int16_t defaultValue) override;
    bool ExchangeFloat(std::string_view key, float& value, float defaultValue) override;
    bool ExchangeDouble(std::string_view key, double& value, double defaultValue) override;
    bool ExchangeBool(std::string_view key, bool& value, bool defaultValue) override;
    bool ExchangeString(std::string_view key, std::string& value,
                        std::string_view defaultValue) override;
    bool ExchangeBlob(std::string_view key, std::vector<uint8_t>& block) override;

    // The stored values in key order, and the keys in the order in which they were written.
    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }
    const std::vector<std::string>& WriteOrder() const { return writeOrder_; }
    void Set(std::string_view key, Value value) { values_[std::string(key)] = std::move(value); }
    bool Contains(std::string_view key) const { return values_.find(key) != values_.end(); }

private:
    template <class T> bool Exchange(std::string_view key, T& value, const T& defaultValue);

    bool loading_ = false;
    std::map<std::string, Value, std::less<>> values_;
    std::vector<std::string> writeOrder_;
};

} // namespace vorn::platform
