#pragma once
// Scopes for OpenGL's state stacks: each pushes in its constructor and pops when it ends, so
// that a drawing step leaves the state as it found it on every path out of it. A GL context must
// be current for the whole scope.
#include <GL/gl.h>

namespace vorn {

// Server attribute groups (glPushAttrib).
class GlAttribScope {
public:
    explicit GlAttribScope(GLbitfield mask) { glPushAttrib(mask); }
    ~GlAttribScope() { glPopAttrib(); }
    GlAttribScope(const GlAttribScope&) = delete;
    GlAttribScope& operator=(const GlAttribScope&) = delete;
};

// Client attribute groups, such as the vertex array state (glPushClientAttrib).
class GlClientAttribScope {
public:
    explicit GlClientAttribScope(GLbitfield mask) { glPushClientAttrib(mask); }
    ~GlClientAttribScope() { glPopClientAttrib(); }
    GlClientAttribScope(const GlClientAttribScope&) = delete;
    GlClientAttribScope& operator=(const GlClientAttribScope&) = delete;
};

// The matrix of one stack (GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE); the matrix mode in force
// before the scope is in force again after it.
class GlMatrixScope {
public:
    explicit GlMatrixScope(GLenum mode) : mode_(mode) {
        glGetIntegerv(GL_MATRIX_MODE, &previousMode_);
        glMatrixMode(mode_);
        glPushMatrix();
    }
    ~GlMatrixScope() {
        glMatrixMode(mode_);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(previousMode_));
    }
    GlMatrixScope(const GlMatrixScope&) = delete;
    GlMatrixScope& operator=(const GlMatrixScope&) = delete;

private:
    GLenum mode_;
    GLint previousMode_ = GL_MODELVIEW;
};

} // namespace vorn
