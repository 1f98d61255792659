/*
 * Keeps a registry as a list of sections, each a key with name and value pairs, and stores it as
 * an INI-like text file. Load reads the file and hands it to Parse, and Save writes what Text
 * produces. Edits in between touch only memory, so they are lost unless Save is called. Lookups
 * compare keys and names with platform::NamesEqual and go through FindSection, which keeps one
 * section per key.
 */
#include "automation/ComponentRegistry.h"

#include "platform/automation/MemberTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

namespace {

// A registry larger than this is not one of ours.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

// An unset, empty or relative value counts as absent. A relative one would make the location
// depend on the current folder.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    const std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path.lexically_normal();
}

// HOME takes precedence, and the user's entry in the password database is the fallback when HOME
// is absent or not absolute.
std::optional<std::filesystem::path> HomeDirectory() {
    if (auto home = AbsoluteFromEnvironment("HOME"))
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        const std::filesystem::path path(user->pw_dir);
        if (path.is_absolute())
            return path.lexically_normal();
    }
    return std::nullopt;
}

// One line per entry: line breaks inside a value would start a new entry.
std::string SingleLine(std::string_view text) {
    // Each break character becomes one blank, so "a\r\nb" turns into "a", two blanks and "b".
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

// The result is a view into the caller's text and is valid only as long as that is. Counting the
// carriage return as blank lets files with CRLF line ends parse the same way.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Missing folders of `directory`, made one by one for the user alone.
bool MakeDirectories(const std::filesystem::path& directory) {
    std::filesystem::path partial;
    for (const auto& part : directory) {
        partial /= part;
        // An existing folder is the normal case for the leading parts. EEXIST is also reported
        // when the name is a plain file, which is why the whole path is checked at the end.
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    std::error_code error;
    return std::filesystem::is_directory(directory, error);
}

// write may accept only part of the bytes, so the rest is offered again until none is left. A call
// interrupted by a signal is repeated, while a write of zero bytes counts as failure and cannot
// loop forever.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

// XDG_DATA_HOME if usable, otherwise .local/share in the home folder. There is no path when
// neither can be found, and callers must handle that.
std::optional<std::filesystem::path> ComponentRegistry::DefaultPath() {
    std::optional<std::filesystem::path> dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (!dataHome) {
        const std::optional<std::filesystem::path> home = HomeDirectory();
        if (!home)
            return std::nullopt;
        dataHome = *home / ".local" / "share";
    }
    return *dataHome / "vorn3d" / kFileName;
}

// A file that does not exist is an empty registry and a success, so a first registration can start
// from nothing. On any other failure the registry is left empty and must not be saved, or it would
// replace the existing entries.
bool ComponentRegistry::Load() {
    sections_.clear();
    // With O_NOFOLLOW the open fails if the file itself is a symbolic link. Links among its parent
    // folders are still followed.
    const int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat info {};
    std::string text;
    // Type and size are checked on the open descriptor, before memory is set aside for the
    // content.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize;
    if (ok) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < text.size()) {
            const ssize_t got = read(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            // End of file before the expected size means the file shrank while being read. That
            // fails, so a partial text is never parsed.
            ok = got > 0;
            done += ok ? static_cast<size_t>(got) : 0;
        }
    }
    close(fd);
    if (ok)
        Parse(text);
    return ok;
}

// Writes a temporary file in the same folder and renames it over the registry. The rename replaces
// the file in one step, so a reader finds either the old content or the new, and a failure before
// it leaves the old file as it was.
bool ComponentRegistry::Save() const {
    const std::filesystem::path directory = path_.parent_path();
    if (directory.empty() || !MakeDirectories(directory))
        return false;
    // mkstemp replaces the six X characters in place, so afterwards this string holds the real
    // name needed by rename and unlink.
    std::string temporary = (directory / (std::string(kFileName) + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The content is flushed to disk before the rename, so that the registry's name does not come
    // to refer to data not yet written.
    const bool written = WriteAll(fd, Text()) && fsync(fd) == 0;
    // Closed even when writing failed, to release the descriptor. An error from close also
    // prevents the rename.
    const bool closed = close(fd) == 0;
    if (written && closed && rename(temporary.c_str(), path_.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

// A key K with the value A=1 is written as "[K]" and "A=1" on two lines, with an empty line
// between sections.
std::string ComponentRegistry::Text() const {
    std::string text;
    for (const Section& section : sections_) {
        if (!text.empty())
            text += '\n';
        text += '[' + SingleLine(section.key) + "]\n";
        for (const auto& [name, value] : section.values)
            text += SingleLine(name) + '=' + SingleLine(value) + '\n';
    }
    return text;
}

// Tolerant by design of its rules: blank lines, lines starting with ; or #, lines without an
// equals sign and values before the first section are skipped without an error.
void ComponentRegistry::Parse(std::string_view text) {
    sections_.clear();
    Section* current = nullptr;
    while (!text.empty()) {
        // The last line may lack a line break. For "a=1" the search finds none, end becomes 3, and
        // the removal below is capped at 3 instead of 4.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string_view key = line.substr(1, line.size() - 2);
            // A key that appears twice continues its first section, so the values of both are
            // collected there.
            current = FindSection(key);
            // Growing the vector may move the sections, but current is replaced by the new element
            // at the same moment and never left dangling.
            if (!current)
                current = &sections_.emplace_back(Section{std::string(key), {}});
            continue;
        }
        // Splits at the first equals sign, so "a=b=c" gives the name a and the value "b=c".
        const size_t equals = line.find('=');
        if (current && equals != std::string_view::npos)
            current->values.emplace_back(std::string(Trimmed(line.substr(0, equals))),
                                         std::string(Trimmed(line.substr(equals + 1))));
    }
}

bool ComponentRegistry::HasKey(std::string_view key) const {
    return FindSection(key) != nullptr;
}

// Replaces the whole value list and does not merge. An existing section keeps its position and the
// spelling of its key.
void ComponentRegistry::SetKey(std::string_view key,
                               std::vector<std::pair<std::string, std::string>> values) {
    if (Section* section = FindSection(key))
        section->values = std::move(values);
    else
        sections_.push_back({std::string(key), std::move(values)});
}

// Removes the matching key only, not longer keys that begin with it. An absent key is no error.
void ComponentRegistry::RemoveKey(std::string_view key) {
    std::erase_if(sections_, [key](const Section& s) { return platform::NamesEqual(s.key, key); });
}

// If a name occurs more than once, the first entry wins. A missing key and a missing name give the
// same empty result.
std::optional<std::string> ComponentRegistry::GetValue(std::string_view key,
                                                       std::string_view name) const {
    const Section* section = FindSection(key);
    if (!section)
        return std::nullopt;
    for (const auto& [entry, value] : section->values)
        if (platform::NamesEqual(entry, name))
            return value;
    return std::nullopt;
}

std::vector<std::string> ComponentRegistry::Keys() const {
    std::vector<std::string> keys;
    for (const Section& section : sections_)
        keys.push_back(section.key);
    return keys;
}

// The pointer is valid only until sections are added or removed.
ComponentRegistry::Section* ComponentRegistry::FindSection(std::string_view key) {
    const auto found = std::ranges::find_if(
        sections_, [key](const Section& s) { return platform::NamesEqual(s.key, key); });
    return found == sections_.end() ? nullptr : &*found;
}

// Casting away const is harmless here because the other overload only searches and changes
// nothing.
const ComponentRegistry::Section* ComponentRegistry::FindSection(std::string_view key) const {
    return const_cast<ComponentRegistry*>(this)->FindSection(key);
}

} // namespace vorn
