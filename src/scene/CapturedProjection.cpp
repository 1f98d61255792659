#include "scene/CapturedProjection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <utility>

namespace vorn {

void CapturedProjection::Capture() {
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView_);
    glGetDoublev(GL_PROJECTION_MATRIX, projection_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
}

void CapturedProjection::UnProjectRay(int32_t x, int32_t y, Vector3D& nearPoint,
                                      Vector3D& farPoint) const {
    // Depth 100 lies far beyond the far plane: the far point is only a second point on the ray.
    for (const auto& [depth, point] : {std::pair{0.0, &nearPoint}, std::pair{100.0, &farPoint}})
        gluUnProject(x, y, depth, modelView_, projection_, viewport_, &point->x, &point->y,
                     &point->z);
}

Vector3D CapturedProjection::ProjectPoint(const Vector3D& point) const {
    Vector3D window;
    gluProject(point.x, point.y, point.z, modelView_, projection_, viewport_, &window.x, &window.y,
               &window.z);
    return window;
}

} // namespace vorn
