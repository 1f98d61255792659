#pragma once

#include "platform/text/FontLocator.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

struct OutlinePoint {
    double x = 0;
    double y = 0;
};

// One character's outline and metrics in em units (1.0 is the font's em square), with the origin
// on the baseline at the start of the character cell and y pointing up. Curves are flattened.
struct GlyphOutline {
    double advance = 0;      // horizontal cell increment
    double blackBoxLeft = 0; // smallest box around the ink, 0 each for a blank glyph
    double blackBoxBottom = 0;
    double blackBoxWidth = 0;
    double blackBoxHeight = 0;
    // The closed contours one after another; a contour does not repeat its first point at the
    // end. Outer contours and holes wind in opposite directions.
    std::vector<OutlinePoint> points;
    std::vector<std::size_t> contourEnds; // one past the last point of each contour

    std::size_t ContourCount() const { return contourEnds.size(); }
    std::size_t ContourBegin(std::size_t contour) const {
        return contour == 0 ? 0 : contourEnds[contour - 1];
    }
};

// An open font face (FreeType over a file that fontconfig found), giving unhinted outlines in em
// units. The 3D text cache opens one per font while it builds glyphs.
class FontFace {
public:
    // Falls back to the default sans-serif family when the family is not installed; null (after a
    // message on stderr) only when no font file can be opened at all.
    static std::unique_ptr<FontFace> Open(const std::string& family, bool bold, bool italic);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The family and style actually opened ("DejaVu Sans", "Bold Oblique").
    const std::string& Family() const { return match_.family; }
    const std::string& Style() const { return match_.style; }
    int UnitsPerEm() const;

    // The outline of a Unicode character; characters the face lacks give its missing-glyph box.
    // Nothing when FreeType cannot load the glyph.
    std::optional<GlyphOutline> Outline(char32_t character) const;

private:
    struct FreeType;
    FontFace(FontMatch match, std::unique_ptr<FreeType> freeType);

    FontMatch match_;
    std::unique_ptr<FreeType> freeType_;
};

} // namespace vorn::platform
