#include "PlotDrawFixture.h"

#include "contours/ContourData.h"
#include "render/PlotPainter.h"
#include "support/FeedbackCapture.h"
#include "support/ReferenceImage.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vorn::plot_test {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Smoothed and rasterised edges land a pixel either way: colours are compared with this slack.
constexpr int kTolerance = 8;

class Plot3DSurfaceDrawTest : public PlotDrawFixture {
protected:
    // A flat 5 x 5 surface at z = 0.5 in plain colours: red fill, black lines, blue points.
    void PlotFlatGrid(int rows = 5, int cols = 5) {
        PlotGridSized(FilledGrid(rows, cols, [](int, int) { return 0.5; }));
        plot->SetColorMapStyle(vornNone);
        plot->SetFillColor(kRed);
        plot->SetLineColor(kBlack);
        plot->SetPointColor(kBlue);
    }

    // The centre of cell (i, j) of the grid last plotted with PlotGrid, at height z.
    uint32_t CellCentre(int i, int j, double z = 0.5) const {
        return PixelAt((i + 0.5) / (rows_ - 1), (j + 0.5) / (cols_ - 1), z);
    }
    uint32_t Node(int i, int j, double z = 0.5) const {
        return PixelAt(static_cast<double>(i) / (rows_ - 1), static_cast<double>(j) / (cols_ - 1),
                       z);
    }

    // Whether a pixel within one pixel of where the point lands has the colour.
    bool Near3x3(double x, double y, double z, uint32_t oleColor) const {
        const platform::Point p = ScreenOf(x, y, z);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Near(target.Image().Pixel(p.x + dx, p.y + dy), Pixel(oleColor), kTolerance))
                    return true;
        return false;
    }

    void PlotGridSized(const Grid& grid) {
        rows_ = grid.rows;
        cols_ = grid.cols;
        PlotGrid(grid);
    }

    int rows_ = 5;
    int cols_ = 5;
};

TEST_F(Plot3DSurfaceDrawTest, NothingIsDrawnWithoutDataOrVisibility) {
    LookFromAbove();
    Render();
    EXPECT_EQ(CountPixels(kWhite, 0), kSize * kSize);
    EXPECT_EQ(plot->GetDrawState().viewModel, nullptr);

    PlotFlatGrid();
    plot->SetVisible(false);
    Render();
    EXPECT_EQ(CountPixels(kWhite, 0), kSize * kSize);
    EXPECT_EQ(plot->GetDrawState().viewModel, nullptr);

    plot->SetVisible(true);
    Render();
    EXPECT_LT(CountPixels(kWhite, 0), kSize * kSize);
    EXPECT_EQ(plot->GetDrawState().viewModel, &model);
    EXPECT_EQ(plot->GetFrame(), frame.Get());
}

TEST_F(Plot3DSurfaceDrawTest, DrawStateIsTakenFromFramePlotAndCaller) {
    PlotFlatGrid(3, 4);
    plot->SetTransparency(30);
    plot->SetStyle(vornSurfaceNormal);
    frame->SetColor(kPlotAreaColor, 0x80000005); // the system colour "window": white
    plot->SetColor(kLineColor, 0x8000000D);      // "highlight": navy
    SetInverted(1, true);
    Render();
    const Plot3DSurface::DrawState& state = plot->GetDrawState();
    EXPECT_EQ(state.xInverted, 0.0);
    EXPECT_EQ(state.yInverted, 1.0);
    EXPECT_EQ(state.zInverted, 0.0);
    EXPECT_DOUBLE_EQ(state.opacity, 0.7);
    EXPECT_FALSE(state.lighting);
    EXPECT_TRUE(state.normalsNeeded);
    EXPECT_FALSE(state.colorMapActive);
    EXPECT_EQ(state.rows, 3);
    EXPECT_EQ(state.cols, 4);
    EXPECT_EQ(state.dotsPerInch, 96);
    EXPECT_EQ(state.plotAreaColor.Packed(), kWhite);
    EXPECT_EQ(state.fillColor.Packed(), kRed);
    EXPECT_EQ(state.pointColor.Packed(), kBlue);
    EXPECT_EQ(state.lineColor.Packed(), 0x800000u);
    EXPECT_EQ(state.projectionIndex, 0);
}

