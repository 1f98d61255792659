#include "render/Oxil3DPoint.h"

#include "scene/GlAttribScope.h"
#include "scene/Plot3DViewModel.h"

#include <GL/gl.h>

#include <cmath>
#include <utility>

namespace vorn {
namespace {

// The circle's constants as the glyph has always used them: twenty steps of pi/10, the loop
// running while the angle is below this truncated 2 pi.
constexpr double kCircleStep = 0.314159265358979;
constexpr double kCircleEnd = 6.28318530717958;
// Slices and loops (or stacks) of the disk and the sphere.
constexpr int kQuadricDivisions = 10;
constexpr GLfloat kBoldLineWidth = 3.0f;
// The material of the face turned away from the viewer.
constexpr GLfloat kBackMaterial[] = {0.2f, 0.2f, 0.2f, 1.0f};

// What a GLU quadric of 10 slices computes around the glyph: slice angles from the y axis, 2 pi i
// / 10, and stack angles from the +z pole, pi j / 10, each sine and cosine in single precision.
struct QuadricAngles {
    float sinSlice[kQuadricDivisions + 1], cosSlice[kQuadricDivisions + 1];
    float sinStack[kQuadricDivisions + 1], cosStack[kQuadricDivisions + 1];

    QuadricAngles() {
        constexpr double kPi = 3.14159265358979323846;
        for (int i = 0; i < kQuadricDivisions; ++i) {
            const double angle = 2 * kPi * i / kQuadricDivisions;
            sinSlice[i] = static_cast<float>(std::sin(angle));
            cosSlice[i] = static_cast<float>(std::cos(angle));
        }
        sinSlice[kQuadricDivisions] = sinSlice[0];
        cosSlice[kQuadricDivisions] = cosSlice[0];
        for (int j = 0; j <= kQuadricDivisions; ++j) {
            const double angle = kPi * j / kQuadricDivisions;
            sinStack[j] = static_cast<float>(std::sin(angle));
            cosStack[j] = static_cast<float>(std::cos(angle));
        }
    }

