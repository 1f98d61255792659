#pragma once
// OLE colour translation: plain colours pass through (0x00BBGGRR), system colours (top bit set,
// index in the low byte) resolve through a fixed table of the classic system colours.
#include <cstdint>
#include <optional>

namespace vorn::platform {

constexpr uint32_t kSystemColorFlag = 0x80000000;
constexpr int kSystemColorCount = 31;

// 0x00BBGGRR for an OLE colour; nothing for a system colour index outside the table or a
// colour with other high bits set.
std::optional<uint32_t> TranslateOleColor(uint32_t oleColor);

} // namespace vorn::platform