// Surfaces, hidden lines and surface lines lose exactly the four cells around a NaN node, with
// or without the vertex cache.
TEST_F(Plot3DSurfaceDrawTest, CellStylesSkipTheCellsAroundAnInvalidNode) {
    frame->SetColor(kPlotAreaColor, kGreen);
    struct Case {
        int32_t style;
        uint32_t interior;
    };
    for (const Case c :
         {Case{vornHiddenLine, kGreen}, Case{vornSurface, kRed}, Case{vornSurfaceLine, kRed}}) {
        for (const bool cached : {false, true}) {
            SCOPED_TRACE(std::to_string(c.style) + (cached ? " cached" : " direct"));
            plot = MakeRef<Plot3DSurface>();
            Grid grid = FilledGrid(5, 5, [](int, int) { return 0.5; });
            grid.At(2, 2) = kNan;
            PlotGridSized(grid);
            plot->SetColorMapStyle(vornNone);
            plot->SetFillColor(kRed);
            plot->SetStyle(c.style);
            plot->SetCacheData(cached);
            LookFromAbove();
            Render();
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const bool lost = (i == 1 || i == 2) && (j == 1 || j == 2);
                    EXPECT_TRUE(
                        Near(CellCentre(i, j), Pixel(lost ? kWhite : c.interior), kTolerance))
                        << "cell " << i << ", " << j;
                }
        }
    }
}

// The outline styles send every valid cell of a grid larger than one batch as two triangles and
// every edge of a valid cell once; the four edges that meet at a NaN node belong to no valid
// cell.
TEST_F(Plot3DSurfaceDrawTest, OutlineStylesSendEachCellAndEdgeOnceAcrossBatches) {
    constexpr int kSide = 130; // 129 x 129 cells, more than one batch holds
    Grid grid = FilledGrid(kSide, kSide, [](int i, int j) { return (i + j) / (2.0 * kSide); });
    grid.At(64, 64) = kNan;
    constexpr size_t kCells = (kSide - 1) * (kSide - 1) - 4;
    constexpr size_t kEdges = 2 * kSide * (kSide - 1) - 4;
    for (const int32_t style : {vornHiddenLine, vornSurfaceLine}) {
        for (const bool cached : {false, true}) {
            SCOPED_TRACE(std::to_string(style) + (cached ? " cached" : " direct"));
            plot = MakeRef<Plot3DSurface>();
            PlotGridSized(grid);
            plot->SetStyle(style);
            plot->SetCacheData(cached);
            LookFromAbove();
            ASSERT_TRUE(target.BeginDraw(nullptr));
            const std::vector<test::FeedbackPrimitive> drawn =
                test::CaptureFeedback(GL_3D, [&] { DrawPlot(); });
            target.Present(nullptr);
            size_t triangles = 0;
            size_t lines = 0;
            for (const test::FeedbackPrimitive& p : drawn) {
                triangles += p.kind == test::FeedbackPrimitive::kPolygon ? 1 : 0;
                lines += p.kind == test::FeedbackPrimitive::kLine ? 1 : 0;
            }
            EXPECT_EQ(triangles, 2 * kCells);
            EXPECT_EQ(lines, kEdges);
        }
    }
}

