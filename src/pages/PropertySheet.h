#pragma once
// The sheet that shows a control's property pages as tabs, with OK, Cancel and Apply, and the
// preview of the edit copy beside it. The pages edit the first control's edit copy; Apply
// copies it into the live tree of every control of the sheet, OK applies and closes, Cancel
// closes and the live trees stay as they were.
#include "automation/Graph3DCtrl.h"
#include "pages/VornPropPage.h"

#include <QDialog>

#include <memory>
#include <vector>

class QDialogButtonBox;
class QTabWidget;

namespace vorn {

class CDlgFrame;

class CVornPropertySheet : public QDialog {
public:
    // `controls` holds at least one control; all are graphs, so each takes the first one's
    // settings.
    CVornPropertySheet(std::vector<CGraph3DCtrl*> controls, QWidget* parent,
                       PageServices services = DialogPageServices());
    ~CVornPropertySheet() override;

    QTabWidget& Tabs() const { return *tabs_; }
    const std::vector<CVornOlePropPage*>& Pages() const { return pages_; }
    CDlgFrame* Preview() const { return preview_.get(); }
    // Stores every page, applies the edit copy to every control and carries the pages' own
    // edits over. Apply is disabled until the next change.
    void Apply();
    bool CanApply() const;

    void accept() override;

protected:
    // The sheet has its place on the screen only now (after its pages were shown): the preview
    // goes beside it here, so that it never covers the sheet.
    void showEvent(QShowEvent* event) override;

private:
    void AddPage(CVornOlePropPage* page);
    void OnModified();
    // The preview is made when the first page shows and placed beside the sheet.
    void RefreshPreview();
    void EndEditing();

    std::vector<CGraph3DCtrl*> controls_;
    PageServices services_;
    QTabWidget* tabs_;
    QDialogButtonBox* buttons_;
    std::vector<CVornOlePropPage*> pages_;
    std::unique_ptr<CDlgFrame> preview_;
    bool ended_ = false;
};

// Shows the property sheet of `control` as a modal dialog; true when it was closed with OK.
bool ShowPropertySheet(CGraph3DCtrl& control, QWidget* parent);

} // namespace vorn
