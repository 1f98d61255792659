#include "render/Plot3DContourRenderer.h"

#include "data/Plot3DData.h"
#include "drawing/DCDrawable.h"
#include "render/Plot3DAxisPainter.h"
#include "render/PlotLineStyle.h"
#include "scene/AggregateRenderContext.h"
#include "scene/Font3D.h"
#include "scene/GlAttribScope.h"
#include "scene/Plot3DViewModel.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace vorn {
namespace {

constexpr int32_t kProjectionXY = 1;
constexpr int32_t kProjectionXZ = 2;
constexpr int32_t kProjectionYZ = 3;
constexpr float kDotSize = 3.0f;
// Vertices per batched draw (an even count: whole segments); large sets go in pieces.
constexpr size_t kBatchVertices = 2 * 32768;
// Labels per contour and pass: enough for every line of a smooth surface.
constexpr size_t kMaxLabelsPerLevel = 24;

double Dot(const Vector3D& a, const Vector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3D Cross(const Vector3D& a, const Vector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool IsZero(const Vector3D& v) {
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

// The unit vector of v, or v itself when it has no length.
Vector3D Unit(const Vector3D& v) {
    const double length = std::sqrt(Dot(v, v));
    return length > 0.0 ? v / length : v;
}

bool SamePoint(const Vector3D& a, const Vector3D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool IsClosed(const std::vector<Vector3D>& points) {
    return SamePoint(points.front(), points.back());
}

// How far along the segment from coordinate c0 (inside) to c1 the edge at ±half lies.
double EdgeParameter(double c0, double c1, double half) {
    if (c1 == c0)
        return 0.0;
    const double edge = c1 < 0.0 ? -half : half;
    return (edge - c0) / (c1 - c0);
}

struct BoxExit {
    Vector3D point;
    size_t position = 0;
};

// Walks from the label's centre through the points, starting at `first`, forward or backward,
// until a point lies outside the box; the exit on the segment that leaves it and that point's
// position. A closed line is walked around once (its last point is its first again); an open
// one up to its end. Nothing when the walk never leaves the box.
std::optional<BoxExit> LeaveBox(const std::vector<Vector3D>& points, bool closed,
                                const ContourLabelBox& box, size_t first, bool forward) {
    const size_t count = closed ? points.size() - 1 : points.size();
    const size_t end = forward ? count - 1 : 0;
    Vector3D inside = box.centre;
    size_t position = first % count;
    for (size_t steps = 0; steps < count; ++steps) {
        const Vector3D& p = points[position];
        if (!box.Contains(p))
            return BoxExit{box.Exit(inside, p), position};
        if (!closed && position == end)
            break;
        inside = p;
        position = forward ? (position + 1) % count : (position + count - 1) % count;
    }
    return std::nullopt;
}

// Whether a label whose smaller side is `size` would cover the whole line wherever on the line
// it stands: every point lies within size / 4 of the first one, hence within size / 2 of any
// point of the line. Never for size 0 (no label measured yet).
bool FitsInside(const std::vector<Vector3D>& points, double size) {
    const double reach = size / 4.0;
    return reach > 0.0 && std::all_of(points.begin(), points.end(), [&](const Vector3D& p) {
               const Vector3D d = p - points.front();
               return std::sqrt(Dot(d, d)) < reach;
           });
}

// Which lines of a contour carry a label: the kMaxLabelsPerLevel with the most points (the
// earlier of equals), so that noisy data with thousands of small lines is not covered in text.
std::vector<bool> LinesToLabel(const std::vector<ContourLine>& lines) {
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const size_t count = std::min(order.size(), kMaxLabelsPerLevel);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                      order.end(), [&](size_t a, size_t b) {
                          return lines[a].points.size() > lines[b].points.size() ||
                                 (lines[a].points.size() == lines[b].points.size() && a < b);
                      });
    std::vector<bool> labelled(lines.size(), false);
    for (size_t k = 0; k < count; ++k)
        labelled[order[k]] = true;
    return labelled;
}

void SendVertex(const Vector3D& p) {
    glVertex3d(p.x, p.y, p.z);
}

} // namespace

bool ContourLabelBox::Contains(const Vector3D& p) const {
    const Vector3D offset = p - centre;
    return std::fabs(Dot(offset, along)) < width / 2.0 &&
           std::fabs(Dot(offset, across)) < height / 2.0;
}

Vector3D ContourLabelBox::Exit(const Vector3D& inside, const Vector3D& outside) const {
    const Vector3D from = inside - centre;
    const Vector3D to = outside - centre;
    const double along0 = Dot(from, along);
    const double along1 = Dot(to, along);
    const double across0 = Dot(from, across);
    const double across1 = Dot(to, across);
    // The first edge the segment crosses: of the coordinates that end outside their range, the
    // one that gets there soonest.
    double t = 1.0;
    if (std::fabs(along1) >= width / 2.0)
        t = std::min(t, EdgeParameter(along0, along1, width / 2.0));
    if (std::fabs(across1) >= height / 2.0)
        t = std::min(t, EdgeParameter(across0, across1, height / 2.0));
    t = std::max(t, 0.0);
    return inside + (outside - inside) * t;
}

Vector3D ContourLabelNormal(int32_t basis, int32_t projectionIndex) {
    switch (basis) {
    case vornZ:
    case vornMagnitude:
        return projectionIndex == 0 || projectionIndex == kProjectionXY ? Vector3D(0, 0, 1)
                                                                        : Vector3D();
    case vornY:
        return projectionIndex == 0 || projectionIndex == kProjectionXZ ? Vector3D(0, 1, 0)
                                                                        : Vector3D();
    case vornX:
        return projectionIndex == 0 || projectionIndex == kProjectionYZ ? Vector3D(1, 0, 0)
                                                                        : Vector3D();
    default:
        return {};
    }
}

Vector3D ContourLabelReference(const Vector3D& normal, bool xInverted, bool yInverted) {
    if (normal.y != 0.0)
        return {xInverted ? 1.0 : -1.0, 0.0, 0.0};
    return {0.0, yInverted ? -1.0 : 1.0, 0.0};
}

ContourLabelFrame PlaceContourLabel(const std::vector<Vector3D>& points, const Vector3D& normal,
                                    const Vector3D& reference) {
    ContourLabelFrame frame;
    Vector3D direction;
    bool flipped = false;
    double best = -std::numeric_limits<double>::infinity();
    for (size_t k = 1; k < points.size(); ++k) {
        const Vector3D d = points[k] - points[k - 1];
        const double along = Dot(d, reference);
        if (std::fabs(along) > best) {
            best = std::fabs(along);
            frame.segment = k;
            direction = d;
            flipped = along < 0.0;
        }
    }
    const Vector3D u = Unit(direction);
    frame.baseline = flipped ? -u : u;
    if (IsZero(frame.baseline))
        frame.baseline = reference;
    // A segment without length gives the label box the reading direction.
    frame.along = IsZero(u) ? frame.baseline : u;
    frame.centre = (points[frame.segment - 1] + points[frame.segment]) * 0.5;
    frame.normal = normal;
    Vector3D across = Cross(normal, frame.along);
    if (IsZero(Cross(normal, frame.baseline))) {
        // The line runs along the normal: the label turns about the reference's cross direction.
        across = Cross(normal, reference);
        frame.normal = Cross(across, frame.baseline);
    }
    frame.across = Unit(across);
    return frame;
}

ContourLineSpan WholeContourLine(const std::vector<Vector3D>& points) {
    return {points.front(), 0, points.size() - 1, points.back(), IsClosed(points)};
}

ContourLineSpan ContourGapAroundLabel(const std::vector<Vector3D>& points, size_t segment,
                                      const ContourLabelBox& box) {
    ContourLineSpan span;
    span.closed = IsClosed(points);
    const std::optional<BoxExit> after = LeaveBox(points, span.closed, box, segment, true);
    const std::optional<BoxExit> before = LeaveBox(points, span.closed, box, segment - 1, false);
    if (span.closed) {
        // Every point inside the box (then neither walk leaves it): the label stands alone.
        if (!after || !before)
            return {points.front(), 0, 0, points.front(), true};
        span.start = after->point;
        span.startPos = after->position;
        span.end = before->point;
        // The walk from startPos meets the first point again as the last one.
        span.endPos =
            before->position == 0 && after->position != 0 ? points.size() - 1 : before->position;
        return span;
    }
    const size_t last = points.size() - 1;
    span.start = after ? after->point : points[last];
    span.startPos = after ? after->position : last;
    span.end = before ? before->point : points.front();
    span.endPos = before ? before->position : 0;
    return span;
}

std::vector<std::vector<Vector3D>> ContourSpanStrips(const std::vector<Vector3D>& points,
                                                     const ContourLineSpan& span) {
    std::vector<std::vector<Vector3D>> strips(1);
    if (!SamePoint(span.start, points[span.startPos]))
        strips.back().push_back(span.start);
    const size_t last = points.size() - 1;
    size_t position = span.startPos;
    // Each point is sent at most once; the bound keeps a malformed span from looping.
    for (size_t sent = 0; sent <= points.size(); ++sent) {
        strips.back().push_back(points[position]);
        if (position == span.endPos)
            break;
        if (position != last) {
            ++position;
        } else if (span.closed) {
            // The first point is the last one again.
            position = 1;
        } else {
            strips.emplace_back();
            position = 0;
        }
    }
    if (!SamePoint(span.end, points[span.endPos]))
        strips.back().push_back(span.end);
    std::erase_if(strips, [](const std::vector<Vector3D>& strip) { return strip.size() < 2; });
    return strips;
}

Plot3DContourRenderer::Plot3DContourRenderer(Plot3DSurface& plot, ContourData& contours)
    : plot_(plot), state_(plot.GetDrawState()), contours_(contours), control_(plot.GetControl()) {}

void Plot3DContourRenderer::EnsureTraced() {
    // Without memory for the tracing the pass draws no contour; setting the style or the data
    // reported it.
    if (!contours_.IsTraced() && plot_.GetData())
        contours_.Trace(*plot_.GetData(), plot_.GetCoordinateSystem());
}

Vector3D Plot3DContourRenderer::ToPlot(const Vector3D& point) const {
    const Point3D mapped = state_.viewModel->ToUnitCube({point.x, point.y, point.z}, false);
    Vector3D p(mapped.x, mapped.y, mapped.z);
    switch (state_.projectionIndex) {
    case kProjectionXY:
        p.z = 0.0;
        break;
    case kProjectionXZ:
        p.y = 0.0;
        break;
    case kProjectionYZ:
        p.x = 0.0;
        break;
    default:
        break;
    }
    return p;
}

OxilColor Plot3DContourRenderer::Resolve(uint32_t oleColor) const {
    return OxilColor(ResolveColor(control_, oleColor));
}

Font3D* Plot3DContourRenderer::Font() const {
    return state_.renderContext ? state_.renderContext->GetFont3D() : nullptr;
}

void Plot3DContourRenderer::SetupContourLines(const ContourAttributes& attributes) const {
    ApplyColor(Resolve(attributes.lineColor), state_.opacity);
    const double width = PointsToPixels(attributes.lineWidth, state_.dotsPerInch);
    if (const GLushort pattern = StipplePattern(attributes.lineStyle); pattern != 0) {
        SetGlLineStipple(1, pattern);
    } else {
        DisableGlLineStipple();
    }
    // A width of 0 is no width OpenGL accepts: the lines keep the scene's width.
    if (const double scaled = state_.viewModel->ZoomFactor() * width; scaled > 0.0)
        SetGlLineWidth(static_cast<GLfloat>(scaled));
}

void Plot3DContourRenderer::DrawCellContours() const {
    // The vertices of each contour's segments, in cell order.
    std::vector<std::vector<GLdouble>> lines(static_cast<size_t>(contours_.GetContourCount()));
    for (const ContourCell& cell : contours_.GetCells()) {
        for (const ContourSegment& segment : cell.segments) {
            const Contour* contour = contours_.GetContour(segment.contour);
            if (!contour)
                continue;
            const Vector3D a = ToPlot(segment.a);
            const Vector3D b = ToPlot(segment.b);
            std::vector<GLdouble>& out = lines[static_cast<size_t>(segment.contour)];
            out.insert(out.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
            // A solid segment runs there and back, so that it covers its pixels in both
            // directions; a stippled one runs once, so that its pattern runs once along it.
            if (StipplePattern(contour->Attributes().lineStyle) == 0)
                out.insert(out.end(), {b.x, b.y, b.z, a.x, a.y, a.z});
        }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty())
            continue;
        SetupContourLines(contours_.GetContour(static_cast<int32_t>(k))->Attributes());
        const size_t vertices = lines[k].size() / 3;
        // Each batch gets a pointer of its own, so that no offset the driver computes from it
        // grows with the number of segments.
        for (size_t first = 0; first < vertices; first += kBatchVertices) {
            glVertexPointer(3, GL_DOUBLE, 0, lines[k].data() + 3 * first);
            glDrawArrays(GL_LINES, 0,
                         static_cast<GLsizei>(std::min(kBatchVertices, vertices - first)));
        }
    }
}

void Plot3DContourRenderer::DrawDots() const {
    SetGlPointSize(kDotSize);
    const OxilColor dot = state_.plotAreaColor.Complement();
    ApplyColor(dot, state_.opacity);
    glBegin(GL_POINTS);
    for (int32_t k = 0; k < contours_.GetContourCount(); ++k)
        if (const Contour* contour = contours_.GetContour(k))
            for (const ContourLine& line : contour->GetLines())
                for (const Vector3D& p : line.points)
                    SendVertex(ToPlot(p));
    glEnd();
}

void Plot3DContourRenderer::DrawContourLines(bool fast) {
    EnsureTraced();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (fast) {
        DrawDots();
        return;
    }
    // Lines and labels are unlit. The lighting switch alone is kept, not the lighting group:
    // a second attribute push inside the plot's own breaks Mesa's restore of the line state.
    const GlCapabilityScope unlit(GL_LIGHTING, false);
    const Vector3D normal = ContourLabelNormal(contours_.GetBasis(), state_.projectionIndex);
    Font3D* font = Font();
    std::vector<Vector3D> points;
    for (int32_t k = 0; k < contours_.GetContourCount(); ++k) {
        const Contour* contour = contours_.GetContour(k);
        if (!contour)
            continue;
        const ContourAttributes& attributes = contour->Attributes();
        SetupContourLines(attributes);
        if (font)
            font->SelectFont(SceneFont(attributes.labelFont.Get(), control_));
        const std::vector<ContourLine>& lines = contour->GetLines();
        const std::vector<bool> labelled = LinesToLabel(lines);
        // The extent of this contour's label, known once one is drawn.
        double labelSize = 0.0;
        for (size_t n = 0; n < lines.size(); ++n) {
            const ContourLine& line = lines[n];
            if (line.points.size() < 2)
                continue;
            points.clear();
            for (const Vector3D& p : line.points)
                points.push_back(ToPlot(p));
            ContourLineSpan span = WholeContourLine(points);
            if (labelled[n] && !FitsInside(points, labelSize)) {
                span = LabelAndGap(points, attributes, normal);
                if (font && labelSize == 0.0)
                    labelSize = std::min(font->TextWidth(), font->TextHeight());
            }
            for (const std::vector<Vector3D>& strip : ContourSpanStrips(points, span)) {
                glBegin(GL_LINE_STRIP);
                for (const Vector3D& p : strip)
                    SendVertex(p);
                glEnd();
            }
        }
    }
}

ContourLineSpan Plot3DContourRenderer::LabelAndGap(const std::vector<Vector3D>& points,
                                                   const ContourAttributes& attributes,
                                                   const Vector3D& normal) {
    Font3D* font = Font();
    if (!attributes.labelVisible || IsZero(normal) || !font)
        return WholeContourLine(points);
    const bool inverted[3] = {state_.xInverted != 0.0, state_.yInverted != 0.0,
                              state_.zInverted != 0.0};
    const ContourLabelFrame frame =
        PlaceContourLabel(points, normal, ContourLabelReference(normal, inverted[0], inverted[1]));
    // The scene mirrors inverted axes; the label is mirrored back so that it does not read
    // backwards, and its baseline turned to follow the mirrored line.
    const Vector3D scale(inverted[0] ? -1.0 : 1.0, inverted[1] ? -1.0 : 1.0,
                         inverted[2] ? -1.0 : 1.0);
    const Vector3D baseline(frame.baseline.x * scale.x, frame.baseline.y * scale.y,
                            frame.baseline.z * scale.z);
    {
        const GlMatrixScope matrix(GL_MODELVIEW);
        glTranslated(frame.centre.x, frame.centre.y, frame.centre.z);
        glScaled(scale.x, scale.y, scale.z);
        font->SetOrientation(kAlignCentre | kAlignMiddle, baseline, frame.normal, Vector3D());
        font->DrawText(attributes.labelText, Vector3D(), Resolve(attributes.labelColor));
    }
    const ContourLabelBox box{frame.centre, frame.along, frame.across, font->TextWidth(),
                              font->TextHeight()};
    ApplyColor(Resolve(attributes.lineColor), state_.opacity);
    if (box.width == 0.0 && box.height == 0.0)
        return WholeContourLine(points);
    return ContourGapAroundLabel(points, frame.segment, box);
}

} // namespace vorn
