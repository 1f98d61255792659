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

// Finds the installed face that fontconfig considers best for the family, weight and slant. A
// family that is not installed gets fontconfig's default sans-serif family (DejaVu Sans here);
// nothing when no usable font file exists at all.
std::optional<FontMatch> FindFont(const std::string& family, bool bold, bool italic);

} // namespace vorn::platform
