#pragma once
// The contour styles of a plot in one pass: vornContourLine draws every traced line in its
// contour's colour, width and line style with the label written along it in 3D text and the line
// interrupted under the label; vornSurfaceContour draws the segments of the grid cells over the
// fill the plot's renderer drew; fast drawing shows the traced points
// as dots. The plot's renderer makes one per draw; it reads the plot's draw state of the current
// projection.
#include "contours/ContourData.h"
#include "plots/Plot3DSurface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

class Font3D;
class OwnerControl;

// The part of a contour line that is drawn around its label, in positions of the line's points:
// the strip begins at `start` (unless that is the point at `startPos`), runs forward through the
// points from `startPos` to `endPos` and ends at `end` (unless that is the point at `endPos`).
// Passing the last point it continues at the first one; an open line becomes two strips there,
// never joined across its ends. A span that comes down to a single point draws nothing.
struct ContourLineSpan {
    Vector3D start;
    size_t startPos = 0;
    size_t endPos = 0;
    Vector3D end;
    bool closed = false;
};

// The rectangle a label covers: `width` along the unit vector `along` and `height` along the
// unit vector `across`, centred on `centre`.
struct ContourLabelBox {
    Vector3D centre;
    Vector3D along;
    Vector3D across;
    double width = 0.0;
    double height = 0.0;

    bool Contains(const Vector3D& p) const;
    // Where the segment from `inside` (in the box) to `outside` (not in it) crosses the edge.
    Vector3D Exit(const Vector3D& inside, const Vector3D& outside) const;
};

// Where a label stands on its line and how it is turned.
struct ContourLabelFrame {
    // The label's segment runs from point segment - 1 to point segment.
    size_t segment = 1;
    // The segment's midpoint.
    Vector3D centre;
    // Unit direction of the segment and the unit direction across it in the label's plane.
    Vector3D along;
    Vector3D across;
    // The direction the text reads in and the direction it faces.
    Vector3D baseline;
    Vector3D normal;
};

// The facing direction of the labels: along the basis axis on the plot itself and on the one
// projection plane perpendicular to that axis; (0, 0, 0), no labels, on the other projections.
Vector3D ContourLabelNormal(int32_t basis, int32_t projectionIndex);
// The direction labels read upward against: across the basis axis, turned with an inverted axis
// so that the text reads the right way on the mirrored scene.
Vector3D ContourLabelReference(const Vector3D& normal, bool xInverted, bool yInverted);
// The label's place on a line of at least two points: the segment most nearly along the
// reference (the first of equals), read so that the text runs along the reference.
ContourLabelFrame PlaceContourLabel(const std::vector<Vector3D>& points, const Vector3D& normal,
                                    const Vector3D& reference);
// The whole line, first point to last.
ContourLineSpan WholeContourLine(const std::vector<Vector3D>& points);
// The line from where it leaves the label box after the label's segment, around to where it
// enters it before. Where an open line ends inside the box, the gap reaches that end; a line
// entirely inside the box is not drawn.
ContourLineSpan ContourGapAroundLabel(const std::vector<Vector3D>& points, size_t segment,
                                      const ContourLabelBox& box);
// The vertices of the line strips that draw `span`; strips of fewer than two points are left out.
std::vector<std::vector<Vector3D>> ContourSpanStrips(const std::vector<Vector3D>& points,
                                                     const ContourLineSpan& span);

class Plot3DContourRenderer {
public:
    Plot3DContourRenderer(Plot3DSurface& plot, ContourData& contours);

    // Traces the contours over the plot's data when they are not traced.
    void EnsureTraced();
    // vornContourLine: every line, the longest lines of each contour (a bounded number) with
    // their label unless the label would cover the whole line; with `fast` the traced points as
    // dots.
    void DrawContourLines(bool fast);
    // vornSurfaceContour's lines: the segments of every cell, one batched pass per contour.
    void DrawCellContours() const;
    // Colour, width and stipple of one contour's lines.
    void SetupContourLines(const ContourAttributes& attributes) const;
    // Draws the contour's label along the line (plot coordinates) facing `normal` and returns the
    // part of the line left to draw; the whole line when the label is hidden, empty or
    // `normal` is zero. The current colour is the line colour afterwards.
    ContourLineSpan LabelAndGap(const std::vector<Vector3D>& points,
                                const ContourAttributes& attributes, const Vector3D& normal);
    // A traced point in plot coordinates, flattened onto the plane of the projection being drawn.
    Vector3D ToPlot(const Vector3D& point) const;

private:
    void DrawDots() const;
    OxilColor Resolve(uint32_t oleColor) const;
    Font3D* Font() const;

    Plot3DSurface& plot_;
    const Plot3DSurface::DrawState& state_;
    ContourData& contours_;
    const OwnerControl* control_;
};

} // namespace vorn
