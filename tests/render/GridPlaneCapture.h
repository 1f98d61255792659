#pragma once
// Captures what the grid-plane pass sends through OpenGL, in unit-cube coordinates: a headless
// graph whose view draws into an off-screen bitmap target (so that the 3D text has its font
// cache), an orthographic view volume of [-1, 2]^3 and feedback mode with colours. Lines come
// from outlines, ticks and grid lines, polygons from the glyphs of labels and captions.
#include "automation/Graph3DCtrl.h"
#include "render/GridPlanes.h"
#include "scene/DIBRenderContext.h"
#include "support/FeedbackCapture.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vorn::axistest {

struct CapturedVertex {
    Vector3D p;
    float rgba[4];
};

struct CapturedPrimitive {
    enum Kind { kPoint, kLine, kPolygon } kind;
    std::vector<CapturedVertex> vertices;
};

// An axis-aligned region of the unit cube's surroundings.
struct Box {
    Vector3D low;
    Vector3D high;
    bool Contains(const Vector3D& p) const {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z &&
               p.z <= high.z;
    }
};

inline bool Near(const Vector3D& a, const Vector3D& b, double tolerance = 1e-4) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

inline double Distance(const Vector3D& a, const Vector3D& b) {
    const Vector3D d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// An OLE colour as the RGBA that feedback reports for it.
inline bool HasColour(const CapturedVertex& v, uint32_t oleColor) {
    const float expected[3] = {(oleColor & 0xFF) / 255.0f, ((oleColor >> 8) & 0xFF) / 255.0f,
                               ((oleColor >> 16) & 0xFF) / 255.0f};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v.rgba[i] - expected[i]) > 1e-3f)
            return false;
    return true;
}

class GridPlaneCaptureTest : public ::testing::Test {
protected:
    static constexpr int kSize = 300;

    void SetUp() override {
        auto bitmap = std::make_unique<DIBRenderContext>();
        bitmap->SetTarget(nullptr, {0, 0, kSize, kSize}, {kSize, kSize});
        target = bitmap.get();
        frame.GetView().RenderContextHolder().Swap(std::move(bitmap));
        ASSERT_TRUE(target->BeginDraw(nullptr));
    }
    void TearDown() override {
        target->Unbind(nullptr);
        frame.GetView().RenderContextHolder().Swap(nullptr);
    }

    CVornAxis3D& Axis(AxisDirection direction) {
        return *dynamic_cast<CVornAxis3D*>(frame.GetAxis(0, direction));
    }

    // The axes' current ranges and the view volume [-1, 2]^3 looked at down the z axis, so that
    // the unit square lies 100 pixels a side from (100, 100).
    void LoadCubeView() {
        frame.RefreshAxisMappings();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 2, -1, 2, -2, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Everything `draw` sends, with the view volume [-1, 2]^3 on the viewport.
    std::vector<CapturedPrimitive> CaptureDrawing(const std::function<void()>& draw) {
        LoadCubeView();
        std::vector<CapturedPrimitive> primitives;
        for (const test::FeedbackPrimitive& p : test::CaptureFeedback(GL_3D_COLOR, draw)) {
            CapturedPrimitive primitive{static_cast<CapturedPrimitive::Kind>(p.kind), {}};
            for (const test::FeedbackVertex& v : p.vertices)
                primitive.vertices.push_back(ToCube(v));
            primitives.push_back(std::move(primitive));
        }
        return primitives;
    }

    std::vector<CapturedPrimitive> Capture(int32_t viewMode) {
        return CaptureDrawing(
            [&] { DrawGridPlanes(frame.GetView().GetGridPlanePass(), frame, viewMode); });
    }

    static std::vector<CapturedPrimitive> Only(const std::vector<CapturedPrimitive>& primitives,
                                               CapturedPrimitive::Kind kind) {
        std::vector<CapturedPrimitive> kept;
        std::copy_if(primitives.begin(), primitives.end(), std::back_inserter(kept),
                     [kind](const CapturedPrimitive& p) { return p.kind == kind; });
        return kept;
    }

    // The line from a to b (either way), or null.
    static const CapturedPrimitive* FindSegment(const std::vector<CapturedPrimitive>& primitives,
                                                const Vector3D& a, const Vector3D& b) {
        const auto found =
            std::find_if(primitives.begin(), primitives.end(), [&](const CapturedPrimitive& p) {
                return p.kind == CapturedPrimitive::kLine &&
                       ((Near(p.vertices[0].p, a) && Near(p.vertices[1].p, b)) ||
                        (Near(p.vertices[0].p, b) && Near(p.vertices[1].p, a)));
            });
        return found == primitives.end() ? nullptr : &*found;
    }
    static bool HasSegment(const std::vector<CapturedPrimitive>& primitives, const Vector3D& a,
                           const Vector3D& b) {
        return FindSegment(primitives, a, b) != nullptr;
    }

    // The glyph polygons that touch `box`.
    static std::vector<CapturedPrimitive> TextIn(const std::vector<CapturedPrimitive>& primitives,
                                                 const Box& box) {
        std::vector<CapturedPrimitive> kept;
        for (const CapturedPrimitive& p : primitives)
            if (p.kind == CapturedPrimitive::kPolygon &&
                std::any_of(p.vertices.begin(), p.vertices.end(),
                            [&](const CapturedVertex& v) { return box.Contains(v.p); }))
                kept.push_back(p);
        return kept;
    }

    // The smallest box around the vertices of `primitives`.
    static Box Extent(const std::vector<CapturedPrimitive>& primitives) {
        Box box{{1e9, 1e9, 1e9}, {-1e9, -1e9, -1e9}};
        for (const CapturedPrimitive& p : primitives)
            for (const CapturedVertex& v : p.vertices) {
                box.low = {std::min(box.low.x, v.p.x), std::min(box.low.y, v.p.y),
                           std::min(box.low.z, v.p.z)};
                box.high = {std::max(box.high.x, v.p.x), std::max(box.high.y, v.p.y),
                            std::max(box.high.z, v.p.z)};
            }
        return box;
    }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    DIBRenderContext* target = nullptr;

private:
    // Window coordinates back into the view volume (depth runs from z = 2 to z = -1).
    static CapturedVertex ToCube(const test::FeedbackVertex& v) {
        const auto unit = [](double window) {
            return (3.0 * (window / kSize * 2.0 - 1.0) + 1.0) / 2.0;
        };
        const double zNdc = v.window[2] * 2.0 - 1.0;
        return {{unit(v.window[0]), unit(v.window[1]), (1.0 - 3.0 * zNdc) / 2.0},
                {v.rgba[0], v.rgba[1], v.rgba[2], v.rgba[3]}};
    }
};

} // namespace vorn::axistest
