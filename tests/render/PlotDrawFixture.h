#pragma once
// A headless stage for plot drawing tests: an off-screen bitmap target, a frame and a plot, and a
// scene set up the way the graph's view sets it up before it draws its plots (cleared colour and
// depth, depth test, colour material, the view model's matrices and axis mirroring).
#include "graph/VornGraph3DFrame.h"
#include "platform/gdi/Bitmap.h"
#include "plots/Plot3DSurface.h"
#include "render/PlotPainter.h"
#include "scene/AggregateRenderContext.h"
#include "scene/DIBRenderContext.h"
#include "scene/Plot3DViewModel.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace vorn::plot_test {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
// OLE colours (0x00BBGGRR).
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;

// A grid of node values, row-major.
struct Grid {
    int rows = 0;
    int cols = 0;
    std::vector<double> values;

    double& At(int i, int j) { return values[static_cast<size_t>(i) * cols + j]; }
};

inline Grid FilledGrid(int rows, int cols, const std::function<double(int, int)>& value) {
    Grid grid{rows, cols, std::vector<double>(static_cast<size_t>(rows) * cols)};
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            grid.At(i, j) = value(i, j);
    return grid;
}

inline PlotDataMatrix ToMatrix(const Grid& grid) {
    PlotDataMatrix matrix(grid.rows, grid.cols);
    for (int i = 0; i < grid.rows; ++i)
        for (int j = 0; j < grid.cols; ++j)
            matrix.At(i, j) = grid.values[static_cast<size_t>(i) * grid.cols + j];
    return matrix;
}

// An OLE colour as the 0xAARRGGBB pixel of an opaque read-back image.
inline uint32_t Pixel(uint32_t oleColor) {
    return platform::ArgbFromOleColor(oleColor);
}

// Whether two pixels differ by at most `tolerance` in every channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class PlotDrawFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 160;

    void SetUp() override {
        target.SetTarget(nullptr, {0, 0, kSize, kSize}, {kSize, kSize});
        frame = MakeRef<CVornGraph3DFrame>();
        frame->SetColor(kPlotAreaColor, kWhite);
        plot = MakeRef<Plot3DSurface>();
        for (int direction = 0; direction < 3; ++direction)
            model.UpdateAxisMapping(direction, false, false, 0.0, 1.0);
    }

    // A simple surface: node (i, j) at (i, j, value), the axes spanning the grid's index ranges
    // and [zmin, zmax].
    void PlotGrid(const Grid& grid, double zmin = 0.0, double zmax = 1.0) {
        plot->SetData(Plot3DSurface::kSimpleSurface,
                      std::make_unique<Plot3DDataSimpleSurface>(ToMatrix(grid)));
        SetRanges(0.0, grid.rows - 1.0, 0.0, grid.cols - 1.0, zmin, zmax);
    }

    void SetRanges(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax) {
        const double ranges[3][2] = {{xmin, xmax}, {ymin, ymax}, {zmin, zmax}};
        for (int d = 0; d < 3; ++d) {
            const Plot3DViewModel::AxisMapping& m = model.GetAxisMapping(d);
            model.UpdateAxisMapping(d, m.log, m.inverted, ranges[d][0], ranges[d][1]);
        }
    }

    void SetInverted(int direction, bool inverted) {
        const Plot3DViewModel::AxisMapping m = model.GetAxisMapping(direction);
        model.UpdateAxisMapping(direction, m.log, inverted, m.min, m.max);
    }

    // Looking straight down the z axis: x to the right, y up.
    void LookFromAbove() { model.SetViewMode(Plot3DViewModel::kViewXYPlane); }

    // One scene pass with the plot drawn into it; the image is read back top row first.
    const platform::Bitmap& Render(bool fast = false) {
        EXPECT_TRUE(target.BeginDraw(nullptr));
        DrawPlot(fast);
        glFinish();
        target.Present(nullptr);
        return target.Image();
    }

    // Inside a pass of the target: the scene set up afresh and the plot drawn into it.
    void DrawPlot(bool fast = false) {
        SetUpScene();
        vorn::DrawPlot(*plot, *frame, model, &contexts, fast, 96, limits);
        CaptureMatrices();
    }

    // Where a point in plot coordinates (the scene's mirroring applied) lands in the image.
    platform::Point ScreenOf(double x, double y, double z) const {
        double wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, modelView_, projection_, viewport_, &wx, &wy, &wz);
        return {static_cast<int>(wx), kSize - 1 - static_cast<int>(wy)};
    }

    uint32_t PixelAt(double x, double y, double z) const {
        const platform::Point p = ScreenOf(x, y, z);
        return target.Image().Pixel(p.x, p.y);
    }

    // Pixels of the image within `tolerance` of an OLE colour.
    int CountPixels(uint32_t oleColor, int tolerance = 8) const {
        const platform::Bitmap& image = target.Image();
        int count = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                count += Near(image.Pixel(x, y), Pixel(oleColor), tolerance) ? 1 : 0;
        return count;
    }

    bool blend = false;
    // What the plot's draws keep and how far a batched draw reaches.
    SurfaceDrawLimits limits;
    bool lighting = false;
    // The target sits in an aggregate context as in the view, which gives the plot its font
    // cache.
    AggregateRenderContext contexts;
    DIBRenderContext& target = InstallTarget(contexts);
    Ref<CVornGraph3DFrame> frame;
    Ref<Plot3DSurface> plot;
    Plot3DViewModel model;

private:
    static DIBRenderContext& InstallTarget(AggregateRenderContext& contexts) {
        auto bitmap = std::make_unique<DIBRenderContext>();
        DIBRenderContext& installed = *bitmap;
        contexts.Swap(std::move(bitmap));
        return installed;
    }

    void SetUpScene() {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_COLOR_MATERIAL);
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        model.SetupMatrices();
        frame->SetLighting(lighting);
        if (lighting) {
            // One white light shining down the line of sight.
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
            const Point3D eye = model.EyePosition();
            const Point3D c = model.GetCenter();
            const GLfloat direction[] = {static_cast<GLfloat>(eye.x - c.x),
                                         static_cast<GLfloat>(eye.y - c.y),
                                         static_cast<GLfloat>(eye.z - c.z), 0.0f};
            glLightfv(GL_LIGHT0, GL_POSITION, direction);
        } else {
            glDisable(GL_LIGHTING);
        }
        model.ApplyAxisMirroring();
    }

    void CaptureMatrices() {
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView_);
        glGetDoublev(GL_PROJECTION_MATRIX, projection_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
    }

    double modelView_[16] = {};
    double projection_[16] = {};
    int viewport_[4] = {};
};

} // namespace vorn::plot_test
