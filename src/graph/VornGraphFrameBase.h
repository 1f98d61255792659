#pragma once
// The root of a graph control's tree, shared by the family's graphs: the decorations around the
// plot area, the plot template, the axes, plots and cursors, and the track mode.
#include "core/VornGuiObject.h"
#include "drawing/VornDrawObj.h"
#include "graph/VornGraphArrays.h"
#include "plots/Plot3DSurface.h"

namespace vorn {

class CVornGraphFrameBase : public CVornGuiObject {
    VORN_DECLARE_CLASS(CVornGraphFrameBase)
public:
    enum TrackMode : int32_t { kTrackPlotArea = 0, kTrackPlot = 1, kTrackZoomPanRotate = 20 };

    explicit CVornGraphFrameBase(int32_t colorCount = 0, int32_t colorsBefore11 = -1);

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    void InitNew() override;
    void SetColor(int32_t index, uint32_t color) override;
    // The graph frame decoration's colour carries over to GraphFrameColor, the plot frame's to
    // PlotAreaColor.
    void OnChildColorChanged(CVornGuiObject& child, int32_t index) override;

    // Kinds 0-6 reset axes and frames, kinds 7-13 reset plots.
    virtual void Reset(int32_t kind);
    virtual Plot3DSurface* AddPlot(int32_t index) = 0;
    virtual CVornObject* AddCursor(int32_t index);
    virtual CVornAxis* AddAxis(int32_t index, int32_t direction) = 0;
    // Gives every plot without data the design-time sample data.
    virtual void FillDesignData() = 0;
    virtual void ClearData(bool onlySampleData);
    virtual int32_t GetAxisDirection(const CVornAxis& axis) const { return axis.GetDirection(); }
    virtual void CreatePlotTemplate() = 0;

    // The (n+1)-th axis of `direction` in index order, or null.
    CVornAxis* GetAxis(int32_t n, int32_t direction) const;
    // Whether an axis other than `axis` has the same direction.
    bool HasOtherAxisOfDirection(const CVornAxis& axis) const;
    // Re-points the template, every plot and every cursor from `removed` to `replacement`.
    void ReplaceAxis(CVornAxis* removed, CVornAxis* replacement);
    // Detaches a plot that leaves the collection from its axes and from cursors tracking it.
    void DetachPlot(CVornDataPlotBase& plot);

    CVornDataPlots* GetPlots() const { return plots_.Get(); }
    CVornAxes* GetAxes() const { return axes_.Get(); }
    CVornCursors* GetCursors() const { return cursors_.Get(); }
    Plot3DSurface* GetPlotTemplate() const { return plotTemplate_.Get(); }
    CVornDrawObj* GetGraphFrame() const { return graphFrame_.Get(); }
    CVornDrawObj* GetPlotFrame() const { return plotFrame_.Get(); }
    CVornDrawObj* GetCaption() const { return caption_.Get(); }
    CVornDrawObj* GetGraphBackground() const { return background_.Get(); }
    int32_t GetTrackMode() const { return trackMode_; }
    virtual void SetTrackMode(int32_t mode);
    bool IsColorSetInProgress() const { return colorSetInProgress_ != 0; }

protected:
    bool InUserMode() const;
    void CreateCaption();

    Ref<Plot3DSurface> plotTemplate_;
    int32_t trackMode_ = kTrackZoomPanRotate;

private:
    Ref<CVornDrawObj> background_;
    Ref<CVornDrawObj> graphFrame_;
    Ref<CVornDrawObj> plotFrame_;
    Ref<CVornDrawObj> caption_;
    Ref<CVornAxes> axes_;
    Ref<CVornDataPlots> plots_;
    Ref<CVornCursors> cursors_;
    int32_t colorSetInProgress_ = 0;
};

} // namespace vorn
