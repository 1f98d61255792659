/*
 * Draws one sample surface in several plot styles and compares each picture with a stored
 * reference. A table pairs a picture name with a function that styles the plot and with the
 * scene's light and blend switches. For each row the loop builds a plot, loads the data, applies
 * the style, sets the switches and renders, then compares the target's image.
 */
#include "PlotDrawFixture.h"

#include "support/ReferenceImage.h"

#include <functional>
#include <string>

namespace vorn::plot_test {
namespace {

// Rasterisation of edges and smoothed lines varies a little between Mesa versions and targets.
constexpr test::ImageTolerance kTolerance{24, 160};

// The plots of the gallery: the design-time sample surface in the default view, drawn in one
// style each, against the checked-in pictures (scripts/regenerate-references renews them).
class Plot3DSurfaceImageTest : public PlotDrawFixture {
protected:
    void PlotSample() {
        // The sample spans 0 to 1 on each axis, the range SetUp already mapped in the model, so no
        // SetRanges call is needed.
        plot->SetData(Plot3DSurface::kSurface,
                      Plot3DDataSurface::MakeSampleSurface(0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0));
    }
};

TEST_F(Plot3DSurfaceImageTest, StylesMatchTheirReferencePictures) {
    struct Case {
        std::string name;
        std::function<void(Plot3DSurface&)> setUp;
        // Both switches are positional and default to off, so a row that only blends must still
        // spell out false for this one.
        bool lit = false;
        bool blended = false;
    };
    const Case cases[] = {
        {"surface-shaded", [](Plot3DSurface&) {}},
        {"surface-line-spectrum-lit",
         [](Plot3DSurface& p) {
             p.SetStyle(vornSurfaceLine);
             p.SetColorMapStyle(vornColorSpectrum);
         },
         true},
        {"hidden-line",
         [](Plot3DSurface& p) {
             p.SetStyle(vornHiddenLine);
             p.SetColorMapStyle(vornNone);
         }},
        {"line-point-projections",
         [](Plot3DSurface& p) {
             p.SetStyle(vornLinePoint);
             p.SetPointStyle(vornPoint3DSolidSphere);
             p.SetPointColor(kBlue);
             p.SetPointFrequency(3);
             p.SetProjectionXY(true);
             p.SetProjectionXZ(true);
             p.SetProjectionYZ(true);
         },
         true},
        {"surface-normal-transparent",
         [](Plot3DSurface& p) {
             p.SetStyle(vornSurfaceNormal);
             p.SetFillStyle(vornFlat);
             p.SetTransparency(40);
         },
         false, true},
        {"contour-line-labels",
         [](Plot3DSurface& p) {
             p.SetStyle(vornContourLine);
             p.SetProjectionXY(true);
         }},
        {"surface-contour", [](Plot3DSurface& p) { p.SetStyle(vornSurfaceContour); }, true},
    };
    for (const Case& c : cases) {
        // A new plot per case keeps styles and projections from carrying over into the next
        // picture.
        plot = MakeRef<Plot3DSurface>();
        PlotSample();
        c.setUp(*plot);
        // Assigned on every pass, and before Render, because the scene setup reads both fields
        // while drawing.
        lighting = c.lit;
        blend = c.blended;
        Render();
        // A mismatch does not stop the loop, so the remaining styles are still compared.
        EXPECT_TRUE(test::MatchesReferenceImage(target.Image(), "plots/" + c.name, kTolerance));
    }
}

} // namespace
} // namespace vorn::plot_test
