#pragma once
// The point glyphs that the point and line-point plot styles draw at selected vertices. Flat
// markers (squares, circles, diamond, asterisk, bold X) lie in a plane turned towards the viewer;
// spheres and cubes are true solids. Plot3DPoint chooses the glyph for a plot's PointStyle; the
// caller translates the model-view matrix to the vertex and sets the colour before each Draw.
#include <cstdint>

namespace vorn {

class Plot3DViewModel;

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

    float HalfSize() const { return halfSize_; }
    // 0 until the first Draw compiled the geometry.
    uint32_t DisplayList() const { return displayList_; }

protected:
    // Issues the glyph's OpenGL primitives around the local origin.
    virtual void BuildGeometry() = 0;

    const float halfSize_;

private:
    uint32_t displayList_ = 0;
};

// A flat glyph: drawn in its local xy plane with normal (0, 0, 1) after a frame that undoes the
// scene's mirroring of inverted axes and turns that plane towards the eye.
class Oxil3DPlanePoint : public Oxil3DPoint {
public:
    // The eye angles are taken from the view model now; its inverted axes when the glyph is built.
    Oxil3DPlanePoint(float size, const Plot3DViewModel& viewModel);

protected:
    void BuildGeometry() final;
    // The primitives in the glyph's plane.
    virtual void BuildFlatGeometry() = 0;

private:
    void TurnTowardsViewer() const;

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
    void BuildFlatGeometry() override;
};

class Oxil3DSolidSquarePoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildFlatGeometry() override;
};

class Oxil3DEmptyCirclePoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildFlatGeometry() override;
};

class Oxil3DSolidCirclePoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildFlatGeometry() override;
};

class Oxil3DAsteriskPoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildFlatGeometry() override;
};

class Oxil3DDiamondPoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildFlatGeometry() override;
};

class Oxil3DBoldXPoint final : public Oxil3DPlanePoint {
public:
    using Oxil3DPlanePoint::Oxil3DPlanePoint;

protected:
    void BuildFlatGeometry() override;
};

// A sphere of radius h from a GLU quadric, 10 slices and 10 stacks.
class Oxil3DSpherePoint : public Oxil3DPoint {
public:
    using Oxil3DPoint::Oxil3DPoint;

protected:
    // GLU_LINE or GLU_FILL.
    void BuildSphere(uint32_t quadricDrawStyle) const;
};

class Oxil3DWireframeSpherePoint final : public Oxil3DSpherePoint {
public:
    using Oxil3DSpherePoint::Oxil3DSpherePoint;

protected:
    void BuildGeometry() override;
};

class Oxil3DSolidSpherePoint final : public Oxil3DSpherePoint {
public:
    using Oxil3DSpherePoint::Oxil3DSpherePoint;

protected:
    void BuildGeometry() override;
};

// A cube of edge 2h centred on the vertex, as six faces each with its outward normal.
class Oxil3DCubePoint : public Oxil3DPoint {
public:
    using Oxil3DPoint::Oxil3DPoint;

protected:
    // Each face as one primitive: GL_LINE_LOOP or GL_POLYGON.
    void BuildFaces(uint32_t primitive) const;
};

class Oxil3DWireframeCubePoint final : public Oxil3DCubePoint {
public:
    using Oxil3DCubePoint::Oxil3DCubePoint;

protected:
    void BuildGeometry() override;
};

class Oxil3DSolidCubePoint final : public Oxil3DCubePoint {
public:
    using Oxil3DCubePoint::Oxil3DCubePoint;

protected:
    void BuildGeometry() override;
};

} // namespace vorn
