#pragma once
// The main window of vorn3d-view: the graph widget with a File menu (plotting data files, opening
// and saving graphs, saving the graph as an image, printing, quitting) and a View menu choosing
// the view mode, resetting the view and offering the control's verbs (the property sheet,
// importing and exporting a style, the about box), which the graph's context menu offers too; in
// TrackMode 1 the status bar shows the plot, node and values under the mouse.
#include "commands/DataOptions.h"
#include "hosts/qt/GraphWidget.h"

#include <QMainWindow>

#include <array>

class QActionGroup;

namespace vorn {

// The status bar's text for a picked node: "Plot 1 (Plot-1), node (i, j): x = …, y = …, z = …"
// (the plot's one-based index, its name when it has one, the node's data values).
QString PickedPointText(CVornGraph3DFrame& graph, int plotIndex, int i, int j,
                        const std::array<double, 3>& point);

class ViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ViewerWindow(QWidget* parent = nullptr);

    GraphWidget& graphWidget() const { return *graph_; }

    // Draws the graph at its current size into the image file that the path's extension names
    // (PNG antialiased, or PDF, SVG, EPS as vector graphics).
    // Returns why it could not, or an empty text when the file was written.
    QString saveImage(const QString& path);
    // Reads the step's data files and calls its plot method on the graph, as the command line's
    // data options do. Returns the error line the command line would print, or an empty text.
    QString openData(const DataStep& step);
    // Loads a saved graph, or saves the graph (JSON for a ".json" path, else binary). Returns
    // the error line, or an empty text; a graph that cannot be read leaves the graph as it was.
    QString openGraph(const QString& path);
    QString saveGraph(const QString& path);

private:
    void createFileMenu();
    void createViewMenu();
    void chooseImageFile();
    void chooseDataFiles();
    void choosePrinter();
    void chooseGraphToOpen();
    void chooseGraphToSave();
    // Shows a failure of a File menu action in a message box.
    void showError(const QString& title, const QString& error);
    void checkCurrentViewMode();
    // In TrackMode 1 the status bar names the plot, node and values under the mouse.
    void showPickedPoint(int dispatchId, const QVariantList& values);

    GraphWidget* graph_;
    QActionGroup* viewModes_ = nullptr;
};

} // namespace vorn
