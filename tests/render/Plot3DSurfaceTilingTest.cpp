#include "PlotDrawFixture.h"

#include "support/FeedbackCapture.h"
#include "support/ReferenceImage.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace vorn::plot_test {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Limits that make a small grid draw the way a very large one does.
SurfaceDrawLimits Tiny(bool tiled, int cols) {
    SurfaceDrawLimits limits;
    if (tiled) {
        // Nothing is kept and every tile holds 16 records: the 23 x 17 grid takes dozens.
        limits.keptBytes = 0;
        limits.tileRecords = 16;
        limits.maxSpan = 16;
    } else {
        // The whole grid kept, but a batch reaches only as far as a cell.
        limits.maxSpan = static_cast<size_t>(cols) + 1;
    }
    limits.maxBatchIndices = 12;
    return limits;
}

class Plot3DSurfaceTilingTest : public PlotDrawFixture {
protected:
    // Hills over 23 x 17 nodes with a hole inside and a missing corner.
    void PlotHills(int32_t style, bool cached) {
        Grid grid = FilledGrid(kRows, kCols, [](int i, int j) {
            return 0.5 + 0.4 * std::sin(i / 3.0) * std::cos(j / 4.0);
        });
        grid.At(11, 8) = kNan;
        grid.At(0, kCols - 1) = kNan;
        plot = MakeRef<Plot3DSurface>();
        PlotGrid(grid);
        plot->SetStyle(style);
        plot->SetCacheData(cached);
        model.SetLongitude(30);
    }

    // How many polygons, lines and points one draw sends, by feedback kind.
    std::map<int, size_t> PrimitiveCounts() {
        EXPECT_TRUE(target.BeginDraw(nullptr));
        const std::vector<test::FeedbackPrimitive> drawn =
            test::CaptureFeedback(GL_3D, [&] { DrawPlot(); });
        target.Present(nullptr);
        std::map<int, size_t> counts;
        for (const test::FeedbackPrimitive& p : drawn)
            ++counts[static_cast<int>(p.kind)];
        return counts;
    }

    static constexpr int kRows = 23;
    static constexpr int kCols = 17;
};

constexpr int32_t kStyles[] = {vornLine,    vornPoint,       vornLinePoint,     vornHiddenLine,
                               vornSurface, vornSurfaceLine, vornSurfaceNormal, vornSurfaceContour};

// Drawn in tiles, or in batches that reach no further than a cell, every style sends exactly
// the primitives of a draw in one piece: each cell, edge, segment and point once.
TEST_F(Plot3DSurfaceTilingTest, TilesAndShortBatchesSendEveryPrimitiveOnce) {
    for (const int32_t style : kStyles) {
        for (const bool cached : {false, true}) {
            SCOPED_TRACE(std::to_string(style) + (cached ? " cached" : " direct"));
            PlotHills(style, cached);
            limits = SurfaceDrawLimits{};
            const std::map<int, size_t> whole = PrimitiveCounts();
            ASSERT_FALSE(whole.empty());
            for (const bool tiled : {true, false}) {
                SCOPED_TRACE(tiled ? "tiled" : "short batches");
                limits = Tiny(tiled, kCols);
                EXPECT_EQ(PrimitiveCounts(), whole);
            }
        }
    }
}

// ... and the pictures match, lit and unlit, with a projection, with and without the cache.
TEST_F(Plot3DSurfaceTilingTest, TilesAndShortBatchesDrawTheSamePicture) {
    blend = true;
    for (const int32_t style : kStyles) {
        for (const bool lit : {false, true}) {
            for (const bool cached : {false, true}) {
                SCOPED_TRACE(std::to_string(style) + (lit ? " lit" : "") +
                             (cached ? " cached" : " direct"));
                lighting = lit;
                PlotHills(style, cached);
                plot->SetProjectionXY(lit);
                limits = SurfaceDrawLimits{};
                const platform::Bitmap whole = Render();
                for (const bool tiled : {true, false}) {
                    SCOPED_TRACE(tiled ? "tiled" : "short batches");
                    limits = Tiny(tiled, kCols);
                    // Normals of a tile sum in single precision: shading may differ by a step.
                    EXPECT_EQ(test::CountDifferingPixels(Render(), whole, 2), 0);
                }
            }
        }
    }
}

// A grid over the budget keeps no records between draws; back within it, the cache returns.
TEST_F(Plot3DSurfaceTilingTest, AGridOverTheBudgetKeepsNoRecords) {
    lighting = true;
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "direct");
        PlotHills(vornSurface, cached);
        Render();
        EXPECT_EQ(plot->GetVertexCache() != nullptr, cached);
        EXPECT_EQ(plot->GetNormalMatrix() != nullptr, !cached);
        limits = Tiny(true, kCols);
        Render();
        EXPECT_EQ(plot->GetVertexCache(), nullptr);
        EXPECT_EQ(plot->GetNormalMatrix(), nullptr);
        limits = SurfaceDrawLimits{};
        Render();
        EXPECT_EQ(plot->GetVertexCache() != nullptr, cached);
        EXPECT_EQ(plot->GetNormalMatrix() != nullptr, !cached);
    }
}

} // namespace
} // namespace vorn::plot_test
