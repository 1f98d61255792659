// Flat fill in whole scenes: the grid planes and axes drawn before the plots must leave nothing
// behind that changes how the plots are shaded.
#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

namespace vorn {
namespace {

using platform::Variant;

// A wavy 8 x 8 surface, so that neighbouring nodes differ in colour.
Variant WavyGrid() {
    constexpr uint32_t kNodes = 8;
    auto array = platform::SafeArray::Create(platform::VT_R8, {{kNodes, 0}, {kNodes, 0}});
    const std::span<double> z = array->Elements<double>();
    for (uint32_t i = 0; i < kNodes; ++i)
        for (uint32_t j = 0; j < kNodes; ++j)
            z[i + j * kNodes] = std::sin(0.8 * i) * std::cos(0.6 * j);
    return Variant::Array(array);
}

// Pixels in which the two images differ.
int DifferingPixels(const platform::Bitmap& a, const platform::Bitmap& b) {
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            count += a.Pixel(x, y) != b.Pixel(x, y);
    return count;
}

platform::Bitmap DrawScene(const std::function<void(CVornGraph3DFrame&)>& setUp, int32_t fill) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    frame.Plot3DSimpleSurface(WavyGrid(), Variant::Missing());
    auto* plot = frame.GetPlots()->GetAt<Plot3DSurface>(0);
    plot->SetColorMapStyle(vornColorSpectrum);
    plot->SetFillStyle(fill);
    setUp(frame);
    return RenderControlImage(control, {320, 240});
}

TEST(FlatFillSceneTest, FlatAndSmoothFillDifferInEveryScene) {
    struct Case {
        const char* name;
        std::function<void(CVornGraph3DFrame&)> setUp;
    };
    const Case cases[] = {
        {"default scene", [](CVornGraph3DFrame&) {}},
        {"grid smoothing off", [](CVornGraph3DFrame& f) { f.SetGridSmoothing(false); }},
        {"YZ plane hidden", [](CVornGraph3DFrame& f) { f.SetGridYZ(false); }},
        {"XY plane view", [](CVornGraph3DFrame& f) { f.SetViewMode(0); }},
        {"other angles", [](CVornGraph3DFrame& f) { f.SetViewLatitude(20); }},
        {"lighting on", [](CVornGraph3DFrame& f) { f.SetLighting(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Bitmap flat = DrawScene(c.setUp, vornFlat);
        const platform::Bitmap smooth = DrawScene(c.setUp, vornSmooth);
        // Smooth fill blends across every cell of the surface; flat fill colours each cell
        // alike.
        EXPECT_GT(DifferingPixels(flat, smooth), 5000);
    }
}

} // namespace
} // namespace vorn
