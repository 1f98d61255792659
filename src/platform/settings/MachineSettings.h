#pragma once
// The machine-wide settings of the component: an INI file whose section names are the settings'
// registry key paths (for example "[SOFTWARE\Ostrel\Vorn\VORN3DGRAPH\VornSaveAs]") and whose
// entries are "Name=Value" lines. Key paths and names compare without regard to letter case, as
// the registry's do.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::platform {

// "/etc/xdg/vorn3d/settings.ini".
extern const char* const kMachineSettingsPath;

// A 32-bit value (decimal, or hexadecimal after "0x") of `name` in section `keyPath` of an INI
// text; nullopt when it is absent or not a number.
std::optional<int32_t> FindSettingLong(std::string_view iniText, std::string_view keyPath,
                                       std::string_view name);

// The same from the machine-wide settings file; nullopt also when the file cannot be read.
std::optional<int32_t> ReadMachineSettingLong(std::string_view keyPath, std::string_view name);

} // namespace vorn::platform
