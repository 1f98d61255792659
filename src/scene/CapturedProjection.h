#pragma once
// The matrices and the viewport of a scene pass as OpenGL had them when they were captured, for
// mapping between unit-cube points and window points after the pass (picking).
#include "data/Vector3D.h"

#include <cstdint>

namespace vorn {

class CapturedProjection {
public:
    // Reads the current modelview and projection matrices and the viewport; a GL context must be
    // current.
    void Capture();
    // The ray under window point (x, y) (OpenGL window coordinates, y counted upwards) as two
    // unit-cube points: on the near plane and far beyond the far plane.
    void UnProjectRay(int32_t x, int32_t y, Vector3D& nearPoint, Vector3D& farPoint) const;
    // A unit-cube point in window coordinates (x, y in pixels, z the depth value).
    Vector3D ProjectPoint(const Vector3D& point) const;

private:
    int32_t viewport_[4] = {0, 0, 1, 1};
    double modelView_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

} // namespace vorn
