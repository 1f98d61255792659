/*
 * Groups segments by grid cell on demand. Adding and removing touch only two parallel arrays and
 * mark the cell records stale; the next read sorts the arrays if needed and cuts them into runs.
 * The records hold spans into the segment array, so they are not copied between tables and must be
 * rebuilt after a change.
 */
#include "contours/ContourCellTable.h"

#include <algorithm>
#include <numeric>

namespace vorn {

ContourCellTable::ContourCellTable(const ContourCellTable& other)
    : segments_(other.segments_), cellOf_(other.cellOf_), built_(false) {}

ContourCellTable& ContourCellTable::operator=(const ContourCellTable& other) {
    if (this != &other) {
        segments_ = other.segments_;
        cellOf_ = other.cellOf_;
        cells_.clear();
        built_ = false;
    }
    return *this;
}

void ContourCellTable::Add(int64_t cell, const ContourSegment& segment) {
    segments_.push_back(segment);
    cellOf_.push_back(cell);
    // push_back may move the array, which would leave the old spans dangling.
    built_ = false;
}

void ContourCellTable::Clear() {
    segments_.clear();
    cellOf_.clear();
    cells_.clear();
    // No segments means no cells, so the empty list is already right.
    built_ = true;
}

void ContourCellTable::RemoveContour(int32_t index) {
    size_t kept = 0;
    // Packs both arrays in step and in place: `kept` never passes `k`, so no unread entry is
    // overwritten. Removing contour 1 from 0, 1, 2 leaves 0 and 1.
    for (size_t k = 0; k < segments_.size(); ++k) {
        if (segments_[k].contour == index)
            continue;
        segments_[kept] = segments_[k];
        cellOf_[kept] = cellOf_[k];
        if (segments_[kept].contour > index)
            --segments_[kept].contour;
        ++kept;
    }
    segments_.resize(kept);
    cellOf_.resize(kept);
    built_ = false;
}

const std::vector<ContourCell>& ContourCellTable::Cells() const {
    if (!built_)
        Build();
    return cells_;
}

const ContourCell* ContourCellTable::Find(int64_t index) const {
    const std::vector<ContourCell>& cells = Cells();
    const auto found = std::lower_bound(
        cells.begin(), cells.end(), index,
        [](const ContourCell& cell, int64_t wanted) { return cell.index < wanted; });
    // lower_bound stops at the first cell not below `index`, which may be a later cell or the end.
    return found != cells.end() && found->index == index ? &*found : nullptr;
}

void ContourCellTable::Build() const {
    built_ = true;
    cells_.clear();
    // Tracing adds the cells in index order; other callers may not. A stable sort keeps each
    // cell's segments in the order they came.
    if (!std::is_sorted(cellOf_.begin(), cellOf_.end())) {
        // Sorting positions lets one order rearrange both arrays: cells 7, 3, 7 give the order 1,
        // 0, 2.
        std::vector<size_t> order(segments_.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return cellOf_[a] < cellOf_[b]; });
        std::vector<ContourSegment> sortedSegments;
        std::vector<int64_t> sortedCells;
        sortedSegments.reserve(order.size());
        sortedCells.reserve(order.size());
        for (const size_t k : order) {
            sortedSegments.push_back(segments_[k]);
            sortedCells.push_back(cellOf_[k]);
        }
        segments_.swap(sortedSegments);
        cellOf_.swap(sortedCells);
    }
    // Follows the swaps, since the spans must point into the final array. Cells 3, 7, 7 give runs
    // of one and two segments.
    for (size_t first = 0; first < segments_.size();) {
        size_t end = first + 1;
        while (end < segments_.size() && cellOf_[end] == cellOf_[first])
            ++end;
        cells_.push_back(ContourCell{cellOf_[first], std::span<const ContourSegment>(
                                                         segments_.data() + first, end - first)});
        first = end;
    }
}

} // namespace vorn
