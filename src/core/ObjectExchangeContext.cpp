/*
 * Saves and loads a tree of counted objects through a keyed property store, using the same calls
 * in both directions. An object's DoPropExchange calls back into the typed methods here, which add
 * the id of the object being exchanged to the key and turn a refused value into an ArchiveError.
 * WriteObject and ReadObject make a nested object current while its values pass and then return to
 * the referring object. Ids follow the order in which objects are first met, so loading must visit
 * references in the order that saving did. The ids are kept in the objects themselves until
 * ResetObjectIds clears them, so two contexts must not work on the same objects at once.
 */
#include "core/ObjectExchangeContext.h"

#include "platform/automation/Variant.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace vorn {
namespace {

constexpr size_t kMaxKeyLength = 63;

// The value key of a variant and the keys that streams before version 1.1 used per type (they
// do not contain the property's name).
struct VariantKeys {
    std::string value;
    bool old;

    // Picks the per-type key for a stream below 1.1 and the property's own value key otherwise.
    // Either one still gets the object id added by the typed exchange that receives it.
    std::string For(const char* oldKey) const { return old ? std::string(oldKey) : value; }
};

} // namespace

std::string IndexedKey(std::string_view name, long index) {
    return std::string(name) + "[" + std::to_string(index) + "]";
}

bool ExchangeFontValues(platform::PropertyExchange& exchange, const std::string& key,
                        FontDescription& font, const FontDescription& defaultValue) {
    const FontDescription& d = defaultValue;
    // The chain stops at the first refused value, leaving the later fields as they were. Bold and
    // weight pass as two independent values without the setters of FontDescription, so a stored
    // pair loads exactly as it was saved.
    return exchange.ExchangeString(key + ".Name", font.name, d.name) &&
           exchange.ExchangeDouble(key + ".Size", font.size, d.size) &&
           exchange.ExchangeBool(key + ".Bold", font.bold, d.bold) &&
           exchange.ExchangeBool(key + ".Italic", font.italic, d.italic) &&
           exchange.ExchangeBool(key + ".Underline", font.underline, d.underline) &&
           exchange.ExchangeBool(key + ".Strikethrough", font.strikethrough, d.strikethrough) &&
           exchange.ExchangeShort(key + ".Weight", font.weight, d.weight) &&
           exchange.ExchangeShort(key + ".Charset", font.charset, d.charset);
}

// The object table starts with one empty entry because id 0 stands for a null reference; real
// objects begin at 1.
CObjectExchangeContext::CObjectExchangeContext(platform::PropertyExchange& exchange,
                                               int32_t version)
    : exchange_(exchange), objects_(1), version_(version) {}

// A persistence id left in an object would make the next save take it for already written and
// store a bare number without its class and values. Clearing here also covers an exchange that
// ends in an exception.
CObjectExchangeContext::~CObjectExchangeContext() {
    ResetObjectIds();
}

std::string CObjectExchangeContext::DecorateKey(std::string_view key) const {
    std::string decorated(key);
    decorated += keyStyle_ == kColonKeys ? ':' : '_';
    decorated += std::to_string(currentId_);
    // The cut is made on the name and id together, and in the same way on saving and loading, so
    // both sides arrive at the same key. Suffixes such as ".Name" or ".l" are added after it and
    // do not count towards the limit.
    if (decorated.size() > kMaxKeyLength)
        decorated.resize(kMaxKeyLength);
    return decorated;
}

void CObjectExchangeContext::Check(bool succeeded, std::string_view key) const {
    if (!succeeded)
        throw ArchiveError(ArchiveError::kGeneric,
                           "the value of \"" + std::string(key) + "\" cannot be exchanged");
}

// The member pointer selects the platform operation. The default has its own type parameter
// because it can differ from the value's type, as with a std::string value and a std::string_view
// default.
template <class T, class Default>
void CObjectExchangeContext::Exchange(
    std::string_view key, T& value, Default defaultValue,
    bool (platform::PropertyExchange::*operation)(std::string_view, T&, Default)) {
    const std::string decorated = DecorateKey(key);
    Check((exchange_.*operation)(decorated, value, defaultValue), decorated);
}

