#pragma once
// The Plots page's Contour sub-page: how the chosen plot's contour levels are made (a count, an
// interval or a list of levels, on a basis, optionally anchored) and the Customize Contours
// dialog for the look of the contours' lines and labels.
#include "pages/PlotsPages.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorn {

class ContourData;

// A member of the contour collection of the plot that `plot` chooses.
EditCopyMember ContoursMember(const PlotChoice& plot, std::string name);

class COleSubPropPagePlotContour : public CVornSubPropPage {
public:
    COleSubPropPagePlotContour(const PlotChoice& plot, QWidget* parent);
    void LoadControls() override;
    void StoreControls() override;

    // Opens the Customize Contours dialog over the chosen plot's contours, modal to the sheet.
    void Customize();
    // The dialog while it is open, else null.
    QDialog* OpenDialog() const { return dialog_; }

private:
    // The contour model of the chosen plot in the edit copy, or null.
    ContourData* EditedModel() const;
    void ChooseMode(int index);
    // Edit 559 sets the level count or the interval, by the mode.
    void StoreLevels();
    // The list's texts, empty rows left out, become the level list.
    void StoreLevelList();

    const PlotChoice& plot_;
    QComboBox* mode_;
    QLineEdit* levels_;
    QTreeWidget* levelList_;
    QPushButton* customize_;
    QPointer<QDialog> dialog_;
};

} // namespace vorn
