#pragma once
// The style file dialog of the control's Import Style and Export Style commands, shared by the
// widget's verbs (which read into or write the live graph) and the property pages (the edit
// copy). It opens in the folder of the last style that went through it (the per-user setting
// "PathStyle"); a style that cannot be read or written shows its message and the dialog opens
// again, in the default folder.
#include "automation/Graph3DCtrl.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vorn {

// What the dialog asks of the user; tests replace it.
struct StyleDialogServices {
    // The file to export to (or import from), starting in `folder` (empty: the default one), or
    // none when the user cancels.
    std::function<std::optional<std::string>(QWidget* parent, bool exporting,
                                             const QString& folder)>
        chooseFile;
    // Shows why the style could not be read or written.
    std::function<void(QWidget* parent, const QString& message)> reportError;
};

// The services over Qt's file dialog and a message box titled "Error" with the stop icon.
StyleDialogServices FileStyleDialogServices();

// The folder the dialog starts in, and storing the folder of a chosen file ("PathStyle").
QString StyleFolder();
void RememberStyleFolder(const std::string& chosenFile);

// Runs the dialog until a style was read or written (true) or the user cancelled (false).
bool ShowStyleDialog(CGraph3DCtrl& control, bool exporting, bool toLiveTree, QWidget* parent,
                     const StyleDialogServices& services = FileStyleDialogServices());

} // namespace vorn
