/*
 * Builds a stored scale by hand, once for each key with that key left out, loads it through an
 * object exchange and reads every value back. The keys table ties a key's name, stored value and
 * default to its getter, and serves both to fill the store and to check the result.
 */
#include "axes/VornScale.h"

#include "core/ObjectExchangeContext.h"
#include "platform/control/PropertyExchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vorn {
namespace {

// A stored scale from which one key is missing: that value takes its default, every other
// value is the stored one.
TEST(VornScaleTest, EachMissingKeyLoadsItsDefault) {
    // Each stored value must differ from its default, as 55 does from 10 for dMax, or a skipped
    // load would go unnoticed.
    struct Key {
        const char* name;
        platform::MemoryPropertyExchange::Value stored;
        double defaultValue;
        std::function<double(const CVornScale&)> read;
    };
    const Key keys[] = {
        {"rMin", int32_t{7}, 0.0, [](const CVornScale& s) { return s.GetPixelMinimum(); }},
        {"rMax", int32_t{300}, 0.0, [](const CVornScale& s) { return s.GetPixelMaximum(); }},
        {"dMax", 55.0, 10.0, [](const CVornScale& s) { return s.GetMaximum(); }},
        {"dMin", 5.0, 0.0, [](const CVornScale& s) { return s.GetMinimum(); }},
        {"discInterval", 2.5, 1.0, [](const CVornScale& s) { return s.GetDiscreteInterval(); }},
        {"discBase", 0.5, 0.0, [](const CVornScale& s) { return s.GetDiscreteBase(); }},
    };
    // Brings the integer and double alternatives to one type for comparison; an alternative that
    // is not arithmetic would count as 0.
    const auto storedValue = [](const Key& key) {
        return std::visit(
            [](auto value) -> double {
                if constexpr (std::is_arithmetic_v<decltype(value)>)
                    return static_cast<double>(value);
                return 0.0;
            },
            key.stored);
    };
    for (const Key& missing : keys) {
        SCOPED_TRACE(std::string("without ") + missing.name);
        platform::MemoryPropertyExchange store;
        // Scale_0 holds 1, and the class name and values of that object carry the same 1 as
        // suffix.
        store.Set("Scale_0", int32_t{1});
        store.Set("ClassName_1", std::string("CVornScale"));
        for (const Key& key : keys)
            if (&key != &missing)
                store.Set(std::string(key.name) + "_1", key.stored);
        store.SetLoading(true);
        CObjectExchangeContext context(store, kVersion20);
        Ref<CVornScale> scale;
        context.ExchangeObjectRef("Scale", scale);
        ASSERT_TRUE(scale);
        for (const Key& key : keys)
            EXPECT_EQ(key.read(*scale), &key == &missing ? key.defaultValue : storedValue(key))
                << key.name;
    }
}

} // namespace
} // namespace vorn
