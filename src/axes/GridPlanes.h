#pragma once
// The grid-plane pass of the scene: the planes that form the back corner of the plot box, drawn
// before the plots, each as its outline in the graph's GridFrameColor.
#include <cstdint>
#include <vector>

namespace vorn {

class CVornGraph3DFrame;
class Plot3DView;

// A grid plane, numbered as the view model's grid-plane exception axis counts it (the axis
// perpendicular to the plane): the XY plane at the Z minimum, XZ at the Y minimum, YZ at the X
// minimum.
enum class GridPlane : int32_t { XY = 1, XZ = 2, YZ = 3 };

// The planes a view mode shows, in drawing order: one for the three plane views, all three for
// the user-defined view.
std::vector<GridPlane> GridPlanesOfViewMode(int32_t viewMode);

// Draws the planes of the view mode whose GridXY, GridXZ or GridYZ flag is on, with line
// smoothing when GridSmoothing is on; the enable bits are as before afterwards. The view model
// is left remembering the last plane drawn. A GL context must be current with the view's
// matrices loaded.
void DrawGridPlanes(Plot3DView& view, CVornGraph3DFrame& frame, int32_t viewMode);

} // namespace vorn