// Without the vertex cache, the records a draw keeps for the next one follow every change that
// moves or recolours the nodes: after each change the plot draws what a fresh plot with the
// same settings draws, in the styles that draw from them. (With the cache, a new axis range
// keeps the cached positions, as VertexCacheIsKeptBetweenDrawsAndRebuiltWhenStale shows.)
TEST_F(Plot3DSurfaceDrawTest, KeptRecordsFollowEveryChangeButTheView) {
    const Grid hills = FilledGrid(9, 9, [](int i, int j) { return (i * j % 7) / 7.0; });
    struct Change {
        std::string name;
        std::function<void(Plot3DSurface&, Plot3DViewModel&)> apply;
    };
    const Change changes[] = {
        {"rotation", [](Plot3DSurface&, Plot3DViewModel& m) { m.SetLongitude(80); }},
        {"z range", [](Plot3DSurface&,
                       Plot3DViewModel& m) { m.UpdateAxisMapping(2, false, false, 0.0, 2.0); }},
        {"log z",
         [](Plot3DSurface&, Plot3DViewModel& m) { m.UpdateAxisMapping(2, true, false, 0.1, 1.0); }},
        {"colour map",
         [](Plot3DSurface& p, Plot3DViewModel&) { p.SetColorMapStyle(vornGrayScale); }},
        {"transparency", [](Plot3DSurface& p, Plot3DViewModel&) { p.SetTransparency(60); }},
        {"data",
         [](Plot3DSurface& p, Plot3DViewModel&) {
             p.SetData(Plot3DSurface::kSimpleSurface,
                       std::make_unique<Plot3DDataSimpleSurface>(
                           ToMatrix(FilledGrid(9, 9, [](int i, int) { return i / 8.0; }))));
         }},
        {"coordinate system",
         [](Plot3DSurface& p, Plot3DViewModel&) { p.SetCoordinateSystem(vornCylindrical); }},
    };
    for (const int32_t style : {vornSurface, vornLine, vornHiddenLine, vornSurfaceLine}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::to_string(style) + " " + change.name);
            const auto setUp = [&] {
                plot = MakeRef<Plot3DSurface>();
                PlotGridSized(hills);
                plot->SetStyle(style);
                model.SetLongitude(30);
            };
            blend = true;
            setUp();
            Render();
            change.apply(*plot, model);
            const platform::Bitmap afterChange = Render();
            setUp();
            change.apply(*plot, model);
            const platform::Bitmap fresh = Render();
            EXPECT_EQ(test::CountDifferingPixels(afterChange, fresh, 2), 0);
            SetRanges(0.0, 8.0, 0.0, 8.0, 0.0, 1.0);
            model.UpdateAxisMapping(2, false, false, 0.0, 1.0);
        }
    }
}

TEST_F(Plot3DSurfaceDrawTest, SingleRowDrawsNoCellsButItsMesh) {
    for (const int32_t style : {vornHiddenLine, vornSurface, vornSurfaceLine, vornLine}) {
        plot = MakeRef<Plot3DSurface>();
        PlotGrid(FilledGrid(1, 5, [](int, int) { return 0.5; }));
        SetRanges(-1.0, 1.0, 0.0, 4.0, 0.0, 1.0);
        plot->SetColorMapStyle(vornNone);
        plot->SetStyle(style);
        LookFromAbove();
        Render();
        const int black = CountPixels(kBlack, kTolerance);
        if (style == vornLine)
            EXPECT_GT(black, 30) << style;
        else
            EXPECT_EQ(CountPixels(kWhite, 0), kSize * kSize) << style;
    }
}

// With FillStyle flat every quad takes the colour of its last vertex, (i + 1, j + 1): the
// colour-map colour of that node's value.
TEST_F(Plot3DSurfaceDrawTest, FlatCellsTakeTheColourMapColourOfTheirLastNode) {
    for (const bool cached : {false, true}) {
        plot = MakeRef<Plot3DSurface>();
        PlotGridSized(FilledGrid(4, 4, [](int i, int j) { return (i * 4 + j) / 15.0; }));
        plot->SetColorMapStyle(vornColorSpectrum);
        plot->SetFillStyle(vornFlat);
        plot->SetCacheData(cached);
        LookFromAbove();
        Render();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const OxilColor& expected =
                    plot->GetColorMap().LookupColor((i * 4 + 4 + j + 1) / 15.0);
                EXPECT_TRUE(Near(CellCentre(i, j), Pixel(expected.Packed()), 2))
                    << "cell " << i << ", " << j << (cached ? " cached" : " direct");
            }
    }
}

TEST_F(Plot3DSurfaceDrawTest, TransparencySetsTheAlphaOfEveryColour) {
    blend = true;
    for (const bool cached : {false, true}) {
        plot = MakeRef<Plot3DSurface>();
        PlotFlatGrid();
        plot->SetTransparency(50);
        plot->SetCacheData(cached);
        LookFromAbove();
        Render();
        // Half of red over white.
        EXPECT_TRUE(Near(CellCentre(1, 1), 0xFFFF8080, 2)) << std::hex << CellCentre(1, 1);
    }
    // Cached colour-map colours carry the truncated alpha byte.
    plot->SetColorMapStyle(vornShaded);
    Render();
    ASSERT_NE(plot->GetVertexCache(), nullptr);
    EXPECT_EQ(plot->GetVertexCache()[7].color[3], 127);
}

