/*
 * Opens an outline font through FreeType and turns single characters into flattened contours with
 * metrics in em units. Open asks the font locator for a file and loads its face; Outline then
 * loads a glyph unscaled, applies synthetic bold and slant when the match asks for them, measures
 * it and sends it through OutlineFlattener. All the geometry stays in font design units until the
 * last step, which divides by the em size. Outline works in the face's single glyph slot, so each
 * call overwrites the glyph of the one before.
 */
#include "platform/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace vorn::platform {

// The library and face handles; each face has its own library so that faces need no shared state.
struct FontFace::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face goes first, because FT_Done_FreeType also destroys the faces of its library and a
    // later FT_Done_Face would use a dead handle.
    ~FreeType() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// Slant of synthesised italics, as FreeType's own oblique transform uses.
constexpr double kSyntheticSlant = 0.2126;
// Stroke added on each side of synthesised bold, in ems.
constexpr double kSyntheticBoldStrength = 1.0 / 48.0;
// Flattened curves stay within one font design unit of the true curve, the deviation that outline
// fonts are extracted with when no other is asked for.
constexpr double kFlatteningTolerance = 1.0;
// Takes effect when the error of a single chord exceeds 64 * 64 = 4096 font units.
constexpr int kMaxCurveSegments = 64;

// Collects FreeType's outline decomposition into contours of straight segments, in font units.
class OutlineFlattener {
public:
    explicit OutlineFlattener(GlyphOutline& outline) : outline_(outline) {}

    // FreeType reports the start of a contour but not its end, so the last contour has to be
    // closed here after the walk.
    bool Decompose(FT_Outline& source) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = MoveTo;
        funcs.line_to = LineTo;
        funcs.conic_to = ConicTo;
        funcs.cubic_to = CubicTo;
        const bool ok = FT_Outline_Decompose(&source, &funcs, this) == 0;
        CloseContour();
        return ok;
    }

private:
    static OutlinePoint Point(const FT_Vector* v) {
        return {static_cast<double>(v->x), static_cast<double>(v->y)};
    }
    static OutlineFlattener& Self(void* user) { return *static_cast<OutlineFlattener*>(user); }

    // A new start point is the signal that the previous contour is finished. On the first call
    // there is nothing to close, and CloseContour leaves the empty outline as it is.
    static int MoveTo(const FT_Vector* to, void* user) {
        OutlineFlattener& self = Self(user);
        self.CloseContour();
        self.outline_.points.push_back(Point(to));
        self.current_ = Point(to);
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user) {
        Self(user).Add(Point(to));
        return 0;
    }
    // Samples the curve at even parameter steps. From (0,0) over control (50,100) to (100,0) the
    // bend is 200, the one-step error 50, and the square root 7.07 rounds up to 8 segments.
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        OutlineFlattener& self = Self(user);
        // Must be a copy: Add moves current_ with each sample, while the formula needs the fixed
        // start point.
        const OutlinePoint p0 = self.current_;
        const OutlinePoint p1 = Point(control);
        const OutlinePoint p2 = Point(to);
        // A quadratic's chord error with n even steps is at most |p0 - 2 p1 + p2| / (4 n^2).
        const double bend = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
        const int steps = Steps(bend / 4);
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double s = 1 - t;
            self.Add({s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x,
                      s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y});
        }
        return 0;
    }
    static int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                       void* user) {
        OutlineFlattener& self = Self(user);
        const OutlinePoint p0 = self.current_;
        const OutlinePoint p1 = Point(control1);
        const OutlinePoint p2 = Point(control2);
        const OutlinePoint p3 = Point(to);
        // A cubic's chord error with n even steps is at most 3 max|second difference| / (4 n^2).
        const double bend = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                     std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
        const int steps = Steps(3 * bend / 4);
        // Starts at 1 because the start point is already in the outline; the last step has t = 1
        // and lands on the end point.
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double s = 1 - t;
            const double a = s * s * s;
            const double b = 3 * s * s * t;
            const double c = 3 * s * t * t;
            const double d = t * t * t;
            self.Add({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                      a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        return 0;
    }

    // The error falls with the square of the step count, so the count needed is the square root of
    // the error over the tolerance. The lower bound of 1 keeps the end point of a curve that is
    // already straight, whose error is 0.
    static int Steps(double errorAtOneStep) {
        const int steps =
            static_cast<int>(std::ceil(std::sqrt(errorAtOneStep / kFlatteningTolerance)));
        return std::clamp(steps, 1, kMaxCurveSegments);
    }

    // Drops a point equal to the one before it, so no zero-length segments arise. It needs an open
    // contour, since back() reads the point that MoveTo has pushed.
    void Add(const OutlinePoint& point) {
        current_ = point;
        const OutlinePoint& last = outline_.points.back();
        if (last.x != point.x || last.y != point.y)
            outline_.points.push_back(point);
    }

    // Ends the open contour: drops the closing point that repeats the first, and contours too
    // small to enclose anything.
    void CloseContour() {
        std::vector<OutlinePoint>& points = outline_.points;
        // The open contour starts where the last finished one ends, so no separate start index is
        // kept.
        const std::size_t begin = outline_.contourEnds.empty() ? 0 : outline_.contourEnds.back();
        if (points.size() > begin + 1) {
            const OutlinePoint& first = points[begin];
            const OutlinePoint& last = points.back();
            if (first.x == last.x && first.y == last.y)
                points.pop_back();
        }
        // Cutting the points back to the start removes the contour entirely, which keeps the rule
        // that each recorded contour has at least three points.
        if (points.size() < begin + 3) {
            points.resize(begin);
            return;
        }
        outline_.contourEnds.push_back(points.size());
    }

    GlyphOutline& outline_;
    OutlinePoint current_;
};

} // namespace

