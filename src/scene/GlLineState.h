#pragma once
// Line width, line stipple and point size for the painters: set in OpenGL and, while the vector
// export captures the scene, announced to gl2ps, which reads the primitives from the feedback
// buffer and does not see these states there. Outside a capture they only set OpenGL's state.
#include <GL/gl.h>

namespace vorn {

void SetGlLineWidth(GLfloat width);
// Enables stippled lines with the pattern, each bit repeated `factor` times.
void SetGlLineStipple(GLint factor, GLushort pattern);
void DisableGlLineStipple();
void SetGlPointSize(GLfloat size);
// Tells a running capture the line and point state that OpenGL holds now, after the state was
// restored from an attribute stack.
void AnnounceGlLineState();

} // namespace vorn