TEST_F(Plot3DSurfaceDrawTest, MeshBreaksItsPolylinesAtAnInvalidNode) {
    for (const bool cached : {false, true}) {
        plot = MakeRef<Plot3DSurface>();
        Grid grid = FilledGrid(5, 5, [](int, int) { return 0.5; });
        grid.At(1, 1) = kNan;
        PlotGridSized(grid);
        plot->SetColorMapStyle(vornNone);
        plot->SetStyle(vornLine);
        plot->SetCacheData(cached);
        LookFromAbove();
        Render();
        const auto lineAt = [&](double i, double j) { return Near3x3(i / 4, j / 4, 0.5, kBlack); };
        // The four segments that end at the invalid node are gone, the others are drawn.
        for (const auto& [i, j] : {std::pair{0.5, 1.0}, {1.5, 1.0}, {1.0, 0.5}, {1.0, 1.5}})
            EXPECT_FALSE(lineAt(i, j)) << i << ", " << j;
        for (const auto& [i, j] : {std::pair{2.5, 2.0}, {2.0, 2.5}, {0.0, 0.5}, {0.5, 0.0}})
            EXPECT_TRUE(lineAt(i, j)) << i << ", " << j;
        EXPECT_TRUE(Near(CellCentre(2, 2), Pixel(kWhite), 0));
    }
}

TEST_F(Plot3DSurfaceDrawTest, PointsMarkEveryPointFrequencyThNode) {
    for (const bool cached : {false, true}) {
        plot = MakeRef<Plot3DSurface>();
        PlotFlatGrid();
        plot->SetStyle(vornPoint);
        plot->SetPointStyle(vornPoint3DSolidSquare);
        plot->SetPointSize(15.0);
        plot->SetPointFrequency(2);
        plot->SetCacheData(cached);
        LookFromAbove();
        Render();
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const bool marked = i % 2 == 0 && j % 2 == 0;
                EXPECT_TRUE(Near(Node(i, j), Pixel(marked ? kBlue : kWhite), kTolerance))
                    << i << ", " << j << (cached ? " cached" : " direct");
            }
    }
}

// The line-point style's markers take the plain point colour when drawn directly, but the
// cached colour-map colour when the vertex cache is kept.
TEST_F(Plot3DSurfaceDrawTest, LinePointMarkersTakeTheCachedMapColour) {
    for (const bool cached : {false, true}) {
        plot = MakeRef<Plot3DSurface>();
        PlotGridSized(FilledGrid(5, 5, [](int i, int j) { return i * j / 16.0; }));
        plot->SetStyle(vornLinePoint);
        plot->SetPointStyle(vornPoint3DSolidSquare);
        plot->SetPointSize(15.0);
        plot->SetPointColor(kBlue);
        plot->SetColorMapStyle(vornColorSpectrum);
        plot->SetCacheData(cached);
        LookFromAbove();
        Render();
        const uint32_t expected =
            cached ? Pixel(plot->GetColorMap().LookupColor(0.25).Packed()) : Pixel(kBlue);
        EXPECT_TRUE(Near(Node(2, 2, 0.25), expected, 2))
            << std::hex << Node(2, 2, 0.25) << (cached ? " cached" : " direct");
    }
}

TEST_F(Plot3DSurfaceDrawTest, SurfaceLineOutlinesFilledCells) {
    PlotFlatGrid();
    plot->SetStyle(vornSurfaceLine);
    LookFromAbove();
    Render();
    EXPECT_TRUE(Near(CellCentre(1, 2), Pixel(kRed), kTolerance));
    EXPECT_TRUE(Near(Node(2, 2), Pixel(kBlack), kTolerance));
    EXPECT_TRUE(Near(PixelAt(0.5, 0.375, 0.5), Pixel(kBlack), kTolerance));
}

// Seen from low down in front of a ridge, the hidden-line style hides the mesh behind the ridge
// that the plain mesh shows through.
TEST_F(Plot3DSurfaceDrawTest, HiddenLineHidesWhatLiesBehindCells) {
    frame->SetColor(kPlotAreaColor, kGreen);
    // A plateau at z = 1 over rows 2-4 (x 0.25-0.5), the floor at z = 0.2 elsewhere.
    const Grid ridge = FilledGrid(9, 9, [](int i, int) { return i >= 2 && i <= 4 ? 1.0 : 0.2; });
    int black[2] = {};
    for (const int32_t style : {vornLine, vornHiddenLine}) {
        const bool hidden = style == vornHiddenLine;
        plot = MakeRef<Plot3DSurface>();
        PlotGridSized(ridge);
        plot->SetColorMapStyle(vornNone);
        plot->SetStyle(style);
        // The eye on the -x side, 20 degrees above the floor.
        model.SetLatitude(70);
        model.SetLongitude(180);
        Render();
        black[hidden] = CountPixels(kBlack, 60);
        // The floor's line at x = 0.875 lies behind the ridge's front slope.
        EXPECT_EQ(Near3x3(0.875, 0.5625, 0.2, kBlack), !hidden);
        EXPECT_EQ(Near(PixelAt(0.875, 0.5625, 0.2), Pixel(kGreen), kTolerance), hidden);
    }
    EXPECT_LT(black[1], black[0]);
}

