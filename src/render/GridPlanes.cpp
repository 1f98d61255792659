#include "render/GridPlanes.h"

#include "render/Plot3DAxisPainter.h"
#include "scene/GlAttribScope.h"
#include "scene/SceneContext.h"

#include <array>
#include <memory>
#include <optional>

namespace vorn {

namespace {

// The plane's corners in data units: (min, min), (max, min), (max, max), (min, max) over its two
// axes, at the minimum of the third.
std::array<Point3D, 4> PlaneCorners(GridPlane plane, const Point3D& low, const Point3D& high) {
    switch (plane) {
    case GridPlane::XY:
        return {{{low.x, low.y, low.z},
                 {high.x, low.y, low.z},
                 {high.x, high.y, low.z},
                 {low.x, high.y, low.z}}};
    case GridPlane::XZ:
        return {{{low.x, low.y, low.z},
                 {high.x, low.y, low.z},
                 {high.x, low.y, high.z},
                 {low.x, low.y, high.z}}};
    case GridPlane::YZ:
        return {{{low.x, low.y, low.z},
                 {low.x, high.y, low.z},
                 {low.x, high.y, high.z},
                 {low.x, low.y, high.z}}};
    }
    return {};
}

// Also makes the view remember the plane.
void DrawPlaneOutline(const GridPlanePass& pass, const SceneContext& frame, GridPlane plane) {
    const CVornAxis* x = frame.GetSceneAxis(kAxisX);
    const CVornAxis* y = frame.GetSceneAxis(kAxisY);
    const CVornAxis* z = frame.GetSceneAxis(kAxisZ);
    if (!x || !y || !z)
        return;
    const Point3D low{x->GetMinimum(), y->GetMinimum(), z->GetMinimum()};
    const Point3D high{x->GetMaximum(), y->GetMaximum(), z->GetMaximum()};

    Plot3DViewModel& model = pass.model;
    // The axis perpendicular to the plane ignores its inversion, so the plane stays at the back
    // of the box.
    model.SetGridPlaneExceptionAxis(static_cast<int32_t>(plane));
    const uint32_t color = frame.GetResolvedGridFrameColor();
    glBegin(GL_LINE_LOOP);
    // The colour goes with the vertices (see OxilColor::ApplyGL).
    glColor3ub(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    for (const Point3D& corner : PlaneCorners(plane, low, high)) {
        const Point3D p = model.ToUnitCube(corner, true);
        glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
}

// The plane's two axes, in drawing order.
std::array<AxisDirection, 2> AxesOfPlane(GridPlane plane) {
    switch (plane) {
    case GridPlane::XY:
        return {kAxisX, kAxisY};
    case GridPlane::XZ:
        return {kAxisX, kAxisZ};
    case GridPlane::YZ:
        return {kAxisY, kAxisZ};
    }
    return {};
}

void DrawPlaneAxes(const GridPlanePass& pass, const SceneContext& frame, GridPlane plane,
                   bool userDefinedView) {
    for (const AxisDirection direction : AxesOfPlane(plane)) {
        auto* axis = dynamic_cast<CVornAxis3D*>(frame.GetSceneAxis(direction));
        if (!axis || !axis->GetVisible())
            continue;
        const std::optional<AxisModelKind> kind =
            AxisModelKindFor(plane, direction, userDefinedView);
        if (!kind)
            continue;
        const std::unique_ptr<Plot3DAxisModel> model = MakeAxisModel(*kind, *axis, frame);
        Plot3DAxisPainter(*model, pass.model, pass.font).Draw();
    }
}

void DrawPlanes(const GridPlanePass& pass, const SceneContext& frame, int32_t viewMode) {
    const GlAttribScope enableBits(GL_ENABLE_BIT);
    if (frame.GetGridSmoothing()) {
        glEnable(GL_BLEND);
        glEnable(GL_LINE_SMOOTH);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
    }
    const bool userDefinedView = viewMode == Plot3DViewModel::kViewUserDefined;
    for (const GridPlane plane : GridPlanesOfViewMode(viewMode)) {
        if (!GridPlaneShown(frame, plane))
            continue;
        DrawPlaneOutline(pass, frame, plane);
        if (!pass.fastDraw)
            DrawPlaneAxes(pass, frame, plane, userDefinedView);
    }
}

// Mesa 22.3 (llvmpipe) draws the first primitive after lines smoothed with per-vertex colours
// still with the colour interpolation of those lines, whatever the shade model: the plot drawn
// next would be filled smooth where it asks for flat. A point outside the view volume, drawn once
// the smoothing is off again, takes that place and draws nothing.
// The point keeps the current colour but carries it, as the lines before it do (see
// OxilColor::ApplyGL).
void SettleSmoothedLines() {
    constexpr double kFarOutside = 1e6;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glBegin(GL_POINTS);
    glColor4fv(colour);
    glVertex3d(kFarOutside, kFarOutside, kFarOutside);
    glEnd();
}

} // namespace

std::vector<GridPlane> GridPlanesOfViewMode(int32_t viewMode) {
    switch (viewMode) {
    case Plot3DViewModel::kViewXYPlane:
        return {GridPlane::XY};
    case Plot3DViewModel::kViewXZPlane:
        return {GridPlane::XZ};
    case Plot3DViewModel::kViewYZPlane:
        return {GridPlane::YZ};
    case Plot3DViewModel::kViewUserDefined:
        return {GridPlane::XY, GridPlane::XZ, GridPlane::YZ};
    default:
        return {};
    }
}

void DrawGridPlanes(const GridPlanePass& pass, const SceneContext& frame, int32_t viewMode) {
    DrawPlanes(pass, frame, viewMode);
    if (frame.GetGridSmoothing())
        SettleSmoothedLines();
}

} // namespace vorn
