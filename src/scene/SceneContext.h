#pragma once
// What the objects of a 3D scene need from the graph that holds them: its first axes, the
// plot-area and grid-frame colours after the control's colour translation, the lighting and
// grid-plane settings, and autoscaling. The graph's frame implements it; plots, axes, the axis
// placement models and the painters see the graph only through it.
#include <cstdint>

namespace vorn {

class CVornAxis;
class CVornControlObject;

class SceneContext {
public:
    // The first axis of a direction (0 X, 1 Y, 2 Z), or null.
    virtual CVornAxis* GetSceneAxis(int32_t direction) const = 0;
    // The direction under which the graph keeps `axis`.
    virtual int32_t GetSceneAxisDirection(const CVornAxis& axis) const = 0;
    // PlotAreaColor and GridFrameColor as 0x00BBGGRR, system colours translated by the control.
    virtual uint32_t GetResolvedPlotAreaColor() const = 0;
    virtual uint32_t GetResolvedGridFrameColor() const = 0;
    virtual bool GetLighting() const = 0;
    virtual bool GetGridXY() const = 0;
    virtual bool GetGridXZ() const = 0;
    virtual bool GetGridYZ() const = 0;
    virtual bool GetGridSmoothing() const = 0;
    // Axes must be autoscaled before the next draw.
    virtual void RequestAutoScale() = 0;
    // New plot data arrived from a script: with ImmediateUpdates on, the graph is drawn at once.
    virtual void UpdateNow() = 0;
    // Autoscales the axes now; returns whether any axis took a range.
    virtual bool AutoScaleAxes() = 0;
    // The graph as an object of the tree, for links that must hear of it going.
    virtual CVornControlObject& GetSceneObject() = 0;

protected:
    ~SceneContext() = default;
};

} // namespace vorn
