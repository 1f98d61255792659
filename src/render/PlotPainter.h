#pragma once
// The painter of one plot in a scene pass.
#include "render/SurfaceTile.h"

#include <cstdint>

namespace vorn {

class AggregateRenderContext;
class Plot3DSurface;
class Plot3DViewModel;
class SceneContext;

// Draws `plot` in its style, projections first, into the current pass: nothing unless it is
// visible and has data. `fast` (the user is dragging with FastDraw on) draws a sparse point cloud
// instead; `dotsPerInch` is the target's resolution, for line widths and point sizes. The pass's
// matrices, depth test, blending and axis mirroring are the scene's; every GL state the draw
// changes, client arrays included, is restored when it returns. `limits` bound what the draw keeps
// and how far one batched draw addresses (tests make them small).
void DrawPlot(Plot3DSurface& plot, SceneContext& frame, Plot3DViewModel& viewModel,
              AggregateRenderContext* renderContext, bool fast, int32_t dotsPerInch,
              const SurfaceDrawLimits& limits = {});

} // namespace vorn