void CObjectExchangeContext::ExchangeLong(std::string_view key, int32_t& value,
                                          int32_t defaultValue) {
    Exchange(key, value, defaultValue, &platform::PropertyExchange::ExchangeLong);
}

void CObjectExchangeContext::ExchangeULong(std::string_view key, uint32_t& value,
                                           uint32_t defaultValue) {
    Exchange(key, value, defaultValue, &platform::PropertyExchange::ExchangeULong);
}

void CObjectExchangeContext::ExchangeShort(std::string_view key, int16_t& value,
                                           int16_t defaultValue) {
    Exchange(key, value, defaultValue, &platform::PropertyExchange::ExchangeShort);
}

void CObjectExchangeContext::ExchangeFloat(std::string_view key, float& value, float defaultValue) {
    Exchange(key, value, defaultValue, &platform::PropertyExchange::ExchangeFloat);
}

void CObjectExchangeContext::ExchangeDouble(std::string_view key, double& value,
                                            double defaultValue) {
    Exchange(key, value, defaultValue, &platform::PropertyExchange::ExchangeDouble);
}

void CObjectExchangeContext::ExchangeBool(std::string_view key, bool& value, bool defaultValue) {
    Exchange(key, value, defaultValue, &platform::PropertyExchange::ExchangeBool);
}

void CObjectExchangeContext::ExchangeBool(std::string_view key, int32_t& value, bool defaultValue) {
    // The field goes through a real bool and is written back in both directions, so any nonzero
    // value is normalised: 5 passes as true, and true comes back as 1.
    bool flag = value != 0;
    ExchangeBool(key, flag, defaultValue);
    value = flag ? 1 : 0;
}

void CObjectExchangeContext::ExchangeString(std::string_view key, std::string& value,
                                            std::string_view defaultValue) {
    Exchange(key, value, defaultValue, &platform::PropertyExchange::ExchangeString);
}

void CObjectExchangeContext::ExchangeColor(std::string_view key, uint32_t& value,
                                           uint32_t defaultValue) {
    ExchangeULong(key, value, defaultValue);
}

void CObjectExchangeContext::ExchangeFont(std::string_view key, FontDescription& font,
                                          const FontDescription& defaultValue) {
    // The id is added once, before the value suffixes, which gives keys such as "Title_3.Name" for
    // object 3. A refusal is reported under the font's key, without telling which of its values
    // failed.
    const std::string decorated = DecorateKey(key);
    Check(ExchangeFontValues(exchange_, decorated, font, defaultValue), decorated);
}

void CObjectExchangeContext::ExchangeRect(std::string_view key, platform::Rect& rect) {
    const std::string decorated = DecorateKey(key);
    // The table points into the caller's rectangle, so each side loads straight into place; if a
    // later side is refused, the earlier ones have already changed.
    const std::pair<const char*, int32_t*> sides[] = {
        {".l", &rect.left}, {".t", &rect.top}, {".r", &rect.right}, {".b", &rect.bottom}};
    for (const auto& [suffix, side] : sides)
        Check(exchange_.ExchangeLong(decorated + suffix, *side, 0), decorated + suffix);
}

void CObjectExchangeContext::ExchangeSize(std::string_view key, platform::Size& size) {
    const std::string decorated = DecorateKey(key);
    Check(exchange_.ExchangeLong(decorated + ".cx", size.cx, 0), decorated);
    Check(exchange_.ExchangeLong(decorated + ".cy", size.cy, 0), decorated);
}

