#pragma once
// The INI text both settings files are written in: sections named by the settings' key paths
// ("[SOFTWARE\...]") holding "Name=Value" entries. Section and entry names compare without
// regard to letter case, as the registry's key paths do. Used by the machine-wide and the
// per-user settings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// One line of an INI text, without its line end.
struct IniLine {
    std::string_view text;
    bool isSection = false;
    std::string_view section; // the section's name, for a section line
    std::string_view name;    // the entry's name, for an entry line
    std::string_view value;
};

std::vector<IniLine> ParseIniLines(std::string_view text);

bool SameIgnoringCase(std::string_view a, std::string_view b);

// The value of the first entry `name` in section `section`; nullopt when there is none.
std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section,
                                             std::string_view name);

// The first MiB of a settings file (no settings file is larger); nullopt when it cannot be read.
std::optional<std::string> ReadIniFile(const std::string& path);

} // namespace vorn::platform
