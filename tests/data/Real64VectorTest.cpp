/*
 * Exercises a list of doubles: filling it from automation variants, turning it back into one,
 * checked element access, copying and persistence. The persistence tests call the same
 * DoPropExchange for both directions, and the store's loading flag decides whether the list is
 * written out or read in. PlainKeys reduces the stored keys to bare names, so the order of writing
 * can be compared without the object ids.
 */
#include "data/Real64Vector.h"

#include "core/ObjectExchangeContext.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {
namespace {

using platform::SafeArray;
using platform::Variant;

// The keys in write order, without the object-id decoration.
std::vector<std::string> PlainKeys(const platform::MemoryPropertyExchange& store) {
    std::vector<std::string> keys;
    // Each key is cut at its last underscore, so "Size_0" becomes "Size". A key without one stays
    // whole, because rfind then returns npos.
    for (const std::string& key : store.WriteOrder())
        keys.push_back(key.substr(0, key.rfind('_')));
    return keys;
}

TEST(Real64VectorTest, FilledFromScalarsAndArraysInElementOrder) {
    EXPECT_EQ(MakeRef<Real64Vector>(Variant::I4(7))->Values(), std::vector<double>{7.0});

    // A 2 x 2 array of 16-bit integers is taken in memory order, first index fastest.
    auto shorts = SafeArray::Create(platform::VT_I2, {{2, 1}, {2, 1}});
    // Both dimensions have two elements and lower bound 1. The values 1 and 2 form the first
    // column, 3 and 4 the second, and the non-zero bounds must not shift or drop any of them.
    const int16_t values[] = {1, 2, 3, 4};
    std::copy(std::begin(values), std::end(values), shorts->Elements<int16_t>().begin());
    EXPECT_EQ(MakeRef<Real64Vector>(Variant::Array(shorts))->Values(),
              (std::vector<double>{1, 2, 3, 4}));

    // A variant array is converted element by element, so an integer and a numeric string may
    // stand side by side.
    auto mixed = SafeArray::Vector(platform::VT_VARIANT, 2);
    mixed->Variants()[0] = Variant::I2(1);
    mixed->Variants()[1] = Variant::String("2.5");
    EXPECT_EQ(MakeRef<Real64Vector>(Variant::Array(mixed))->Values(),
              (std::vector<double>{1.0, 2.5}));
}

TEST(Real64VectorTest, FailedConversionKeepsTheValues) {
    const Ref<Real64Vector> list = MakeRef<Real64Vector>();
    list->SetValues({1.0, 2.0});
    // Booleans are not accepted as numbers. The throw must leave the earlier 1.0 and 2.0 in place,
    // not an emptied or half-filled list.
    auto flags = SafeArray::Vector(platform::VT_BOOL, 2);
    EXPECT_THROW(list->SetFromVariant(Variant::Array(flags)), platform::AutomationError);
    EXPECT_EQ(list->Values(), (std::vector<double>{1.0, 2.0}));
}

TEST(Real64VectorTest, ToVariantIsAZeroBasedArrayOfDoubles) {
    const Ref<Real64Vector> list = MakeRef<Real64Vector>();
    // The empty list has to give a one-dimensional array with count 0, not a variant without an
    // array.
    for (const std::vector<double>& values : {std::vector<double>{}, {0.5, -3.0, 8.0}}) {
        list->SetValues(values);
        const Variant variant = list->ToVariant();
        EXPECT_EQ(variant.Type(), platform::VT_ARRAY | platform::VT_R8);
        const SafeArray* array = variant.GetArray();
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(array->DimensionCount(), 1u);
        EXPECT_EQ(array->GetDimension(0).lowerBound, 0);
        EXPECT_EQ(array->GetDimension(0).count, values.size());
        if (!values.empty()) {
            const auto elements = array->Elements<double>();
            EXPECT_EQ(std::vector<double>(elements.begin(), elements.end()), values);
        }
    }
}

TEST(Real64VectorTest, ElementAccessIsBoundsChecked) {
    const Ref<Real64Vector> list = MakeRef<Real64Vector>();
    list->SetValues({4.0});
    EXPECT_EQ(list->At(0), 4.0);
    EXPECT_THROW(list->At(1), std::out_of_range);
}

TEST(Real64VectorTest, CopyTakesTheOtherValues) {
    const Ref<Real64Vector> source = MakeRef<Real64Vector>();
    source->SetValues({1, 2, 3});
    const Ref<Real64Vector> target = MakeRef<Real64Vector>();
    // The target starts with another length and value, so a copy that appended, or kept the old
    // size, would be noticed.
    target->SetValues({9});
    target->CopyFrom(*source, nullptr, nullptr);
    EXPECT_EQ(target->Values(), (std::vector<double>{1, 2, 3}));
}

TEST(Real64VectorTest, PersistsSizeThenEachElement) {
    const Ref<Real64Vector> list = MakeRef<Real64Vector>();
    list->SetName("Levels");
    list->SetValues({1.5, -2.0});
    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        list->DoPropExchange(context);
    }
    EXPECT_EQ(PlainKeys(store),
              (std::vector<std::string>{"opts", "Name", "Size", "Element[0]", "Element[1]"}));

    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    const Ref<Real64Vector> loaded = MakeRef<Real64Vector>();
    loaded->DoPropExchange(context);
    EXPECT_EQ(loaded->GetName(), "Levels");
    EXPECT_EQ(loaded->Values(), (std::vector<double>{1.5, -2.0}));
}

TEST(Real64VectorTest, LoadingSizeZeroGivesAnEmptyList) {
    platform::MemoryPropertyExchange store;
    store.Set("Size_0", uint32_t{0});
    // This element is left in the store although the size is 0, to show that the size alone
    // decides how many are read. The store has no name entry either, so loading must cope with
    // absent keys, and the values 1 and 2 set below must be dropped.
    store.Set("Element[0]_0", 5.0);
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    const Ref<Real64Vector> loaded = MakeRef<Real64Vector>();
    loaded->SetValues({1, 2});
    loaded->DoPropExchange(context);
    EXPECT_EQ(loaded->Size(), 0u);
}

} // namespace
} // namespace vorn
