#include "scene/GlLineState.h"

#include <gl2ps.h>

namespace vorn {

namespace {

// gl2ps answers without a page being captured, and then does nothing. While a display list
// is being compiled its pass-through markers would be recorded into the list, which Mesa's
// feedback does not take back (it crashes): the list keeps its own OpenGL state only.
bool Capturing() {
    GLint options = 0;
    if (gl2psGetOptions(&options) != GL2PS_SUCCESS)
        return false;
    GLint list = 0;
    glGetIntegerv(GL_LIST_INDEX, &list);
    return list == 0;
}

} // namespace

void SetGlLineWidth(GLfloat width) {
    glLineWidth(width);
    if (Capturing())
        gl2psLineWidth(width);
}

void SetGlLineStipple(GLint factor, GLushort pattern) {
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(factor, pattern);
    // gl2ps reads the pattern and factor from OpenGL.
    if (Capturing())
        gl2psEnable(GL2PS_LINE_STIPPLE);
}

void DisableGlLineStipple() {
    glDisable(GL_LINE_STIPPLE);
    if (Capturing())
        gl2psDisable(GL2PS_LINE_STIPPLE);
}

void SetGlPointSize(GLfloat size) {
    glPointSize(size);
    if (Capturing())
        gl2psPointSize(size);
}

void AnnounceGlLineState() {
    if (!Capturing())
        return;
    GLfloat width = 1;
    glGetFloatv(GL_LINE_WIDTH, &width);
    gl2psLineWidth(width);
    GLfloat size = 1;
    glGetFloatv(GL_POINT_SIZE, &size);
    gl2psPointSize(size);
    if (glIsEnabled(GL_LINE_STIPPLE))
        gl2psEnable(GL2PS_LINE_STIPPLE);
    else
        gl2psDisable(GL2PS_LINE_STIPPLE);
}

} // namespace vorn