    // The point of stack j and slice i on the sphere of radius r, with its outward normal. The
    // poles lie exactly on the z axis.
    GlyphMesh::Vertex OnSphere(float r, int j, int i) const {
        const bool pole = j == 0 || j == kQuadricDivisions;
        const float ring = pole ? 0.0f : r * sinStack[j];
        return {{ring * sinSlice[i], ring * cosSlice[i], r * cosStack[j]},
                {sinSlice[i] * sinStack[j], cosSlice[i] * sinStack[j], cosStack[j]}};
    }
};

constexpr GlyphMesh::Vertex kFlatNormal{{0, 0, 0}, {0, 0, 1}};

GlyphMesh::Vertex Flat(float x, float y) {
    GlyphMesh::Vertex v = kFlatNormal;
    v.position[0] = x;
    v.position[1] = y;
    return v;
}

// A convex polygon as the triangles OpenGL fills it with: a fan around its first corner.
void AddPolygon(GlyphMesh& mesh, const std::vector<GlyphMesh::Vertex>& corners) {
    mesh.filled = true;
    for (size_t k = 1; k + 1 < corners.size(); ++k)
        mesh.AddTriangle(corners[0], corners[k], corners[k + 1]);
}

// A closed outline: a strip back to its first corner.
void AddLoop(GlyphMesh& mesh, std::vector<GlyphMesh::Vertex> corners) {
    corners.push_back(corners.front());
    mesh.AddStrip(corners);
}

// The four corners (-h, -h), (h, -h), (h, h), (-h, h).
std::vector<GlyphMesh::Vertex> SquareCorners(float h) {
    return {Flat(-h, -h), Flat(h, -h), Flat(h, h), Flat(-h, h)};
}

// Turns a triangle so that its front (counter-clockwise) side faces away from the origin.
void FaceOutwards(GlyphMesh::Vertex& a, GlyphMesh::Vertex& b, GlyphMesh::Vertex& c) {
    double e[3], f[3], centre[3];
    for (int k = 0; k < 3; ++k) {
        e[k] = b.position[k] - a.position[k];
        f[k] = c.position[k] - a.position[k];
        centre[k] = a.position[k] + b.position[k] + c.position[k];
    }
    const double cross[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2],
                             e[0] * f[1] - e[1] * f[0]};
    if (cross[0] * centre[0] + cross[1] * centre[1] + cross[2] * centre[2] < 0)
        std::swap(b, c);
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

void GlyphMesh::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    vertices.insert(vertices.end(), {a, b, c});
}

void GlyphMesh::AddStrip(const std::vector<Vertex>& strip) {
    vertices.insert(vertices.end(), strip.begin(), strip.end());
    stripLengths.push_back(static_cast<int32_t>(strip.size()));
}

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
    // Mesa (22.3) replays display lists wrongly in feedback mode (filled quadrics crashed it): the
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

const GlyphMesh& Oxil3DPoint::Mesh() {
    if (!meshBuilt_) {
        BuildMesh(mesh_);
        meshBuilt_ = true;
    }
    return mesh_;
}

GlyphFrame Oxil3DPoint::Frame() const {
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

void Oxil3DPoint::BuildGeometry() {
    ApplyState();
    const GlyphFrame frame = Frame();
    // Column-major for OpenGL.
    const GLdouble matrix[16] = {
        frame[0][0], frame[1][0], frame[2][0], 0, frame[0][1], frame[1][1], frame[2][1], 0,
        frame[0][2], frame[1][2], frame[2][2], 0, 0,           0,           0,           1};
    glMultMatrixd(matrix);
    const GlyphMesh& mesh = Mesh();
    const auto vertex = [&mesh](size_t k) {
        glNormal3fv(mesh.vertices[k].normal);
        glVertex3fv(mesh.vertices[k].position);
    };
    if (mesh.filled) {
        glBegin(GL_TRIANGLES);
        for (size_t k = 0; k < mesh.vertices.size(); ++k)
            vertex(k);
        glEnd();
        return;
    }
    size_t first = 0;
    for (const int32_t length : mesh.stripLengths) {
        glBegin(GL_LINE_STRIP);
        for (size_t k = first; k < first + static_cast<size_t>(length); ++k)
            vertex(k);
        glEnd();
        first += static_cast<size_t>(length);
    }
}

Oxil3DPlanePoint::Oxil3DPlanePoint(float size, const Plot3DViewModel& viewModel)
    : Oxil3DPoint(size), viewModel_(viewModel),
      eyeLatitude_(static_cast<float>(viewModel.GetLatitude())),
      eyeLongitudePlus90_(static_cast<float>(viewModel.GetLongitude() + 90)) {}

GlyphFrame Oxil3DPlanePoint::Frame() const {
    // S R_z(longitude + 90) R_x(latitude), as glScaled and two glRotatef would compose it.
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    const double z = eyeLongitudePlus90_ * kRadiansPerDegree;
    const double x = eyeLatitude_ * kRadiansPerDegree;
    const double cz = std::cos(z), sz = std::sin(z), cx = std::cos(x), sx = std::sin(x);
    const GlyphFrame turn = {{{cz, -sz * cx, sz * sx}, {sz, cz * cx, -cz * sx}, {0, sx, cx}}};
    GlyphFrame frame = turn;
    for (int row = 0; row < 3; ++row) {
        const double mirror = viewModel_.GetAxisMapping(row).inverted ? -1.0 : 1.0;
        for (double& element : frame[row])
            element *= mirror;
    }
    return frame;
}

void Oxil3DPlanePoint::ApplyState() const {
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, kBackMaterial);
    glFrontFace(GL_CCW);
}

void Oxil3DEmptySquarePoint::BuildMesh(GlyphMesh& mesh) const {
    AddLoop(mesh, SquareCorners(halfSize_));
}

void Oxil3DSolidSquarePoint::BuildMesh(GlyphMesh& mesh) const {
    AddPolygon(mesh, SquareCorners(halfSize_));
}

void Oxil3DDiamondPoint::BuildMesh(GlyphMesh& mesh) const {
    const float h = halfSize_;
    AddPolygon(mesh, {Flat(-h, 0), Flat(0, -h), Flat(h, 0), Flat(0, h)});
}

void Oxil3DEmptyCirclePoint::BuildMesh(GlyphMesh& mesh) const {
    const double h = halfSize_;
    std::vector<GlyphMesh::Vertex> rim;
    for (double a = 0.0; a < kCircleEnd; a += kCircleStep)
        rim.push_back(
            Flat(static_cast<float>(h * std::cos(a)), static_cast<float>(h * std::sin(a))));
    AddLoop(mesh, rim);
}

void Oxil3DSolidCirclePoint::BuildMesh(GlyphMesh& mesh) const {
    // The disk of a GLU quadric with ten slices: its rings and loops all lie in the plane and
    // fill the decagon of its rim, which a fan around the centre fills alike.
    const QuadricAngles angles;
    std::vector<GlyphMesh::Vertex> rim;
    for (int i = kQuadricDivisions; i >= 0; --i)
        rim.push_back(Flat(halfSize_ * angles.sinSlice[i], halfSize_ * angles.cosSlice[i]));
    rim.insert(rim.begin(), kFlatNormal);
    AddPolygon(mesh, rim);
}

void Oxil3DAsteriskPoint::BuildMesh(GlyphMesh& mesh) const {
    const float h = halfSize_;
    mesh.AddStrip({Flat(-h, -h), Flat(h, h)});
    mesh.AddStrip({Flat(-h, h), Flat(h, -h)});
    mesh.AddStrip({Flat(h, 0), Flat(-h, 0)});
    mesh.AddStrip({Flat(0, h), Flat(0, -h)});
}

void Oxil3DBoldXPoint::ApplyState() const {
    Oxil3DPlanePoint::ApplyState();
    SetGlLineWidth(kBoldLineWidth);
}

void Oxil3DBoldXPoint::BuildMesh(GlyphMesh& mesh) const {
    const float h = halfSize_;
    mesh.AddStrip({Flat(-h, -h), Flat(h, h)});
    mesh.AddStrip({Flat(-h, h), Flat(h, -h)});
}

void Oxil3DSpherePoint::BuildSphere(GlyphMesh& mesh, bool filled) const {
    const QuadricAngles angles;
    const float r = halfSize_;
    constexpr int n = kQuadricDivisions;
    if (!filled) {
        // The circles of latitude between the poles, then the meridians from pole to pole.
        for (int j = 1; j < n; ++j) {
            std::vector<GlyphMesh::Vertex> circle;
            for (int i = 0; i <= n; ++i)
                circle.push_back(angles.OnSphere(r, j, i));
            mesh.AddStrip(circle);
        }
        for (int i = 0; i < n; ++i) {
            std::vector<GlyphMesh::Vertex> meridian;
            for (int j = 0; j <= n; ++j)
                meridian.push_back(angles.OnSphere(r, j, i));
            mesh.AddStrip(meridian);
        }
        return;
    }
    // Fans around the poles, quad strips between: each quad split along the diagonal from its
    // lower corner of slice i to its upper corner of slice i + 1, as Mesa splits GLU's strips
    // (which keeps the shading of the quadric it replaces).
    mesh.filled = true;
    // The order is GLU's too (the fan around the +z pole backwards, everything else forwards):
    // through a transparent sphere it decides which of two overlapping faces blends over the
    // other.
    for (int j = 0; j < n; ++j) {
        for (int step = 0; step < n; ++step) {
            const int i = j == 0 ? n - 1 - step : step;
            GlyphMesh::Vertex upper0 = angles.OnSphere(r, j, i);
            GlyphMesh::Vertex lower0 = angles.OnSphere(r, j + 1, i);
            GlyphMesh::Vertex upper1 = angles.OnSphere(r, j, i + 1);
            GlyphMesh::Vertex lower1 = angles.OnSphere(r, j + 1, i + 1);
            if (j > 0) {
                FaceOutwards(upper0, lower0, upper1);
                mesh.AddTriangle(upper0, lower0, upper1);
            }
            if (j + 1 < n) {
                FaceOutwards(upper1, lower0, lower1);
                mesh.AddTriangle(upper1, lower0, lower1);
            }
        }
    }
}

void Oxil3DWireframeSpherePoint::BuildMesh(GlyphMesh& mesh) const {
    BuildSphere(mesh, false);
}

void Oxil3DSolidSpherePoint::BuildMesh(GlyphMesh& mesh) const {
    BuildSphere(mesh, true);
}

void Oxil3DCubePoint::BuildFaces(GlyphMesh& mesh, bool filled) const {
    const float h = halfSize_;
    for (const CubeFace& face : kCubeFaces) {
        std::vector<GlyphMesh::Vertex> corners;
        for (const GLfloat* corner : face.corners)
            corners.push_back({{corner[0] * h, corner[1] * h, corner[2] * h},
                               {face.normal[0], face.normal[1], face.normal[2]}});
        if (filled)
            AddPolygon(mesh, corners);
        else
            AddLoop(mesh, corners);
    }
}

void Oxil3DWireframeCubePoint::BuildMesh(GlyphMesh& mesh) const {
    BuildFaces(mesh, false);
}

void Oxil3DSolidCubePoint::BuildMesh(GlyphMesh& mesh) const {
    BuildFaces(mesh, true);
}

} // namespace vorn
