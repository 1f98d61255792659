#pragma once
// Cairo's object types declared the way cairo.h declares them, so that headers which hold Cairo
// objects by pointer or reference need no Cairo include path; the sources that call Cairo
// include cairo.h itself.

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace vorn::platform {

// An affine matrix with cairo_matrix_t's members in its order: x' = xx x + xy y + x0,
// y' = yx x + yy y + y0. Held by value where Cairo's complete type is not available.
struct AffineMatrix {
    double xx = 1;
    double yx = 0;
    double xy = 0;
    double yy = 1;
    double x0 = 0;
    double y0 = 0;
};

} // namespace vorn::platform
