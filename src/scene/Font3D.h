#pragma once

#include "data/Vector3D.h"
#include "platform/text/FontFace.h"
#include "scene/OxilColor.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace vorn {

// A font as the scene asks for it (axis labels, captions, contour labels).
struct LogicalFont {
    std::string faceName;
    double pointSize = 10.0;
    bool italic = false;
    bool bold = false;
    bool underline = false;
    bool strikeOut = false;
};

// One character of one font, built into a display list of the context that draws it.
struct Glyph {
    double advance = 0.0;          // horizontal cell increment, em units
    double height = 0.0;           // black-box height, em units
    std::uint32_t displayList = 0; // 0 when the list could not be made
};

// What identifies a cached font: everything of a logical font but its size, so that sizes of one
// face share their glyphs and size is applied by scaling.
struct FontKey {
    std::string faceName;
    bool italic = false;
    bool bold = false;
    bool underline = false;
    bool strikeOut = false;

    static FontKey Of(const LogicalFont& font);
};

// Orders keys with the face name compared case-insensitively.
struct FontKeyLess {
    bool operator()(const FontKey& a, const FontKey& b) const;
};

// Alignment of a text against its position; bits combine.
enum Font3DAlignment : int {
    kAlignHang = 0x01,   // the text hangs below the position
    kAlignMiddle = 0x02, // vertically centred on the position
    kAlignCentre = 0x10, // horizontally centred on the position
    kAlignEnd = 0x20,    // the text ends at the position
    kAlignDefault = kAlignCentre | kAlignHang,
};

// The 3D text cache and drawer of one render context: each character becomes an extruded outline
// glyph in a display list once per font, and strings are placed in the plot box with a position,
// baseline direction, facing normal, alignment and size. Display lists belong to the context that
// built them, so every render context owns one; callers reach it through the view's aggregate
// render context. All calls that build, draw or delete need that context current.
class Font3D {
public:
    static constexpr std::size_t kMaxFonts = 4;
    // Depth of the glyph slabs, in ems.
    static constexpr double kExtrusion = 0.02;

    Font3D();
    // Leaves the display lists alone: they go with the context that owns them.
    ~Font3D();
    Font3D(const Font3D&) = delete;
    Font3D& operator=(const Font3D&) = delete;

    void SelectFont(const LogicalFont& font);
    // Alignment and frame for the following texts; resets the measured extent to 0.
    void SetOrientation(int flags, const Vector3D& direction, const Vector3D& normal,
                        const Vector3D& offset);
    // Draws a UTF-8 string; bytes that are not UTF-8 stand for the Latin-1 characters.
    void DrawText(const std::string& text, const Vector3D& position, const OxilColor& colour);
    // Extent of the texts drawn since the last SetOrientation, in plot-box units (maxima).
    double TextWidth() const { return width_; }
    double TextHeight() const { return height_; }

    // Closes the face that outlines are read from (the end of every drawing pass).
    void ReleaseDeviceFont();
    // Deletes every glyph's display list (in the current context, which must be the owner's)
    // and forgets every font.
    void ClearCache();
    // Forgets every font without any OpenGL call, for when the owning context is already lost.
    void ForgetCache();

    // Plot-box units per em of the selected font: its point size x 0.01.
    double Scale() const { return scale_; }
    int AlignmentFlags() const { return flags_; }
    // Column-major; columns d, u, n for an orthonormal frame.
    const std::array<double, 16>& OrientationMatrix() const { return orientation_; }
    const Vector3D& Up() const { return up_; }
    const Vector3D& Normal() const { return normal_; }
    std::size_t CachedFontCount() const { return cache_.size(); }
    bool IsCached(const LogicalFont& font) const;
    // The selected font's glyph for a character if it has been built, else null.
    const Glyph* CachedGlyph(char32_t character) const;
    // The family the outlines come from (after fallback); empty while no face is open.
    std::string DeviceFontFamily() const;

private:
    struct FontEntry {
        std::map<char32_t, Glyph> glyphs;
        std::int32_t lastUse = 0;
    };
    using Cache = std::map<FontKey, FontEntry, FontKeyLess>;

    void EvictLeastRecentlyUsed();
    static void DeleteLists(const FontEntry& entry);
    // Null when the glyph cannot be made: no font selected, no face, or an unreadable outline.
    const Glyph* GetGlyph(char32_t character);
    // The glyph's solid straight from its outline, without a display list.
    void EmitOutline(char32_t character);

    std::int32_t useCounter_ = 0;
    double scale_ = 0.0;
    Vector3D normal_{0, 0, 1};
    Vector3D direction_{1, 0, 0};
    Vector3D up_{0, 1, 0};
    Vector3D offset_;
    double width_ = 0.0;
    double height_ = 0.0;
    std::array<double, 16> orientation_;
    std::unique_ptr<platform::FontFace> deviceFont_;
    int flags_ = kAlignDefault;
    LogicalFont currentFont_;
    bool hasCurrentFont_ = false;
    Cache cache_;
    FontEntry* currentEntry_ = nullptr;
};

} // namespace vorn