TEST_F(Plot3DSurfaceDrawTest, SurfaceNormalsStandATenthOfTheBoxOnEachNode) {
    for (const bool cached : {false, true}) {
        plot = MakeRef<Plot3DSurface>();
        PlotFlatGrid(3, 3);
        plot->SetStyle(vornSurfaceNormal);
        plot->SetCacheData(cached);
        // From the side, along y: x to the right, z up.
        model.SetViewMode(Plot3DViewModel::kViewXZPlane);
        Render();
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(Near3x3(i / 2.0, 0.0, 0.55, kBlack)) << i;
            EXPECT_FALSE(Near3x3(i / 2.0, 0.0, 0.65, kBlack)) << i;
        }
        EXPECT_FALSE(Near3x3(0.25, 0.0, 0.55, kBlack));
    }
}

// A projection flattens the plot onto the box face at displayed coordinate 0 of its axis,
// whether that axis is inverted or not; ShowProjectionsOnly leaves the plot itself out.
TEST_F(Plot3DSurfaceDrawTest, ProjectionsLandOnTheBoxFaceAtZero) {
    struct Case {
        const char* name;
        int axis; // the flattened direction
        Plot3DViewModel::ViewMode view;
        double onFace[3];
    };
    const Case cases[] = {
        {"XY", 2, Plot3DViewModel::kViewXZPlane, {0.5, 0.5, 0.0}},
        {"XZ", 1, Plot3DViewModel::kViewXYPlane, {0.5, 0.0, 0.5}},
        {"YZ", 0, Plot3DViewModel::kViewXYPlane, {0.0, 0.5, 0.5}},
    };
    for (const Case& c : cases) {
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inverted ? " inverted" : ""));
            plot = MakeRef<Plot3DSurface>();
            PlotFlatGrid();
            plot->SetStyle(vornLine);
            plot->SetProjectionXY(c.axis == 2);
            plot->SetProjectionXZ(c.axis == 1);
            plot->SetProjectionYZ(c.axis == 0);
            plot->SetShowProjectionsOnly(true);
            for (int d = 0; d < 3; ++d)
                SetInverted(d, false);
            SetInverted(c.axis, inverted);
            model.SetViewMode(c.view);
            Render();
            // In plot coordinates the face at displayed 0 lies at 1 on an inverted axis.
            double face[3] = {c.onFace[0], c.onFace[1], c.onFace[2]};
            if (inverted)
                face[c.axis] = 1.0;
            EXPECT_TRUE(Near3x3(face[0], face[1], face[2], kBlack));
            // The plot itself (the middle of its row lines at z = 0.5) is not drawn.
            EXPECT_FALSE(Near3x3(0.5, 0.375, 0.5, kBlack));
            EXPECT_EQ(plot->GetDrawState().projectionIndex, 3 - c.axis);
        }
    }
}

TEST_F(Plot3DSurfaceDrawTest, ProjectionsDrawBeforeThePlotAndSetTheExceptionAxis) {
    PlotFlatGrid();
    SetInverted(2, true);
    plot->SetShowProjectionsOnly(true);
    Render();
    // No projection chosen: nothing at all.
    EXPECT_EQ(CountPixels(kWhite, 0), kSize * kSize);

    plot->SetProjectionXY(true);
    Render();
    // The view model ignores the Z inversion while the XY projection was the last drawn.
    EXPECT_EQ(plot->GetDrawState().projectionIndex, 1);
    EXPECT_DOUBLE_EQ(model.ToUnitCube({0.0, 0.0, 0.25}, true).z, 0.25);

    plot->SetShowProjectionsOnly(false);
    Render();
    EXPECT_EQ(plot->GetDrawState().projectionIndex, 0);
    EXPECT_DOUBLE_EQ(model.ToUnitCube({0.0, 0.0, 0.25}, true).z, 0.75);
}

