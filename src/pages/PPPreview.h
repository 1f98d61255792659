#pragma once
// The preview beside the property sheet: CPPPreview is the window that keeps itself level with
// the page and beside it; CDlgFrame draws the control's edit copy into it, and a drag in it turns
// the edit copy's view, whatever the graph's track mode.
#include "automation/Graph3DCtrl.h"

#include <QDialog>
#include <QRect>

namespace vorn {

// Where a preview of `size` goes beside `page` on `screen` (global coordinates): top edge level
// with the page's; left of the page when the space there is wider than the preview, otherwise
// on the side with more free width (the right one when it is at least the left one).
QPoint PlacePreview(const QRect& page, QSize size, const QRect& screen);

class CPPPreview : public QDialog {
public:
    explicit CPPPreview(QWidget* parent);
    // Moves the preview beside `page`, a widget of the sheet.
    void PlaceBeside(const QWidget& page);
};

class CDlgFrame : public CPPPreview {
public:
    // The preview window is 178 × 162 dialog units.
    static constexpr int kWidthUnits = 178;
    static constexpr int kHeightUnits = 162;

    CDlgFrame(CGraph3DCtrl& control, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Hands a left-button message to the edit copy's frame at the event's device pixel.
    void RouteMouse(uint32_t message, const QMouseEvent& event);

    CGraph3DCtrl& control_;
};

} // namespace vorn
