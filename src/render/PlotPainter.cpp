#include "render/PlotPainter.h"

#include "plots/Plot3DSurface.h"
#include "render/Plot3DSurfaceRenderer.h"
#include "scene/GlAttribScope.h"

namespace vorn {

void DrawPlot(Plot3DSurface& plot, SceneContext& frame, Plot3DViewModel& viewModel,
              AggregateRenderContext* renderContext, bool fast, int32_t dotsPerInch,
              const SurfaceDrawLimits& limits) {
    if (!plot.GetVisible() || !plot.HasData())
        return;
    const GlAttribScope attributes(GL_ALL_ATTRIB_BITS);
    // The vertex-array pointers aim into buffers of the plot, some of which live only for this
    // draw: nobody after it may find them enabled.
    const GlClientAttribScope clientArrays(GL_CLIENT_VERTEX_ARRAY_BIT);
    plot.BeginDraw(frame, viewModel, renderContext, fast, dotsPerInch);
    Plot3DSurfaceRenderer(plot, limits).Render();
}

} // namespace vorn