FontFace::FontFace(FontMatch match, std::unique_ptr<FreeType> freeType)
    : match_(std::move(match)), freeType_(std::move(freeType)) {}

FontFace::~FontFace() = default;

// Failure returns need no cleanup of their own, as the FreeType struct releases whatever handles
// it holds.
std::unique_ptr<FontFace> FontFace::Open(const std::string& family, bool bold, bool italic) {
    std::optional<FontMatch> match = FindFont(family, bold, italic);
    if (!match) {
        std::fprintf(stderr, "vorn3d: fontconfig finds no outline font for \"%s\"\n",
                     family.c_str());
        return nullptr;
    }
    auto freeType = std::make_unique<FreeType>();
    // The tests run left to right: the face is opened only with a working library, and the
    // scalable flag is read only from an opened face.
    if (FT_Init_FreeType(&freeType->library) != 0 ||
        FT_New_Face(freeType->library, match->file.c_str(), match->index, &freeType->face) != 0 ||
        !FT_IS_SCALABLE(freeType->face)) {
        std::fprintf(stderr, "vorn3d: FreeType cannot open the outline font %s\n",
                     match->file.c_str());
        return nullptr;
    }
    // FT_Get_Char_Index looks characters up in the selected charmap, and Outline hands it Unicode
    // code points.
    FT_Select_Charmap(freeType->face, FT_ENCODING_UNICODE);
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<FontFace>(new FontFace(std::move(*match), std::move(freeType)));
}

int FontFace::UnitsPerEm() const {
    return freeType_->face->units_per_EM;
}

std::optional<GlyphOutline> FontFace::Outline(char32_t character) const {
    FT_Face face = freeType_->face;
    // A character the face lacks gives index 0, the missing-glyph box, and goes on as an ordinary
    // glyph.
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // FT_LOAD_NO_SCALE leaves coordinates and advance in font design units, which is why dividing
    // by the em size is enough below.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;

    const double unitsPerEm = face->units_per_EM;
    FT_Outline& outline = slot->outline;
    double extraAdvance = 0;
    if (match_.embolden) {
        // With 2048 units per em, 2048 / 48 rounds to 43 a side, so the outline and the advance
        // both grow by 86 units.
        const auto strength = static_cast<FT_Pos>(std::lround(unitsPerEm * kSyntheticBoldStrength));
        FT_Outline_EmboldenXY(&outline, 2 * strength, 2 * strength);
        extraAdvance = 2.0 * strength;
    }
    if (match_.slant) {
        // A matrix in 16.16 fixed point, where 0x10000 is 1.0. It shifts x by 0.2126 times y and
        // keeps y, so a point 1000 units up moves about 213 to the right while the baseline and
        // the advance stay put.
        FT_Matrix shear{0x10000, static_cast<FT_Fixed>(std::lround(kSyntheticSlant * 0x10000)), 0,
                        0x10000};
        FT_Outline_Transform(&outline, &shear);
    }

    GlyphOutline result;
    result.advance = (slot->metrics.horiAdvance + extraAdvance) / unitsPerEm;
    // A blank glyph such as a space has no points and keeps its zero box.
    if (outline.n_points > 0) {
        FT_BBox box{};
        // Measured after emboldening and slanting, so that the box fits the altered shape.
        FT_Outline_Get_BBox(&outline, &box);
        result.blackBoxLeft = box.xMin / unitsPerEm;
        result.blackBoxBottom = box.yMin / unitsPerEm;
        result.blackBoxWidth = (box.xMax - box.xMin) / unitsPerEm;
        result.blackBoxHeight = (box.yMax - box.yMin) / unitsPerEm;
    }
    OutlineFlattener flattener(result);
    if (!flattener.Decompose(outline))
        return std::nullopt;
    // Scaling waits until now because the flattening tolerance is given in font units.
    for (OutlinePoint& point : result.points) {
        point.x /= unitsPerEm;
        point.y /= unitsPerEm;
    }
    return result;
}

} // namespace vorn::platform
