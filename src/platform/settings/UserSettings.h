#pragma once
// The per-user settings of the component (the style dialog's folder): an INI file in the user's
// configuration folder, "$XDG_CONFIG_HOME/vorn3d/settings.ini" (or "~/.config/..."), laid out as
// the machine-wide file is: sections named by the settings' key paths, "Name=Value" entries.
#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

// Where the per-user settings live; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string UserSettingsPath();

// The text of `name` in section `keyPath` of an INI text; nullopt when it is absent.
std::optional<std::string> FindSettingString(std::string_view iniText, std::string_view keyPath,
                                             std::string_view name);
// The INI text with `name` in section `keyPath` set to `value` (the section and the entry are
// added when missing); every other line stays as it was.
std::string WithSettingString(std::string_view iniText, std::string_view keyPath,
                              std::string_view name, std::string_view value);

// The same on the per-user file. Reading gives nullopt also when the file cannot be read;
// writing replaces the file only when the new one is complete, and returns false on failure or
// for a value with a line break.
std::optional<std::string> ReadUserSettingString(std::string_view keyPath, std::string_view name);
bool WriteUserSettingString(std::string_view keyPath, std::string_view name,
                            std::string_view value);

} // namespace vorn::platform
