/*
 * Lets the user pick one of a graph's plots, edit it, and add, delete or reorder plots in the
 * control's edit copy. The tab page owns one PlotChoice holding the chosen 1-based index, and its
 * own fields and the sub-pages bind to members that look the plot up through it when used.
 * Changing the index and reloading therefore redirects the fields without binding them again. The
 * order matters: pending edits are stored while the index still names the old plot, then the index
 * changes, then the controls load. Index 0 means there is no plot, and loading and storing of the
 * plot's fields are then skipped.
 */
#include "pages/PlotsPages.h"
#include "pages/PlotContourPage.h"

#include "graph/VornGraphArrays.h"
#include "graph/VornGraphFrameBase.h"
#include "platform/automation/DispatchObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vorn {

using platform::Variant;

// The lambda captures this PlotChoice, not the index, so the plot is found anew on each access:
// with index_ at 2 it asks the control for Plots and then for Item(2). The PlotChoice must
// therefore stay at the same address for as long as the returned member is used.
EditCopyMember PlotChoice::Plot(std::string name) const {
    return {[this](CGraph3DCtrl& control) {
                const Variant plots =
                    platform::InvokeByName(control, "Plots", platform::kInvokePropertyGet);
                // The collection variant above stays alive across this call because Item is
                // invoked on the object it holds. Passing both flags lets Item answer as a method
                // or as a property with an argument.
                return platform::InvokeByName(
                    *plots.GetDispatch(), "Item",
                    platform::kInvokeMethod | platform::kInvokePropertyGet, {Variant::I4(index_)});
            },
            std::move(name)};
}

namespace {

// A combo of an enumeration's constants named by its dialog item id.
QComboBox* EnumerationChoice(int id, std::string_view enumeration, std::vector<int32_t>& values,
                             QWidget* parent) {
    QComboBox* combo = EnumerationCombo(enumeration, values, parent);
    combo->setObjectName(QString::number(id));
    return combo;
}

} // namespace

// The plot parameter is used here to build the bound members, which keep its address. It must be
// the page's long-lived PlotChoice, not a temporary.
COleSubPropPagePlotStyle::COleSubPropPagePlotStyle(const PlotChoice& plot, QWidget* parent)
    : CVornSubPropPage(PageMessage(275), parent) {
    auto* layout = new QFormLayout(this);
    std::vector<int32_t> styles;
    QComboBox* style = EnumerationChoice(551, "VornPlot3DStyles", styles, this);
    layout->addRow("&Plot style:", style);
    auto* cache = Make<QCheckBox>(1008, "Cache &data", this);
    layout->addRow(cache);
    std::vector<int32_t> colorMaps;
    // Each pair gives a message for the row's text and the value that the row stands for. The
    // value list comes out of the same call that fills the combo, so rows and values stay in step
    // when BindChoice takes them below.
    QComboBox* colorMap =
        MessageCombo(1002, {{481, 0}, {482, 1}, {483, 2}, {484, 3}}, colorMaps, this);
    layout->addRow("&Color map style:", colorMap);
    std::vector<int32_t> systems;
    QComboBox* system = MessageCombo(1006, {{480, 0}, {478, 1}, {479, 2}}, systems, this);
    layout->addRow("Coordinate &system:", system);
    auto* transparency = Make<QLineEdit>(1007, this);
    layout->addRow("&Transparency (%):", transparency);
    // The bindings come after the combos are built because styles, colorMaps and systems are
    // filled by those calls. Binding earlier would pass empty lists.
    BindChoice(style, plot.Plot("Style"), styles);
    BindCheck(cache, plot.Plot("CacheData"));
    BindChoice(colorMap, plot.Plot("ColorMapStyle"), colorMaps);
    BindChoice(system, plot.Plot("CoordinateSystem"), systems);
    BindEdit(transparency, plot.Plot("Transparency"));
}

COleSubPropPagePlotPoint::COleSubPropPagePlotPoint(const PlotChoice& plot, QWidget* parent)
    : CVornSubPropPage(PageMessage(280), parent) {
    auto* layout = new QFormLayout(this);
    QPushButton* color = ColorButton(553, this);
    layout->addRow("&Color :", color);
    std::vector<int32_t> styles;
    QComboBox* style = EnumerationChoice(558, "Vorn3DPointStyles", styles, this);
    layout->addRow("&Style :", style);
    auto* size = Make<QLineEdit>(1005, this);
    layout->addRow("Si&ze :", size);
    auto* frequency = Make<QLineEdit>(1004, this);
    layout->addRow("&Frequency :", frequency);
    BindColor(color, plot.Plot("PointColor"));
    BindChoice(style, plot.Plot("PointStyle"), styles);
    BindEdit(size, plot.Plot("PointSize"));
    BindEdit(frequency, plot.Plot("PointFrequency"));
}

