#pragma once
// One persistence exchange of an object tree: decorates every key with the id of the object
// being exchanged, hands out object ids so that a shared object is stored once, and offers the
// typed operations through which every object saves and loads itself.
#include "core/FontDescription.h"
#include "core/VornObject.h"
#include "platform/control/PropertyExchange.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {
class Variant;
}

namespace vorn {

// A failure inside the tree exchange; the kind tells generic (1), bad index (5), bad class (6).
class ArchiveError : public std::runtime_error {
public:
    enum Kind { kGeneric = 1, kBadIndex = 5, kBadClass = 6 };
    ArchiveError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind GetKind() const { return kind_; }

private:
    Kind kind_;
};

constexpr int32_t kVersion10 = 0x10000;
constexpr int32_t kVersion11 = 0x10001;
constexpr int32_t kVersion20 = 0x20000;

// "%s[%ld]": an element or indexed value of `name`.
std::string IndexedKey(std::string_view name, long index);

// A font's values under `key` followed by ".Name", ".Size", ".Bold", ".Italic", ".Underline",
// ".Strikethrough", ".Weight" and ".Charset"; absent values load as those of `defaultValue`.
// False when the exchange refused one of them.
bool ExchangeFontValues(platform::PropertyExchange& exchange, const std::string& key,
                        FontDescription& font, const FontDescription& defaultValue);

// The most bytes that loading sets aside for the elements of one array, whatever the store holds.
constexpr uint64_t kMaxLoadedArrayBytes = uint64_t{1} << 30;

class CObjectExchangeContext {
public:
    enum KeyStyle { kUnderscoreKeys = 0, kColonKeys = 1 };

    CObjectExchangeContext(platform::PropertyExchange& exchange, int32_t version);
    ~CObjectExchangeContext();
    CObjectExchangeContext(const CObjectExchangeContext&) = delete;
    CObjectExchangeContext& operator=(const CObjectExchangeContext&) = delete;

    bool IsLoading() const { return exchange_.IsLoading(); }
    bool IsNamedForm() const { return exchange_.IsNamedForm(); }
    int32_t Version() const { return version_; }
    bool VersionAtLeast(int32_t version) const { return version_ >= version; }
    bool VersionBelow(int32_t version) const { return version_ < version; }
    KeyStyle GetKeyStyle() const { return keyStyle_; }
    void SetKeyStyle(KeyStyle style) { keyStyle_ = style; }
    int32_t CurrentId() const { return currentId_; }

    // `key` decorated with the current object id ("%s_%ld" or "%s:%ld", at most 63 characters).
    std::string DecorateKey(std::string_view key) const;

    void ExchangeLong(std::string_view key, int32_t& value, int32_t defaultValue = 0);
    void ExchangeULong(std::string_view key, uint32_t& value, uint32_t defaultValue = 0);
    void ExchangeShort(std::string_view key, int16_t& value, int16_t defaultValue = 0);
    void ExchangeFloat(std::string_view key, float& value, float defaultValue = 0.0f);
    void ExchangeDouble(std::string_view key, double& value, double defaultValue = 0.0);
    void ExchangeBool(std::string_view key, bool& value, bool defaultValue = false);
    // A 32-bit boolean field stored as a boolean.
    void ExchangeBool(std::string_view key, int32_t& value, bool defaultValue = false);
    void ExchangeString(std::string_view key, std::string& value,
                        std::string_view defaultValue = {});
    void ExchangeColor(std::string_view key, uint32_t& value, uint32_t defaultValue = 0);
    // A font: its values under the decorated key followed by ".Name", ".Size", ".Bold",
    // ".Italic", ".Underline", ".Strikethrough", ".Weight" and ".Charset"; absent values load as
    // those of `defaultValue`.
    void ExchangeFont(std::string_view key, FontDescription& font,
                      const FontDescription& defaultValue);
    void ExchangeRect(std::string_view key, platform::Rect& rect);
    void ExchangeSize(std::string_view key, platform::Size& size);
    // A variant: its type code under key + "VarType", then its value by type (empty, null,
    // objects and arrays keep only the type code).
    void ExchangeVariant(std::string_view key, platform::Variant& variant);
    // `count` raw bytes at `bytes`, stored behind their 32-bit length.
    void ExchangeBlob(std::string_view key, void* bytes, size_t count);
    // A picture in the store's picture encoding, kept as its bytes (empty: no picture).
    void ExchangePicture(std::string_view key, std::vector<uint8_t>& picture);
    // On load, before memory is set aside for `count` elements read under `key`: refuses a
    // negative count, and one whose elements (each stored in at least `bytesPerElement` bytes)
    // the store cannot hold or that would exceed kMaxLoadedArrayBytes.
    void CheckLoadedCount(std::string_view key, int64_t count, size_t bytesPerElement) const;

    // One object reference: written once per exchange, later occurrences by id; on load the
    // object is created from its stored class, which must derive from `requiredClass`.
    void ExchangeObjectRef(std::string_view key, Ref<CVornObject>& slot,
                           const RuntimeClass* requiredClass);
    template <class T> void ExchangeObjectRef(std::string_view key, Ref<T>& slot) {
        ExchangeObjectRef(key, slot, &T::kRuntimeClass);
    }
    template <class T>
    void ExchangeObjectRef(std::string_view key, Ref<T>& slot, const RuntimeClass* requiredClass) {
        Ref<CVornObject> object(static_cast<CVornObject*>(slot.Get()));
        ExchangeObjectRef(key, object, requiredClass);
        T* typed = dynamic_cast<T*>(object.Get());
        if (object && !typed)
            throw ArchiveError(ArchiveError::kBadClass,
                               "the object under \"" + std::string(key) + "\" is of another class");
        slot = Ref<T>(typed);
    }
    // A reference that holds no count (an owner that a helper acts for): it may name an object
    // that is still being read, such as the container of the referring object.
    void ExchangeOwnerRef(std::string_view key, CVornObject*& owner);

    // Gives every object met so far persistence id 0 again and empties the object table.
    void ResetObjectIds();

private:
    void Check(bool succeeded, std::string_view key) const;
    // One typed value through the platform exchange under the decorated key.
    template <class T, class Default>
    void Exchange(std::string_view key, T& value, Default defaultValue,
                  bool (platform::PropertyExchange::*operation)(std::string_view, T&, Default));
    void WriteObject(std::string_view key, CVornObject* object);
    void ReadObject(std::string_view key, Ref<CVornObject>& slot, const RuntimeClass* requiredClass,
                    bool mayBeInProgress = false);
    CVornObject* EarlierObject(int32_t id, const RuntimeClass* requiredClass,
                               bool mayBeInProgress) const;

    platform::PropertyExchange& exchange_;
    int32_t currentId_ = 0;
    int32_t nextId_ = 0;
    // Every object met so far, by id (entry 0 unused); held so that ids can be reset safely.
    std::vector<Ref<CVornObject>> objects_;
    // Per id: whether the object's own values are still being read (or it was let go), so that
    // no counted reference may name it.
    std::vector<bool> inProgress_ = std::vector<bool>(1);
    // Nesting of reads whose objects are let go afterwards (ExchangeOwnerRef).
    int discardedReads_ = 0;
    int32_t version_;
    KeyStyle keyStyle_ = kUnderscoreKeys;
};

} // namespace vorn
