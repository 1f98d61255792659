/*
 * Reads whole-number settings from one INI file: ReadMachineSettingLong loads the file anew on
 * each call, FindSettingLong looks up the entry and ParseLong converts its text. An unreadable
 * file, a missing entry and a malformed number all end as nullopt.
 */
#include "platform/settings/MachineSettings.h"

#include "platform/settings/IniText.h"

#include <charconv>
#include <string>

namespace vorn::platform {
namespace {

std::optional<int32_t> ParseLong(std::string_view text) {
    int base = 10;
    bool negative = false;
    if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    }
    // from_chars does not accept a 0x prefix, so it is removed here. The sign is already gone, so
    // "-0x10" gives -16.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    uint32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed, so "12x" is rejected, as is a number above 4294967295.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    // Unsigned arithmetic wraps where signed negation could overflow: "-5" becomes 4294967291,
    // which converts to -5. In the same way "0xFFFFFFFF" gives -1.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

} // namespace

const char* const kMachineSettingsPath = "/etc/xdg/vorn3d/settings.ini";

std::optional<int32_t> FindSettingLong(std::string_view iniText, std::string_view keyPath,
                                       std::string_view name) {
    const std::optional<std::string_view> value = FindIniValue(iniText, keyPath, name);
    return value ? ParseLong(*value) : std::nullopt;
}

std::optional<int32_t> ReadMachineSettingLong(std::string_view keyPath, std::string_view name) {
    const std::optional<std::string> text = ReadIniFile(kMachineSettingsPath);
    return text ? FindSettingLong(*text, keyPath, name) : std::nullopt;
}

} // namespace vorn::platform
