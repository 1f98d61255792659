/*
 * Draws rectangles, lines, shapes, text and bitmaps, given in integer logical coordinates, through
 * a Cairo context. The setters mostly just record pen, brush, font and colours in state_, and the
 * drawing methods hand them to Cairo right before use. Cell-aligned fills go through FillCells;
 * lines and polygons build a path through pixel centres, which FillWithBrush keeps and
 * StrokeWithPen consumes. Text is placed by DrawText, which then uses a cached mask or draws
 * directly. Save and Restore move state_ and the Cairo state together, so their calls must pair
 * up.
 */
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace vorn::platform {

namespace {

cairo_matrix_t ToCairo(const AffineMatrix& m) {
    // The values follow the field order of cairo_matrix_t, in which yx comes before xy.
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

AffineMatrix FromCairo(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

uint32_t CheckedRgb(uint32_t color) {
    // The setters run this check before they store anything, so a rejected colour leaves the
    // drawing state as it was.
    if (color > 0xFFFFFF)
        throw std::invalid_argument("surface colours must be plain RGB (0x00BBGGRR)");
    return color;
}

// Dash lengths in line widths, in the proportions the classic dashed pens have.
std::span<const double> DashPattern(LineStyle style) {
    static constexpr std::array kDash = {18.0, 6.0};
    static constexpr std::array kDot = {3.0, 3.0};
    static constexpr std::array kDashDot = {9.0, 6.0, 3.0, 6.0};
    static constexpr std::array kDashDotDot = {9.0, 3.0, 3.0, 3.0, 3.0, 3.0};
    switch (style) {
    case LineStyle::Dash:
        return kDash;
    case LineStyle::Dot:
        return kDot;
    case LineStyle::DashDot:
        return kDashDot;
    case LineStyle::DashDotDot:
        return kDashDotDot;
    default:
        // An empty pattern means an undashed stroke.
        return {};
    }
}

// Escapement in tenths of a degree, counter-clockwise on the screen, in radians.
double EscapementRadians(int escapement) {
    // The remainder folds whole turns away: 900 gives pi/2, 2700 becomes -900 and gives -pi/2, and
    // 3600 gives exactly 0, which DrawText then treats as unrotated.
    return std::remainder(escapement, 3600.0) / 1800.0 * std::numbers::pi;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A Cairo-owned copy of a part of the bitmap, so that vector devices that keep the image until
// the page or recording ends never point into the caller's memory.
SurfacePtr CopyOfPart(const Bitmap& bitmap, const Rect& part) {
    SurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.Width(), part.Height()));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Cairo requires a flush before its pixels are touched directly, and cairo_surface_mark_dirty
    // afterwards so that it does not go on using stale contents.
    cairo_surface_flush(copy.get());
    uint8_t* const data = cairo_image_surface_get_data(copy.get());
    const int stride = cairo_image_surface_get_stride(copy.get());
    // Copied row by row because the two images can have different strides, and the part may be
    // narrower than the bitmap.
    for (int y = 0; y < part.Height(); ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride,
                    bitmap.Data() + static_cast<size_t>(part.top + y) * bitmap.Stride() +
                        static_cast<size_t>(part.left) * 4,
                    static_cast<size_t>(part.Width()) * 4);
    cairo_surface_mark_dirty(copy.get());
    return copy;
}

// A part of the bitmap read in place, for raster devices: they composite at once and keep no
// reference to their sources. Cairo only reads a source surface.
SurfacePtr ViewOfPart(const Bitmap& bitmap, const Rect& part) {
    // Points at the part's first pixel. Together with the bitmap's full stride this makes each row
    // step over the pixels outside the part. The memory stays the bitmap's, so the view must not
    // outlive it.
    uint8_t* const first = const_cast<uint8_t*>(bitmap.Data()) +
                           static_cast<size_t>(part.top) * bitmap.Stride() +
                           static_cast<size_t>(part.left) * 4;
    SurfacePtr view(cairo_image_surface_create_for_data(first, CAIRO_FORMAT_ARGB32, part.Width(),
                                                        part.Height(), bitmap.Stride()));
    if (cairo_surface_status(view.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return view;
}

} // namespace

// Takes over the caller's reference to target; cairo_create adds one of its own, and the
// destructor drops both. A target that failed to be created yields a context in an error state,
// which IsValid reports.
Surface::Surface(cairo_surface_t* target, DeviceKind kind, int colorDepth, double dpi,
                 const cairo_matrix_t& deviceMatrix)
    : target_(target), cr_(cairo_create(target)), kind_(kind), colorDepth_(colorDepth), dpi_(dpi),
      deviceMatrix_(FromCairo(deviceMatrix)) {
    ApplyMatrix();
}

Surface::~Surface() {
    cairo_destroy(cr_);
    cairo_surface_destroy(target_);
}

bool Surface::IsValid() const {
    // Cairo errors stick: after the first failure the object keeps its error status and ignores
    // later drawing, so one check after a run of calls is enough.
    return cairo_surface_status(target_) == CAIRO_STATUS_SUCCESS &&
           cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

bool Surface::SetMapping(const Rect& logical, const Rect& device) {
    // An empty logical rectangle would mean dividing by zero; the previous mapping stays in force.
    if (logical.IsEmpty())
        return false;
    const double sx = static_cast<double>(device.Width()) / logical.Width();
    const double sy = static_cast<double>(device.Height()) / logical.Height();
    // The offset makes the logical corner land on the device corner. Logical 10..110 onto device
    // 50..250 gives sx = 2 and an offset of 50 - 20 = 30, so 10 maps to 50 and 110 to 250.
    state_.mapping = {sx, 0, 0, sy, device.left - logical.left * sx, device.top - logical.top * sy};
    ApplyMatrix();
    return true;
}

void Surface::ResetMapping() {
    state_.mapping = {};
    ApplyMatrix();
}

Rect Surface::LogicalToDevice(const Rect& logical) const {
    double x0 = logical.left, y0 = logical.top, x1 = logical.right, y1 = logical.bottom;
    // Uses the mapping alone, without the device matrix, so the result is in the units of the
    // device rectangle given to SetMapping. Each edge is rounded by itself, so rectangles that
    // share a logical edge still share it afterwards.
    const cairo_matrix_t mapping = ToCairo(state_.mapping);
    cairo_matrix_transform_point(&mapping, &x0, &y0);
    cairo_matrix_transform_point(&mapping, &x1, &y1);
    return {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
            static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))};
}

Rect Surface::ClipBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    // Cairo reports the clip in logical units. The box is rounded outwards, but the small
    // tolerance absorbs floating-point noise: a left edge of 2.9999999999 gives 3 rather than 2.
    return {static_cast<int>(std::floor(x0 + 1e-9)), static_cast<int>(std::floor(y0 + 1e-9)),
            static_cast<int>(std::ceil(x1 - 1e-9)), static_cast<int>(std::ceil(y1 - 1e-9))};
}

void Surface::SetAttributes(const DrawAttributes& attributes) {
    // Both colours are checked before the first assignment, so a throw cannot leave half of the
    // attributes changed.
    CheckedRgb(attributes.foreground);
    CheckedRgb(attributes.background);
    state_.pen = {attributes.foreground, attributes.lineWidth, attributes.lineStyle};
    // The brush takes the background colour here, whereas SetColors gives it the foreground
    // colour.
    state_.brush = Brush::Solid(attributes.background);
    state_.textColor = attributes.foreground;
    state_.backgroundColor = attributes.background;
}

void Surface::SetColors(uint32_t color, uint32_t background) {
    CheckedRgb(color);
    CheckedRgb(background);
    // The pen's width and style are kept.
    state_.pen.color = color;
    state_.brush = Brush::Solid(color);
    state_.textColor = color;
    state_.backgroundColor = background;
}

void Surface::SetPen(const Pen& pen) {
    CheckedRgb(pen.color);
    state_.pen = pen;
}

void Surface::SetBrush(const Brush& brush) {
    CheckedRgb(brush.color);
    state_.brush = brush;
}

void Surface::SetTextColor(uint32_t color) {
    state_.textColor = CheckedRgb(color);
}

void Surface::SetBackground(uint32_t color, BackgroundMode mode) {
    state_.backgroundColor = CheckedRgb(color);
    state_.backgroundMode = mode;
}

Font Surface::SelectFont(const Font& font) {
    Font previous = state_.font;
    state_.font = font;
    return previous;
}

void Surface::FillRect(const Rect& rect) {
    if (!state_.brush.hollow)
        FillCells(rect, state_.brush.color);
}

void Surface::FillRect(const Rect& rect, uint32_t color) {
    // The explicit colour is painted even when the current brush is hollow.
    FillCells(rect, CheckedRgb(color));
}

void Surface::FrameRect(const Rect& rect) {
    if (rect.IsEmpty())
        return;
    const uint32_t color = state_.pen.color;
    // The frame lies inside the rectangle. For 0, 0, 10, 5 the strips are row 0, row 4, and
    // columns 0 and 9 over rows 1 to 3. In a rectangle one or two units high the side strips come
    // out empty and FillCells drops them.
    FillCells({rect.left, rect.top, rect.right, rect.top + 1}, color);
    FillCells({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    FillCells({rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, color);
    FillCells({rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, color);
}

void Surface::SetPixel(int x, int y) {
    FillCells({x, y, x + 1, y + 1}, state_.pen.color);
}

void Surface::MoveTo(int x, int y) {
    // The position is kept in state_ rather than in Cairo, whose current point is lost whenever a
    // drawing method starts a new path.
    state_.current = {x, y};
}

void Surface::ElbowTo(int x, int y, bool verticalFirst) {
    const Point from = state_.current;
    const Point corner = verticalFirst ? Point{from.x, y} : Point{x, from.y};
    // Both end cells are included, hence the + 1. From (2, 3) to (5, 7) with verticalFirst, the
    // first run covers column 2, rows 3 to 7, and the second covers row 7, columns 2 to 5. The
    // pen's colour applies, but not its width or style.
    const auto segment = [this](Point a, Point b) {
        FillCells({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                   std::max(a.y, b.y) + 1},
                  state_.pen.color);
    };
    segment(from, corner);
    segment(corner, {x, y});
    state_.current = {x, y};
}

void Surface::LineTo(int x, int y) {
    const std::array points = {state_.current, Point{x, y}};
    // The position advances even when the pen's style draws nothing. Polyline and Polygon leave it
    // alone.
    state_.current = {x, y};
    PathThroughCentres(points, false);
    StrokeWithPen();
}

void Surface::Polyline(std::span<const Point> points) {
    if (points.empty())
        return;
    PathThroughCentres(points, false);
    StrokeWithPen();
}

void Surface::Polygon(std::span<const Point> points) {
    if (points.size() < 2)
        return;
    PathThroughCentres(points, true);
    // Filled first so that the outline lies on top; the fill keeps the path for the stroke.
    FillWithBrush();
    StrokeWithPen();
}

void Surface::Ellipse(const Rect& bounds) {
    if (bounds.IsEmpty())
        return;
    // Through the centres of the outermost pixels, so a one-pixel pen stays inside the bounds.
    const double rx = std::max(bounds.Width() - 1, 1) / 2.0;
    const double ry = std::max(bounds.Height() - 1, 1) / 2.0;
    cairo_save(cr_);
    // For bounds 0..11 the centre is 5.5 and the radius 5, so the curve runs from 0.5 to 10.5.
    cairo_translate(cr_, (bounds.left + bounds.right) / 2.0, (bounds.top + bounds.bottom) / 2.0);
    cairo_scale(cr_, rx, ry);
    cairo_new_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    // Undoes the scaling before the stroke, which would otherwise stretch the pen's width by the
    // radii. The path survives because Cairo does not keep it in the saved state.
    cairo_restore(cr_);
    FillWithBrush();
    StrokeWithPen();
}

Size Surface::TextExtent(const std::string& text) const {
    ApplyFont();
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    const int height = static_cast<int>(std::ceil(font.ascent + font.descent));
    // Empty text still reports the line height of the font.
    if (text.empty())
        return {0, height};
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    // The width is the advance, not the ink, so glyphs may reach past it; DrawTextFromCache allows
    // for that when it sizes its mask.
    return {static_cast<int>(std::ceil(extents.x_advance)), height};
}

void Surface::DrawText(const Rect& rect, const std::string& text, TextAlign align,
                       RotatedTextCache* cache) {
    if (text.empty())
        return;
    const Size extent = TextExtent(text);
    const double angle = EscapementRadians(state_.font.Request().escapement);
    // The aligned point of the rectangle, and the same point of the (unrotated) text box.
    const double anchorX = align.horizontal == HorizontalAlign::Left ? rect.left
                           : align.horizontal == HorizontalAlign::Right
                               ? rect.right
                               : (rect.left + rect.right) / 2.0;
    const double anchorY = align.vertical == VerticalAlign::Top ? rect.top
                           : align.vertical == VerticalAlign::Bottom
                               ? rect.bottom
                               : (rect.top + rect.bottom) / 2.0;
    const double boxX = align.horizontal == HorizontalAlign::Left    ? 0.0
                        : align.horizontal == HorizontalAlign::Right ? extent.cx
                                                                     : extent.cx / 2.0;
    const double boxY = align.vertical == VerticalAlign::Top      ? 0.0
                        : align.vertical == VerticalAlign::Bottom ? extent.cy
                                                                  : extent.cy / 2.0;
    // Screen y grows downward, so a counter-clockwise turn is a negative Cairo angle.
    const double c = std::cos(angle), s = std::sin(angle);
    // Turns the box's aligned point and subtracts it from the anchor, which gives the place of the
    // box's top left corner. For a centred 40 x 10 box at 90 degrees, the point (20, 5) turns into
    // (5, -20), so the text starts 5 left of the anchor and 20 below it and runs upwards.
    const double x = anchorX - (boxX * c + boxY * s);
    const double y = anchorY - (-boxX * s + boxY * c);

    if (state_.backgroundMode == BackgroundMode::Opaque)
        FillTextBackground(x, y, extent, angle);
    // Unrotated text bypasses the cache. When the cache cannot be used the call returns false
    // without having drawn, and the text is drawn directly.
    if (angle != 0 && cache && DrawTextFromCache(x, y, text, angle, *cache))
        return;
    DrawTextDirect(x, y, text, angle);
}

void Surface::CopyBitmap(const Bitmap& bitmap, const Rect& source, Point dest) {
    // The copy is one to one in logical units, so a scaling mapping still enlarges or shrinks it.
    StretchBitmap(bitmap, source,
                  {dest.x, dest.y, dest.x + source.Width(), dest.y + source.Height()},
                  ImageFilter::Nearest);
}

void Surface::StretchBitmap(const Bitmap& bitmap, const Rect& source, const Rect& dest,
                            ImageFilter filter) {
    if (source.IsEmpty() || dest.IsEmpty())
        return;
    // Only the part of the source inside the bitmap is copied, to the matching part of dest.
    const Rect part = source.Intersected({0, 0, bitmap.Width(), bitmap.Height()});
    if (part.IsEmpty())
        return;
    const SurfacePtr image =
        kind_ == DeviceKind::Raster ? ViewOfPart(bitmap, part) : CopyOfPart(bitmap, part);
    if (!image)
        return;
    // The scale comes from the whole source, not from the clipped part, so clipping does not
    // change the magnification. A source of -10..90 onto 0..200 gives sx = 2, and the part that
    // starts at 0 is drawn from 20.
    const double sx = static_cast<double>(dest.Width()) / source.Width();
    const double sy = static_cast<double>(dest.Height()) / source.Height();
    cairo_save(cr_);
    cairo_translate(cr_, dest.left + (part.left - source.left) * sx,
                    dest.top + (part.top - source.top) * sy);
    cairo_scale(cr_, sx, sy);
    cairo_set_source_surface(cr_, image.get(), 0, 0);
    // Borrowed from the context, so it is not destroyed here. Setting the source makes a new
    // pattern with default filter and extend, which is why both are set after it.
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, filter == ImageFilter::Nearest ? CAIRO_FILTER_NEAREST
                                                                     : CAIRO_FILTER_GOOD);
    // Edge pixels repeat outwards so that smoothing does not fade the image's border.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr_, 0, 0, part.Width(), part.Height());
    cairo_fill(cr_);
    // Brings back the earlier source too, so the context stops referring to an image that may
    // point into the caller's bitmap.
    cairo_restore(cr_);
}

void Surface::Save() {
    saved_.push_back(state_);
    cairo_save(cr_);
}

void Surface::Restore() {
    cairo_restore(cr_);
    // Needs an earlier Save, since saved_ must not be empty here. The matrix needs no ApplyMatrix
    // because cairo_restore has already brought back the one that belongs to this state.
    state_ = saved_.back();
    saved_.pop_back();
}

void Surface::ApplyMatrix() {
    const cairo_matrix_t mapping = ToCairo(state_.mapping);
    const cairo_matrix_t device = ToCairo(deviceMatrix_);
    cairo_matrix_t matrix;
    // Cairo applies the first operand first: logical coordinates pass through the mapping, then
    // through the device matrix.
    cairo_matrix_multiply(&matrix, &mapping, &device);
    cairo_set_matrix(cr_, &matrix);
}

void Surface::ApplyFont() const {
    // SelectFont merely stores the font, so this must run before text is measured or shown. The
    // size is in logical units and grows with the mapping.
    cairo_set_font_face(cr_, state_.font.Face());
    cairo_set_font_size(cr_, state_.font.Request().size);
}

void Surface::SetSource(uint32_t color) const {
    // Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    cairo_set_source_rgb(cr_, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
}

void Surface::FillCells(const Rect& rect, uint32_t color) {
    if (rect.IsEmpty())
        return;
    // Without antialiasing, cells on a scaled mapping still tile the device without seams.
    const cairo_antialias_t antialias = cairo_get_antialias(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    SetSource(color);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr_);
    // The antialias mode belongs to the context, not to state_, so it is put back by hand for the
    // curves and strokes that follow.
    cairo_set_antialias(cr_, antialias);
}

void Surface::PathThroughCentres(std::span<const Point> points, bool close) {
    // Open thin paths reach half a pixel past their end points, so that butt-ended strokes
    // cover the end pixels fully and dashes start and stop on pixel edges.
    const bool extend = !close && state_.pen.width <= 1;
    // Pixel p covers p to p + 1, so its centre is at p + 0.5. A thin line from x = 0 to 4 has
    // centres 0.5 and 4.5, is extended to 0 and 5, and so covers the five pixels 0 to 4.
    const auto centre = [](Point p) { return std::pair{p.x + 0.5, p.y + 0.5}; };
    const auto beyond = [&](Point end, Point inner) {
        auto [x, y] = centre(end);
        const double dx = end.x - inner.x, dy = end.y - inner.y;
        const double length = std::hypot(dx, dy);
        // Coinciding points have no direction to extend in, and the division would be by zero.
        if (length > 0)
            x += 0.5 * dx / length, y += 0.5 * dy / length;
        return std::pair{x, y};
    };
    // Needs at least one point, or the subtraction would wrap around; callers return early on an
    // empty list.
    const size_t last = points.size() - 1;
    cairo_new_path(cr_);
    if (points.size() == 1) {
        // A single point is a one-pixel dot.
        const auto [x, y] = centre(points[0]);
        cairo_move_to(cr_, x - 0.5, y);
        cairo_line_to(cr_, x + 0.5, y);
        return;
    }
    const auto [x0, y0] = extend ? beyond(points[0], points[1]) : centre(points[0]);
    cairo_move_to(cr_, x0, y0);
    for (size_t i = 1; i < last; ++i) {
        const auto [x, y] = centre(points[i]);
        cairo_line_to(cr_, x, y);
    }
    const auto [xn, yn] = extend ? beyond(points[last], points[last - 1]) : centre(points[last]);
    cairo_line_to(cr_, xn, yn);
    if (close)
        cairo_close_path(cr_);
}

void Surface::StrokeWithPen() {
    const Pen& pen = state_.pen;
    if (pen.style == LineStyle::Null) {
        // Drops the path, as a real stroke would, so that it does not linger in the context.
        cairo_new_path(cr_);
        return;
    }
    double width = pen.width;
    if (width <= 0) {
        // A width of zero or less means one device unit whatever the mapping: under a scale of 2
        // the logical width becomes 0.5. The horizontal scale decides.
        double dy = 0;
        width = 1;
        cairo_device_to_user_distance(cr_, &width, &dy);
    }
    cairo_set_line_width(cr_, width);
    // Thin paths already reach over their end pixels; wide solid ones end round, as geometric
    // pens do.
    const bool thin = pen.width <= 1;
    cairo_set_line_cap(cr_, thin || pen.style != LineStyle::Solid ? CAIRO_LINE_CAP_BUTT
                                                                  : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, thin ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
    const std::span<const double> pattern = DashPattern(pen.style);
    // In opaque mode the gaps show the background colour: an undashed stroke in that colour goes
    // down first, keeping the path for the dashes drawn over it.
    if (!pattern.empty() && state_.backgroundMode == BackgroundMode::Opaque) {
        SetSource(state_.backgroundColor);
        cairo_set_dash(cr_, nullptr, 0, 0);
        cairo_stroke_preserve(cr_);
    }
    std::vector<double> dashes(pattern.begin(), pattern.end());
    // A Dot pen of width 3 gets dashes and gaps of 9. Widths below 1, such as a hairline on an
    // enlarged mapping, keep the pattern's own lengths.
    for (double& dash : dashes)
        dash *= std::max(width, 1.0);
    cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
    SetSource(pen.color);
    cairo_stroke(cr_);
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void Surface::FillWithBrush() {
    if (state_.brush.hollow)
        return;
    SetSource(state_.brush.color);
    // With even-odd filling, areas that the outline encloses twice stay empty, such as the middle
    // of a five-pointed star drawn in one stroke. The path is kept for StrokeWithPen.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill_preserve(cr_);
}

void Surface::FillTextBackground(double x, double y, Size extent, double angle) {
    cairo_save(cr_);
    // With the origin at the box's corner and the axes turned, the box is a plain rectangle from
    // 0, 0 and lies exactly under the text.
    cairo_translate(cr_, x, y);
    cairo_rotate(cr_, -angle);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, extent.cx, extent.cy);
    SetSource(state_.backgroundColor);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void Surface::DrawTextDirect(double x, double y, const std::string& text, double angle) {
    ApplyFont();
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_rotate(cr_, -angle);
    cairo_new_path(cr_);
    // Cairo places text by its baseline, which is one ascent below the top of the box.
    cairo_move_to(cr_, 0, font.ascent);
    SetSource(state_.textColor);
    cairo_show_text(cr_, text.c_str());
    cairo_restore(cr_);
}

bool Surface::DrawTextFromCache(double x, double y, const std::string& text, double angle,
                                RotatedTextCache& cache) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // The bitmap is made in device pixels; that only works on raster devices without rotation
    // or shear in the mapping.
    if (kind_ != DeviceKind::Raster || matrix.xy != 0 || matrix.yx != 0)
        return false;
    const FontSpec& request = state_.font.Request();
    // The angle needs no entry of its own, as it comes from the escapement in the same FontSpec.
    // Colour and position are left out because the mask holds coverage alone and both are applied
    // when it is drawn.
    const bool stale = cache.IsEmpty() || cache.text_ != text || !(cache.font_ == request) ||
                       cache.scaleX_ != matrix.xx || cache.scaleY_ != matrix.yy;
    if (stale) {
        ApplyFont();
        cairo_font_extents_t font;
        cairo_font_extents(cr_, &font);
        cairo_text_extents_t ink;
        cairo_text_extents(cr_, text.c_str(), &ink);
        // The text box united with the ink box, in the text's own frame.
        const double left = std::min(0.0, ink.x_bearing);
        const double top = std::min(0.0, font.ascent + ink.y_bearing);
        const double right = std::max(ink.x_advance, ink.x_bearing + ink.width);
        const double bottom =
            std::max(font.ascent + font.descent, font.ascent + ink.y_bearing + ink.height);
        const double c = std::cos(angle), s = std::sin(angle);
        // Starting from 0 keeps the text's origin inside the bounds. The corners are turned and
        // then scaled, in the same order as the mask's context does below.
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const auto& [u, v] : {std::pair{left, top}, std::pair{right, top},
                                   std::pair{left, bottom}, std::pair{right, bottom}}) {
            const double dx = matrix.xx * (u * c + v * s);
            const double dy = matrix.yy * (-u * s + v * c);
            minX = std::min(minX, dx), maxX = std::max(maxX, dx);
            minY = std::min(minY, dy), maxY = std::max(maxY, dy);
        }
        constexpr int kMargin = 2;
        // Where the text's origin lies within the mask. A 40 x 10 box at 90 degrees and scale 1
        // reaches from about y = -40 to 0, so originY is 42 and originX is 2; the margin leaves
        // room for antialiased edges.
        const int originX = kMargin - static_cast<int>(std::floor(minX));
        const int originY = kMargin - static_cast<int>(std::floor(minY));
        const int width = originX + static_cast<int>(std::ceil(maxX)) + kMargin;
        const int height = originY + static_cast<int>(std::ceil(maxY)) + kMargin;
        // The deleter also releases the error surface that Cairo returns on failure, so the early
        // return below leaks nothing.
        std::shared_ptr<cairo_surface_t> mask(
            cairo_image_surface_create(CAIRO_FORMAT_A8, width, height), cairo_surface_destroy);
        if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS)
            return false;
        cairo_t* mcr = cairo_create(mask.get());
        // Cairo applies the call made last first: text is turned, then scaled to device pixels,
        // then moved to the origin.
        cairo_translate(mcr, originX, originY);
        cairo_scale(mcr, matrix.xx, matrix.yy);
        cairo_rotate(mcr, -angle);
        cairo_set_font_face(mcr, state_.font.Face());
        cairo_set_font_size(mcr, request.size);
        cairo_move_to(mcr, 0, font.ascent);
        cairo_show_text(mcr, text.c_str());
        cairo_destroy(mcr);
        cairo_surface_flush(mask.get());
        // The cache is filled once the mask is complete, so a failed attempt leaves the previous
        // entry and its key matching.
        cache.text_ = text;
        cache.font_ = request;
        cache.scaleX_ = matrix.xx;
        cache.scaleY_ = matrix.yy;
        cache.originX_ = originX;
        cache.originY_ = originY;
        cache.mask_ = std::move(mask);
    }
    double deviceX = x, deviceY = y;
    cairo_user_to_device(cr_, &deviceX, &deviceY);
    cairo_save(cr_);
    // The mask is already in device pixels, so the mapping must not scale it again. Rounding to
    // whole pixels avoids resampling: a device position of (100.4, 50) with origin (2, 42) puts
    // the mask at (98, 8).
    cairo_identity_matrix(cr_);
    SetSource(state_.textColor);
    cairo_mask_surface(cr_, cache.mask_.get(), std::lround(deviceX) - cache.originX_,
                       std::lround(deviceY) - cache.originY_);
    cairo_restore(cr_);
    return true;
}

ClipScope::ClipScope(Surface& surface, const Rect& rect) : save_(surface) {
    cairo_t* cr = surface.cr_;
    // An earlier path would otherwise become part of the clip.
    cairo_new_path(cr);
    // Cairo accepts negative sizes and would clip to the mirrored area. Held at 0, an inverted
    // rectangle clips everything away. The new clip intersects the one in force, so it can narrow
    // the area but not widen it.
    cairo_rectangle(cr, rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    cairo_clip(cr);
}

// The answer is stored so that the destructor pops a group exactly when this constructor pushed
// one.
BufferScope::BufferScope(Surface& surface) : surface_(surface), buffered_(surface.CanBuffer()) {
    if (buffered_)
        cairo_push_group(surface_.cr_);
}

BufferScope::~BufferScope() {
    if (!buffered_)
        return;
    // Pushing a group saves the Cairo state and popping restores it, so each Save made inside the
    // scope must be restored by now. The paint that follows puts the finished group on the surface
    // in one step, under the clip in force outside.
    cairo_pop_group_to_source(surface_.cr_);
    cairo_paint(surface_.cr_);
}

} // namespace vorn::platform
