#pragma once
// The verbs the control offers its container: "Properties...", "Import Style...",
// "Export Style..." and "About...". The widget shows them in its context menu and the viewer in
// its menu. The style verbs read into and write the live graph through the style file dialog.
#include <functional>

class QMenu;
class QWidget;

namespace vorn {

class CGraph3DCtrl;
class GraphWidget;

// Adds the verbs of `control` to `menu`; they act over `parent`. "Properties..." runs
// `showProperties` (the property sheet lives in a library of its own) and is left out when it
// is empty.
void AddControlVerbs(QMenu& menu, CGraph3DCtrl& control, QWidget* parent,
                     const std::function<void()>& showProperties);
// The same for the control of a widget, which each verb asks for when it runs: a frame may be
// drawing the control when the menu is used.
void AddControlVerbs(QMenu& menu, GraphWidget& widget, QWidget* parent,
                     const std::function<void()>& showProperties);

} // namespace vorn
