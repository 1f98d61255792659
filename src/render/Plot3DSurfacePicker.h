#pragma once
// Which place of a plot's data lies under the mouse. The ray through the unit cube under the
// mouse is tested against the plot's surface cells in space and against its curve and contour
// lines in window space; the frame's PickPlot runs the test over every plot and keeps the hit
// nearest to the viewer's end of the ray.
#include "data/Vector3D.h"
#include "platform/gdi/Rect.h"

#include <cstdint>

namespace vorn {

class Plot3DSurface;
class CapturedProjection;
class Plot3DData;
class Plot3DViewModel;

// Where a plot's pick test found its nearest hit.
struct PickRecord {
    // The curve node, or the first corner (i, j) of the surface cell, of the nearest grid hit.
    int32_t i = 0;
    int32_t j = 0;
    // The contour level of the nearest contour-line hit.
    int32_t level = 0;
};

// The ray under the mouse in unit-cube coordinates and the mouse in OpenGL window coordinates.
struct PickRay {
    Vector3D nearPoint;
    Vector3D farPoint;
    platform::Point mouse;
};

class Plot3DSurfacePicker {
public:
    // Lines count within this many pixels of the mouse.
    static constexpr double kPickRadius = 15.0;

    // `best` is the squared distance from the ray's near end to the nearest hit of this pick so
    // far; it only ever decreases.
    Plot3DSurfacePicker(const Plot3DSurface& plot, const CapturedProjection& view,
                        const PickRay& ray, PickRecord& record, double& best);

    // True when this call improved the best depth.
    bool Run();

private:
    struct Offset {
        double x = 0.0;
        double y = 0.0;
    };

    void ScanContours();
    void ScanCurve();
    void ScanSurface();
    // A candidate at q: counts when strictly nearer than the best so far.
    bool Improves(const Vector3D& q);
    void GridHit(const Vector3D& q, int32_t i, int32_t j);
    void ContourHit(const Vector3D& q, int32_t level);
    // Tests line node C after node P in window space; onHit(C) when either passes.
    template <class OnHit>
    void TestLineNode(const Vector3D& p, Offset dp, const Vector3D& c, Offset dc, OnHit onHit);
    Vector3D Node(int32_t i, int32_t j) const;
    Vector3D ToUnitCube(const Vector3D& point) const;
    Offset WindowOffset(const Vector3D& point) const;
    bool PointNear(Offset d) const;
    bool SegmentNear(const Vector3D& p, Offset dp, const Vector3D& c, Offset dc) const;
    bool RayThroughCell(const Vector3D (&corners)[4]) const;

    const Plot3DSurface& plot_;
    const CapturedProjection& view_;
    const PickRay& ray_;
    PickRecord& record_;
    double& best_;
    const Plot3DData* data_ = nullptr;
    const Plot3DViewModel* model_ = nullptr;
    Vector3D direction_;
    bool improved_ = false;
};

// The plot's pick test: true when the plot has a hit nearer than `best`, which it lowers to the
// nearest; the record says where that hit lies. Every candidate is tested, so the hit is the one
// the viewer sees, not merely the first in scan order.
bool PickTest(const Plot3DSurface& plot, const CapturedProjection& view, const PickRay& ray,
              PickRecord& record, double& best);

} // namespace vorn
