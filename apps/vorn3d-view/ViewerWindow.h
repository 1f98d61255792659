#pragma once
// The main window of vorn3d-view: the graph widget with a File menu (saving the graph as an image,
// quitting) and a View menu choosing the view mode and opening the property sheet.
#include "hosts/qt/GraphWidget.h"

#include <QMainWindow>

class QActionGroup;

namespace vorn {

class ViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ViewerWindow(QWidget* parent = nullptr);

    GraphWidget& graphWidget() const { return *graph_; }

    // Draws the graph at its current size into a PNG file, or a PDF page for a ".pdf" path.
    // Returns why it could not, or an empty text when the file was written.
    QString saveImage(const QString& path);

private:
    void createFileMenu();
    void createViewMenu();
    void chooseImageFile();
    void checkCurrentViewMode();

    GraphWidget* graph_;
    QActionGroup* viewModes_ = nullptr;
};

} // namespace vorn
