#pragma once
// The 3D scene as flat vector primitives in drawing order (back to front): what gl2ps captured
// from OpenGL's feedback buffer and sorted, read back from the PostScript page it writes, so that
// the primitives can be drawn onto any Cairo surface together with the 2D decorations.
// Coordinates are viewport pixels with y counted upwards, colours 0 ... 1.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

struct VectorColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const VectorColor&) const = default;
};

struct VectorVertex {
    double x = 0;
    double y = 0;
    VectorColor color;
};

// A filled triangle whose colour is interpolated between its corners (equal for flat ones).
struct VectorTriangle {
    VectorVertex corners[3];
};

// A stroked open polyline of one colour.
struct VectorLine {
    std::vector<VectorVertex> points;
    VectorColor color;
    double width = 1;
    // Dash lengths in pixels, on first; empty for solid lines.
    std::vector<double> dashes;
    double dashOffset = 0;
};

// A filled round dot.
struct VectorPoint {
    VectorVertex centre;
    double radius = 0.5;
};

struct VectorPrimitive {
    enum class Kind { Triangle, Line, Point };
    Kind kind = Kind::Triangle;
    // 1 opaque ... 0 invisible.
    double opacity = 1;
    // The one that kind names.
    VectorTriangle triangle{};
    VectorLine line;
    VectorPoint point;
};

class VectorScene {
public:
    // The primitives of a gl2ps PostScript page (its procedures C, W, LS, L, LE, T, ST, P and
    // setdash), or nothing with the reason in error when it holds anything else.
    static std::optional<VectorScene> FromGl2psPostScript(std::string_view page,
                                                          std::string& error);

    const std::vector<VectorPrimitive>& Primitives() const { return primitives_; }
    // Adds the primitives of a scene drawn after this one, with the opacity given.
    void Append(VectorScene&& later, double opacity);
    // The colour the scene's area is cleared to before the primitives.
    const VectorColor& Background() const { return background_; }
    void SetBackground(const VectorColor& color) { background_ = color; }

    // Moves lines and points that lie between two runs of triangles behind the second run where
    // they overlap none of its triangles, which leaves the picture as it was, so that the
    // triangles make longer runs (one shading each, with no seams between runs).
    void GroupTriangles();

private:
    std::vector<VectorPrimitive> primitives_;
    VectorColor background_{1, 1, 1};
};

} // namespace vorn::platform
