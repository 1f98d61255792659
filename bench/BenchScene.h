#pragma once
// What the benchmarks share: grids of sizes the goals name, a headless control whose graph
// plots one of them, and the floor of a scene pass, the same lit triangles drawn by a minimal
// program straight to OpenGL into the same kind of off-screen target.
#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "data/Plot3DData.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/control/ControlSite.h"
#include "plots/Plot3DSurface.h"
#include "scene/DIBRenderContext.h"

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::bench {

inline constexpr platform::Size kImageSize{640, 480};

// A smooth surface of hills on side x side nodes, values in [0.1, 0.9].
inline PlotDataMatrix Hills(int side) {
    PlotDataMatrix z(side, side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            z.At(i, j) = 0.5 + 0.4 * std::sin(i * 12.0 / side) * std::cos(j * 18.0 / side);
    return z;
}

// Values that jump from node to node (a fixed pseudo-random sequence) in [0, 1].
inline PlotDataMatrix Noise(int side) {
    PlotDataMatrix z(side, side);
    uint32_t seed = 2024;
    for (size_t k = 0; k < z.ElementCount(); ++k) {
        seed = seed * 1664525u + 1013904223u;
        z.Data()[k] = (seed >> 8) / double(1 << 24);
    }
    return z;
}

// A control without a window, its graph showing `z` in `style` as a user's graph would.
class GraphScene {
public:
    GraphScene(PlotDataMatrix z, int32_t style, bool cached, bool lit = true) : control_(&site_) {
        CVornGraph3DFrame& graph = Graph();
        graph.SetLighting(lit);
        Plot3DSurface* plot = Plot();
        plot->SetData(Plot3DSurface::kSimpleSurface,
                      std::make_unique<Plot3DDataSimpleSurface>(std::move(z)));
        plot->SetStyle(style);
        plot->SetCacheData(cached);
    }

    CVornGraph3DFrame& Graph() { return *control_.GetGraphFrame(); }
    Plot3DSurface* Plot() { return Graph().GetPlots()->GetAt<Plot3DSurface>(0); }
    CGraph3DCtrl& Control() { return control_; }

    // One scene pass after the view turned by a degree: what a rotation costs.
    void RotateAndDraw() {
        longitude_ = longitude_ >= 359 ? 0 : longitude_ + 1;
        Graph().SetViewLongitude(longitude_);
        RenderControlImage(control_, kImageSize);
    }

private:
    platform::HeadlessControlSite site_;
    CGraph3DCtrl control_;
    int longitude_ = 30;
};

// The floor: the grid's triangles, lit and smooth-shaded with per-vertex colours, drawn with
// one glDrawElements per row pair from interleaved arrays, and the pixels read back, nothing
// else. Seen from the default distance so that it covers as many pixels as the plot.
class FloorScene {
public:
    explicit FloorScene(const PlotDataMatrix& z) : rows_(z.Rows()), cols_(z.Cols()) {
        target_.SetTarget(nullptr, {0, 0, kImageSize.cx, kImageSize.cy}, kImageSize);
        vertices_.resize(static_cast<size_t>(rows_) * cols_);
        for (int i = 0; i < rows_; ++i)
            for (int j = 0; j < cols_; ++j) {
                Vertex& v = vertices_[static_cast<size_t>(i) * cols_ + j];
                v.position[0] = static_cast<float>(i) / (rows_ - 1);
                v.position[1] = static_cast<float>(j) / (cols_ - 1);
                v.position[2] = static_cast<float>(z.At(i, j));
                v.color[0] = static_cast<uint8_t>(255 * z.At(i, j));
                v.color[1] = 64;
                v.color[2] = static_cast<uint8_t>(255 - v.color[0]);
                v.color[3] = 255;
                v.normal[2] = 1.0f;
            }
        for (int i = 0; i + 1 < rows_; ++i) {
            std::vector<GLuint>& strip = strips_.emplace_back();
            for (int j = 0; j < cols_; ++j) {
                strip.push_back(static_cast<GLuint>(i * cols_ + j));
                strip.push_back(static_cast<GLuint>((i + 1) * cols_ + j));
            }
        }
    }

    // False when there is no OpenGL context.
    bool Draw() {
        if (!target_.BeginDraw(nullptr))
            return false;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glShadeModel(GL_SMOOTH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.07, 0.07, -0.055, 0.055, 0.1, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -2.6f);
        glRotatef(-60.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(static_cast<float>(++turn_ % 360), 0.0f, 0.0f, 1.0f);
        glTranslatef(-0.5f, -0.5f, -0.5f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), vertices_.data()->position);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices_.data()->color);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), vertices_.data()->normal);
        for (const std::vector<GLuint>& strip : strips_)
            glDrawElements(GL_QUAD_STRIP, static_cast<GLsizei>(strip.size()), GL_UNSIGNED_INT,
                           strip.data());
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        target_.Present(nullptr);
        return true;
    }

private:
    struct Vertex {
        float position[3];
        uint8_t color[4];
        float normal[3];
    };

    int rows_;
    int cols_;
    int turn_ = 0;
    DIBRenderContext target_;
    std::vector<Vertex> vertices_;
    std::vector<std::vector<GLuint>> strips_;
};

// Milliseconds that `work` takes.
template <class Work> double MillisecondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace vorn::bench
