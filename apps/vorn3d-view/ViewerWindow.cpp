/*
 * Ties the menus and the status bar to one GraphWidget. For files, a choose method asks for the
 * input and hands it to an operation that returns an empty text on success or the error to show.
 * Plotting data, loading and saving become state steps applied to the control, while images and
 * printing bypass the steps. The check marks of the View menu are read back from the graph,
 * because its mode can change without the menu.
 */
#include "ViewerWindow.h"

#include "OpenDataDialog.h"
#include "commands/SettingsCommand.h"
#include "control/ControlRendering.h"
#include "hosts/qt/ControlVerbs.h"
#include "pages/PropertySheet.h"
#include "platform/gdi/ImageFileFormat.h"
#include "plots/Plot3DSurface.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>

#include <sstream>

namespace vorn {

namespace {

// The mode is used twice: the action's data identifies the entry to check, and the triggered
// handler passes it to the graph.
struct ViewModeEntry {
    int32_t mode;
    const char* label;
};

// The values of VornGraph3DViewModes.
constexpr ViewModeEntry kViewModes[] = {
    {0, "&XY Plane"},
    {1, "X&Z Plane"},
    {2, "&YZ Plane"},
    {3, "&User Defined"},
};

} // namespace

ViewerWindow::ViewerWindow(QWidget* parent)
    : QMainWindow(parent), graph_(new GraphWidget(this, GraphWidget::Mode::Design)) {
    setWindowTitle("vorn3d-view");
    setCentralWidget(graph_);
    createFileMenu();
    createViewMenu();
    // The first call creates the bar. Doing it here gives the bar its place from the start, so the
    // first message does not make the graph shrink.
    statusBar();
    connect(graph_, &GraphWidget::graphEvent, this, &ViewerWindow::showPickedPoint);
}

void ViewerWindow::showPickedPoint(int dispatchId, const QVariantList& values) {
    constexpr int kPlotMouseMove = 2;
    constexpr int kPlotAreaMouseMove = 5;
    // Nothing from this event is displayed; it only removes the text of the last node, which would
    // otherwise stay.
    if (dispatchId == kPlotAreaMouseMove) {
        statusBar()->clearMessage();
        return;
    }
    // Button, Shift, XData, YData, ZData, PlotIndex (one-based), PointI, PointJ.
    if (dispatchId != kPlotMouseMove || values.size() < 8)
        return;
    // The button and shift values at 0 and 1 are skipped. The plot index is passed on one-based,
    // as the event gives it.
    statusBar()->showMessage(
        PickedPointText(graph_->graph(), values[5].toInt(), values[6].toInt(), values[7].toInt(),
                        {values[2].toDouble(), values[3].toDouble(), values[4].toDouble()}));
}

// GetAt counts from 0, so plot 1 is read at index 0. Without plots, or when GetAt gives null, the
// name stays empty and the text says only "Plot 1". Coordinates have six significant digits in the
// user's locale: 0.12345678 appears as 0.123457 where the decimal separator is a point.
QString PickedPointText(CVornGraph3DFrame& graph, int plotIndex, int i, int j,
                        const std::array<double, 3>& point) {
    QString name;
    if (const CVornDataPlots* plots = graph.GetPlots())
        if (const auto* plot = plots->GetAt<Plot3DSurface>(plotIndex - 1))
            name = QString::fromStdString(plot->GetName());
    const QString plotText = name.isEmpty() ? QObject::tr("Plot %1").arg(plotIndex)
                                            : QObject::tr("Plot %1 (%2)").arg(plotIndex).arg(name);
    return QObject::tr("%1, node (%2, %3): x = %4, y = %5, z = %6")
        .arg(plotText)
        .arg(i)
        .arg(j)
        .arg(QLocale().toString(point[0], 'g', 6))
        .arg(QLocale().toString(point[1], 'g', 6))
        .arg(QLocale().toString(point[2], 'g', 6));
}

void ViewerWindow::createFileMenu() {
    QMenu* menu = menuBar()->addMenu(tr("&File"));
    QAction* openData = menu->addAction(tr("Open &Data..."), this, &ViewerWindow::chooseDataFiles);
    openData->setShortcut(QKeySequence::Open);
    menu->addAction(tr("Open &Graph..."), this, &ViewerWindow::chooseGraphToOpen);
    QAction* saveGraph =
        menu->addAction(tr("Save Graph &As..."), this, &ViewerWindow::chooseGraphToSave);
    saveGraph->setShortcut(QKeySequence::SaveAs);
    QAction* save = menu->addAction(tr("&Save Image..."), this, &ViewerWindow::chooseImageFile);
    save->setShortcut(QKeySequence::Save);
    QAction* print = menu->addAction(tr("&Print..."), this, &ViewerWindow::choosePrinter);
    print->setShortcut(QKeySequence::Print);
    menu->addSeparator();
    QAction* quit = menu->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
}

void ViewerWindow::createViewMenu() {
    QMenu* menu = menuBar()->addMenu(tr("&View"));
    // An action group is exclusive by default, so checking one mode unchecks the others.
    viewModes_ = new QActionGroup(this);
    for (const ViewModeEntry& entry : kViewModes) {
        QAction* action = menu->addAction(tr(entry.label));
        action->setCheckable(true);
        action->setData(entry.mode);
        viewModes_->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, mode = entry.mode] { graph_->graph().SetViewMode(mode); });
    }
    // The mouse may change the view mode too: the menu shows the mode when it opens, or as the
    // last frame showed it while the next one draws (the menu opens without waiting for it).
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (!graph_->isRendering())
            checkCurrentViewMode();
    });
    connect(graph_, &GraphWidget::frameFinished, this, &ViewerWindow::checkCurrentViewMode);
    checkCurrentViewMode();
    menu->addSeparator();
    // A drag or the wheel can take the eye anywhere, into the box too: this brings it back.
    QAction* reset = menu->addAction(tr("&Reset View"), this, [this] {
        // The marks are refreshed right after the reset, in case it changed the view mode.
        graph_->graph().SetDefaultView();
        checkCurrentViewMode();
    });
    reset->setShortcuts({QKeySequence(Qt::Key_Home), QKeySequence(tr("Ctrl+0"))});
    menu->addSeparator();
    // The control's verbs, here and in the graph's context menu.
    graph_->setPropertiesHandler([this] { ShowPropertySheet(graph_->control(), this); });
    // The properties handler has to be set before this call, which reads it back to give the menu
    // the same handler as the widget.
    AddControlVerbs(*menu, *graph_, this, graph_->propertiesHandler());
}

