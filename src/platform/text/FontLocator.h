#pragma once

#include <optional>
#include <string>

namespace vorn::platform {

// Where a font face lives, as fontconfig found it for a requested family and style.
struct FontMatch {
    std::string file;
    int index = 0; // face index inside a collection file
    std::string family;
    std::string style;
    // The file's face lacks the requested weight or slant, so the outlines must be made bold or
    // slanted here (as the platform's font mapper does for families without such faces).
    bool embolden = false;
    bool slant = false;
};

// The family that draws a requested family name. The generic names ("sans-serif", "sans",
// "serif", "monospace", "mono", any letter case) stand for the DejaVu families that the project
// installs, whatever fontconfig prefers on the machine, so that drawings and their references do
// not change with the fonts a machine happens to have; other names stand for themselves.
std::string ResolveFamily(const std::string& family);

// The DejaVu family drawn for a family that is not installed.
inline constexpr const char* kFallbackFamily = "DejaVu Sans";

// Finds the installed face of the (resolved) family with the weight and slant closest to the
// request. A family that is not installed, including one that fontconfig would substitute with
// another family, gets kFallbackFamily; nothing when no usable font file exists at all.
std::optional<FontMatch> FindFont(const std::string& family, bool bold, bool italic);

} // namespace vorn::platform
