/*
 * Exercises the object model through three small local classes: ranged setters, version-dependent
 * saving, reference copying, and the object ids behind stored references. Most stream tests go
 * through SaveAndLoad, which stores an object at a given version and returns what loads from the
 * result; StoredKeys makes the same trip but looks at the keys written. The tests of bad streams
 * have no saving half: they fill a MemoryPropertyExchange by hand, switch it to loading and then
 * read it through a CObjectExchangeContext.
 */
#include "core/ObjectExchangeContext.h"
#include "core/VornGuiObject.h"
#include "platform/automation/AutomationError.h"
#include "support/StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vorn {
namespace {

// A GUI object with two colours of which only the first existed in version 1.0.
class TwoColorObject : public CVornGuiObject {
    VORN_DECLARE_CLASS(TwoColorObject)
public:
    // The defaults are applied here because GetDefaultColor is virtual: during the base
    // constructor the call would not yet reach this class, so 0x11 and 0x22 would not be used.
    TwoColorObject() : CVornGuiObject(2, 1) { ApplyDefaultColors(); }
    uint32_t GetDefaultColor(int32_t index) const override { return index == 0 ? 0x11 : 0x22; }
};
VORN_IMPLEMENT_CLASS(TwoColorObject, CVornGuiObject)

// An object with a reference to another, for copies with shared and cyclic references.
class LinkObject : public CVornControlObject {
    VORN_DECLARE_CLASS(LinkObject)
public:
    // The base part is copied first, then both references go through CopyRef with the same clone
    // map. Sharing the map is what lets two references to one object end up at one clone.
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override {
        CVornControlObject::CopyFrom(source, previousPeer, cloneMap);
        // The reference form of dynamic_cast throws std::bad_cast if the source is of another
        // class, so a mismatched copy cannot go on silently.
        const auto& other = dynamic_cast<const LinkObject&>(source);
        CopyRef(other.first, first, static_cast<LinkObject*>(nullptr), cloneMap);
        CopyRef(other.second, second, static_cast<LinkObject*>(nullptr), cloneMap);
    }
    // One body serves both saving and loading, since the context decides the direction. The order
    // of the calls is therefore the order of the values in the stream and has to stay the same for
    // both.
    void DoPropExchange(CObjectExchangeContext& context) override {
        CVornControlObject::DoPropExchange(context);
        context.ExchangeObjectRef("First", first);
        context.ExchangeObjectRef("Second", second);
    }
    Ref<LinkObject> first;
    Ref<LinkObject> second;
};
VORN_IMPLEMENT_CLASS(LinkObject, CVornControlObject)

// An object whose options first appeared in stream version 1.1.
class LateOptionsObject : public CVornControlObject {
    VORN_DECLARE_CLASS(LateOptionsObject)
public:
    // With this marker set, a 1.0 stream receives neither the options nor the name, while a 2.0
    // stream receives both.
    LateOptionsObject() { optionsNewMarker_ = true; }
};
VORN_IMPLEMENT_CLASS(LateOptionsObject, CVornControlObject)

using testing::SaveAndLoad;

// The keys a stream of `version` holds for `object`, without their decoration.
template <class T> std::vector<std::string> StoredKeys(T& object, int32_t version) {
    platform::MemoryPropertyExchange store;
    SaveAndLoad(object, version, &store);
    std::vector<std::string> keys;
    // The key is cut at its first underscore or colon, so "C[1]_1" becomes "C[1]". A key with
    // neither is kept whole, because substr accepts npos as a length; a name with an underscore of
    // its own would be cut short.
    for (const std::string& key : store.WriteOrder())
        keys.push_back(key.substr(0, key.find_first_of("_:")));
    return keys;
}

// The setters take the field by reference, so they must check before they assign: after each error
// the field still holds its old value, 3 or 1.0.
TEST(VornControlObjectTest, RangeSettersRaiseAndKeepTheValue) {
    const Ref<CVornControlObject> holder = MakeRef<CVornControlObject>();
    CVornControlObject& object = *holder;
    int32_t field = 3;
    try {
        object.SetLongInRange(field, 7, 0, 5);
        FAIL() << "no error raised";
    } catch (const platform::AutomationError& error) {
        // The cast makes the comparison unsigned, as the code has its top bit set and would be
        // negative as a signed 32-bit value.
        EXPECT_EQ(static_cast<uint32_t>(error.Scode()), 0x800A0005u);
        EXPECT_EQ(error.Message(), "Value not in enumeration.");
        EXPECT_EQ(error.HelpContext(), 8001);
    }
    EXPECT_EQ(field, 3);
    double real = 1.0;
    try {
        object.SetDoubleInRange(real, 0.4, 0.5, 10.0);
        FAIL() << "no error raised";
    } catch (const platform::AutomationError& error) {
        EXPECT_EQ(error.Message(), "Value out of range.");
    }
    // NaN compares false with both bounds, so a check that merely asks whether the value is below
    // 0.5 or above 10.0 would let it through.
    EXPECT_THROW(object.SetDoubleInRange(real, std::nan(""), 0.5, 10.0), platform::AutomationError);
    EXPECT_EQ(real, 1.0);
    // The result tells whether the field changed: 3 to 5 gives true, 5 to 5 gives false. As 5 is
    // also the upper bound, this shows that the bound itself is allowed.
    EXPECT_TRUE(object.SetLongInRange(field, 5, 0, 5));
    EXPECT_FALSE(object.SetLongInRange(field, 5, 0, 5));
}

TEST(VornControlObjectTest, EmptyNameIsNotSaved) {
    Ref<CVornControlObject> object = MakeRef<CVornControlObject>();
    object->SetName("Plot-1");
    // SetName maintains kOptionNamed in both directions; callers do not set or clear the option
    // themselves.
    EXPECT_TRUE(object->HasOption(kOptionNamed));
    object->SetName("");
    EXPECT_FALSE(object->HasOption(kOptionNamed));
    const Ref<CVornControlObject> loaded = SaveAndLoad(*object, kVersion20);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), "");
}

