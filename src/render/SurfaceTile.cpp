#include "render/SurfaceTile.h"

#include <algorithm>

namespace vorn {
namespace {

// A tile has room for its own nodes and a margin of one record on each side of both directions.
constexpr size_t kMargins = 2;
// The smallest tile the plan makes, whatever it is asked: 16 records.
constexpr size_t kSmallestTile = 16;

} // namespace

SurfaceTile SurfaceTile::Whole(int rows, int cols) {
    return Of(rows, cols, 0, rows, 0, cols);
}

SurfaceTile SurfaceTile::Of(int rows, int cols, int rowBegin, int rowEnd, int colBegin,
                            int colEnd) {
    SurfaceTile tile;
    tile.rowBegin = rowBegin;
    tile.rowEnd = rowEnd;
    tile.colBegin = colBegin;
    tile.colEnd = colEnd;
    tile.rowFirst = std::max(rowBegin - 1, 0);
    tile.rowLast = std::min(rowEnd, rows - 1);
    tile.colFirst = std::max(colBegin - 1, 0);
    tile.colLast = std::min(colEnd, cols - 1);
    return tile;
}

std::vector<SurfaceTile> PlanSurfaceTiles(int rows, int cols, size_t tileRecords) {
    std::vector<SurfaceTile> tiles;
    if (rows <= 0 || cols <= 0)
        return tiles;
    tileRecords = std::max(tileRecords, kSmallestTile);
    const size_t recordCols = static_cast<size_t>(cols) + kMargins;
    // Whole rows, as many as fit with their margins; else pieces of one row.
    const bool wholeRows = tileRecords / recordCols >= 1 + kMargins;
    const size_t ownCols =
        wholeRows ? static_cast<size_t>(cols) : tileRecords / (1 + kMargins) - kMargins;
    const size_t ownRows = wholeRows ? tileRecords / recordCols - kMargins : 1;
    for (size_t i = 0; i < static_cast<size_t>(rows); i += ownRows) {
        const size_t rowEnd = std::min(i + ownRows, static_cast<size_t>(rows));
        for (size_t j = 0; j < static_cast<size_t>(cols); j += ownCols) {
            const size_t colEnd = std::min(j + ownCols, static_cast<size_t>(cols));
            tiles.push_back(SurfaceTile::Of(rows, cols, static_cast<int>(i),
                                            static_cast<int>(rowEnd), static_cast<int>(j),
                                            static_cast<int>(colEnd)));
        }
    }
    return tiles;
}

} // namespace vorn
