#pragma once

#include "platform/text/FontFace.h"

#include <vector>

namespace vorn {

// Turns a glyph outline into solid geometry: the GLU tessellator fills the contours (non-zero
// winding, so holes stay open) and the filled shape is extruded into a slab. The 3D text cache
// compiles one glyph per display list with it.
class GlyphTessellator {
public:
    // The filled area as independent triangles, three points each, all counter-clockwise. Empty
    // for a blank glyph or when the tessellator rejects the outline.
    static std::vector<platform::OutlinePoint> Triangles(const platform::GlyphOutline& outline);

    // Issues the slab's geometry with normals in immediate mode (for compiling into the display
    // list that is being built): the face at z = 0 facing +z, the back at z = -depth, and the
    // walls along every contour.
    static void EmitSolid(const platform::GlyphOutline& outline, double depth);
};

} // namespace vorn
