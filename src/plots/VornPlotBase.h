#pragma once
// The plot bases shared with the two-dimensional family: a plot attached to axes (CVornPlotBase)
// and a plot of data with line and point styles and the design-time sample flag
// (CVornDataPlotBase).
#include "axes/VornAxis3D.h"
#include "core/VornGuiObject.h"

namespace vorn {

enum PlotOption : uint32_t {
    kPlotOptionMultiPlot = 0x400000,
    kPlotOptionAddedByPlotMethod = 0x800000,
    kPlotOptionNoAutoScale = 0x1000000,
};

// Colour slots of a data plot.
enum PlotColor : int32_t { kLineColor = 0, kPointColor = 1, kFillColor = 2, kDropLineColor = 3 };

class CVornPlotBase : public CVornGuiObject {
    VORN_DECLARE_CLASS(CVornPlotBase)
public:
    explicit CVornPlotBase(int32_t colorCount = 0) : CVornGuiObject(colorCount) {}

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    // The plot's axis of a direction (0 X, 1 Y, 2 Z), or null.
    virtual CVornAxis* GetAxis(int32_t direction) const;
    virtual int32_t GetAxisCount() const { return 2; }
    virtual void SetAxis(int32_t direction, CVornAxis* axis);

private:
    Ref<CVornAxis> xAxis_;
    Ref<CVornAxis> yAxis_;
    Ref<CVornObject> eventSink_;
};

class CVornDataPlotBase : public CVornPlotBase {
    VORN_DECLARE_CLASS(CVornDataPlotBase)
public:
    static constexpr int32_t kColorCount = 4;

    CVornDataPlotBase();

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    virtual bool HasData() const { return false; }
    // Drops the data set.
    virtual void DiscardData() {}
    virtual void SetAutoScale(bool on) { SetOption(kPlotOptionNoAutoScale, !on); }
    virtual void SetLineStyle(int32_t style) { SetLong(lineStyle_, style); }
    virtual void SetPointStyle(int32_t style) { SetLong(pointStyle_, style); }
    // Clears the plot's data and asks for autoscaling.
    virtual void ClearData() { DiscardData(); }

    bool GetAutoScale() const { return !HasOption(kPlotOptionNoAutoScale); }
    bool GetMultiPlot() const { return HasOption(kPlotOptionMultiPlot); }
    void SetMultiPlot(bool on) { SetOption(kPlotOptionMultiPlot, on); }
    int32_t GetLineStyle() const { return lineStyle_; }
    int32_t GetPointStyle() const { return pointStyle_; }
    // True while the plot shows the design-time sample surface.
    bool HasSampleData() const { return sampleData_ != 0; }

protected:
    int32_t pointStyle_ = 31;
    int32_t lineStyle_ = 1;
    int32_t sampleData_ = 0;

private:
    Ref<CVornObject> unusedReference1_;
    Ref<CVornObject> unusedReference2_;
};

} // namespace vorn
