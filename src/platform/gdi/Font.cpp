/*
 * Turns a requested face name and style into a Cairo font face. The constructor resolves the name,
 * lets fontconfig match it, and checks that the match really carries that family; if not, it
 * matches again with the fallback face. The family and file names are then read from whichever
 * pattern was accepted.
 */
#include "platform/gdi/Font.h"

#include "platform/text/FontLocator.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <stdexcept>
#include <strings.h>

namespace vorn::platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

PatternPtr MatchFace(const std::string& face, bool bold, bool italic) {
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch: the first applies the user's
    // configuration rules, the second fills in defaults for properties left unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return PatternPtr(FcFontMatch(nullptr, pattern.get(), &result));
}

std::string FirstString(const FcPattern* match, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(match, object, 0, &value) != FcResultMatch)
        return {};
    // The pattern owns this text, so it is copied into the returned string.
    return reinterpret_cast<const char*>(value);
}

// FcFontMatch returns the nearest font even when the family is not installed, so the name is
// compared here, ignoring case. A font can list several family names, hence the loop.
bool HasFamily(const FcPattern* match, const std::string& name) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(family), name.c_str()) == 0)
            return true;
    return false;
}

} // namespace

Font::Font() : Font(FontSpec{}) {}

Font::Font(const FontSpec& request) : request_(request) {
    const std::string family = ResolveFamily(request.faceName);
    PatternPtr match = MatchFace(family, request.bold, request.italic);
    const bool found = match && HasFamily(match.get(), family);
    if (!found) {
        fallback_ = true;
        match = MatchFace(kFallbackFace, request.bold, request.italic);
    }
    if (!match)
        throw std::runtime_error("fontconfig found no font at all");
    family_ = FirstString(match.get(), FC_FAMILY);
    file_ = FirstString(match.get(), FC_FILE);
    // The face keeps its own reference to the pattern.
    face_.reset(cairo_ft_font_face_create_for_pattern(match.get()), cairo_font_face_destroy);
}

} // namespace vorn::platform
