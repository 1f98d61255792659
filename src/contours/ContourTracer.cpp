/*
 * Finds where a level crosses the cells of a grid and pairs the crossings into segments. The
 * constructor takes a snapshot of the nodes, so later changes to the data set are not seen.
 * MayCross and CellValid are cheap filters for a cell, and Segments does the work from each
 * corner's distance to the level. Cells are named by their lowest corner, so CellValid and
 * Segments need i below rows - 1 and j below columns - 1.
 */
#include "contours/ContourTracer.h"

#include "contours/ContourData.h"
#include "data/Plot3DData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {

namespace {

// Any basis other than Z and Y gives x, so callers must deal with vornMagnitude first.
double Component(const Vector3D& point, int32_t basis) {
    switch (basis) {
    case vornZ:
        return point.z;
    case vornY:
        return point.y;
    default:
        return point.x;
    }
}

// Where a level crosses one cell edge. The edge runs from its near corner to its far corner; its
// crossing point lies at the fraction t from the near corner.
struct EdgeCrossing {
    bool crossed = false;
    Vector3D point;
};

// `zeroAtFar`: the edge owns its far corner (c3-c2 and c0-c3) rather than its near corner.
EdgeCrossing CrossEdge(double dNear, double dFar, const Vector3D& near, const Vector3D& far,
                       bool zeroAtFar) {
    EdgeCrossing crossing;
    const double dOwned = zeroAtFar ? dFar : dNear;
    // A level on the corner that the edge does not own makes the product zero, which is no
    // crossing here. NaN fails both tests.
    if (!(dOwned == 0.0 || dNear * dFar < 0.0))
        return crossing;
    // Past the owned-corner case the signs differ, so the divisor is not zero. Values 2 and 6 at
    // level 3 give distances -1 and 3, and t = -1 / -4 = 0.25.
    const double t = dOwned == 0.0 ? (zeroAtFar ? 1.0 : 0.0) : dNear / (dNear - dFar);
    crossing.crossed = true;
    crossing.point = Vector3D(t * far.x + (1.0 - t) * near.x, t * far.y + (1.0 - t) * near.y,
                              t * far.z + (1.0 - t) * near.z);
    return crossing;
}

// There is room for two segments, so a cell may call this at most twice.
void Emit(CellSegments& segments, const EdgeCrossing& first, const EdgeCrossing& second) {
    segments.a[segments.count] = first.point;
    segments.b[segments.count] = second.point;
    ++segments.count;
}

} // namespace

bool ContourBasisRange(const Plot3DData& data, int32_t coordinateSystem, int32_t basis, double& lo,
                       double& hi) {
    // The range starts inverted, so that it stays invalid when no finite node is found.
    double min = std::numeric_limits<double>::max();
    double max = -std::numeric_limits<double>::max();
    if (basis == vornMagnitude) {
        data.GetMagnitudeRange(min, max);
    } else {
        for (int i = 0; i < data.GetRows(); ++i)
            for (int j = 0; j < data.GetCols(); ++j)
                if (const Vector3D point = data.GetPoint(i, j, coordinateSystem);
                    point.IsFinite()) {
                    min = std::min(min, Component(point, basis));
                    max = std::max(max, Component(point, basis));
                }
    }
    // Written as a negation so that a NaN bound also counts as no range.
    if (!(min <= max))
        return false;
    lo = min;
    hi = max;
    return true;
}

