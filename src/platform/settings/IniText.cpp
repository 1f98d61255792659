/*
 * Splits INI text into classified lines and looks values up in them. ParseIniLines marks each line
 * as a section, an entry or neither, and FindIniValue walks the result while tracking whether it
 * is inside the wanted section. Lines and values are views into the caller's text, so that text,
 * such as the string from ReadIniFile, must outlive them.
 */
#include "platform/settings/IniText.h"

#include <algorithm>
#include <cctype>
#include <fstream>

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

IniLine ParseLine(std::string_view raw) {
    IniLine line;
    line.text = raw;
    const std::string_view trimmed = Trimmed(raw);
    // Both brackets are required, so trimmed has at least two characters here and size() - 2
    // cannot wrap; "[]" gives an empty section name.
    if (trimmed.starts_with('[') && trimmed.ends_with(']')) {
        line.isSection = true;
        line.section = trimmed.substr(1, trimmed.size() - 2);
    } else if (const size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        // The first equals sign splits the line: "a = b=c" gives the name "a" and the value "b=c".
        line.name = Trimmed(trimmed.substr(0, equals));
        line.value = Trimmed(trimmed.substr(equals + 1));
    }
    return line;
}

} // namespace

std::vector<IniLine> ParseIniLines(std::string_view text) {
    std::vector<IniLine> lines;
    while (!text.empty()) {
        // find returns npos, the largest size_t, when no line end is left, and min turns that into
        // the rest of the text. "a\nb\n" gives two lines, with no empty one after the last line
        // end.
        const size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(ParseLine(text.substr(0, end)));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts are needed because tolower is undefined for negative char values other than
        // EOF.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section,
                                             std::string_view name) {
    bool inSection = false;
    for (const IniLine& line : ParseIniLines(text)) {
        // Each section line sets the flag anew, so a section that appears twice is searched in
        // both places, and entries before the first section are skipped.
        if (line.isSection)
            inSection = SameIgnoringCase(line.section, section);
        else if (inSection && !line.name.empty() && SameIgnoringCase(line.name, name))
            return line.value;
    }
    return std::nullopt;
}

std::optional<std::string> ReadIniFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text(kMaxSettingsFileBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer puts the stream into a failed state at its end, so the length
    // comes from gcount.
    text.resize(static_cast<size_t>(file.gcount()));
    return text;
}

} // namespace vorn::platform