// setChecked emits toggled but not triggered, so refreshing the marks does not call SetViewMode
// again.
void ViewerWindow::checkCurrentViewMode() {
    const int32_t current = graph_->graph().GetViewMode();
    for (QAction* action : viewModes_->actions())
        action->setChecked(action->data().toInt() == current);
}

// A failed operation shows the stop icon, as the style file dialog's failures do.
void ViewerWindow::showError(const QString& title, const QString& error) {
    // An empty text means success, so callers can pass an operation's result straight in.
    if (!error.isEmpty())
        QMessageBox::critical(this, title, error);
}

void ViewerWindow::chooseImageFile() {
    // Every format that `vorn3d render` writes, chosen by the extension.
    QStringList filters;
    // Each file type becomes its own filter, its pattern a star followed by the extension; the
    // ";;" separates the filters in the dialog.
    for (const platform::ImageFileType& type : platform::ImageFileTypes())
        filters << QString("%1 (*%2)").arg(tr(type.description), type.extension);
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save Image"), "graph.png", filters.join(";;"));
    if (!path.isEmpty())
        showError(tr("Save Image"), saveImage(path));
}

void ViewerWindow::choosePrinter() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The second operand runs only after the dialog is accepted, so cancelling neither prints nor
    // shows an error.
    if (dialog.exec() == QDialog::Accepted && !graph_->print(printer))
        showError(tr("Print"), tr("The printer could not be started."));
}

// After a failure the dialog opens again with what was typed, as the style file dialog does.
void ViewerWindow::chooseDataFiles() {
    // The dialog lives outside the loop, which is what preserves its fields between attempts. The
    // loop ends on success or when the user cancels.
    OpenDataDialog dialog(this);
    while (dialog.exec() == QDialog::Accepted) {
        const QString error = openData(dialog.step());
        if (error.isEmpty())
            return;
        showError(tr("Open Data"), error);
    }
}

void ViewerWindow::chooseGraphToOpen() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Graph"), QString(),
                                                      tr("Graphs (*.vorn *.json);;All files (*)"));
    if (!path.isEmpty())
        showError(tr("Open Graph"), openGraph(path));
}

void ViewerWindow::chooseGraphToSave() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save Graph As"), "graph.vorn",
        tr("Graph (*.vorn);;Graph as JSON text (*.json);;All files (*)"));
    if (!path.isEmpty())
        showError(tr("Save Graph As"), saveGraph(path));
}

namespace {

// The error line of a step applied as the command line applies it, or an empty text.
QString ApplyStep(CGraph3DCtrl& control, StateStep step) {
    // The steps report to a stream, here a string. The returned status is not used: the text alone
    // decides, so anything written counts as a failure. Trimming removes the line end, which a
    // message box does not need.
    std::ostringstream errors;
    ApplyStateSteps(control, {std::move(step)}, errors);
    return QString::fromStdString(errors.str()).trimmed();
}

} // namespace

// The dialog passes empty fields on, so they are refused here, before the graph is touched. W is
// not among the files, and leaving it out passes this check.
QString ViewerWindow::openData(const DataStep& step) {
    for (const std::string& file : step.files)
        if (file.empty())
            return tr("Choose a data file for every field.");
    // A step holds a kind, a text and a DataStep. Plotting fills the DataStep and leaves the text
    // empty; loading and saving put the path in the text and leave the DataStep empty.
    return ApplyStep(graph_->control(), {StateStep::kPlotData, {}, step});
}

QString ViewerWindow::openGraph(const QString& path) {
    return ApplyStep(graph_->control(), {StateStep::kLoad, path.toStdString(), {}});
}

QString ViewerWindow::saveGraph(const QString& path) {
    return ApplyStep(graph_->control(), {StateStep::kSave, path.toStdString(), {}});
}

QString ViewerWindow::saveImage(const QString& path) {
    ImageFileOptions options;
    options.size = graph_->control().GetControlSize();
    std::string error;
    // The error text is read only after a false result. Success returns a null QString, for which
    // isEmpty() is also true, so showError stays silent.
    if (WriteControlImageFile(graph_->control(), path.toStdString(), options, error))
        return {};
    return QString::fromStdString(error);
}

} // namespace vorn
