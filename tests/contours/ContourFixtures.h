#pragma once
// Small builders shared by the contour tests: simple-surface grids (node (i, j) is the point
// (i, j, z)), a plot with its contour model, the message id of a raised automation error, and a
// control with a font of its own.
#include "automation/Graph3DCtrl.h"
#include "contours/ContourData.h"
#include "data/Plot3DData.h"
#include "platform/automation/AutomationError.h"
#include "plots/Plot3DSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace vorn::test {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

inline PlotDataMatrix Grid(int rows, int cols, const std::vector<double>& rowMajor) {
    PlotDataMatrix grid(rows, cols);
    std::copy(rowMajor.begin(), rowMajor.end(), grid.Data());
    return grid;
}

inline std::unique_ptr<Plot3DData> SimpleSurface(int rows, int cols, const std::vector<double>& z,
                                                 const std::vector<double>& w = {}) {
    std::optional<PlotDataMatrix> magnitude;
    if (!w.empty())
        magnitude = Grid(rows, cols, w);
    return std::make_unique<Plot3DDataSimpleSurface>(Grid(rows, cols, z), std::move(magnitude));
}

// The message id of the automation error that `call` raises (checking the scode), or 0.
inline uint32_t ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::AutomationError& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.Scode()), 0x800A0005u);
        return static_cast<uint32_t>(error.HelpContext());
    }
    return 0;
}

// A graph control whose stock font is not the default font.
struct FontedControl {
    FontedControl() { control.GetFont().SetDescription(Font()); }
    static FontDescription Font() { return {"DejaVu Serif", 11.0, false, true}; }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
};

// A plot as a new graph makes it, with its contour model.
class PlotFixture : public ::testing::Test {
protected:
    void SetUp() override { plot->InitNew(); }

    ContourData& Model() const { return *plot->GetContourModel(); }
    void SetZ(int rows, int cols, const std::vector<double>& z, const std::vector<double>& w = {}) {
        plot->SetData(Plot3DSurface::kSimpleSurface, SimpleSurface(rows, cols, z, w));
    }
    // The contours' levels in collection order, generated first when needed.
    std::vector<double> Levels() const {
        Model().EnsureLevels();
        std::vector<double> levels;
        for (int32_t i = 0; i < Model().GetContourCount(); ++i)
            levels.push_back(Model().GetContour(i)->GetLevel());
        return levels;
    }

    Ref<Plot3DSurface> plot = MakeRef<Plot3DSurface>();
};

} // namespace vorn::test
