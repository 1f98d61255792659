#pragma once
// The registry of components on this system: an INI file whose section names are registry key
// paths ("CLSID\{...}", "TypeLib\{...}\1.2") holding "Name=Value" entries, under
// $XDG_DATA_HOME/vorn3d/. Key paths and names compare without regard to letter case, as the
// registry's do. Other components' sections are kept as they are; the file is replaced as a
// whole on every save, so a reader never sees half of it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class ComponentRegistry {
public:
    static constexpr std::string_view kFileName = "registry.ini";

    // "$XDG_DATA_HOME/vorn3d/registry.ini"; "$HOME/.local/share/..." when XDG_DATA_HOME is
    // unset, empty or not absolute. Nothing when no absolute home is known either.
    static std::optional<std::filesystem::path> DefaultPath();

    explicit ComponentRegistry(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }
    // Reads the file; a missing file is an empty registry. False (the registry left empty) when
    // it cannot be read, or is a symbolic link or not a plain file.
    bool Load();
    // Creates the missing folders (for the user only) and replaces the file through a temporary
    // file in the same folder. False when that fails.
    bool Save() const;

    std::string Text() const;
    void Parse(std::string_view text);

    bool HasKey(std::string_view key) const;
    // Replaces the section `key` with one holding `values` (an empty one marks the key alone).
    void SetKey(std::string_view key, std::vector<std::pair<std::string, std::string>> values);
    // Removes the section `key` itself; keys below it stay.
    void RemoveKey(std::string_view key);
    std::optional<std::string> GetValue(std::string_view key, std::string_view name) const;
    std::vector<std::string> Keys() const;

private:
    struct Section {
        std::string key;
        std::vector<std::pair<std::string, std::string>> values;
    };

    Section* FindSection(std::string_view key);
    const Section* FindSection(std::string_view key) const;

    std::filesystem::path path_;
    std::vector<Section> sections_;
};

} // namespace vorn
