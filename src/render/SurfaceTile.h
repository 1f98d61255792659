#pragma once
// How the surface renderer splits a grid whose vertex records are too large to keep: into tiles
// of rows and columns whose records it computes afresh, one tile at a time, for every pass of a
// draw. Also the limits of a draw: what it keeps between draws and how far a batched draw may
// address. Plot3DSurfaceRenderer plans and draws the tiles; tests shrink the limits.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace vorn {

struct SurfaceDrawLimits {
    // The bytes of one vertex record (position, colour, normal), as OpenGL reads them.
    static constexpr size_t kRecordBytes = 28;

    // A grid is drawn from records kept between draws (the vertex cache, the records mapped
    // for the current view, the normal matrix) only while its records take at most this many
    // bytes: 1 GiB, about 6200 x 6200 nodes. Larger grids keep nothing and are drawn tile by
    // tile, so that a grid drawn costs little more memory than its data.
    size_t keptBytes = size_t{1} << 30;
    // The records of one tile, margins included: 1 Mi records, 28 MiB.
    size_t tileRecords = size_t{1} << 20;
    // How many records past its base one batched draw may address: the driver's byte offsets
    // (index x 28) stay below 2^31.
    size_t maxSpan = std::numeric_limits<int32_t>::max() / kRecordBytes - 1;
    // Indices of one batched draw of independent primitives.
    size_t maxBatchIndices = 6 * 16384;
};

// A part of the grid that one pass draws: the nodes of rows [rowBegin, rowEnd) and columns
// [colBegin, colEnd) are its own (each node belongs to one tile), and its records cover one more
// row and column on each side where the grid has them, for the cells and edges that join it to
// its neighbours.
struct SurfaceTile {
    int rowBegin = 0;
    int rowEnd = 0;
    int colBegin = 0;
    int colEnd = 0;
    // The rows and columns its records cover, inclusive.
    int rowFirst = 0;
    int rowLast = 0;
    int colFirst = 0;
    int colLast = 0;

    // The whole grid as one tile.
    static SurfaceTile Whole(int rows, int cols);
    // Own nodes [rowBegin, rowEnd) x [colBegin, colEnd) of a rows x cols grid, margins added.
    static SurfaceTile Of(int rows, int cols, int rowBegin, int rowEnd, int colBegin, int colEnd);

    size_t RecordRows() const { return static_cast<size_t>(rowLast - rowFirst + 1); }
    size_t RecordCols() const { return static_cast<size_t>(colLast - colFirst + 1); }
    size_t RecordCount() const { return RecordRows() * RecordCols(); }
};

// Tiles that cover a rows x cols grid, row-major, each with at most `tileRecords` records:
// whole rows while three rows fit, else pieces of one row (at least 16 records a tile).
std::vector<SurfaceTile> PlanSurfaceTiles(int rows, int cols, size_t tileRecords);

} // namespace vorn
