/*
 * Finds the font file and face for a family name and style through fontconfig. FindFont first maps
 * generic names to fixed families, then tries an exact family match and, failing that, the
 * fallback family. Match builds the query pattern, lets fontconfig choose the nearest face and
 * compares that face with the request, to decide whether bold or slant must be synthesised.
 */
#include "platform/text/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>
#include <strings.h>
#include <utility>

namespace vorn::platform {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The string belongs to the pattern, so it is copied out before the pattern is destroyed.
std::string StringProperty(const FcPattern* pattern, const char* property) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, property, 0, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// The lookup result can be ignored, because a missing property leaves the fallback in value.
int IntegerProperty(const FcPattern* pattern, const char* property, int fallback) {
    int value = fallback;
    FcPatternGetInteger(pattern, property, 0, &value);
    return value;
}

// Whether the face is of the family: fontconfig lists every name a face answers to.
bool HasFamily(const FcPattern* face, const std::string& family) {
    FcChar8* name = nullptr;
    // Asks for the names by index until fontconfig reports that there are no more.
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0)
            return true;
    return false;
}

std::optional<FontMatch> Match(const std::string& family, bool bold, bool italic) {
    const Pattern pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions, the configured rules
    // first and the defaults after them.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    const Pattern found(FcFontMatch(nullptr, pattern.get(), &result));
    // fontconfig offers a nearest font even for an unknown family, so the answer counts only if
    // the face bears the requested name.
    if (!found || result != FcResultMatch || !HasFamily(found.get(), family))
        return std::nullopt;
    FontMatch match;
    match.file = StringProperty(found.get(), FC_FILE);
    if (match.file.empty())
        return std::nullopt;
    match.index = IntegerProperty(found.get(), FC_INDEX, 0);
    match.family = StringProperty(found.get(), FC_FAMILY);
    match.style = StringProperty(found.get(), FC_STYLE);
    const int weight = IntegerProperty(found.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    const int slant = IntegerProperty(found.get(), FC_SLANT, FC_SLANT_ROMAN);
    // A demibold face already passes as bold; emboldening it too would make it too heavy.
    match.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
    // An oblique face satisfies an italic request, so just an upright one is slanted.
    match.slant = italic && slant == FC_SLANT_ROMAN;
    return match;
}

} // namespace

std::string ResolveFamily(const std::string& family) {
    static constexpr std::array<std::pair<const char*, const char*>, 5> kGeneric = {{
        {"sans-serif", "DejaVu Sans"},
        {"sans", "DejaVu Sans"},
        {"serif", "DejaVu Serif"},
        {"monospace", "DejaVu Sans Mono"},
        {"mono", "DejaVu Sans Mono"},
    }};
    for (const auto& [generic, installed] : kGeneric)
        if (strcasecmp(family.c_str(), generic) == 0)
            return installed;
    return family;
}

std::optional<FontMatch> FindFont(const std::string& family, bool bold, bool italic) {
    if (auto match = Match(ResolveFamily(family), bold, italic))
        return match;
    // The fallback keeps the requested weight and slant, so bold text in an unknown family stays
    // bold.
    return Match(kFallbackFamily, bold, italic);
}

} // namespace vorn::platform