TEST(VornControlObjectTest, ColourAddedLaterTakesItsDefaultFromAnOldStream) {
    Ref<TwoColorObject> object = MakeRef<TwoColorObject>();
    object->SetColor(0, 0xABCDEF);
    object->SetColor(1, 0x123456);
    const Ref<TwoColorObject> old = SaveAndLoad(*object, kVersion10);
    EXPECT_EQ(old->GetColor(0), 0xABCDEFu);
    // The value 0x123456 has no place in a 1.0 stream, so the loaded object must report the class
    // default 0x22, while colour 0 comes through unchanged.
    EXPECT_EQ(old->GetColor(1), 0x22u);
    const Ref<TwoColorObject> current = SaveAndLoad(*object, kVersion20);
    EXPECT_EQ(current->GetColor(1), 0x123456u);
}

// What an old stream has no place for is not written to it either, so that a sequential reader
// finds every later value where it was written.
TEST(VornControlObjectTest, OldStreamsHoldOnlyWhatTheirReadersRead) {
    Ref<TwoColorObject> colours = MakeRef<TwoColorObject>();
    const std::vector<std::string> oldColourKeys = StoredKeys(*colours, kVersion10);
    EXPECT_NE(std::find(oldColourKeys.begin(), oldColourKeys.end(), "C[0]"), oldColourKeys.end());
    EXPECT_EQ(std::find(oldColourKeys.begin(), oldColourKeys.end(), "C[1]"), oldColourKeys.end());
    const std::vector<std::string> colourKeys = StoredKeys(*colours, kVersion20);
    EXPECT_NE(std::find(colourKeys.begin(), colourKeys.end(), "C[1]"), colourKeys.end());

    Ref<LateOptionsObject> late = MakeRef<LateOptionsObject>();
    late->SetName("Late");
    for (const int32_t version : {kVersion10, kVersion20}) {
        const std::vector<std::string> keys = StoredKeys(*late, version);
        const bool old = version == kVersion10;
        // Comparing the absence of the key with `old` covers both cases in one line: absent at
        // 1.0, present at 2.0.
        EXPECT_EQ(std::find(keys.begin(), keys.end(), "opts") == keys.end(), old) << version;
        EXPECT_EQ(std::find(keys.begin(), keys.end(), "Name") == keys.end(), old) << version;
        EXPECT_EQ(SaveAndLoad(*late, version)->GetName(), old ? "" : "Late") << version;
    }
}

