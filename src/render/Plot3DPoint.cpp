#include "render/Plot3DPoint.h"

#include "plots/Plot3DSurface.h"
#include "scene/GlLineState.h"

#include <GL/gl.h>

namespace vorn {
namespace {

constexpr GLfloat kFastPointSize = 3.0f;

} // namespace

Plot3DPoint::Plot3DPoint(bool fast, float size, int32_t pointStyle,
                         const Plot3DViewModel& viewModel) {
    if (fast) {
        SetGlPointSize(kFastPointSize);
        return;
    }
    glyph_ = MakeGlyph(pointStyle, size, viewModel);
}

void Plot3DPoint::Draw() {
    if (glyph_) {
        glyph_->Draw();
        return;
    }
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
}

std::unique_ptr<Oxil3DPoint> Plot3DPoint::MakeGlyph(int32_t pointStyle, float size,
                                                    const Plot3DViewModel& viewModel) {
    switch (pointStyle) {
    case vornPoint3DEmptySquare:
        return std::make_unique<Oxil3DEmptySquarePoint>(size, viewModel);
    case vornPoint3DAsterisk:
        return std::make_unique<Oxil3DAsteriskPoint>(size, viewModel);
    case vornPoint3DSolidDiamond:
        return std::make_unique<Oxil3DDiamondPoint>(size, viewModel);
    case vornPoint3DEmptyCircle:
        return std::make_unique<Oxil3DEmptyCirclePoint>(size, viewModel);
    case vornPoint3DSolidCircle:
        return std::make_unique<Oxil3DSolidCirclePoint>(size, viewModel);
    case vornPoint3DBoldX:
        return std::make_unique<Oxil3DBoldXPoint>(size, viewModel);
    case vornPoint3DWireframeSphere:
        return std::make_unique<Oxil3DWireframeSpherePoint>(size);
    case vornPoint3DSolidSphere:
        return std::make_unique<Oxil3DSolidSpherePoint>(size);
    case vornPoint3DWireframeCube:
        return std::make_unique<Oxil3DWireframeCubePoint>(size);
    case vornPoint3DSolidCube:
        return std::make_unique<Oxil3DSolidCubePoint>(size);
    case vornPoint3DSolidSquare:
    default:
        return std::make_unique<Oxil3DSolidSquarePoint>(size, viewModel);
    }
}

} // namespace vorn
