#pragma once
// What a drawing step sends through OpenGL, as feedback mode reports it: points, lines and
// polygons with their vertices in window coordinates (x, y, depth), and with GL_3D_COLOR the
// colour of each vertex. The capture tests turn the window coordinates back into the units of
// their view volume.
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace vorn::test {

struct FeedbackVertex {
    double window[3];
    float rgba[4];
};

struct FeedbackPrimitive {
    enum Kind { kPoint, kLine, kPolygon } kind;
    std::vector<FeedbackVertex> vertices;
};

// Runs `draw` in feedback mode with vertices of `type` (GL_3D or GL_3D_COLOR); an overflow of
// the buffer of `capacity` values or an unexpected token fails the test.
inline std::vector<FeedbackPrimitive>
CaptureFeedback(GLenum type, const std::function<void()>& draw, std::size_t capacity = 1 << 22) {
    std::vector<GLfloat> buffer(capacity);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback buffer overflow";
    const bool colours = type == GL_3D_COLOR;
    const GLint vertexSize = colours ? 7 : 3;
    const GLfloat* data = buffer.data();
    std::vector<FeedbackPrimitive> primitives;
    for (GLint k = 0; k < std::max(count, 0);) {
        const auto token = static_cast<GLint>(data[k++]);
        FeedbackPrimitive primitive{FeedbackPrimitive::kPoint, {}};
        GLint vertices = 1;
        switch (token) {
        case GL_POINT_TOKEN:
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            primitive.kind = FeedbackPrimitive::kLine;
            vertices = 2;
            break;
        case GL_POLYGON_TOKEN:
            primitive.kind = FeedbackPrimitive::kPolygon;
            vertices = static_cast<GLint>(data[k++]);
            break;
        case GL_PASS_THROUGH_TOKEN:
            ++k;
            continue;
        default:
            ADD_FAILURE() << "unexpected feedback token " << token;
            return primitives;
        }
        for (GLint v = 0; v < vertices; ++v, k += vertexSize) {
            FeedbackVertex vertex{{data[k], data[k + 1], data[k + 2]}, {1.0f, 1.0f, 1.0f, 1.0f}};
            if (colours)
                std::copy_n(data + k + 3, 4, vertex.rgba);
            primitive.vertices.push_back(vertex);
        }
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}

} // namespace vorn::test