// Both references of the root lead to one object, which points back to the root. The copy gets one
// clone for both, but the clone's own reference stays null: the way back to an object still being
// copied is cut, not rebuilt.
TEST(VornControlObjectTest, DeepCopyKeepsSharingAndCutsCycles) {
    Ref<LinkObject> root = MakeRef<LinkObject>();
    Ref<LinkObject> shared = MakeRef<LinkObject>();
    root->first = shared;
    root->second = shared;
    shared->first = root; // a cycle back to the root
    Ref<LinkObject> copy;
    {
        // The map serves a single copy and is gone before the checks, so the copied tree has to
        // stand without it.
        CloneMap cloneMap;
        CopyRef(root, copy, static_cast<LinkObject*>(nullptr), &cloneMap);
    }
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), root.Get());
    ASSERT_TRUE(copy->first);
    EXPECT_NE(copy->first.Get(), shared.Get());
    EXPECT_EQ(copy->first.Get(), copy->second.Get());
    EXPECT_FALSE(copy->first->first);
    shared->first = nullptr; // break the original cycle so both trees are freed
}

TEST(VornControlObjectTest, SharedObjectIsStoredOnceAndSharedAfterLoading) {
    Ref<LinkObject> root = MakeRef<LinkObject>();
    root->first = MakeRef<LinkObject>();
    root->second = root->first;
    const Ref<LinkObject> loaded = SaveAndLoad(*root, kVersion20);
    ASSERT_TRUE(loaded && loaded->first);
    EXPECT_EQ(loaded->first.Get(), loaded->second.Get());
    // Ids belong to one exchange. Afterwards the saved objects and the loaded child must read 0
    // again, so no id carries over into a later save.
    EXPECT_EQ(root->PersistenceId(), 0);
    EXPECT_EQ(root->first->PersistenceId(), 0);
    EXPECT_EQ(loaded->first->PersistenceId(), 0);
}

TEST(VornControlObjectTest, UnknownStoredClassIsRefused) {
    platform::MemoryPropertyExchange store;
    // Id 1 is the next free one in a fresh context, so it announces a new object whose class name
    // follows under ClassName_1. The lookup of that name is what fails here.
    store.Set("Root_0", int32_t{1});
    store.Set("ClassName_1", std::string("NoSuchClass"));
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    Ref<CVornObject> loaded;
    try {
        context.ExchangeObjectRef("Root", loaded, &CVornObject::kRuntimeClass);
        FAIL() << "no error raised";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.GetKind(), ArchiveError::kBadClass);
    }
}

TEST(VornControlObjectTest, ObjectIdBeyondTheNextIsABadIndex) {
    platform::MemoryPropertyExchange store;
    // In a fresh context 7 is neither an object already loaded nor the next new one, which would
    // be 1. No class name is stored, so the error has to come from the id itself.
    store.Set("Root_0", int32_t{7});
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    Ref<CVornObject> loaded;
    try {
        context.ExchangeObjectRef("Root", loaded, &CVornObject::kRuntimeClass);
        FAIL() << "no error raised";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.GetKind(), ArchiveError::kBadIndex);
    }
}

TEST(VornControlObjectTest, KeysAreDecoratedByStyle) {
    platform::MemoryPropertyExchange store;
    CObjectExchangeContext context(store, kVersion20);
    // The number after the separator is the id of the object being exchanged, and 0 stands for the
    // top level.
    EXPECT_EQ(context.DecorateKey("opts"), "opts_0");
    context.SetKeyStyle(CObjectExchangeContext::kColonKeys);
    EXPECT_EQ(context.DecorateKey("opts"), "opts:0");
    // Long keys are shortened: 80 letters plus the decoration come out at 63 characters in total.
    EXPECT_EQ(context.DecorateKey(std::string(80, 'k')).size(), 63u);
    EXPECT_EQ(IndexedKey("C", 2), "C[2]");
}

} // namespace
} // namespace vorn