void CObjectExchangeContext::ExchangeBlob(std::string_view key, void* bytes, size_t count) {
    const std::string decorated = DecorateKey(key);
    std::vector<uint8_t> block;
    if (!IsLoading()) {
        // The block is a 32-bit length in the machine's byte order followed by the raw bytes: 6
        // bytes of data make a block of 10.
        const auto length = static_cast<uint32_t>(count);
        block.resize(sizeof length + count);
        std::memcpy(block.data(), &length, sizeof length);
        // With a count of 0 the pointer may be null, which memcpy does not permit even for zero
        // bytes.
        if (count)
            std::memcpy(block.data() + sizeof length, bytes, count);
        Check(exchange_.ExchangeBlob(decorated, block), decorated);
        return;
    }
    // The exchange runs even for a count of 0. Afterwards the size of the block decides, not its
    // length prefix: a block of 10 bytes offers 6, one of 4 or fewer offers none, and bytes beyond
    // the caller's count are ignored.
    Check(exchange_.ExchangeBlob(decorated, block), decorated);
    if (count == 0)
        return;
    // A block that holds less than the caller's size lost data: the stream is damaged.
    const size_t stored = block.size() > sizeof(uint32_t) ? block.size() - sizeof(uint32_t) : 0;
    if (stored < count)
        throw ArchiveError(ArchiveError::kGeneric, "the block under \"" + decorated + "\" holds " +
                                                       std::to_string(stored) + " of " +
                                                       std::to_string(count) + " bytes");
    std::memcpy(bytes, block.data() + sizeof(uint32_t), count);
}

void CObjectExchangeContext::ExchangePicture(std::string_view key, std::vector<uint8_t>& picture) {
    const std::string decorated = DecorateKey(key);
    // Old bytes are dropped first, so an exchange that leaves the vector untouched yields no
    // picture instead of the previous one.
    if (IsLoading())
        picture.clear();
    Check(exchange_.ExchangeBlob(decorated, picture), decorated);
}

void CObjectExchangeContext::CheckLoadedCount(std::string_view key, int64_t count,
                                              size_t bytesPerElement) const {
    // Dividing the limit, rather than multiplying the count, keeps a huge count from overflowing
    // past the test. With 8 bytes per element and the full 1 GiB limit, 134217728 elements pass
    // and one more is refused. An element size of 0 is treated as 1 to avoid dividing by zero.
    const uint64_t limit = std::min(kMaxLoadedArrayBytes, exchange_.LoadableBytes());
    if (count < 0 || static_cast<uint64_t>(count) > limit / std::max<size_t>(bytesPerElement, 1))
        throw ArchiveError(ArchiveError::kGeneric, "the count " + std::to_string(count) +
                                                       " under \"" + std::string(key) +
                                                       "\" cannot be loaded");
}

