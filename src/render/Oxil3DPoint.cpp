#include "render/Oxil3DPoint.h"

#include "scene/GlAttribScope.h"
#include "scene/Plot3DViewModel.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <memory>

namespace vorn {
namespace {

// The circle's constants as the glyph has always used them: twenty steps of pi/10, the loop
// running while the angle is below this truncated 2 pi.
constexpr double kCircleStep = 0.314159265358979;
constexpr double kCircleEnd = 6.28318530717958;
// Slices and loops (or stacks) of the GLU disk and sphere.
constexpr GLint kQuadricDivisions = 10;
constexpr GLfloat kBoldLineWidth = 3.0f;
// The material of the face turned away from the viewer.
constexpr GLfloat kBackMaterial[] = {0.2f, 0.2f, 0.2f, 1.0f};

struct QuadricDeleter {
    void operator()(GLUquadric* quadric) const { gluDeleteQuadric(quadric); }
};
using Quadric = std::unique_ptr<GLUquadric, QuadricDeleter>;

// A quadric with the given draw style whose normals point outwards; null when GLU has no memory.
Quadric MakeQuadric(GLenum drawStyle) {
    Quadric quadric(gluNewQuadric());
    if (!quadric)
        return quadric;
    gluQuadricDrawStyle(quadric.get(), drawStyle);
    gluQuadricOrientation(quadric.get(), GLU_OUTSIDE);
    return quadric;
}

void FlatNormal() {
    glNormal3f(0.0f, 0.0f, 1.0f);
}

// The four corners (-h, -h), (h, -h), (h, h), (-h, h) as one primitive.
void Square(GLenum primitive, float h) {
    FlatNormal();
    glBegin(primitive);
    glVertex2f(-h, -h);
    glVertex2f(h, -h);
    glVertex2f(h, h);
    glVertex2f(-h, h);
    glEnd();
}

struct CubeFace {
    GLfloat normal[3];
    GLfloat corners[4][3]; // in units of h
};

constexpr CubeFace kCubeFaces[6] = {
    {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
    {{1, 0, 0}, {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    {{0, 1, 0}, {{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}}},
    {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
    {{0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},
};

} // namespace

Oxil3DPoint::~Oxil3DPoint() {
    if (displayList_ != 0)
        glDeleteLists(displayList_, 1);
}

void Oxil3DPoint::Draw() {
    if (displayList_ == 0) {
        displayList_ = glGenLists(1);
        if (displayList_ != 0) {
            glNewList(displayList_, GL_COMPILE);
            BuildGeometry();
            glEndList();
        }
    }
    // Mesa (22.3) replays display lists wrongly in feedback mode (quadric fills crash it): the
    // vector export's capture builds the glyph directly.
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    const GlMatrixScope matrix(GL_MODELVIEW);
    const GlAttribScope attributes(GL_ALL_ATTRIB_BITS);
    if (displayList_ != 0 && renderMode != GL_FEEDBACK)
        glCallList(displayList_);
    else
        BuildGeometry();
}

Oxil3DPlanePoint::Oxil3DPlanePoint(float size, const Plot3DViewModel& viewModel)
    : Oxil3DPoint(size), viewModel_(viewModel),
      eyeLatitude_(static_cast<float>(viewModel.GetLatitude())),
      eyeLongitudePlus90_(static_cast<float>(viewModel.GetLongitude() + 90)) {}

void Oxil3DPlanePoint::BuildGeometry() {
    TurnTowardsViewer();
    BuildFlatGeometry();
}

void Oxil3DPlanePoint::TurnTowardsViewer() const {
    double scale[3];
    for (int direction = 0; direction < 3; ++direction)
        scale[direction] = viewModel_.GetAxisMapping(direction).inverted ? -1.0 : 1.0;
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, kBackMaterial);
    glFrontFace(GL_CCW);
    glScaled(scale[0], scale[1], scale[2]);
    glRotatef(eyeLongitudePlus90_, 0.0f, 0.0f, 1.0f);
    glRotatef(eyeLatitude_, 1.0f, 0.0f, 0.0f);
}

void Oxil3DEmptySquarePoint::BuildFlatGeometry() {
    Square(GL_LINE_LOOP, halfSize_);
}

void Oxil3DSolidSquarePoint::BuildFlatGeometry() {
    Square(GL_POLYGON, halfSize_);
}

void Oxil3DDiamondPoint::BuildFlatGeometry() {
    const float h = halfSize_;
    FlatNormal();
    glBegin(GL_POLYGON);
    glVertex2f(-h, 0.0f);
    glVertex2f(0.0f, -h);
    glVertex2f(h, 0.0f);
    glVertex2f(0.0f, h);
    glEnd();
}

void Oxil3DEmptyCirclePoint::BuildFlatGeometry() {
    const double h = halfSize_;
    FlatNormal();
    glBegin(GL_LINE_LOOP);
    for (double a = 0.0; a < kCircleEnd; a += kCircleStep)
        glVertex2d(h * std::cos(a), h * std::sin(a));
    glEnd();
}

void Oxil3DSolidCirclePoint::BuildFlatGeometry() {
    FlatNormal();
    const Quadric quadric = MakeQuadric(GLU_FILL);
    if (quadric)
        gluDisk(quadric.get(), 0.0, halfSize_, kQuadricDivisions, kQuadricDivisions);
}

void Oxil3DAsteriskPoint::BuildFlatGeometry() {
    const float h = halfSize_;
    FlatNormal();
    glBegin(GL_LINES);
    glVertex2f(-h, -h);
    glVertex2f(h, h);
    glVertex2f(-h, h);
    glVertex2f(h, -h);
    glVertex2f(h, 0.0f);
    glVertex2f(-h, 0.0f);
    glVertex2f(0.0f, h);
    glVertex2f(0.0f, -h);
    glEnd();
}

void Oxil3DBoldXPoint::BuildFlatGeometry() {
    const float h = halfSize_;
    FlatNormal();
    SetGlLineWidth(kBoldLineWidth);
    glBegin(GL_LINES);
    glVertex2f(-h, -h);
    glVertex2f(h, h);
    glVertex2f(-h, h);
    glVertex2f(h, -h);
    glEnd();
}

void Oxil3DSpherePoint::BuildSphere(uint32_t quadricDrawStyle) const {
    const Quadric quadric = MakeQuadric(quadricDrawStyle);
    if (quadric)
        gluSphere(quadric.get(), halfSize_, kQuadricDivisions, kQuadricDivisions);
}

void Oxil3DWireframeSpherePoint::BuildGeometry() {
    BuildSphere(GLU_LINE);
}

void Oxil3DSolidSpherePoint::BuildGeometry() {
    BuildSphere(GLU_FILL);
}

void Oxil3DCubePoint::BuildFaces(uint32_t primitive) const {
    const float h = halfSize_;
    for (const CubeFace& face : kCubeFaces) {
        glNormal3fv(face.normal);
        glBegin(primitive);
        for (const GLfloat* corner : face.corners)
            glVertex3f(corner[0] * h, corner[1] * h, corner[2] * h);
        glEnd();
    }
}

void Oxil3DWireframeCubePoint::BuildGeometry() {
    BuildFaces(GL_LINE_LOOP);
}

void Oxil3DSolidCubePoint::BuildGeometry() {
    BuildFaces(GL_POLYGON);
}

} // namespace vorn
