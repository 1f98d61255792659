#pragma once
// Scopes for OpenGL's state stacks: each pushes in its constructor and pops when it ends, so
// that a drawing step leaves the state as it found it on every path out of it. A GL context must
// be current for the whole scope.
#include "scene/GlLineState.h"

#include <GL/gl.h>

namespace vorn {

// Server attribute groups (glPushAttrib). Restored line and point state is announced to a
// running vector capture as well (see GlLineState.h).
class GlAttribScope {
public:
    explicit GlAttribScope(GLbitfield mask) : mask_(mask) { glPushAttrib(mask); }
    ~GlAttribScope() {
        glPopAttrib();
        if (mask_ & (GL_LINE_BIT | GL_POINT_BIT | GL_ENABLE_BIT))
            AnnounceGlLineState();
    }
    GlAttribScope(const GlAttribScope&) = delete;
    GlAttribScope& operator=(const GlAttribScope&) = delete;

private:
    GLbitfield mask_;
};

// Client attribute groups, such as the vertex array state (glPushClientAttrib).
class GlClientAttribScope {
public:
    explicit GlClientAttribScope(GLbitfield mask) { glPushClientAttrib(mask); }
    ~GlClientAttribScope() { glPopClientAttrib(); }
    GlClientAttribScope(const GlClientAttribScope&) = delete;
    GlClientAttribScope& operator=(const GlClientAttribScope&) = delete;
};

// One capability (glEnable/glDisable) switched for the scope and set back as it was. Nested
// inside a plot's own GL_ALL_ATTRIB_BITS push it stands in for a second attribute push, after
// which Mesa's outer pop has been seen to leave the line width and stipple of the inner scope
// behind.
class GlCapabilityScope {
public:
    GlCapabilityScope(GLenum capability, bool enabled)
        : capability_(capability), wasEnabled_(glIsEnabled(capability) == GL_TRUE) {
        Set(enabled);
    }
    ~GlCapabilityScope() { Set(wasEnabled_); }
    GlCapabilityScope(const GlCapabilityScope&) = delete;
    GlCapabilityScope& operator=(const GlCapabilityScope&) = delete;

private:
    void Set(bool enabled) const {
        if (enabled)
            glEnable(capability_);
        else
            glDisable(capability_);
    }

    GLenum capability_;
    bool wasEnabled_;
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
