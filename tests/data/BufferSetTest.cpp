/*
 * Checks how a buffer set is loaded, saved and copied. The stream holds just the domain buffer;
 * the companion is created on loading with as many shorts as the domain has elements.
 * StreamWithDomain writes such a stream by hand, Load turns it into a set, and the tests compare
 * the result with the stream or with copies of the set.
 */
#include "data/BufferSet.h"

#include "core/ObjectExchangeContext.h"
#include "platform/control/PropertyExchange.h"

#include <cstring>
#include <gtest/gtest.h>

namespace vorn {
namespace {

// A stream holding a buffer set (object 1) whose domain is a buffer of four doubles (object 2).
platform::MemoryPropertyExchange StreamWithDomain() {
    platform::MemoryPropertyExchange store;
    // The number at the end of a key is the id of the object that owns the value, with 0 for the
    // top level. The value of a reference is the id it points to: Set_0 leads to object 1, and
    // Domain_1 leads to object 2.
    store.Set("Set_0", int32_t{1});
    store.Set("ClassName_1", std::string("CBufferSet"));
    store.Set("Domain_1", int32_t{2});
    store.Set("ClassName_2", std::string("CDataBuffer"));
    store.Set("Type_2", int32_t{5});
    // The semicolon is part of the stored key and must stay, as saving is expected to write the
    // same name.
    store.Set("m_cDims;_2", int32_t{1});
    store.Set("m_cElts_2", int32_t{4});
    const double values[] = {1, 2, 3, 4};
    // Four bytes of length come before the data: four doubles make 32 bytes, so the block has 36
    // and its prefix says 32.
    std::vector<uint8_t> block(4 + sizeof values);
    const uint32_t length = sizeof values;
    std::memcpy(block.data(), &length, 4);
    std::memcpy(block.data() + 4, values, sizeof values);
    store.Set("Data_2", block);
    // The store is returned ready for reading, so callers can pass it straight to Load.
    store.SetLoading(true);
    return store;
}

Ref<CBufferSet> Load(platform::MemoryPropertyExchange& store) {
    CObjectExchangeContext context(store, kVersion20);
    Ref<CBufferSet> slot;
    context.ExchangeObjectRef("Set", slot);
    return slot;
}

TEST(BufferSetTest, LoadingGivesACompanionOfShortsPerDomainElement) {
    platform::MemoryPropertyExchange store = StreamWithDomain();
    const Ref<CBufferSet> set = Load(store);
    ASSERT_TRUE(set);
    ASSERT_NE(set->Domain(), nullptr);
    EXPECT_EQ(set->Domain()->ElementCount(), 4);
    // Nothing in the stream describes the companion, so its type and count come from the loading
    // code.
    ASSERT_NE(set->Companion(), nullptr);
    EXPECT_EQ(set->Companion()->ElementType(), platform::VT_I2);
    EXPECT_EQ(set->Companion()->ElementCount(), 4);
    EXPECT_EQ(set->Offset(), 0.0);
    EXPECT_EQ(set->Scale(), 1.0);
}

TEST(BufferSetTest, LoadingWithoutDomainGivesAnEmptyCompanion) {
    platform::MemoryPropertyExchange store;
    store.Set("Set_0", int32_t{1});
    store.Set("ClassName_1", std::string("CBufferSet"));
    // Id 0 is a null reference, so no second object follows. The companion must exist even then,
    // with no elements, and callers need not test it for null.
    store.Set("Domain_1", int32_t{0});
    store.SetLoading(true);
    const Ref<CBufferSet> set = Load(store);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Domain(), nullptr);
    ASSERT_NE(set->Companion(), nullptr);
    EXPECT_EQ(set->Companion()->ElementCount(), 0);
}

TEST(BufferSetTest, SavingWritesOnlyTheDomain) {
    platform::MemoryPropertyExchange loadedStore = StreamWithDomain();
    const Ref<CBufferSet> set = Load(loadedStore);

    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        // Exchanging needs a reference it may write to, even when saving, and `set` is const.
        Ref<CBufferSet> slot = set;
        context.ExchangeObjectRef("Set", slot);
    }
    // A reference is written before the object it leads to, and that object's class name before
    // its values. No key for the companion, offset or scale may appear.
    const std::vector<std::string> expected = {"Set_0",  "ClassName_1", "Domain_1",  "ClassName_2",
                                               "Type_2", "m_cDims;_2",  "m_cElts_2", "Data_2"};
    EXPECT_EQ(store.WriteOrder(), expected);
    EXPECT_EQ(std::get<std::vector<uint8_t>>(store.Values().at("Data_2")),
              std::get<std::vector<uint8_t>>(loadedStore.Values().at("Data_2")));
}

TEST(BufferSetTest, DeepCopyClonesTheBuffersAndShallowCopySharesThem) {
    platform::MemoryPropertyExchange store = StreamWithDomain();
    const Ref<CBufferSet> set = Load(store);

    CBufferSet deep;
    {
        // The clone map is destroyed before the checks, so a reference held by it could not blur
        // the count of 1 expected below.
        CloneMap cloneMap;
        deep.CopyFrom(*set, nullptr, &cloneMap);
    }
    ASSERT_NE(deep.Domain(), nullptr);
    EXPECT_NE(deep.Domain(), set->Domain());
    EXPECT_EQ(deep.Domain()->ElementCount(), 4);
    EXPECT_EQ(deep.Domain()->ReferenceCount(), 1) << "only the copy holds its clone";
    ASSERT_NE(deep.Companion(), nullptr);
    EXPECT_NE(deep.Companion(), set->Companion());

    CBufferSet shallow;
    // Without a clone map the copy takes the same buffers, so both sets then point to one domain
    // and one companion.
    shallow.CopyFrom(*set, nullptr, nullptr);
    EXPECT_EQ(shallow.Domain(), set->Domain());
    EXPECT_EQ(shallow.Companion(), set->Companion());
}

TEST(BufferSetTest, ClassIsRegisteredForLoading) {
    // Loading finds a class by its stored name, so a set could not be read back if this lookup
    // failed.
    const RuntimeClass* runtimeClass = ClassRegistry::Find("CBufferSet");
    ASSERT_NE(runtimeClass, nullptr);
    EXPECT_TRUE(runtimeClass->IsDerivedFrom(&CVornObject::kRuntimeClass));
}

} // namespace
} // namespace vorn
