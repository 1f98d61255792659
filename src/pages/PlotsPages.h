#pragma once
// The Plots page and its sub-pages: the plot chosen in the page's list is edited by the Style,
// Point, Line, Fill, Contour and Projection sub-pages.
#include "pages/VornPropPage.h"

class QListWidget;

namespace vorn {

class CVornDataPlots;

// Reaches members of the plot that the Plots page has chosen.
class PlotChoice {
public:
    // The chosen plot, from 1; 0 when the graph has none.
    int32_t Index() const { return index_; }
    void SetIndex(int32_t index) { index_ = index; }
    EditCopyMember Plot(std::string name) const;

private:
    int32_t index_ = 1;
};

class COleSubPropPagePlotStyle : public CVornSubPropPage {
public:
    COleSubPropPagePlotStyle(const PlotChoice& plot, QWidget* parent);
};

class COleSubPropPagePlotPoint : public CVornSubPropPage {
public:
    COleSubPropPagePlotPoint(const PlotChoice& plot, QWidget* parent);
};

class COleSubPropPagePlotLine : public CVornSubPropPage {
public:
    COleSubPropPagePlotLine(const PlotChoice& plot, QWidget* parent);
};

class COleSubPropPagePlotFill : public CVornSubPropPage {
public:
    COleSubPropPagePlotFill(const PlotChoice& plot, QWidget* parent);
};

class COleSubPropPagePlotProjection : public CVornSubPropPage {
public:
    COleSubPropPagePlotProjection(const PlotChoice& plot, QWidget* parent);
};

// The list of the edit copy's plots with Add (after the chosen plot), Del (keeping the place),
// + and -, and the chosen plot's multiplot flag, name and visibility.
class COlePropPagePlots3D : public CVornOleSubTabPropPage {
public:
    explicit COlePropPagePlots3D(QWidget* parent);
    void LoadControls() override;
    void StoreControls() override;

private:
    // The plots array of the edit copy, or null.
    CVornDataPlots* EditedPlots() const;
    void AddPlot();
    void DeletePlot();
    void MovePlot(int32_t step);
    // After the plots array changed: the page shows it and the preview follows.
    void PlotsChanged();
    // The widgets that edit a plot are usable only while one is chosen.
    void EnablePlotWidgets(bool enabled);

    PlotChoice plot_;
    QListWidget* plots_;
    std::vector<QWidget*> plotWidgets_;
};

} // namespace vorn
