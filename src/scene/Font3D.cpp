/*
 * Builds extruded glyphs into display lists and places strings of them in the plot box. SelectFont
 * finds or creates the cache entry and sets the scale, SetOrientation sets the alignment and the
 * frame, and DrawText then measures, aligns and draws a string with glyphs from GetGlyph. The face
 * is opened only when an outline has to be read, so text whose glyphs are all cached normally
 * draws without one. currentEntry_ points into cache_ and is cleared when its entry is removed.
 */
#include "scene/Font3D.h"

#include "scene/GlAttribScope.h"

#include "scene/GlyphTessellator.h"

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

Vector3D Normalised(const Vector3D& v) {
    const double length = std::sqrt(Dot(v, v));
    // A zero vector comes back unchanged, which SetOrientation relies on to reach its degenerate
    // case.
    return length > 0 ? v / length : v;
}

// Inverts a 3 x 3 matrix by Gauss-Jordan elimination, exchanging rows where a pivot is zero.
// Nothing when the matrix is singular.
std::optional<std::array<std::array<double, 3>, 3>> Invert(std::array<std::array<double, 3>, 3> m) {
    std::array<std::array<double, 3>, 3> inverse{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int column = 0; column < 3; ++column) {
        int pivot = column;
        // The search starts at the diagonal, so rows that already served as pivots are not
        // exchanged again.
        while (pivot < 3 && m[pivot][column] == 0)
            ++pivot;
        if (pivot == 3)
            return std::nullopt;
        std::swap(m[column], m[pivot]);
        std::swap(inverse[column], inverse[pivot]);
        // Copied first, because the loop overwrites this element with 1 on the way; the same holds
        // for factor below.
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
               // tolower is defined for unsigned char values, so the bytes are taken as such; a
               // negative char would be out of its range.
               return std::tolower(x) == std::tolower(y);
           });
}

// Compares what FontKey holds and leaves out the size, so a mere change of size keeps the face
// open.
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
        const int length = lead < 0x80                   ? 1
                           : lead >= 0xF0 && lead < 0xF5 ? 4
                           : lead >= 0xE0                ? 3
                           : lead >= 0xC2 && lead < 0xE0 ? 2
                                                         : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // The length test comes first, so the loop never reads past the end of a cut-off sequence.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms: E0 80 80 would decode to 0, below 0x800. Two-byte sequences need
        // no minimum, since a lead of at least C2 already gives 0x80 or more.
        const char32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        valid = valid && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code < 0xE000);
        // C3 A9 gives (3 << 6) | 0x29 = 0xE9. A lone E9 before a space fails the continuation
        // test, so it also stands for 0xE9 and only that one byte is consumed.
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

FontKey FontKey::Of(const LogicalFont& font) {
    return {font.faceName, font.italic, font.bold, font.underline, font.strikeOut};
}

bool FontKeyLess::operator()(const FontKey& a, const FontKey& b) const {
    // Uses the same case folding as EqualIgnoringCase, so names that differ only in case are
    // neither less nor greater and the style flags decide. The map needs this to treat them as one
    // key.
    const bool nameLess = std::lexicographical_compare(
        a.faceName.begin(), a.faceName.end(), b.faceName.begin(), b.faceName.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    if (nameLess)
        return true;
    if (!EqualIgnoringCase(a.faceName, b.faceName))
        return false;
    return std::tie(a.italic, a.bold, a.underline, a.strikeOut) <
           std::tie(b.italic, b.bold, b.underline, b.strikeOut);
}

Font3D::Font3D() : orientation_(kIdentity) {}

Font3D::~Font3D() = default;

void Font3D::SelectFont(const LogicalFont& font) {
    // This has to compare with the old currentFont_ before it is overwritten. An open face of
    // another font would otherwise supply the outlines for the new one.
    if (!hasCurrentFont_ || !SameKey(font, currentFont_))
        ReleaseDeviceFont();
    currentFont_ = font;
    hasCurrentFont_ = true;

    const FontKey key = FontKey::Of(font);
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        // Evicting before the insertion keeps the new entry from being chosen and the cache at
        // kMaxFonts entries or fewer.
        if (cache_.size() >= kMaxFonts)
            EvictLeastRecentlyUsed();
        found = cache_.emplace(key, FontEntry{}).first;
    }
    // Map entries stay in place when others are added or erased, so the pointer holds until this
    // entry itself is removed.
    currentEntry_ = &found->second;
    currentEntry_->lastUse = ++useCounter_;
    scale_ = font.pointSize * 0.01;
}

