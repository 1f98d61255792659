#pragma once
// The OpenGL state of a scene pass around its grid planes and plots: the cleared target with the
// pass's fixed settings, the lighting with the graph's lights, and the blending of the plots.
#include <cstdint>

namespace vorn {

class CVornLight;

// Clears colour and depth to `background` (0x00BBGGRR) and sets the pass's fixed state: depth
// test, filled polygons, colour material with the graph's specular highlight; dithering, and
// the smoothing of lines and polygons (with blending), as asked. Lighting is off.
void BeginScenePass(bool dither, bool smoothing, uint32_t background);
// Turns two-sided lighting on with the ambient colour (0x00BBGGRR).
void BeginLighting(uint32_t ambient);
// Sets up the OpenGL light that `light` drives (colour, position, attenuation), or disables it.
// The current model-view matrix places it, so it turns with the graph.
void SetUpLight(const CVornLight& light);
// The plots are blended when one of them is transparent; EndPlots turns blending off again.
void BeginPlots(bool blend);
void EndPlots();
// Hands the pass's commands to OpenGL.
void EndScenePass();

} // namespace vorn