COleSubPropPagePlotLine::COleSubPropPagePlotLine(const PlotChoice& plot, QWidget* parent)
    : CVornSubPropPage(PageMessage(276), parent) {
    auto* layout = new QFormLayout(this);
    QPushButton* color = ColorButton(554, this);
    layout->addRow("&Color :", color);
    std::vector<int32_t> styles;
    QComboBox* style = EnumerationChoice(557, "Vorn3DLineStyles", styles, this);
    layout->addRow("&Style :", style);
    auto* width = Make<QLineEdit>(561, this);
    layout->addRow("&Width :", width);
    BindColor(color, plot.Plot("LineColor"));
    BindChoice(style, plot.Plot("LineStyle"), styles);
    BindEdit(width, plot.Plot("LineWidth"));
}

COleSubPropPagePlotFill::COleSubPropPagePlotFill(const PlotChoice& plot, QWidget* parent)
    : CVornSubPropPage(PageMessage(277), parent) {
    auto* layout = new QFormLayout(this);
    QPushButton* color = ColorButton(555, this);
    layout->addRow("&Color :", color);
    std::vector<int32_t> styles;
    // Rows and values run in opposite order here: row 0 stands for FillStyle 1 and row 1 for
    // FillStyle 0. The row number can't be used as the value.
    QComboBox* style = MessageCombo(556, {{433, 1}, {434, 0}}, styles, this);
    layout->addRow("&Style :", style);
    BindColor(color, plot.Plot("FillColor"));
    BindChoice(style, plot.Plot("FillStyle"), styles);
}

COleSubPropPagePlotProjection::COleSubPropPagePlotProjection(const PlotChoice& plot,
                                                             QWidget* parent)
    : CVornSubPropPage(PageMessage(279), parent) {
    auto* layout = new QVBoxLayout(this);
    struct Check {
        int id;
        const char* label;
        const char* property;
    };
    // The Y-Z label's text is the one the dialog has always shown.
    const Check checks[] = {{133, "&X-Y Plane projection", "ProjectionXY"},
                            {1009, "X-&Z Plane projection", "ProjectionXZ"},
                            {1010, "&Y-Z Plane rojection", "ProjectionYZ"},
                            {1011, "&Only show projections", "ShowProjectionsOnly"}};
    // Each row of the table becomes one check box bound to its own Boolean property, so a further
    // projection option needs only another entry.
    for (const Check& entry : checks) {
        auto* check = Make<QCheckBox>(entry.id, entry.label, this);
        layout->addWidget(check);
        BindCheck(check, plot.Plot(entry.property));
    }
    layout->addStretch();
}

// The page puts the list with its buttons beside the fields for the plot's name and flags, and
// sets both above the sub-page tabs. The list is wired by hand, while the fields go through the
// same PlotChoice as the sub-pages.
COlePropPagePlots3D::COlePropPagePlots3D(QWidget* parent)
    : CVornOleSubTabPropPage(PageMessage(1520), parent), plots_(Make<QListWidget>(382, this)) {
    auto* top = new QHBoxLayout;
    auto* listColumn = new QFormLayout;
    listColumn->addRow("Plots:", plots_);
    auto* buttons = new QHBoxLayout;
    auto* add = Make<QPushButton>(366, "Add", this);
    auto* del = Make<QPushButton>(367, "&Del", this);
    auto* up = Make<QPushButton>(1110, "+", this);
    auto* down = Make<QPushButton>(1111, "-", this);
    for (QPushButton* button : {add, del, up, down})
        buttons->addWidget(button);
    listColumn->addRow(buttons);
    top->addLayout(listColumn);
    auto* fields = new QFormLayout;
    auto* multiPlot = Make<QCheckBox>(391, "&Multiplot", this);
    auto* name = Make<QLineEdit>(381, this);
    auto* visible = Make<QCheckBox>(1408, "&Visible", this);
    fields->addRow(multiPlot);
    fields->addRow("&Name:", name);
    fields->addRow(visible);
    top->addLayout(fields);
    // The base class has already installed the page's layout, and the cast relies on it being a
    // QVBoxLayout. Position 0 places this block above what the base added.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, top);
    // The sub-pages receive plot_ by reference, so they follow the list's selection without being
    // told of it.
    AddSubPage(new COleSubPropPagePlotStyle(plot_, this));
    AddSubPage(new COleSubPropPagePlotPoint(plot_, this));
    AddSubPage(new COleSubPropPagePlotLine(plot_, this));
    AddSubPage(new COleSubPropPagePlotFill(plot_, this));
    AddSubPage(new COleSubPropPagePlotContour(plot_, this));
    AddSubPage(new COleSubPropPagePlotProjection(plot_, this));
    BindCheck(multiPlot, plot_.Plot("MultiPlot"));
    BindEdit(name, plot_.Plot("Name"));
    BindCheck(visible, plot_.Plot("Visible"));
    // Add is left out on purpose of the list of widgets that get disabled: with no plots it has to
    // stay usable, or the first plot could not be made.
    plotWidgets_ = {del, up, down, multiPlot, name, visible, &Tabs()};
    // Row -1 means that no item is current, so there is nothing to switch to.
    connect(plots_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // This must run before the index changes. Going from plot 1 to row 2, the fields are
        // written to plot 1, the index becomes 3, and plot 3 is loaded; in another order plot 1's
        // values would land in plot 3.
        StoreControls();
        plot_.SetIndex(row + 1);
        LoadControls();
    });
    connect(add, &QPushButton::clicked, this, [this] { AddPlot(); });
    connect(del, &QPushButton::clicked, this, [this] { DeletePlot(); });
    connect(up, &QPushButton::clicked, this, [this] { MovePlot(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MovePlot(1); });
}

