#include "core/ObjectExchangeContext.h"

#include "platform/control/PropertyExchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vorn {
namespace {

// The stored block as ExchangeBlob writes it: a 32-bit length, then the bytes.
std::vector<uint8_t> StoredBlock(const std::vector<double>& values) {
    const auto length = static_cast<uint32_t>(values.size() * sizeof(double));
    std::vector<uint8_t> block(sizeof length + length);
    std::memcpy(block.data(), &length, sizeof length);
    std::memcpy(block.data() + sizeof length, values.data(), length);
    return block;
}

// A stored block longer than the memory it loads into (a grid whose data outgrew its declared
// rows and columns) fills that memory and not a byte beyond it.
TEST(ObjectExchangeContextTest, ABlockLongerThanItsMemoryFillsOnlyThatMemory) {
    platform::MemoryPropertyExchange store;
    store.Set("Data_0", StoredBlock(std::vector<double>(12, 7.5)));
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    constexpr double kUntouched = -1.0;
    std::vector<double> memory(16, kUntouched);
    context.ExchangeBlob("Data", memory.data(), 4 * sizeof(double));
    EXPECT_EQ(std::vector<double>(memory.begin(), memory.begin() + 4), std::vector<double>(4, 7.5));
    EXPECT_EQ(std::vector<double>(memory.begin() + 4, memory.end()),
              std::vector<double>(12, kUntouched));
}

} // namespace
} // namespace vorn
