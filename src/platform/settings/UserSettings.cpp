#include "platform/settings/UserSettings.h"

#include "platform/files/AtomicFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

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

// One line of an INI text, without its line end.
struct IniLine {
    std::string_view text;
    bool isSection = false;
    std::string_view section; // the section's name, for a section line
    std::string_view name;    // the entry's name, for an entry line
    std::string_view value;
};

IniLine ParseLine(std::string_view raw) {
    IniLine line;
    line.text = raw;
    const std::string_view trimmed = Trimmed(raw);
    if (trimmed.starts_with('[') && trimmed.ends_with(']')) {
        line.isSection = true;
        line.section = trimmed.substr(1, trimmed.size() - 2);
    } else if (const size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        line.name = Trimmed(trimmed.substr(0, equals));
        line.value = Trimmed(trimmed.substr(equals + 1));
    }
    return line;
}

std::vector<IniLine> ParseLines(std::string_view text) {
    std::vector<IniLine> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(ParseLine(text.substr(0, end)));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text(kMaxSettingsFileBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    return text;
}

} // namespace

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
    bool inSection = false;
    for (const IniLine& line : ParseLines(iniText)) {
        if (line.isSection)
            inSection = SameIgnoringCase(line.section, keyPath);
        else if (inSection && !line.name.empty() && SameIgnoringCase(line.name, name))
            return std::string(line.value);
    }
    return std::nullopt;
}

std::string WithSettingString(std::string_view iniText, std::string_view keyPath,
                              std::string_view name, std::string_view value) {
    const std::string entry = std::string(name) + "=" + std::string(value);
    std::string result;
    bool inSection = false;
    bool written = false;
    auto append = [&result](std::string_view text) {
        result.append(text);
        result += '\n';
    };
    for (const IniLine& line : ParseLines(iniText)) {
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
    const std::optional<std::string> text = ReadFile(path);
    return text ? FindSettingString(*text, keyPath, name) : std::nullopt;
}

bool WriteUserSettingString(std::string_view keyPath, std::string_view name,
                            std::string_view value) {
    const std::string path = UserSettingsPath();
    // A line break would end the entry early and make the rest of the value a line of its own.
    if (path.empty() || value.find_first_of("\r\n") != std::string_view::npos)
        return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string text =
        WithSettingString(ReadFile(path).value_or(std::string()), keyPath, name, value);
    std::optional<AtomicFileWriter> writer = AtomicFileWriter::Begin(path);
    return writer && writer->Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}) &&
           writer->Commit();
}

} // namespace vorn::platform