TEST_F(Plot3DSurfaceDrawTest, VertexCacheIsKeptBetweenDrawsAndRebuiltWhenStale) {
    Grid grid = FilledGrid(3, 4, [](int i, int j) { return (i + j) / 5.0; });
    grid.At(1, 2) = kNan;
    PlotGridSized(grid);
    plot->SetCacheData(true);
    Render();
    const Plot3DSurface::VertexRecord* cache = plot->GetVertexCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(plot->GetNormalMatrix(), nullptr);
    // Positions in plot coordinates, row-major; the invalid node's x is NaN.
    EXPECT_FLOAT_EQ(cache[1 * 4 + 3].position[0], 0.5f);
    EXPECT_FLOAT_EQ(cache[1 * 4 + 3].position[1], 1.0f);
    EXPECT_FLOAT_EQ(cache[1 * 4 + 3].position[2], 0.8f);
    EXPECT_TRUE(std::isnan(cache[1 * 4 + 2].position[0]));
    const OxilColor& colour = plot->GetColorMap().LookupColor(0.8);
    EXPECT_EQ(cache[7].color[0], colour.RedByte());
    EXPECT_EQ(cache[7].color[3], 255);
    const Plot3DSurface::StaleFlags& stale = plot->GetStaleFlags();
    EXPECT_FALSE(stale.vertices);
    EXPECT_FALSE(stale.colors);
    // Unlit surfaces need no normals: they wait until they do.
    EXPECT_TRUE(stale.normals);
    lighting = true;
    Render();
    EXPECT_FALSE(stale.normals);
    EXPECT_EQ(plot->GetVertexCache(), cache);

    // A new axis range does not refresh a kept cache; a new coordinate system does.
    SetRanges(0.0, 4.0, 0.0, 3.0, 0.0, 1.0);
    Render();
    EXPECT_FLOAT_EQ(plot->GetVertexCache()[7].position[0], 0.5f);
    plot->SetCoordinateSystem(vornCylindrical);
    EXPECT_TRUE(stale.vertices);
    Render();
    const float x = plot->GetVertexCache()[7].position[0];
    EXPECT_FLOAT_EQ(x, static_cast<float>(0.8 * std::cos(1.0) / 4.0));

    // New data drop the cache; the next draw builds one of the new size.
    plot->SetCoordinateSystem(vornCartesian);
    PlotGridSized(FilledGrid(2, 2, [](int, int) { return 0.5; }));
    EXPECT_EQ(plot->GetVertexCache(), nullptr);
    Render();
    ASSERT_NE(plot->GetVertexCache(), nullptr);
    EXPECT_FLOAT_EQ(plot->GetVertexCache()[3].position[0], 1.0f);

    // Without CacheData the next draw drops it and keeps normals in the normal matrix.
    plot->SetCacheData(false);
    Render();
    EXPECT_EQ(plot->GetVertexCache(), nullptr);
    EXPECT_TRUE(stale.vertices);
    EXPECT_TRUE(stale.colors);
    EXPECT_TRUE(stale.normals);
    const PlotVectorMatrix* normals = plot->GetNormalMatrix();
    ASSERT_NE(normals, nullptr);
    EXPECT_FALSE(stale.normalMatrix);
    Render();
    EXPECT_EQ(plot->GetNormalMatrix(), normals);
    plot->SetCacheData(true);
    Render();
    EXPECT_EQ(plot->GetNormalMatrix(), nullptr);
    EXPECT_TRUE(stale.normalMatrix);
}

