/*
 * Finds what part of a drawn plot lies under the mouse: a contour level, a curve node or a surface
 * cell. PickTest builds a picker for one plot and runs it; the scans turn data points into unit
 * cube positions and test them, lines by window distance to the mouse and cells by the pick ray.
 * Each hit passes through Improves, which keeps it only if it is nearer to the ray's near point
 * than the best so far. The caller must therefore set the best depth before the first test.
 */
#include "render/Plot3DSurfacePicker.h"

#include "contours/Contour.h"
#include "contours/ContourData.h"
#include "plots/Plot3DSurface.h"
#include "scene/CapturedProjection.h"
#include "scene/Plot3DViewModel.h"

namespace vorn {

namespace {

double Dot(const Vector3D& a, const Vector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3D Cross(const Vector3D& a, const Vector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool SamePoint(const Vector3D& a, const Vector3D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Contour lines lie on the plane of the projection that was drawn last: 1 XY, 2 XZ, 3 YZ.
Vector3D Flattened(Vector3D point, int32_t projection) {
    switch (projection) {
    case 1:
        point.z = 0.0;
        break;
    case 2:
        point.y = 0.0;
        break;
    case 3:
        point.x = 0.0;
        break;
    default:
        break;
    }
    return point;
}

} // namespace

// The direction is not normalised: RayThroughCell uses only the signs of products with it, so its
// length does not matter.
Plot3DSurfacePicker::Plot3DSurfacePicker(const Plot3DSurface& plot, const CapturedProjection& view,
                                         const PickRay& ray, PickRecord& record, double& best)
    : plot_(plot), view_(view), ray_(ray), record_(record), best_(best), data_(plot.GetData()),
      model_(plot.GetDrawState().viewModel), direction_(ray.farPoint - ray.nearPoint) {}

bool Plot3DSurfacePicker::Run() {
    // A plot that has never been drawn has no view model that would place its nodes.
    if (!data_ || !model_ || !plot_.GetEnabled() || !plot_.GetVisible())
        return false;
    // Contours go first and Improves wants a strictly smaller depth, so at equal depth a contour
    // hit stands against a grid hit.
    if (plot_.GetStyle() == vornContourLine)
        ScanContours();
    if (data_->GetRows() == 1 || data_->GetCols() == 1)
        ScanCurve();
    else
        ScanSurface();
    return improved_;
}

bool Plot3DSurfacePicker::Improves(const Vector3D& q) {
    const Vector3D offset = ray_.nearPoint - q;
    // Squared distance, which orders hits as the distance itself would; a best depth passed in
    // must be squared too. The negated comparison below also turns away a NaN depth.
    const double depth = Dot(offset, offset);
    if (!(depth < best_))
        return false;
    best_ = depth;
    improved_ = true;
    return true;
}

void Plot3DSurfacePicker::GridHit(const Vector3D& q, int32_t i, int32_t j) {
    // The indices are written only after the depth test passes, so a farther hit leaves the record
    // as it was. The contour level is not touched here.
    if (!Improves(q))
        return;
    record_.i = i;
    record_.j = j;
}

void Plot3DSurfacePicker::ContourHit(const Vector3D& q, int32_t level) {
    if (Improves(q))
        record_.level = level;
}

Vector3D Plot3DSurfacePicker::ToUnitCube(const Vector3D& point) const {
    // The captured matrices hold no axis mirroring, so inversion is applied to the points.
    const Point3D unit = model_->ToUnitCube({point.x, point.y, point.z}, true);
    return {unit.x, unit.y, unit.z};
}

Vector3D Plot3DSurfacePicker::Node(int32_t i, int32_t j) const {
    return ToUnitCube(data_->GetPoint(i, j, plot_.GetCoordinateSystem()));
}

Plot3DSurfacePicker::Offset Plot3DSurfacePicker::WindowOffset(const Vector3D& point) const {
    const Vector3D window = view_.ProjectPoint(point);
    // Offsets are relative to the mouse, which makes the mouse the origin in the tests below.
    return {window.x - ray_.mouse.x, window.y - ray_.mouse.y};
}

bool Plot3DSurfacePicker::PointNear(Offset d) const {
    return d.x * d.x + d.y * d.y < kPickRadius * kPickRadius;
}

// The mouse lies between the segment's ends along it and within the radius of its line.
bool Plot3DSurfacePicker::SegmentNear(const Vector3D& p, Offset dp, const Vector3D& c,
                                      Offset dc) const {
    // A segment without length on screen would divide zero by zero below. This also drops the
    // first point of a line, which is passed as its own predecessor.
    if (SamePoint(p, c) || (dp.x == dc.x && dp.y == dc.y))
        return false;
    const Offset s{dc.x - dp.x, dc.y - dp.y};
    // With the mouse at the origin, the projections of both ends onto the segment have opposite
    // signs when the mouse lies between them. For dp = (-3, 1) and dc = (5, 1), s is (8, 0) and
    // the projections are -24 and 40, so the test goes on; cross is 8 and 64 / 64 gives a squared
    // distance of 1.
    const double alongP = s.x * dp.x + s.y * dp.y;
    const double alongC = s.x * dc.x + s.y * dc.y;
    if (alongP * alongC > 0.0)
        return false;
    const double cross = s.x * dp.y - s.y * dp.x;
    return cross * cross / (s.x * s.x + s.y * s.y) < kPickRadius * kPickRadius;
}

// A segment hit counts at its later end, C.
template <class OnHit>
void Plot3DSurfacePicker::TestLineNode(const Vector3D& p, Offset dp, const Vector3D& c, Offset dc,
                                       OnHit onHit) {
    // Both tests may report the same point; the second report is then no nearer and Improves drops
    // it.
    if (PointNear(dc))
        onHit(c);
    if (p.IsFinite() && SegmentNear(p, dp, c, dc))
        onHit(c);
}

void Plot3DSurfacePicker::ScanCurve() {
    const int32_t rows = data_->GetRows();
    const int32_t cols = data_->GetCols();
    // Starting from the first node itself means no segment is tested there, so the offset that
    // goes with it is not needed yet.
    Vector3D previous = Node(0, 0);
    Offset previousOffset;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < cols; ++j) {
            const Vector3D current = Node(i, j);
            if (!current.IsFinite()) {
                // Keeping the non-finite node as predecessor breaks the curve: the next node is
                // tested as a point only, and the stale offset goes unused.
                previous = current;
                continue;
            }
            const Offset offset = WindowOffset(current);
            TestLineNode(previous, previousOffset, current, offset,
                         [&](const Vector3D& q) { GridHit(q, i, j); });
            previous = current;
            previousOffset = offset;
        }
    }
}

// The ray passes through the quadrilateral when the triple products of neighbouring corners
// with the ray direction never change sign; zero counts as inside, so edges and corners hit.
bool Plot3DSurfacePicker::RayThroughCell(const Vector3D (&corners)[4]) const {
    double t[4];
    for (int k = 0; k < 4; ++k)
        t[k] = Dot(Cross(corners[k] - ray_.nearPoint, corners[(k + 1) % 4] - ray_.nearPoint),
                   direction_);
    for (int k = 0; k < 4; ++k)
        if (t[(k + 1) % 4] * t[k] < 0.0)
            return false;
    return true;
}

void Plot3DSurfacePicker::ScanSurface() {
    const int32_t rows = data_->GetRows();
    const int32_t cols = data_->GetCols();
    for (int32_t i = 0; i < rows - 1; ++i) {
        // Cycle order: (i + 1, j), (i, j), (i, j + 1), (i + 1, j + 1).
        Vector3D cell[4] = {Node(i + 1, 0), Node(i, 0), {}, {}};
        for (int32_t j = 0; j < cols - 1; ++j) {
            cell[2] = Node(i, j + 1);
            cell[3] = Node(i + 1, j + 1);
            const bool usable = cell[0].IsFinite() && cell[1].IsFinite() && cell[2].IsFinite() &&
                                cell[3].IsFinite();
            // The hit carries the cell's lowest indices, and its depth is taken at the mean of the
            // four corners, not where the ray meets the cell.
            if (usable && RayThroughCell(cell))
                GridHit((cell[0] + cell[1] + cell[2] + cell[3]) / 4.0, i, j);
            // The right-hand corners become the next cell's left-hand ones, in the same cycle
            // order, even when this cell was skipped.
            cell[0] = cell[3];
            cell[1] = cell[2];
        }
    }
}

void Plot3DSurfacePicker::ScanContours() {
    const ContourData* model = plot_.GetContourModel();
    if (!model)
        return;
    const int32_t projection = plot_.GetDrawState().projectionIndex;
    for (int32_t level = 0; level < model->GetContourCount(); ++level) {
        const Contour* contour = model->GetContour(level);
        if (!contour)
            continue;
        // The recorded level is the contour's index in the model, counted with the null entries
        // that the loop skips.
        const auto onHit = [&](const Vector3D& q) { ContourHit(q, level); };
        for (const ContourLine& line : contour->GetLines()) {
            Vector3D previous;
            Offset previousOffset;
            bool first = true;
            for (const Vector3D& point : line.points) {
                const Vector3D current = Flattened(ToUnitCube(point), projection);
                // Each line starts afresh, so no segment is tested between the end of one line and
                // the start of the next.
                if (first)
                    previous = current;
                first = false;
                const Offset offset = WindowOffset(current);
                TestLineNode(previous, previousOffset, current, offset, onHit);
                previous = current;
                previousOffset = offset;
            }
        }
    }
}

bool PickTest(const Plot3DSurface& plot, const CapturedProjection& view, const PickRay& ray,
              PickRecord& record, double& best) {
    return Plot3DSurfacePicker(plot, view, ray, record, best).Run();
}

} // namespace vorn
