#pragma once
// The grid-plane pass of the scene, drawn before the plots: the planes that form the back corner
// of the plot box, each as its outline in the graph's GridFrameColor with the ticks, grid lines,
// labels and captions of its two axes.
#include "axes/Plot3DAxisModel.h"

#include <cstdint>
#include <vector>

namespace vorn {

class Font3D;
class SceneContext;

// What the grid-plane pass draws with: the view model of the pass, the 3D text of its target
// (null: no texts), and whether a fast-draw interaction is in progress.
struct GridPlanePass {
    Plot3DViewModel& model;
    Font3D* font = nullptr;
    bool fastDraw = false;
};

// The planes a view mode shows, in drawing order: one for the three plane views, all three for
// the user-defined view.
std::vector<GridPlane> GridPlanesOfViewMode(int32_t viewMode);

// Draws the planes of the view mode whose GridXY, GridXZ or GridYZ flag is on, with line
// smoothing when GridSmoothing is on, and on each the visible axes that lie in it (only the
// outlines while a fast-draw interaction is in progress); the enable bits are as before
// afterwards. The view model is left remembering the last plane drawn. A GL context must be
// current with the view's matrices loaded.
void DrawGridPlanes(const GridPlanePass& pass, const SceneContext& frame, int32_t viewMode);

} // namespace vorn
