#pragma once
// Draws one axis on its grid plane as its placement model says: along the tick walk the ticks at
// both edges of the plane, the grid lines across it and the labels at one edge, then the caption.
// The grid-plane pass runs one painter per model.
#include "axes/Plot3DAxisModel.h"
#include "scene/Font3D.h"

namespace vorn {

class CVornFont;
class OwnerControl;

// The font a text of the scene is drawn in: the tree font's description, or the control's font
// when there is no tree font (or, without a control, the default font).
LogicalFont SceneFont(const CVornFont* font, const OwnerControl* control);

class Plot3DAxisPainter : private TickWalkSink {
public:
    // Length of a major or value-pair tick, and of a minor tick, in plot-box units.
    static constexpr double kMajorTickLength = 0.05;
    static constexpr double kMinorTickLength = 0.03;
    // Added to the label height to give the caption's distance from its anchor.
    static constexpr double kCaptionGap = 0.14;
    static constexpr unsigned short kMinorGridStipple = 0x1111;

    // Without a font cache (`font` null) the texts are left out.
    Plot3DAxisPainter(const Plot3DAxisModel& model, const Plot3DViewModel& view, Font3D* font);

    // Draws the axis; a GL context must be current with the view's matrices loaded. The OpenGL
    // state is as before afterwards.
    void Draw();

private:
    void Tick(Kind kind, double value) override;
    void GridLine(Kind kind, double value) override;
    void Label(double value, const std::string& text) override;
    void DrawCaption();

    // A grid-line end at `value` in the unit cube: only the axis's own coordinate follows its
    // inversion, so the axis stays on its edge of the box.
    Vector3D ToUnitCube(const Vector3DConstrained& end, double value) const;
    OxilColor AxisColor(int32_t index) const;

    const Plot3DAxisModel& model_;
    const Plot3DViewModel& view_;
    Font3D* font_;
    const OwnerControl* control_;
};

} // namespace vorn