void Font3D::EvictLeastRecentlyUsed() {
    const auto oldest = std::min_element(cache_.begin(), cache_.end(), [](auto& a, auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    // The selected entry can be the oldest one; its pointer would dangle after the erase.
    if (&oldest->second == currentEntry_)
        currentEntry_ = nullptr;
    DeleteLists(oldest->second);
    cache_.erase(oldest);
}

void Font3D::DeleteLists(const FontEntry& entry) {
    for (const auto& [character, glyph] : entry.glyphs)
        if (glyph.displayList != 0)
            glDeleteLists(glyph.displayList, 1);
}

void Font3D::ClearCache() {
    // The list names are stored only in the glyphs, so the lists are deleted before the map is
    // emptied.
    for (const auto& [key, entry] : cache_)
        DeleteLists(entry);
    ForgetCache();
}

void Font3D::ForgetCache() {
    cache_.clear();
    currentEntry_ = nullptr;
}

void Font3D::ReleaseDeviceFont() {
    deviceFont_.reset();
}

void Font3D::SetOrientation(int flags, const Vector3D& direction, const Vector3D& normal,
                            const Vector3D& offset) {
    flags_ = flags;
    direction_ = direction;
    normal_ = normal;
    offset_ = offset;
    width_ = 0;
    height_ = 0;

    // Normal (0, 0, 1) and direction (1, 0, 0) give up (0, 1, 0).
    up_ = Normalised(Cross(normal_, direction_));
    // A normal that is not perpendicular to the direction is replaced by one that is, in the plane
    // of the two given vectors.
    if (Dot(direction_, normal_) != 0)
        normal_ = Cross(direction_, up_);

    const std::array<std::array<double, 3>, 3> rows{{{direction_.x, direction_.y, direction_.z},
                                                     {up_.x, up_.y, up_.z},
                                                     {normal_.x, normal_.y, normal_.z}}};
    // For an orthonormal frame the inverse is the transpose, so its columns are direction, up and
    // normal, and the glyph's x, y and z axes land on them. The loop below stores it column by
    // column, as glMultMatrixd expects.
    const auto inverse = Invert(rows);
    orientation_ = kIdentity;
    // A degenerate frame (direction along the normal) keeps the glyphs in the plane z = 0.
    if (!inverse)
        return;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            orientation_[column * 4 + row] = (*inverse)[row][column];
}

const Glyph* Font3D::GetGlyph(char32_t character) {
    if (!currentEntry_)
        return nullptr;
    const auto found = currentEntry_->glyphs.find(character);
    if (found != currentEntry_->glyphs.end())
        return &found->second;

    if (!deviceFont_)
        deviceFont_ =
            platform::FontFace::Open(currentFont_.faceName, currentFont_.bold, currentFont_.italic);
    if (!deviceFont_)
        return nullptr;

    Glyph glyph;
    glyph.displayList = glGenLists(1);
    if (glyph.displayList != 0) {
        // The outline is read before glNewList, so a failure leaves no list open; the reserved
        // name is given back and nothing is cached.
        const std::optional<platform::GlyphOutline> outline = deviceFont_->Outline(character);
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
    // DrawText collects these pointers while further glyphs are added, which works because map
    // nodes do not move.
    return &currentEntry_->glyphs.emplace(character, glyph).first->second;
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
    for (const char32_t character : characters) {
        const Glyph* glyph = GetGlyph(character);
        // Stopping here rather than skipping the character keeps glyphs[i] paired with
        // characters[i]; the text ends before the first glyph that cannot be made.
        if (!glyph)
            break;
        glyphs.push_back(glyph);
        advance += glyph->advance;
        height = std::max(height, glyph->height * scale_);
    }
    // The alignment below uses these running maxima. After a text 0.5 wide, a centred text 0.3
    // wide is also moved by 0.25, until SetOrientation resets the extent.
    width_ = std::max(width_, advance * scale_);
    height_ = std::max(height_, height);

    // The flags add up. With a scale of 0.1, advances of 0.5 and 0.7 em make a first text 0.12
    // wide, so centring moves it back by 0.06 along the direction.
    double dx = 0;
    double dy = 0;
    if (flags_ & kAlignHang)
        dy -= height_;
    if (flags_ & kAlignMiddle)
        dy -= height_ / 2;
    if (flags_ & kAlignCentre)
        dx -= width_ / 2;
    if (flags_ & kAlignEnd)
        dx -= width_;
    Vector3D pen = position + direction_ * dx + up_ * dy + offset_;

    // MatrixScope pushes and pops the stack of the current mode, so the modelview matrix has to be
    // selected first.
    glMatrixMode(GL_MODELVIEW);
    // Mesa (22.3) replays display lists wrongly in feedback mode (the triangle strips of one list
    // run into each other): a pass captured through the feedback buffer tessellates the outlines
    // again instead.
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph* glyph = glyphs[i];
        {
            const MatrixScope scope;
            // OpenGL applies the last call to the vertices first: a glyph is turned into the
            // frame, then scaled, then moved to the pen.
            glTranslated(pen.x, pen.y, pen.z);
            glScaled(scale_, scale_, scale_);
            glMultMatrixd(orientation_.data());
            if (renderMode == GL_FEEDBACK)
                EmitOutline(characters[i]);
            else if (glyph->displayList != 0)
                glCallList(glyph->displayList);
        }
        // The pen moves in plot-box units outside the glyph's matrix, so the em advance is scaled
        // here.
        pen = pen + direction_ * (glyph->advance * scale_);
    }
}

void Font3D::EmitOutline(char32_t character) {
    // The glyph may come from the cache after ReleaseDeviceFont closed the face, so it is opened
    // again here.
    if (!deviceFont_)
        deviceFont_ =
            platform::FontFace::Open(currentFont_.faceName, currentFont_.bold, currentFont_.italic);
    if (!deviceFont_)
        return;
    // The solid's faces turned away from the viewer stay out of the capture, as the depth
    // buffer keeps them off the screen: drawn, they would thicken every glyph's edge.
    const GlCapabilityScope cull(GL_CULL_FACE, true);
    if (const std::optional<platform::GlyphOutline> outline = deviceFont_->Outline(character))
        GlyphTessellator::EmitSolid(*outline, kExtrusion);
}

bool Font3D::IsCached(const LogicalFont& font) const {
    // The lookup ignores the point size and does not count as a use for eviction.
    return cache_.find(FontKey::Of(font)) != cache_.end();
}

const Glyph* Font3D::CachedGlyph(char32_t character) const {
    if (!currentEntry_)
        return nullptr;
    const auto found = currentEntry_->glyphs.find(character);
    return found == currentEntry_->glyphs.end() ? nullptr : &found->second;
}

std::string Font3D::DeviceFontFamily() const {
    return deviceFont_ ? deviceFont_->Family() : std::string();
}

} // namespace vorn