// The array is looked up at each use instead of being kept. The result is null without a control,
// without an edit copy, or when the edit copy is not a CVornGraphFrameBase, and callers must test
// for it.
CVornDataPlots* COlePropPagePlots3D::EditedPlots() const {
    const auto* frame =
        Control() ? dynamic_cast<CVornGraphFrameBase*>(Control()->GetEditCopy()) : nullptr;
    return frame ? frame->GetPlots() : nullptr;
}

void COlePropPagePlots3D::LoadControls() {
    const CVornDataPlots* plots = EditedPlots();
    if (!plots)
        return;
    const int32_t count = plots->GetCount();
    {
        // The list shows the plots' names, which the Name edit may have changed.
        const QSignalBlocker blocker(plots_);
        // Clearing the list and setting its row would otherwise emit currentRowChanged, whose
        // handler stores the fields and calls this method again.
        plots_->clear();
        for (int32_t i = 0; i < count; ++i)
            plots_->addItem(QString::fromStdString(plots->GetAt<CVornControlObject>(i)->GetName()));
        // The index is brought back into range after plots were added or removed. With 3 plots an
        // index of 4 becomes 3; with 1 plot an index of 0 becomes 1; with none both bounds are 0,
        // and the row set below is -1, which selects nothing.
        plot_.SetIndex(std::clamp(plot_.Index(), count > 0 ? 1 : 0, count));
        plots_->setCurrentRow(plot_.Index() - 1);
    }
    // This comes after the clamp, so the widgets follow the corrected index. The base load is
    // skipped at 0 because the bound members would ask for Item(0).
    EnablePlotWidgets(plot_.Index() > 0);
    if (plot_.Index() > 0)
        CVornOleSubTabPropPage::LoadControls();
}

// With no plot chosen the fields have no target, so the call does nothing.
void COlePropPagePlots3D::StoreControls() {
    if (plot_.Index() > 0)
        CVornOleSubTabPropPage::StoreControls();
}

void COlePropPagePlots3D::EnablePlotWidgets(bool enabled) {
    for (QWidget* widget : plotWidgets_)
        widget->setEnabled(enabled);
}

void COlePropPagePlots3D::AddPlot() {
    CVornDataPlots* plots = EditedPlots();
    if (!plots)
        return;
    // Pending edits are written while the index still names the plot they belong to. The 1-based
    // index of that plot is also the 0-based position just after it: with plot 2 chosen,
    // EditorAdd(2) makes plot 3, which becomes the chosen one. With no plots, 0 becomes 1.
    StoreControls();
    // The new plot follows the chosen one.
    if (plots->EditorAdd(plot_.Index()))
        plot_.SetIndex(plot_.Index() + 1);
    PlotsChanged();
}

void COlePropPagePlots3D::DeletePlot() {
    CVornDataPlots* plots = EditedPlots();
    if (!plots || plot_.Index() == 0 || !plots->EditorCanRemove(plot_.Index() - 1))
        return;
    // The fields are not stored first, since they describe the plot that goes. The index stays:
    // deleting plot 2 of 3 shows the former plot 3 as plot 2, while deleting plot 3 leaves an
    // index that LoadControls clamps to 2.
    plots->EditorRemove(plot_.Index() - 1);
    PlotsChanged();
}

// A step of -1 moves the plot towards the start and 1 towards the end. A target outside 1 to the
// count is ignored, so the first plot can't go up nor the last one down.
void COlePropPagePlots3D::MovePlot(int32_t step) {
    CVornDataPlots* plots = EditedPlots();
    const int32_t other = plot_.Index() + step;
    if (!plots || plot_.Index() == 0 || other < 1 || other > plots->GetCount())
        return;
    StoreControls();
    // The array counts from 0 and the choice from 1. Moving plot 2 down calls EditorMove(1, 2) and
    // sets the index to 3, so the same plot stays chosen.
    plots->EditorMove(plot_.Index() - 1, other - 1);
    plot_.SetIndex(other);
    PlotsChanged();
}

// Callers get here only after EditedPlots returned an array, which requires a control, so
// Control() needs no test. The page reloads first, so the index is valid again when the control is
// notified.
void COlePropPagePlots3D::PlotsChanged() {
    LoadControls();
    Control()->OnEditCopyChanged(true);
}

} // namespace vorn