// A vertex normal is the normalised sum of the unit normals of the triangles around it; the
// cache and the normal matrix hold the same ones.
TEST_F(Plot3DSurfaceDrawTest, VertexNormalsSumTheAdjacentTriangles) {
    lighting = true;
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "matrix");
        plot = MakeRef<Plot3DSurface>();
        // A roof: rising along x up to row 2, falling after it; one corner node invalid.
        Grid grid = FilledGrid(5, 3, [](int i, int) { return i <= 2 ? i / 4.0 : (4 - i) / 4.0; });
        grid.At(0, 0) = kNan;
        PlotGridSized(grid);
        plot->SetCacheData(cached);
        Render();
        const auto normal = [&](int i, int j) {
            if (cached) {
                const float* n = plot->GetVertexCache()[i * 3 + j].normal;
                return Vector3D(n[0], n[1], n[2]);
            }
            return plot->GetNormalMatrix()->At(i, j);
        };
        // Plot coordinates: x = i / 4, z = value, so the slopes are +-1.
        const double r = 1.0 / std::sqrt(2.0);
        const struct {
            int i, j;
            Vector3D expected;
        } cases[] = {
            {1, 1, {-r, 0.0, r}},
            {3, 1, {r, 0.0, r}},
            // The ridge: both slopes in equal parts.
            {2, 1, {0.0, 0.0, 1.0}},
            // Next to the invalid corner only its remaining triangles count.
            {1, 0, {-r, 0.0, r}},
            {0, 0, {0.0, 0.0, 0.0}},
        };
        for (const auto& c : cases) {
            const Vector3D n = normal(c.i, c.j);
            EXPECT_NEAR(n.x, c.expected.x, 1e-6) << c.i << ", " << c.j;
            EXPECT_NEAR(n.y, c.expected.y, 1e-6) << c.i << ", " << c.j;
            EXPECT_NEAR(n.z, c.expected.z, 1e-6) << c.i << ", " << c.j;
        }
    }
}

// The cache path and the direct path draw the same picture.
TEST_F(Plot3DSurfaceDrawTest, CachedAndDirectDrawingAgree) {
    const Grid wave = FilledGrid(
        12, 12, [](int i, int j) { return 0.5 + 0.4 * std::sin(i * 0.6) * std::cos(j * 0.5); });
    for (const bool lit : {false, true}) {
        for (int32_t style = vornLine; style <= vornSurfaceNormal; ++style) {
            SCOPED_TRACE(std::to_string(style) + (lit ? " lit" : ""));
            platform::Bitmap images[2] = {platform::Bitmap(0, 0), platform::Bitmap(0, 0)};
            for (const bool cached : {false, true}) {
                plot = MakeRef<Plot3DSurface>();
                PlotGrid(wave);
                plot->SetStyle(style);
                plot->SetPointStyle(vornPoint3DSolidCube);
                // Markers of the line-point style differ between the paths with a colour map.
                if (style == vornLinePoint)
                    plot->SetColorMapStyle(vornNone);
                plot->SetCacheData(cached);
                plot->SetProjectionXY(true);
                lighting = lit;
                images[cached] = Render();
            }
            EXPECT_LE(test::CountDifferingPixels(images[1], images[0], 2), 4);
        }
    }
}

TEST_F(Plot3DSurfaceDrawTest, ClientArraysAndStateAreRestored) {
    PlotFlatGrid();
    plot->SetCacheData(true);
    plot->SetStyle(vornSurfaceLine);
    ASSERT_TRUE(target.BeginDraw(nullptr));
    glShadeModel(GL_FLAT);
    glLineWidth(2.0f);
    plot->SetLineWidth(6.0);
    plot->SetLineStyle(vornLine3DDash);
    vorn::DrawPlot(*plot, *frame, model, nullptr, false, 96);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    GLint shadeModel = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    EXPECT_EQ(shadeModel, GL_FLAT);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    target.Present(nullptr);
}

