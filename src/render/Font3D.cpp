/*
 * Draws text as solid, extruded glyphs in 3D space, compiling a glyph into an OpenGL display list
 * on first use and caching the lists per font face and style. Selecting a font comes first: it
 * finds or creates the cache entry and sets the scale. Setting the orientation then fixes the
 * frame the glyphs stand in and resets the measured extent. Drawing decodes the string, fetches or
 * builds its glyphs, measures them, shifts the start for alignment and replays the lists along the
 * text direction. Building, drawing and deleting glyphs need a current GL context.
 */
#include "render/Font3D.h"

#include "render/GlyphTessellator.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>
#include <tuple>

namespace vorn {
namespace {

constexpr std::array<double, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

double Dot(const Vector3D& a, const Vector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3D Cross(const Vector3D& a, const Vector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back unchanged instead of being divided by zero; SetOrientation relies on
// this when direction and normal are parallel.
Vector3D Normalised(const Vector3D& v) {
    const double length = std::sqrt(Dot(v, v));
    return length > 0 ? v / length : v;
}

// Inverts a 3 x 3 matrix by Gauss-Jordan elimination, exchanging rows where a pivot is zero.
// Nothing when the matrix is singular.
std::optional<std::array<std::array<double, 3>, 3>> Invert(std::array<std::array<double, 3>, 3> m) {
    std::array<std::array<double, 3>, 3> inverse{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int column = 0; column < 3; ++column) {
        int pivot = column;
        while (pivot < 3 && m[pivot][column] == 0)
            ++pivot;
        if (pivot == 3)
            return std::nullopt;
        std::swap(m[column], m[pivot]);
        std::swap(inverse[column], inverse[pivot]);
        // Copied because the loop turns the pivot itself into 1 while later columns still need the
        // old value; the same holds for factor below, whose element becomes 0.
        const double divisor = m[column][column];
        for (int k = 0; k < 3; ++k) {
            m[column][k] /= divisor;
            inverse[column][k] /= divisor;
        }
        for (int row = 0; row < 3; ++row) {
            if (row == column)
                continue;
            const double factor = m[row][column];
            for (int k = 0; k < 3; ++k) {
                m[row][k] -= factor * m[column][k];
                inverse[row][k] -= factor * inverse[column][k];
            }
        }
    }
    return inverse;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool SameKey(const LogicalFont& a, const LogicalFont& b) {
    return EqualIgnoringCase(a.faceName, b.faceName) && a.italic == b.italic && a.bold == b.bold &&
           a.underline == b.underline && a.strikeOut == b.strikeOut;
}

// Decodes UTF-8; a byte that does not start a well-formed sequence stands for itself (Latin-1).
std::u32string DecodeText(std::string_view text) {
    std::u32string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 to 0xC1 get 0: they are continuation bytes or would start an overlong
        // two-byte form.
        const int length = lead < 0x80                   ? 1
                           : lead >= 0xF0 && lead < 0xF5 ? 4
                           : lead >= 0xE0                ? 3
                           : lead >= 0xC2 && lead < 0xE0 ? 2
                                                         : 0;
        // The lead byte keeps its payload bits and each continuation byte appends six more: C3 A9
        // gives 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms and surrogates; two-byte sequences need no minimum here because
        // their lead is at least 0xC2.
        const char32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        valid = valid && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code < 0xE000);
        decoded.push_back(valid ? code : lead);
        i += valid ? length : 1;
    }
    return decoded;
}

// Keeps the caller's matrix around one glyph placement.
class MatrixScope {
public:
    MatrixScope() { glPushMatrix(); }
    ~MatrixScope() { glPopMatrix(); }
    MatrixScope(const MatrixScope&) = delete;
    MatrixScope& operator=(const MatrixScope&) = delete;
};

} // namespace

// The point size is left out, so all sizes of a face and style share one set of glyphs.
FontKey FontKey::Of(const LogicalFont& font) {
    return {font.faceName, font.italic, font.bold, font.underline, font.strikeOut};
}

bool FontKeyLess::operator()(const FontKey& a, const FontKey& b) const {
    const bool nameLess = std::lexicographical_compare(
        a.faceName.begin(), a.faceName.end(), b.faceName.begin(), b.faceName.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    if (nameLess)
        return true;
    // Without this test a greater name with smaller style flags would also compare as less,
    // breaking the strict ordering the map needs.
    if (!EqualIgnoringCase(a.faceName, b.faceName))
        return false;
    return std::tie(a.italic, a.bold, a.underline, a.strikeOut) <
           std::tie(b.italic, b.bold, b.underline, b.strikeOut);
}

Font3D::Font3D() : m_orientation(kIdentity) {}

Font3D::~Font3D() = default;

void Font3D::SelectFont(const LogicalFont& font) {
    // Compared before m_currentFont is overwritten. A change of size alone keeps the open device
    // font.
    if (!m_hasCurrentFont || !SameKey(font, m_currentFont))
        ReleaseDeviceFont();
    m_currentFont = font;
    m_hasCurrentFont = true;

    const FontKey key = FontKey::Of(font);
    auto found = m_cache.find(key);
    if (found == m_cache.end()) {
        // Evicting before the insertion leaves room for the new entry and cannot remove it.
        if (m_cache.size() >= kMaxFonts)
            EvictLeastRecentlyUsed();
        found = m_cache.emplace(key, FontEntry{}).first;
    }
    m_currentEntry = &found->second;
    m_currentEntry->lastUse = ++m_useCounter;
    // Glyphs are cached unscaled and the size is applied when drawing: 12 points give a scale of
    // 0.12.
    m_scale = font.pointSize * 0.01;
}

// The cache must not be empty, as the result of the search is dereferenced unchecked.
void Font3D::EvictLeastRecentlyUsed() {
    const auto oldest = std::min_element(m_cache.begin(), m_cache.end(), [](auto& a, auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    if (&oldest->second == m_currentEntry)
        m_currentEntry = nullptr;
    DeleteLists(oldest->second);
    m_cache.erase(oldest);
}

void Font3D::DeleteLists(const FontEntry& entry) {
    for (const auto& [character, glyph] : entry.glyphs)
        if (glyph.displayList != 0)
            glDeleteLists(glyph.displayList, 1);
}

// Afterwards no glyph can be fetched until SelectFont is called again.
void Font3D::ClearCache() {
    for (const auto& [key, entry] : m_cache)
        DeleteLists(entry);
    m_cache.clear();
    m_currentEntry = nullptr;
}

void Font3D::ReleaseDeviceFont() {
    m_deviceFont.reset();
}

void Font3D::SetOrientation(int flags, const Vector3D& direction, const Vector3D& normal,
                            const Vector3D& offset) {
    m_flags = flags;
    m_direction = direction;
    m_normal = normal;
    m_offset = offset;
    m_width = 0;
    m_height = 0;

    // Direction (1, 0, 0) with normal (0, 0, 1) gives up (0, 1, 0).
    m_up = Normalised(Cross(m_normal, m_direction));
    // A normal that leans along the direction is replaced by one perpendicular to both direction
    // and up.
    if (Dot(m_direction, m_normal) != 0)
        m_normal = Cross(m_direction, m_up);

    const std::array<std::array<double, 3>, 3> rows{{{m_direction.x, m_direction.y, m_direction.z},
                                                     {m_up.x, m_up.y, m_up.z},
                                                     {m_normal.x, m_normal.y, m_normal.z}}};
    const auto inverse = Invert(rows);
    m_orientation = kIdentity;
    // A degenerate frame (direction along the normal) keeps the glyphs in the plane z = 0.
    if (!inverse)
        return;
    // Stored column by column for OpenGL: row 2, column 1 goes to element 6. For an orthonormal
    // frame the inverse is the transpose, so glyph x runs along the direction and glyph y along
    // up.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_orientation[column * 4 + row] = (*inverse)[row][column];
}

const Glyph* Font3D::GetGlyph(char32_t character) {
    if (!m_currentEntry)
        return nullptr;
    const auto found = m_currentEntry->glyphs.find(character);
    if (found != m_currentEntry->glyphs.end())
        return &found->second;

    // Opened only for a glyph not yet cached, so returning to a font whose glyphs are all cached
    // opens nothing.
    if (!m_deviceFont)
        m_deviceFont = platform::FontFace::Open(m_currentFont.faceName, m_currentFont.bold,
                                                m_currentFont.italic);
    if (!m_deviceFont)
        return nullptr;

    Glyph glyph;
    glyph.displayList = glGenLists(1);
    if (glyph.displayList != 0) {
        // Fetched before the list is begun, so a failure only has to free the list name; nothing
        // is cached and the next request tries again.
        const std::optional<platform::GlyphOutline> outline = m_deviceFont->Outline(character);
        if (!outline) {
            glDeleteLists(glyph.displayList, 1);
            return nullptr;
        }
        glNewList(glyph.displayList, GL_COMPILE);
        GlyphTessellator::EmitSolid(*outline, kExtrusion);
        glEndList();
        glyph.advance = outline->advance;
        glyph.height = outline->blackBoxHeight;
    }
    // DrawText holds these pointers while further glyphs are added, so the container must keep its
    // elements in place.
    return &m_currentEntry->glyphs.emplace(character, glyph).first->second;
}

void Font3D::DrawText(const std::string& text, const Vector3D& position, const OxilColor& colour) {
    if (text.empty())
        return;
    colour.ApplyGL();

    std::vector<const Glyph*> glyphs;
    const std::u32string characters = DecodeText(text);
    glyphs.reserve(characters.size());
    double advance = 0;
    double height = 0;
    // The text ends at the first glyph that cannot be had; those before it are still measured and
    // drawn.
    for (const char32_t character : characters) {
        const Glyph* glyph = GetGlyph(character);
        if (!glyph)
            break;
        glyphs.push_back(glyph);
        advance += glyph->advance;
        height = std::max(height, glyph->height * m_scale);
    }
    // The extent is the largest since SetOrientation, so a shorter text drawn later is aligned by
    // the wider one.
    m_width = std::max(m_width, advance * m_scale);
    m_height = std::max(m_height, height);

    double dx = 0;
    double dy = 0;
    // The flags are tested independently and their shifts add up.
    if (m_flags & kAlignHang)
        dy -= m_height;
    if (m_flags & kAlignMiddle)
        dy -= m_height / 2;
    if (m_flags & kAlignCentre)
        dx -= m_width / 2;
    if (m_flags & kAlignEnd)
        dx -= m_width;
    Vector3D pen = position + m_direction * dx + m_up * dy + m_offset;

    glMatrixMode(GL_MODELVIEW);
    for (const Glyph* glyph : glyphs) {
        {
            // Restores the matrix after each glyph, so every pen position is relative to the
            // caller's matrix. The vertices are turned first, then scaled, then moved.
            const MatrixScope scope;
            glTranslated(pen.x, pen.y, pen.z);
            glScaled(m_scale, m_scale, m_scale);
            glMultMatrixd(m_orientation.data());
            if (glyph->displayList != 0)
                glCallList(glyph->displayList);
        }
        // Advances are unscaled: 50 at scale 0.12 moves the pen by 6 times the direction.
        pen = pen + m_direction * (glyph->advance * m_scale);
    }
}

// Leaves the use counter alone, so asking does not protect a font from eviction.
bool Font3D::IsCached(const LogicalFont& font) const {
    return m_cache.find(FontKey::Of(font)) != m_cache.end();
}

// Unlike GetGlyph, never builds a missing glyph.
const Glyph* Font3D::CachedGlyph(char32_t character) const {
    if (!m_currentEntry)
        return nullptr;
    const auto found = m_currentEntry->glyphs.find(character);
    return found == m_currentEntry->glyphs.end() ? nullptr : &found->second;
}

// Empty until an uncached glyph has caused the device font to be opened.
std::string Font3D::DeviceFontFamily() const {
    return m_deviceFont ? m_deviceFont->Family() : std::string();
}

} // namespace vorn
