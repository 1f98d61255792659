#pragma once
// The segments of traced contours filed by grid cell: one flat array of segments in the order
// they were added, and, built when first asked after a change, the cells in index order, each
// with the run of its segments. ContourData fills it while tracing; the Surface-Contour drawing
// and the tests read it.
#include "data/Vector3D.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vorn {

// One traced piece of a contour inside one grid cell.
struct ContourSegment {
    Vector3D a;
    Vector3D b;
    int32_t contour; // index in the Contours collection
};

// The segments that cross one grid cell; the cell index is row x columns + column. The span
// stays valid until the table changes.
struct ContourCell {
    int64_t index = 0;
    std::span<const ContourSegment> segments;
};

class ContourCellTable {
public:
    ContourCellTable() = default;
    // A copy files the same segments; its cells are built from its own array.
    ContourCellTable(const ContourCellTable& other);
    ContourCellTable& operator=(const ContourCellTable& other);

    void Add(int64_t cell, const ContourSegment& segment);
    void Clear();
    // Drops the segments of contour `index`; those of later contours follow their new index.
    void RemoveContour(int32_t index);

    bool Empty() const { return segments_.empty(); }
    // The cells that hold segments, in index order.
    const std::vector<ContourCell>& Cells() const;
    // The record of cell `index`, or null when no segment crosses it.
    const ContourCell* Find(int64_t index) const;

private:
    void Build() const;

    // The segments and the cell of each; building the cells sorts both by cell, which leaves
    // what the table holds unchanged.
    mutable std::vector<ContourSegment> segments_;
    mutable std::vector<int64_t> cellOf_;
    // Derived from the two arrays above when asked.
    mutable std::vector<ContourCell> cells_;
    mutable bool built_ = true;
};

} // namespace vorn
