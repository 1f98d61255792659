#pragma once

#include "platform/gdi/CairoTypes.h"

#include <memory>
#include <string>

namespace vorn::platform {

// What a caller asks for: a face name, an em size in the surface's logical units, weight, slant and
// the escapement (rotation of the baseline, counter-clockwise, in tenths of a degree).
struct FontSpec {
    std::string faceName = "DejaVu Sans";
    double size = 12.0;
    bool bold = false;
    bool italic = false;
    int escapement = 0;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A font face resolved through fontconfig and ready for Cairo's FreeType backend. Generic names
// draw in the installed DejaVu families (ResolveFamily); a face name that is not installed falls
// back to "DejaVu Sans". Copies share the same resolved face.
class Font {
public:
    static constexpr const char* kFallbackFace = "DejaVu Sans";

    // The fallback face at the default size.
    Font();
    explicit Font(const FontSpec& request);

    const FontSpec& Request() const { return request_; }
    // The family fontconfig actually chose.
    const std::string& FamilyName() const { return family_; }
    // The font file fontconfig chose, for code that loads glyph outlines itself.
    const std::string& FileName() const { return file_; }
    // True when the requested face was not found and the fallback face is used instead.
    bool IsFallback() const { return fallback_; }
    cairo_font_face_t* Face() const { return face_.get(); }

private:
    FontSpec request_;
    std::string family_;
    std::string file_;
    bool fallback_ = false;
    std::shared_ptr<cairo_font_face_t> face_;
};

} // namespace vorn::platform