// A variant saved as its type code and then its value by type. Types that carry no storable
// value (empty, null, objects, arrays) keep only the type code; they load as an empty variant,
// or as null.
void CObjectExchangeContext::ExchangeVariant(std::string_view name, platform::Variant& variant) {
    const std::string key(name);
    const bool loading = IsLoading();
    // On loading, the type comes from the store and the variant's old content is never read; a
    // missing type code gives 0, the empty type.
    int16_t type = loading ? 0 : static_cast<int16_t>(variant.Type());
    ExchangeShort(key + "VarType", type, 0);
    // For a property "Foo" of object 3 the type is stored under "FooVarType_3" and the value under
    // "Foo_Val_3", or "Foo:Val:3" with colon keys.
    const VariantKeys keys{key + (GetKeyStyle() == kColonKeys ? ":Val" : "_Val"),
                           VersionBelow(kVersion11)};
    platform::Variant result;
    switch (static_cast<uint16_t>(type)) {
    case platform::VT_I2: {
        int16_t value = loading ? 0 : variant.GetI2();
        ExchangeShort(keys.For("i2"), value, 0);
        result = platform::Variant::I2(value);
        break;
    }
    case platform::VT_I4: {
        int32_t value = loading ? 0 : variant.GetI4();
        ExchangeLong(keys.For("i4"), value, 0);
        result = platform::Variant::I4(value);
        break;
    }
    case platform::VT_R4: {
        float value = loading ? 0.0f : variant.GetR4();
        ExchangeFloat(keys.For("i4"), value, 0.0f);
        result = platform::Variant::R4(value);
        break;
    }
    case platform::VT_R8: {
        double value = loading ? 0.0 : variant.GetR8();
        ExchangeDouble(keys.For("i4"), value, 0.0);
        result = platform::Variant::R8(value);
        break;
    }
    case platform::VT_CY: {
        // The 64-bit currency value travels as two 32-bit halves. Each half goes back through
        // uint32_t before joining: a low half of 0x80000000 is negative as int32_t, and widening
        // it directly would fill the high half with ones.
        const uint64_t scaled = loading ? 0 : static_cast<uint64_t>(variant.GetCurrency());
        auto low = static_cast<int32_t>(static_cast<uint32_t>(scaled));
        auto high = static_cast<int32_t>(static_cast<uint32_t>(scaled >> 32));
        const std::string base = keys.For("cy");
        ExchangeLong(base + ".lo", low, 0);
        ExchangeLong(base + ".hi", high, 0);
        const uint64_t joined =
            (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
        result = platform::Variant::Currency(static_cast<int64_t>(joined));
        break;
    }
    case platform::VT_DATE: {
        double value = loading ? 0.0 : variant.GetDate();
        ExchangeDouble(keys.For("date"), value, 0.0);
        result = platform::Variant::Date(value);
        break;
    }
    case platform::VT_BSTR: {
        std::string value = loading ? std::string() : variant.GetString();
        ExchangeString(keys.For("bstr"), value);
        result = platform::Variant::String(std::move(value));
        break;
    }
    case platform::VT_ERROR: {
        int32_t value = loading ? 0 : variant.GetError();
        ExchangeLong(keys.For("i4"), value, 0);
        result = platform::Variant::Error(value);
        break;
    }
    case platform::VT_BOOL: {
        bool value = loading ? false : variant.GetBool();
        ExchangeBool(keys.For("i4"), value, false);
        result = platform::Variant::Bool(value);
        break;
    }
    case platform::VT_NULL:
        result = platform::Variant::Null();
        break;
    default:
        break;
    }
    // Saving leaves the caller's variant alone; loading replaces it only after its value has been
    // read without an exception.
    if (loading)
        variant = std::move(result);
}

void CObjectExchangeContext::ExchangeObjectRef(std::string_view key, Ref<CVornObject>& slot,
                                               const RuntimeClass* requiredClass) {
    if (IsLoading())
        ReadObject(key, slot, requiredClass);
    else
        WriteObject(key, slot.Get());
}

void CObjectExchangeContext::WriteObject(std::string_view key, CVornObject* object) {
    // Null is written as 0 and an object met before as its existing id. Only a new object takes
    // the next number and has its class and values written: if object 1 refers twice to the same
    // new child, the first reference stores 2 and the child's content, the second just 2.
    int32_t id = 0;
    const bool isNew = object && object->PersistenceId() == 0;
    if (object)
        id = isNew ? ++nextId_ : object->PersistenceId();
    // This must come before currentId_ changes, since the reference belongs to the referring
    // object's keys.
    ExchangeLong(key, id, -1);
    if (!isNew)
        return;
    const int32_t savedId = std::exchange(currentId_, id);
    std::string className = object->GetRuntimeClass()->name;
    ExchangeString("ClassName", className);
    // The object is entered in the table and given its id before its own values are written, so a
    // reference back to it from inside its subtree becomes a number instead of endless recursion.
    objects_.resize(static_cast<size_t>(id) + 1);
    objects_[static_cast<size_t>(id)] = Ref<CVornObject>(object);
    object->SetPersistenceId(id);
    object->DoPropExchange(*this);
    currentId_ = savedId;
}

void CObjectExchangeContext::ReadObject(std::string_view key, Ref<CVornObject>& slot,
                                        const RuntimeClass* requiredClass, bool mayBeInProgress) {
    slot = nullptr;
    // A missing reference loads as -1, which the range check refuses; a null reference has to be
    // stored as an explicit 0.
    int32_t id = -1;
    ExchangeLong(key, id, -1);
    // New ids rise one at a time, so with nextId_ at 3 the ids 1 to 3 name earlier objects, 4
    // announces a new one and 5 is refused. This also keeps a damaged id from sizing the tables
    // below.
    if (id < 0 || id > nextId_ + 1)
        throw ArchiveError(ArchiveError::kBadIndex, "object id " + std::to_string(id) +
                                                        " out of range at \"" + std::string(key) +
                                                        "\"");
    if (id == 0)
        return;
    if (id <= nextId_) {
        slot = Ref<CVornObject>(
            EarlierObject(id, requiredClass, mayBeInProgress || discardedReads_ > 0));
        return;
    }
    nextId_ = id;
    const int32_t savedId = std::exchange(currentId_, id);
    std::string className;
    ExchangeString("ClassName", className);
    const RuntimeClass* runtimeClass = ClassRegistry::Find(className);
    // The stored class is checked before anything is created, so an unknown or unsuitable name
    // never produces an object.
    if (!runtimeClass || !runtimeClass->IsDerivedFrom(requiredClass))
        throw ArchiveError(ArchiveError::kBadClass,
                           "class \"" + className + "\" cannot be loaded here");
    CVornObject* created = runtimeClass->CreateObject();
    if (!created)
        throw ArchiveError(ArchiveError::kBadClass, "class \"" + className + "\" is abstract");
    // The slot takes over the creation reference and the table adds its own. Both are in place
    // before the values are read, so nested reads can already find the object by id.
    slot = Ref<CVornObject>::Adopt(created);
    objects_.resize(static_cast<size_t>(id) + 1);
    objects_[static_cast<size_t>(id)] = Ref<CVornObject>(created);
    inProgress_.resize(objects_.size());
    // Set only while the object's own values are read. If object 2 inside object 1 holds a counted
    // reference stored as 1, EarlierObject finds this mark and refuses it.
    inProgress_[static_cast<size_t>(id)] = true;
    created->SetPersistenceId(id);
    created->DoPropExchange(*this);
    inProgress_[static_cast<size_t>(id)] = false;
    currentId_ = savedId;
}

// A stored back-reference: an object read completely before, of the required class. An object
// still being read is one of the referring object's own containers; a counted reference to it
// would make the loaded tree a cycle that is never freed.
CVornObject* CObjectExchangeContext::EarlierObject(int32_t id, const RuntimeClass* requiredClass,
                                                   bool mayBeInProgress) const {
    CVornObject* earlier = objects_[static_cast<size_t>(id)].Get();
    if (!earlier || !earlier->IsKindOf(requiredClass))
        throw ArchiveError(ArchiveError::kBadClass,
                           "object " + std::to_string(id) + " is not of the required class");
    if (inProgress_[static_cast<size_t>(id)] && !mayBeInProgress)
        throw ArchiveError(ArchiveError::kBadIndex,
                           "object " + std::to_string(id) + " refers to one of its containers");
    return earlier;
}

void CObjectExchangeContext::ExchangeOwnerRef(std::string_view key, CVornObject*& owner) {
    // Saving treats the owner like any other reference, so an owner not met before is written here
    // in full.
    if (!IsLoading()) {
        WriteObject(key, owner);
        return;
    }
    // An owner first met here (a stream of a part of a tree) is read and let go: nothing holds
    // it once the load ends, so the helper is left without one rather than with a pointer that
    // would dangle. Its values may refer to the objects around it; as nothing keeps it, that
    // makes no cycle, and nothing read later may refer to it or its parts.
    const int32_t known = nextId_;
    Ref<CVornObject> read;
    ++discardedReads_;
    ReadObject(key, read, &CVornObject::kRuntimeClass, true);
    --discardedReads_;
    // With 4 ids known and an owner read as 5 with parts 6 and 7, all three stay marked for the
    // rest of the load, so a later counted reference to any of them is refused.
    for (size_t id = static_cast<size_t>(known) + 1; id < inProgress_.size(); ++id)
        inProgress_[id] = true;
    // Only an owner that was known before this call is handed out; the pointer holds no count.
    owner = read && read->PersistenceId() <= known ? read.Get() : nullptr;
}

void CObjectExchangeContext::ResetObjectIds() {
    // Ids are cleared while the table still holds its references, because emptying it may free
    // objects that nothing else keeps.
    for (size_t id = 1; id < objects_.size(); ++id)
        if (objects_[id])
            objects_[id]->SetPersistenceId(0);
    objects_.clear();
    objects_.resize(1);
    inProgress_.assign(1, false);
}

} // namespace vorn
