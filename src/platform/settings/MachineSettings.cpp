#include "platform/settings/MachineSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace vorn::platform {
namespace {

constexpr size_t kMaxSettingsFileBytes = 1 << 20;

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<int32_t> ParseLong(std::string_view text) {
    int base = 10;
    bool negative = false;
    if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    uint32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return static_cast<int32_t>(negative ? 0u - value : value);
}

} // namespace

const char* const kMachineSettingsPath = "/etc/xdg/vorn3d/settings.ini";

std::optional<int32_t> FindSettingLong(std::string_view iniText, std::string_view keyPath,
                                       std::string_view name) {
    bool inSection = false;
    while (!iniText.empty()) {
        const size_t end = std::min(iniText.find('\n'), iniText.size());
        const std::string_view line = Trimmed(iniText.substr(0, end));
        iniText.remove_prefix(std::min(end + 1, iniText.size()));
        if (line.starts_with('[') && line.ends_with(']')) {
            inSection = SameIgnoringCase(line.substr(1, line.size() - 2), keyPath);
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string_view::npos &&
            SameIgnoringCase(Trimmed(line.substr(0, equals)), name))
            return ParseLong(Trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

std::optional<int32_t> ReadMachineSettingLong(std::string_view keyPath, std::string_view name) {
    std::ifstream file(kMachineSettingsPath, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text(kMaxSettingsFileBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    return FindSettingLong(text, keyPath, name);
}

} // namespace vorn::platform
