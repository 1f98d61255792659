#include "render/SurfaceTile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace vorn {
namespace {

// Plans stay small to check even for grids far larger than memory: only the tiles are made.
TEST(SurfaceTileTest, TilesCoverEveryNodeOnceWithinTheirRecordBound) {
    struct Case {
        int rows;
        int cols;
        size_t tileRecords;
    };
    constexpr size_t kDefault = SurfaceDrawLimits{}.tileRecords;
    const Case cases[] = {
        {1, 1, kDefault},
        {5, 5, kDefault},
        {8800, 8800, kDefault},
        {10000, 10000, kDefault},
        {100000000, 1, kDefault},
        {1, 100000000, kDefault},
        {2, 50000000, kDefault},
        {46341, 46341, kDefault},
        {23, 17, 16},
        {3, 40, 16},
        {40, 3, 16},
        {7, 7, 1}, // asks for less than a tile holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols) + " in " +
                     std::to_string(c.tileRecords));
        const std::vector<SurfaceTile> tiles = PlanSurfaceTiles(c.rows, c.cols, c.tileRecords);
        ASSERT_FALSE(tiles.empty());
        const size_t bound = std::max<size_t>(c.tileRecords, 16);
        // Row-major: each tile starts where the one before it ends, or on the next band of rows.
        int row = 0;
        int col = 0;
        int bandEnd = tiles.front().rowEnd;
        size_t owned = 0;
        for (const SurfaceTile& t : tiles) {
            if (col == c.cols) {
                col = 0;
                row = bandEnd;
                bandEnd = t.rowEnd;
            }
            ASSERT_EQ(t.rowBegin, row);
            ASSERT_EQ(t.colBegin, col);
            ASSERT_EQ(t.rowEnd, bandEnd);
            ASSERT_LT(t.colBegin, t.colEnd);
            ASSERT_LE(t.colEnd, c.cols);
            ASSERT_LE(t.rowEnd, c.rows);
            // One row and column of margin where the grid has them.
            EXPECT_EQ(t.rowFirst, std::max(t.rowBegin - 1, 0));
            EXPECT_EQ(t.rowLast, std::min(t.rowEnd, c.rows - 1));
            EXPECT_EQ(t.colFirst, std::max(t.colBegin - 1, 0));
            EXPECT_EQ(t.colLast, std::min(t.colEnd, c.cols - 1));
            ASSERT_LE(t.RecordCount(), bound);
            owned += static_cast<size_t>(t.rowEnd - t.rowBegin) * (t.colEnd - t.colBegin);
            col = t.colEnd;
        }
        EXPECT_EQ(col, c.cols);
        EXPECT_EQ(bandEnd, c.rows);
        EXPECT_EQ(owned, static_cast<size_t>(c.rows) * c.cols);
    }
}

TEST(SurfaceTileTest, TheDefaultLimitsKeepEveryDrawWithinTheDriversReach) {
    const SurfaceDrawLimits limits;
    constexpr size_t kReach = std::numeric_limits<int32_t>::max();
    // The last byte a batch reads from its base, for the widest batch a draw makes: a tile, or
    // a whole grid kept within the budget.
    EXPECT_LE((limits.maxSpan + 1) * SurfaceDrawLimits::kRecordBytes, kReach);
    EXPECT_LE(limits.tileRecords, limits.maxSpan);
    EXPECT_LE(limits.keptBytes / SurfaceDrawLimits::kRecordBytes, limits.maxSpan);
}

} // namespace
} // namespace vorn