ContourTracer::ContourTracer(const Plot3DData& data, int32_t coordinateSystem, int32_t basis)
    : rows_(data.GetRows()), cols_(data.GetCols()) {
    const size_t nodes = static_cast<size_t>(rows_) * static_cast<size_t>(cols_);
    points_.resize(nodes);
    values_.resize(nodes);
    finite_.resize(nodes);
    for (int i = 0; i < rows_; ++i) {
        for (int j = 0; j < cols_; ++j) {
            const size_t node = Node(i, j);
            points_[node] = data.GetPoint(i, j, coordinateSystem);
            finite_[node] = points_[node].IsFinite() ? 1 : 0;
            // W is taken as it is: a NaN W crosses nothing, since every comparison fails.
            values_[node] =
                basis == vornMagnitude ? data.GetMagnitude(i, j) : Component(points_[node], basis);
        }
    }
    // The last row and column start no cell, so their entries stay NaN.
    cellMin_.assign(nodes, std::numeric_limits<double>::quiet_NaN());
    cellMax_.assign(nodes, std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i + 1 < rows_; ++i) {
        for (int j = 0; j + 1 < cols_; ++j) {
            const size_t n0 = Node(i, j);
            const size_t n3 = Node(i + 1, j);
            const double v[4] = {values_[n0], values_[n0 + 1], values_[n3 + 1], values_[n3]};
            // The order of arguments would decide what std::min gives with a NaN among them, so
            // the cell keeps NaN bounds.
            if (std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2]) || std::isnan(v[3]))
                continue;
            cellMin_[n0] = std::min({v[0], v[1], v[2], v[3]});
            cellMax_[n0] = std::max({v[0], v[1], v[2], v[3]});
        }
    }
}

bool ContourTracer::MayCross(int i, int j, double level) const {
    const size_t cell = Node(i, j);
    // Comparisons with NaN fail: such a cell is always examined.
    return !(level < cellMin_[cell] || level > cellMax_[cell]);
}

bool ContourTracer::CellValid(int i, int j) const {
    const size_t n0 = Node(i, j);
    const size_t n3 = Node(i + 1, j);
    return finite_[n0] && finite_[n0 + 1] && finite_[n3 + 1] && finite_[n3];
}

CellSegments ContourTracer::Segments(int i, int j, double level) const {
    const size_t n0 = Node(i, j);
    const size_t n1 = n0 + 1;
    const size_t n3 = Node(i + 1, j);
    const size_t n2 = n3 + 1;
    const double d0 = values_[n0] - level;
    const double d1 = values_[n1] - level;
    const double d2 = values_[n2] - level;
    const double d3 = values_[n3] - level;
    const EdgeCrossing e01 = CrossEdge(d0, d1, points_[n0], points_[n1], false);
    const EdgeCrossing e12 = CrossEdge(d1, d2, points_[n1], points_[n2], false);
    // This edge runs from c3 to c2, and the next from c0 to c3, in the same direction as the edges
    // opposite them. The cell across a shared edge thus interpolates between the same corners in
    // the same order and gets an identical point, which the exact matching of line ends needs.
    const EdgeCrossing e23 = CrossEdge(d3, d2, points_[n3], points_[n2], true);
    const EdgeCrossing e30 = CrossEdge(d0, d3, points_[n0], points_[n3], true);
    CellSegments segments;
    // A single crossing leaves no segment. Corners 2, 3, 3, 3 at level 2 cross only c0-c1, at c0
    // itself, while corners 1, 3, 3, 3 cross c0-c1 and c0-c3 at their middles and give one
    // segment.
    if (e01.crossed) {
        if (e12.crossed) {
            // Four crossings (a saddle) always pair c0-c1 with c1-c2 and c3-c2 with c0-c3,
            // whatever the value at the cell's centre.
            Emit(segments, e01, e12);
            if (e23.crossed && e30.crossed)
                Emit(segments, e23, e30);
        } else if (e23.crossed) {
            Emit(segments, e01, e23);
        } else if (e30.crossed) {
            Emit(segments, e01, e30);
        }
    } else if (e12.crossed) {
        if (e23.crossed)
            Emit(segments, e12, e23);
        else if (e30.crossed)
            Emit(segments, e12, e30);
    } else if (e23.crossed && e30.crossed) {
        Emit(segments, e23, e30);
    }
    return segments;
}

} // namespace vorn
