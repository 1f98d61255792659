#pragma once
// The walk of contour tracing over one data set's grid: the nodes are read once into contiguous
// arrays (point and basis value), then each cell gives the segments in which a level crosses it.
// ContourData runs it for every cell and level and chains the segments into polylines.
#include "data/Vector3D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

class Plot3DData;

// The range [lo, hi] of the basis coordinate over the data set (X, Y, Z: the nodes whose point
// is finite, as the plot's extents; magnitude: the W range the data set reports). False when no
// finite value exists; lo and hi are then left alone.
bool ContourBasisRange(const Plot3DData& data, int32_t coordinateSystem, int32_t basis, double& lo,
                       double& hi);

// The segments that one level leaves in one cell: none, one, or two (four crossed edges).
struct CellSegments {
    int count = 0;
    Vector3D a[2];
    Vector3D b[2];
};

class ContourTracer {
public:
    ContourTracer(const Plot3DData& data, int32_t coordinateSystem, int32_t basis);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // A cell whose four corners have finite x, y and z. Cells with an infinite or NaN corner are
    // skipped, which interrupts the lines there.
    bool CellValid(int i, int j) const;
    // The segments of `level` in cell (i, j), corners c0 (i, j), c1 (i, j + 1), c2 (i + 1, j + 1),
    // c3 (i + 1, j). A corner equal to the level counts on exactly one edge: c0 on c0-c1, c1 on
    // c1-c2, c2 on c3-c2, c3 on c0-c3.
    CellSegments Segments(int i, int j, double level) const;
    // False when `level` lies outside the values at the corners of cell (i, j), so that it
    // crosses no edge of it; true otherwise, and always when a value is NaN.
    bool MayCross(int i, int j, double level) const;

private:
    size_t Node(int i, int j) const {
        return static_cast<size_t>(i) * static_cast<size_t>(cols_) + static_cast<size_t>(j);
    }

    int rows_;
    int cols_;
    std::vector<Vector3D> points_;
    std::vector<double> values_;
    std::vector<uint8_t> finite_;
    // Per cell (index i x columns + j): the least and greatest corner value; NaN when a corner
    // value is NaN.
    std::vector<double> cellMin_;
    std::vector<double> cellMax_;
};

} // namespace vorn
