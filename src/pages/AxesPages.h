#pragma once
// The Axes page and its sub-pages: the axis chosen in the page's list is edited by the Caption,
// Label, Range, Ticks, Grid and Tick Spacing sub-pages.
#include "pages/VornPropPage.h"

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace vorn {

// Reaches members of the axis that the Axes page has chosen, and of its ticks and labels.
class AxisChoice {
public:
    // The chosen axis, from 1.
    int32_t Index() const { return index_; }
    void SetIndex(int32_t index) { index_ = index; }
    EditCopyMember Axis(std::string name) const;
    EditCopyMember Ticks(std::string name) const;
    EditCopyMember Labels(std::string name) const;
    EditCopyMember ValuePairs(std::string name) const;

private:
    EditCopyMember Member(const char* object, std::string name) const;

    int32_t index_ = 1;
};

// The user chose the axis in `row` (from 0) of a page's axis list: the page stores its edits for
// the axis it showed and shows the chosen one.
void SwitchAxis(CVornPropPage& page, AxisChoice& axis, int row);

// The names of the edit copy's axes, in order.
QStringList AxisNames(CGraph3DCtrl& control);

class COleSubPropPageAxesCaption : public CVornSubPropPage {
public:
    COleSubPropPageAxesCaption(const AxisChoice& axis, QWidget* parent);
};

class COleSubPropPageAxesLabel : public CVornSubPropPage {
public:
    COleSubPropPageAxesLabel(const AxisChoice& axis, QWidget* parent);
};

class COleSubPropPageAxesRange : public CVornSubPropPage {
public:
    COleSubPropPageAxesRange(const AxisChoice& axis, QWidget* parent);
};

class COleSubPropPageAxesTicks : public CVornSubPropPage {
public:
    COleSubPropPageAxesTicks(const AxisChoice& axis, QWidget* parent);
};

class COleSubPropPageAxesGrid : public CVornSubPropPage {
public:
    COleSubPropPageAxesGrid(const AxisChoice& axis, QWidget* parent);
};

// The spacing mode is the axis's: automatic, a number of divisions or units. The Major and
// Minor edits show the divisions or the unit intervals by the mode; Base only with units.
class COleSubPropPageAxesSpacing : public CVornSubPropPage {
public:
    COleSubPropPageAxesSpacing(const AxisChoice& axis, QWidget* parent);
    void LoadControls() override;
    void StoreControls() override;

private:
    // The division mode of the chosen axis of the edit copy.
    int32_t Mode() const;
    // Switches the axis to a mode by assigning what that mode shows.
    void ChooseMode(int32_t mode);
    void StoreEdit(QLineEdit& edit, const char* divisions, const char* units);

    const AxisChoice& axis_;
    QRadioButton* automatic_;
    QRadioButton* divisions_;
    QRadioButton* units_;
    QLineEdit* major_;
    QLineEdit* minor_;
    QLineEdit* base_;
};

class COlePropPageAxes3D : public CVornOleSubTabPropPage {
public:
    explicit COlePropPageAxes3D(QWidget* parent);
    void LoadControls() override;

private:
    AxisChoice axis_;
    QListWidget* axes_;
};

} // namespace vorn
