#pragma once
// The point glyphs that the point and line-point plot styles draw at selected vertices. Flat
// markers (squares, circles, diamond, asterisk, bold X) lie in a plane turned towards the viewer;
// spheres and cubes are true solids. Plot3DPoint chooses the glyph for a plot's PointStyle; the
// caller translates the model-view matrix to the vertex and sets the colour before each Draw.
#include <array>
#include <cstdint>
#include <vector>

namespace vorn {

class Plot3DViewModel;

// A glyph's primitives as data, in the glyph's own frame: what its display list holds, and what
// a batch places at many vertices in one draw.
struct GlyphMesh {
    struct Vertex {
        float position[3];
        float normal[3];
    };
    // Filled glyphs are triangles, three vertices each; the others are line strips, each closed
    // loop repeating its first vertex at the end.
    bool filled = false;
    std::vector<Vertex> vertices;
    // The vertex count of each line strip, in order.
    std::vector<int32_t> stripLengths;

    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void AddStrip(const std::vector<Vertex>& strip);
};

// Row-major 3 x 3: the turn from a glyph's frame into the plot box.
using GlyphFrame = std::array<std::array<double, 3>, 3>;

// A glyph: its geometry, compiled into a display list on first use and called from it after.
// The list belongs to the context current at the first Draw, which must also be current when the
// glyph is destroyed.
class Oxil3DPoint {
public:
    // `size` is the marker's size in pixels; the half size is size / 500 plot-box units.
    explicit Oxil3DPoint(float size) : halfSize_(size / 500.0f) {}
    virtual ~Oxil3DPoint();
    Oxil3DPoint(const Oxil3DPoint&) = delete;
    Oxil3DPoint& operator=(const Oxil3DPoint&) = delete;

    // Compiles the list when there is none yet, then calls it (or issues the primitives directly
    // when no list could be made) inside a matrix and attribute push.
    void Draw();

    // The primitives in the glyph's frame, built on first use.
    const GlyphMesh& Mesh();
    // The glyph's frame in the plot box: the identity unless the glyph turns towards the viewer.
    virtual GlyphFrame Frame() const;
    // The OpenGL state that the glyph's primitives are drawn in, set inside the caller's
    // attribute push.
    virtual void ApplyState() const {}
    // A filled solid whose triangles enclose it, all wound counter-clockwise seen from outside:
    // the faces turned away from the eye always lie behind the others.
    virtual bool IsClosedSolid() const { return false; }

    float HalfSize() const { return halfSize_; }
    // 0 until the first Draw compiled the geometry.
    uint32_t DisplayList() const { return displayList_; }

protected:
    // The primitives around the local origin.
    virtual void BuildMesh(GlyphMesh& mesh) const = 0;

    const float halfSize_;

private:
    // The state, the frame and the primitives, in immediate mode.
    void BuildGeometry();

    uint32_t displayList_ = 0;
    GlyphMesh mesh_;
    bool meshBuilt_ = false;
};

// A flat glyph: drawn in its local xy plane with normal (0, 0, 1) after a frame that undoes the
// scene's mirroring of inverted axes and turns that plane towards the eye.
class Oxil3DPlanePoint : public Oxil3DPoint {
public:
    // The eye angles are taken from the view model now; its inverted axes when the glyph is built.
    Oxil3DPlanePoint(float size, const Plot3DViewModel& viewModel);

    // Undoes the mirroring of inverted axes, then turns the glyph's plane towards the eye.
    GlyphFrame Frame() const override;
    void ApplyState() const override;

private:
    const Plot3DViewModel& viewModel_;
    const float eyeLatitude_;
    // Eye longitude + 90 degrees: the turn about z that brings the plane's y axis across the
    // line of sight.
    const float eyeLongitudePlus90_;
};

class Oxil3DEmptySquarePoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

class Oxil3DSolidSquarePoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

class Oxil3DEmptyCirclePoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

class Oxil3DSolidCirclePoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

class Oxil3DAsteriskPoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

class Oxil3DDiamondPoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

class Oxil3DBoldXPoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;
    // Adds the bold line width.
    void ApplyState() const override;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

// A sphere of radius h, 10 slices and 10 stacks, laid out as a GLU quadric lays it out: the
// poles on the z axis, slice angles measured from the y axis, normals pointing outwards.
class Oxil3DSpherePoint : public Oxil3DPoint {
public:
    using Oxil3DPoint::Oxil3DPoint;

protected:
    // Filled (triangles) or as lines along the stacks and the slices.
    void BuildSphere(GlyphMesh& mesh, bool filled) const;
};

class Oxil3DWireframeSpherePoint final : public Oxil3DSpherePoint {
public:
    using Oxil3DSpherePoint::Oxil3DSpherePoint;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

class Oxil3DSolidSpherePoint final : public Oxil3DSpherePoint {
public:
    using Oxil3DSpherePoint::Oxil3DSpherePoint;
    bool IsClosedSolid() const override { return true; }

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

// A cube of edge 2h centred on the vertex, as six faces each with its outward normal.
class Oxil3DCubePoint : public Oxil3DPoint {
public:
    using Oxil3DPoint::Oxil3DPoint;

protected:
    // Each face filled (two triangles) or as a closed outline.
    void BuildFaces(GlyphMesh& mesh, bool filled) const;
};

class Oxil3DWireframeCubePoint final : public Oxil3DCubePoint {
public:
    using Oxil3DCubePoint::Oxil3DCubePoint;

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

class Oxil3DSolidCubePoint final : public Oxil3DCubePoint {
public:
    using Oxil3DCubePoint::Oxil3DCubePoint;
    bool IsClosedSolid() const override { return true; }

protected:
    void BuildMesh(GlyphMesh& mesh) const override;
};

} // namespace vorn
