#pragma once
// The Graph page and its sub-pages: the view (3D), the lights (Light), the caption, colours and
// drawing options (General) and the grid planes (Grid Planes) of the graph.
#include "pages/VornPropPage.h"

class QCheckBox;
class QListWidget;

namespace vorn {

class COleSubPropPageGraph3D : public CVornSubPropPage {
public:
    explicit COleSubPropPageGraph3D(QWidget* parent);
};

class COleSubPropPageGraphLight : public CVornSubPropPage {
public:
    explicit COleSubPropPageGraphLight(QWidget* parent);
    void LoadControls() override;

private:
    // The light chosen in the list, from 1.
    int32_t chosenLight_ = 1;
    QListWidget* lights_;
};

class COleSubPropPageGraphGeneral : public CVornSubPropPage {
public:
    explicit COleSubPropPageGraphGeneral(QWidget* parent);
    // The acceleration option has no automation member: it is loaded from the frame.
    void LoadControls() override;
    // The stock font is the control's, not the edit copy's: a chosen font waits beside the
    // edit copy, shown by the preview, for Apply.
    void ApplyPendingFont(CGraph3DCtrl& control) const;
    void ClearPendingFont();

private:
    void ChooseFont();

    QCheckBox* accelerationCheck_ = nullptr;
};

class COleSubPropPageGraphGridPlanes : public CVornSubPropPage {
public:
    explicit COleSubPropPageGraphGridPlanes(QWidget* parent);
};

class COlePropPageGraph3D : public CVornOleSubTabPropPage {
public:
    explicit COlePropPageGraph3D(QWidget* parent);
    void OnApplied(CGraph3DCtrl& control) override;

private:
    COleSubPropPageGraphGeneral* general_;
};

} // namespace vorn
