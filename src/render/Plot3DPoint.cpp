#include "render/Plot3DPoint.h"

#include "plots/Plot3DSurface.h"
#include "scene/GlAttribScope.h"
#include "scene/GlLineState.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace vorn {
namespace {

constexpr GLfloat kFastPointSize = 3.0f;
// Vertices per draw of placed glyphs: large enough that the draws cost little, small enough that
// the buffer stays in the cache's reach whatever the grid.
constexpr size_t kBatchVertices = 1 << 15;

// A vertex of the placed glyphs as the vertex arrays read it.
struct PlacedVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
};

// The glyph's vertices turned into the plot box, in double precision, so that placing them at a
// node adds one rounding only.
struct TurnedVertex {
    double position[3];
    float normal[3];
};

TurnedVertex Turn(const GlyphMesh::Vertex& v, const GlyphFrame& frame) {
    TurnedVertex turned;
    for (int row = 0; row < 3; ++row) {
        double position = 0, normal = 0;
        for (int column = 0; column < 3; ++column) {
            position += frame[row][column] * v.position[column];
            normal += frame[row][column] * v.normal[column];
        }
        turned.position[row] = position;
        turned.normal[row] = static_cast<float>(normal);
    }
    return turned;
}

// The glyph's primitives in the plot box as one indexed draw takes them: its distinct vertices,
// and triangles (three indices each) or segments (two each, one per segment of its line strips).
struct TurnedMesh {
    GLenum primitive = GL_TRIANGLES;
    std::vector<TurnedVertex> vertices;
    std::vector<GLuint> indices;
};

bool SameVertex(const GlyphMesh::Vertex& a, const GlyphMesh::Vertex& b) {
    return std::equal(a.position, a.position + 3, b.position) &&
           std::equal(a.normal, a.normal + 3, b.normal);
}

TurnedMesh Turn(const GlyphMesh& mesh, const GlyphFrame& frame) {
    TurnedMesh turned;
    turned.primitive = mesh.filled ? GL_TRIANGLES : GL_LINES;
    // Each vertex once: strips and fans share their corners, and a lit vertex costs llvmpipe
    // more than its index.
    std::vector<GlyphMesh::Vertex> distinct;
    const auto index = [&](const GlyphMesh::Vertex& v) {
        const auto found =
            std::find_if(distinct.begin(), distinct.end(),
                         [&v](const GlyphMesh::Vertex& d) { return SameVertex(d, v); });
        if (found != distinct.end())
            return static_cast<GLuint>(found - distinct.begin());
        distinct.push_back(v);
        turned.vertices.push_back(Turn(v, frame));
        return static_cast<GLuint>(distinct.size() - 1);
    };
    if (mesh.filled) {
        for (const GlyphMesh::Vertex& v : mesh.vertices)
            turned.indices.push_back(index(v));
        return turned;
    }
    size_t first = 0;
    for (const int32_t length : mesh.stripLengths) {
        for (size_t k = first; k + 1 < first + static_cast<size_t>(length); ++k) {
            turned.indices.push_back(index(mesh.vertices[k]));
            turned.indices.push_back(index(mesh.vertices[k + 1]));
        }
        first += static_cast<size_t>(length);
    }
    return turned;
}

// The face (GL_FRONT or GL_BACK) that a closed solid's triangles turned away from the eye count
// as, or nothing where culling them could change the picture: where a later face may show
// through or paint over a nearer one (blending, no depth test), where the model-view matrix
// flattens the solid (the projections onto the box planes), and in a vector capture, whose
// documents paint every face captured in depth order and show the hidden ones at the seams.
std::optional<GLenum> HiddenFace() {
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    if (renderMode != GL_RENDER || glIsEnabled(GL_CULL_FACE) || glIsEnabled(GL_BLEND) ||
        !glIsEnabled(GL_DEPTH_TEST))
        return std::nullopt;
    GLdouble m[16], p[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    const double det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                       m[8] * (m[1] * m[6] - m[5] * m[2]);
    double scale = 0;
    for (const int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        scale = std::max(scale, std::abs(m[k]));
    if (std::abs(det) <= 1e-9 * scale * scale * scale)
        return std::nullopt;
    // Counter-clockwise outside faces stay counter-clockwise on screen unless the model-view
    // matrix or the projection's axes mirror them.
    const bool outsideCounterClockwise = (det > 0) == (p[0] * p[5] > 0);
    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    return outsideCounterClockwise == (frontFace == GL_CCW) ? GL_BACK : GL_FRONT;
}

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

void Plot3DPoint::DrawAt(const std::vector<Node>& nodes, bool colors, bool normals) {
    if (nodes.empty())
        return;
    if (glyph_ && !glyph_->Mesh().filled && glIsEnabled(GL_LINE_STIPPLE)) {
        // The stipple pattern runs on along each outline: drawn one by one, as segments would
        // restart it.
        DrawOneByOne(nodes, colors);
        return;
    }
    const GlClientAttribScope arrays(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (glyph_)
        DrawGlyphs(nodes, colors);
    else
        DrawFastPoints(nodes, colors, normals);
}

void Plot3DPoint::DrawOneByOne(const std::vector<Node>& nodes, bool colors) {
    for (const Node& node : nodes) {
        if (colors)
            glColor4ubv(node.color);
        const GlMatrixScope matrix(GL_MODELVIEW);
        glTranslatef(node.position[0], node.position[1], node.position[2]);
        glyph_->Draw();
    }
}

void Plot3DPoint::DrawFastPoints(const std::vector<Node>& nodes, bool colors, bool normals) {
    constexpr GLsizei kStride = sizeof(Node);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, nodes[0].position);
    if (colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, kStride, nodes[0].color);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, kStride, nodes[0].normal);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(nodes.size()));
}

void Plot3DPoint::DrawGlyphs(const std::vector<Node>& nodes, bool colors) {
    const TurnedMesh mesh = Turn(glyph_->Mesh(), glyph_->Frame());
    const size_t perGlyph = mesh.vertices.size();
    if (perGlyph == 0)
        return;
    const GlAttribScope attributes(GL_ALL_ATTRIB_BITS);
    glyph_->ApplyState();
    // Half a sphere's triangles never show; setting up the hidden ones is most of the cost.
    if (const std::optional<GLenum> hidden =
            glyph_->IsClosedSolid() ? HiddenFace() : std::nullopt) {
        glCullFace(*hidden);
        glEnable(GL_CULL_FACE);
    }

    std::vector<PlacedVertex> batch;
    batch.reserve(std::max(kBatchVertices, perGlyph));
    constexpr GLsizei kStride = sizeof(PlacedVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, batch.data()->position);
    glNormalPointer(GL_FLOAT, kStride, batch.data()->normal);
    if (colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, kStride, batch.data()->color);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    std::vector<GLuint> indices;
    const auto flush = [&] {
        glDrawElements(mesh.primitive, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                       indices.data());
        batch.clear();
        indices.clear();
    };
    for (const Node& node : nodes) {
        if (batch.size() + perGlyph > batch.capacity())
            flush();
        const auto base = static_cast<GLuint>(batch.size());
        for (const GLuint index : mesh.indices)
            indices.push_back(base + index);
        for (const TurnedVertex& v : mesh.vertices) {
            PlacedVertex& placed = batch.emplace_back();
            for (int k = 0; k < 3; ++k) {
                placed.position[k] = static_cast<float>(node.position[k] + v.position[k]);
                placed.normal[k] = v.normal[k];
            }
            std::copy_n(node.color, 4, placed.color);
        }
    }
    flush();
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