// Line widths are points at the target's resolution, scaled by the view's zoom; the stipple
// styles leave gaps.
TEST_F(Plot3DSurfaceDrawTest, LineWidthAndStyleShapeTheMesh) {
    const auto coverage = [&](double width, int32_t lineStyle, double distance) {
        plot = MakeRef<Plot3DSurface>();
        PlotFlatGrid(2, 2);
        plot->SetStyle(vornLine);
        plot->SetLineWidth(width);
        plot->SetLineStyle(lineStyle);
        LookFromAbove();
        model.SetDistance(distance);
        Render();
        return CountPixels(kBlack, 120);
    };
    const double base = coverage(3.0, vornLine3DSolid, 1.1);
    ASSERT_GT(base, 0);
    struct Case {
        double width;
        int32_t style;
        double distance;
        double ratio;
    };
    const Case cases[] = {
        {6.0, vornLine3DSolid, 1.1, 2.0},
        // The box spans twice the pixels and the lines twice the width.
        {3.0, vornLine3DSolid, 0.55, 4.0},
        {3.0, vornLine3DDash, 1.1, 0.5},
        {3.0, vornLine3DDot, 1.1, 0.25},
        {3.0, vornLine3DDashDot, 1.1, 0.4375},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(coverage(c.width, c.style, c.distance) / base, c.ratio, 0.2 * c.ratio)
            << c.width << " " << c.style << " " << c.distance;
}

TEST_F(Plot3DSurfaceDrawTest, LightingShadesBySlope) {
    lighting = true;
    // Two flat halves: the lower rows level, the upper rows rising steeply.
    PlotGridSized(FilledGrid(9, 9, [](int i, int) { return i < 4 ? 0.2 : 0.2 + (i - 4) * 0.15; }));
    plot->SetColorMapStyle(vornNone);
    plot->SetFillColor(kWhite);
    LookFromAbove();
    Render();
    const auto brightness = [](uint32_t argb) { return (argb >> 16 & 0xFF) + (argb >> 8 & 0xFF); };
    const uint32_t level = CellCentre(1, 4, 0.2);
    const uint32_t steep = CellCentre(6, 4, 0.2 + 2.5 * 0.15);
    // The level part faces the light straight on.
    EXPECT_GT(brightness(level), brightness(steep) + 40) << std::hex << level << " " << steep;
}

TEST_F(Plot3DSurfaceDrawTest, FastDrawingShowsASparsePointCloud) {
    PlotGridSized(FilledGrid(100, 100, [](int, int) { return 0.5; }));
    plot->SetColorMapStyle(vornNone);
    plot->SetPointColor(kBlue);
    for (const bool cached : {false, true}) {
        plot->SetCacheData(cached);
        LookFromAbove();
        // Close enough for the points' gaps to show.
        model.SetDistance(0.55);
        Render(true);
        // Every fifth row and column: 20 x 20 three-pixel points, the rest background.
        EXPECT_TRUE(Near3x3(5 / 99.0, 10 / 99.0, 0.5, kBlue));
        EXPECT_FALSE(Near3x3(7.5 / 99.0, 12.5 / 99.0, 0.5, kBlue));
        const int blue = CountPixels(kBlue, kTolerance);
        EXPECT_GE(blue, 400) << cached;
        EXPECT_LE(blue, 400 * 9) << cached;
        EXPECT_EQ(CountPixels(kRed, 60), 0);
    }
}

TEST_F(Plot3DSurfaceDrawTest, ContourStylesDrawThePlotsContours) {
    plot->InitNew();
    // z rises along x: the one level 0.45 crosses every row of cells at x = 0.45.
    PlotGridSized(FilledGrid(5, 5, [](int i, int) { return i / 4.0; }));
    plot->SetColorMapStyle(vornNone);
    plot->SetFillColor(kRed);
    plot->SetPointColor(kGreen);
    ContourData& contours = *plot->GetContourModel();
    contours.SetBasis(vornZ);
    contours.SetLevelList(std::vector<double>{0.45});
    contours.EnsureLevels();
    contours.GetContours()->SetLineColor(kBlue);
    contours.GetContours()->SetLabelVisible(false);
    contours.GetContours()->SetLineWidth(2.0);
    LookFromAbove();

    plot->SetStyle(vornContourLine);
    Render();
    EXPECT_TRUE(Near3x3(0.45, 0.3, 0.45, kBlue));
    EXPECT_FALSE(Near3x3(0.3, 0.3, 0.3, kBlue));
    EXPECT_EQ(CountPixels(kRed, 60), 0);

    // The surface fills every cell except where its contours lie, which are drawn on top.
    plot->SetStyle(vornSurfaceContour);
    Render();
    EXPECT_TRUE(Near3x3(0.45, 0.3, 0.45, kBlue));
    EXPECT_TRUE(Near(CellCentre(0, 1, 0.125), Pixel(kRed), kTolerance));
    EXPECT_TRUE(Near(CellCentre(3, 2, 0.875), Pixel(kRed), kTolerance));

    // Fast: the point cloud for the surface style, dots on the traced points (in the complement
    // of the white plot area) for the contour style.
    Render(true);
    EXPECT_GT(CountPixels(kGreen, kTolerance), 0);
    EXPECT_EQ(CountPixels(kBlack, kTolerance), 0);
    plot->SetStyle(vornContourLine);
    Render(true);
    EXPECT_GT(CountPixels(kBlack, kTolerance), 0);
    EXPECT_TRUE(Near3x3(0.45, 0.25, 0.45, kBlack));
    EXPECT_EQ(CountPixels(kGreen, kTolerance), 0);
    EXPECT_EQ(CountPixels(kBlue, kTolerance), 0);
}

} // namespace
} // namespace vorn::plot_test
