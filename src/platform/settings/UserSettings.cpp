/*
 * Reads and writes single text entries in the user's INI settings file. Two functions work on INI
 * text alone, one searching it and one editing it; the reader and the writer add the path lookup
 * and the file access around them. A write loads the whole present text, changes one entry in
 * memory and hands the full result to an atomic writer, so other entries are carried over.
 */
#include "platform/settings/UserSettings.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/settings/IniText.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vorn::platform {

// A variable that is set but empty counts as unset, so an empty XDG_CONFIG_HOME falls through to
// HOME.
std::string UserSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    if (config && *config) {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return (folder / "vorn3d" / "settings.ini").string();
}

std::optional<std::string> FindSettingString(std::string_view iniText, std::string_view keyPath,
                                             std::string_view name) {
    const std::optional<std::string_view> value = FindIniValue(iniText, keyPath, name);
    // The view is copied into an owned string, so the result outlives the INI text it was found
    // in.
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Copies the text line by line and puts the entry in on the way. With the lines [A], x=1, [B],
// y=2, setting z to 3 in A gives [A], x=1, z=3, [B], y=2.
std::string WithSettingString(std::string_view iniText, std::string_view keyPath,
                              std::string_view name, std::string_view value) {
    const std::string entry = std::string(name) + "=" + std::string(value);
    std::string result;
    bool inSection = false;
    // Once set, later matching entries or repeated sections are copied unchanged, so just the
    // first match is replaced.
    bool written = false;
    auto append = [&result](std::string_view text) {
        result.append(text);
        result += '\n';
    };
    for (const IniLine& line : ParseIniLines(iniText)) {
        if (line.isSection) {
            // Leaving the section without having met the entry: it goes at the section's end.
            if (inSection && !written) {
                append(entry);
                written = true;
            }
            inSection = SameIgnoringCase(line.section, keyPath);
        } else if (inSection && !written && !line.name.empty() &&
                   SameIgnoringCase(line.name, name)) {
            append(entry);
            written = true;
            continue;
        }
        append(line.text);
    }
    // The text ended before the entry was placed: either the last section is the wanted one and
    // needs just the entry, or the section was not met at all and its header goes first.
    if (!written) {
        if (!inSection)
            append("[" + std::string(keyPath) + "]");
        append(entry);
    }
    return result;
}

std::optional<std::string> ReadUserSettingString(std::string_view keyPath, std::string_view name) {
    const std::string path = UserSettingsPath();
    if (path.empty())
        return std::nullopt;
    const std::optional<std::string> text = ReadIniFile(path);
    return text ? FindSettingString(*text, keyPath, name) : std::nullopt;
}

bool WriteUserSettingString(std::string_view keyPath, std::string_view name,
                            std::string_view value) {
    const std::string path = UserSettingsPath();
    // A line break would end the entry early and make the rest of the value a line of its own.
    if (path.empty() || value.find_first_of("\r\n") != std::string_view::npos)
        return false;
    // The error_code overload does not throw; the outcome of the call is decided by the writer
    // steps below.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string text =
        WithSettingString(ReadIniFile(path).value_or(std::string()), keyPath, name, value);
    std::optional<AtomicFileWriter> writer = AtomicFileWriter::Begin(path);
    // The chain stops at the first failure, so Commit runs only after the whole text was written.
    return writer && writer->Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}) &&
           writer->Commit();
}

} // namespace vorn::platform
