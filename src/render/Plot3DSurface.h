#pragma once
// A plot of the 3D graph: its axes, appearance and the kind of data set it shows. The graph's
// frame creates plots, attaches them to its axes and chooses the target of the plot methods.
#include "render/VornPlotBase.h"

namespace vorn {

class CVornGraph3DFrame;

class Plot3DSurface : public CVornDataPlotBase {
    VORN_DECLARE_CLASS(Plot3DSurface)
public:
    // Kinds of data set (PlotType).
    enum PlotType : int32_t { kCurve = 2, kSurface = 3, kSimpleSurface = 4, kParametric = 5 };

    Plot3DSurface();

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    uint32_t GetDefaultColor(int32_t index) const override;
    CVornAxis* GetAxis(int32_t direction) const override;
    int32_t GetAxisCount() const override { return 3; }
    void SetAxis(int32_t direction, CVornAxis* axis) override;

    int32_t GetPlotType() const { return plotType_; }
    CVornGraph3DFrame* GetFrame() const { return frame_; }
    void SetFrame(CVornGraph3DFrame* frame) { frame_ = frame; }

private:
    CVornGraph3DFrame* frame_ = nullptr;
    Ref<CVornAxis> zAxis_;
    int32_t plotType_ = kSurface;
};

} // namespace vorn
