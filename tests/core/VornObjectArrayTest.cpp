/*
 * Covers the object array: lookup by script key, insertion and removal, unique names, editor rules
 * and streaming. MakeNamedArray builds the input for each test, and the array shares ownership of
 * its elements with the references outside it. Script keys count from 1, while the positions
 * passed to and returned by the array's methods count from 0.
 */
#include "core/VornObjectArray.h"
#include "core/ObjectExchangeContext.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Variant;

Ref<CVornObjectArray> MakeNamedArray(std::initializer_list<const char*> names) {
    Ref<CVornObjectArray> array = MakeRef<CVornObjectArray>();
    // The element class is set before the first Append. Names are not made unique here, so a test
    // can ask for duplicates.
    array->SetElementClass(&CVornControlObject::kRuntimeClass);
    for (const char* name : names) {
        Ref<CVornControlObject> element = MakeRef<CVornControlObject>();
        element->SetName(name);
        array->Append(element);
    }
    return array;
}

TEST(VornObjectArrayTest, LookupByNumberUsesTheScriptIndexBase) {
    const Ref<CVornObjectArray> array = MakeNamedArray({"Plot-1", "Plot-2", "Plot-3"});
    constexpr int32_t kNotFound = -1;
    struct Case {
        Variant key;
        int32_t expected;
    };
    // 2.5 rounds half to even; empty, null and booleans name no element.
    const Case cases[] = {
        {Variant::I4(1), 0},    {Variant::I2(3), 2},          {Variant::R8(2.0), 1},
        {Variant::R8(2.5), 1},  {Variant::I4(0), kNotFound},  {Variant::I4(4), kNotFound},
        {Variant(), kNotFound}, {Variant::Null(), kNotFound}, {Variant::Bool(true), kNotFound},
    };
    // With three elements, key 1 gives position 0 and key 3 gives position 2, while 0 and 4 fall
    // outside. The key 2.5 rounds to 2 and gives position 1. A miss may be any negative number
    // here.
    for (const Case& c : cases) {
        const int32_t index = array->Lookup(c.key);
        if (c.expected == kNotFound)
            EXPECT_LT(index, 0) << "type " << c.key.Type();
        else
            EXPECT_EQ(index, c.expected) << "type " << c.key.Type();
    }
}

TEST(VornObjectArrayTest, LookupByNameIsExactAndCaseSensitive) {
    const Ref<CVornObjectArray> array = MakeNamedArray({"Plot-1", "Plot-2", "Plot-2"});
    // Two elements carry this name, and the first one wins.
    EXPECT_EQ(array->Lookup(Variant::String("Plot-2")), 1);
    EXPECT_EQ(array->Lookup(Variant::String("plot-2")), -1);
    EXPECT_EQ(array->Lookup(Variant::String("Plot-")), -1);
    std::string name = "Plot-1";
    // Keys passed by reference, to a string or to another variant, are followed to the text they
    // refer to.
    EXPECT_EQ(array->Lookup(Variant::RefTo(name)), 0);
    Variant held = Variant::String("Plot-2");
    EXPECT_EQ(array->Lookup(Variant::RefToVariant(held)), 1);
}

TEST(VornObjectArrayTest, InsertClampsAndRemoveReleases) {
    const Ref<CVornObjectArray> array = MakeNamedArray({"a", "b"});
    Ref<CVornControlObject> extra = MakeRef<CVornControlObject>();
    extra->SetName("c");
    // Position 17 is past the end, so the element is appended at position 2.
    array->Insert(17, extra);
    EXPECT_EQ(array->IndexOf(extra.Get()), 2);
    // One reference is the local one and the other is the array's. Removal must give the latter
    // back, which brings the count to 1.
    EXPECT_EQ(extra->ReferenceCount(), 2);
    array->RemoveAt(2);
    EXPECT_EQ(extra->ReferenceCount(), 1);
    EXPECT_EQ(array->GetCount(), 2);
    // An index outside the array is ignored and the count stays at 2.
    array->RemoveAt(5);
    EXPECT_EQ(array->GetCount(), 2);
    // A negative index means the end, not the start: with two elements, -1 becomes 2.
    EXPECT_EQ(array->ClampIndex(-1), 2);
    EXPECT_EQ(array->ClampIndex(1), 1);
    EXPECT_EQ(array->GetAt(9), nullptr);
}

TEST(VornObjectArrayTest, MakeUniqueNameSkipsTakenNumbers) {
    const Ref<CVornObjectArray> array = MakeNamedArray({"Cursor-1", "Cursor-3"});
    // The search starts at the given number and counts up: 1 is taken, so 2 is used; from 3, which
    // is taken too, it moves to 4.
    EXPECT_EQ(array->MakeUniqueName("Cursor-", 1), "Cursor-2");
    EXPECT_EQ(array->MakeUniqueName("Cursor-", 3), "Cursor-4");
}

TEST(VornObjectArrayTest, EditorRemoveAllKeepsWhatMayNotGo) {
    class KeepFirstEditor : public CVornArrayEditor {
    public:
        // Index 0 is refused, so EditorRemoveAll takes out "x" and "y" but has to finish with
        // "keep" still in place.
        bool CanRemove(const CVornObjectArray& array, int32_t index) const override {
            return index > 0 && index < array.GetCount();
        }
    };
    const Ref<CVornObjectArray> array = MakeNamedArray({"keep", "x", "y"});
    array->SetEditor(MakeRef<KeepFirstEditor>());
    array->EditorRemoveAll();
    ASSERT_EQ(array->GetCount(), 1);
    EXPECT_EQ(array->GetAt<CVornControlObject>(0)->GetName(), "keep");
}

TEST(VornObjectArrayTest, LoadedArrayKeepsAnEmptySlot) {
    platform::MemoryPropertyExchange store;
    {
        Ref<CVornObjectArray> array = MakeNamedArray({"a", "b", "c"});
        // Clearing the slot leaves a gap instead of shortening the array, so "c" must come back at
        // position 2.
        array->SetElement(1, nullptr);
        // The saving context ends with this block, before the store is switched to loading and
        // read by a context of its own.
        CObjectExchangeContext context(store, kVersion20);
        Ref<CVornObject> root(array.Get());
        context.ExchangeObjectRef("Root", root, &CVornObjectArray::kRuntimeClass);
    }
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    Ref<CVornObject> root;
    context.ExchangeObjectRef("Root", root, &CVornObjectArray::kRuntimeClass);
    auto* loaded = dynamic_cast<CVornObjectArray*>(root.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCount(), 3);
    EXPECT_EQ(loaded->GetAt(1), nullptr);
    EXPECT_EQ(loaded->GetAt<CVornControlObject>(2)->GetName(), "c");
}

} // namespace
} // namespace vorn
