/*
 * Runs the property pages of one or more graphs as a tabbed dialog. All pages attach to the first
 * control and share its edit copy; Apply stores the pages into that copy and then spreads it to
 * the live trees. Page changes come back through the callbacks in services_, which enable the
 * Apply button and create or repaint the preview. Closing by any route ends in EndEditing, which
 * takes down the preview, the pages and the edit copy in that order.
 */
#include "pages/PropertySheet.h"

#include "pages/AxesPages.h"
#include "pages/FormatPage.h"
#include "pages/GraphPages.h"
#include "pages/PPPreview.h"
#include "pages/PlotsPages.h"
#include "pages/PropPageAbout.h"
#include "pages/ValuePairsPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorn {

CVornPropertySheet::CVornPropertySheet(std::vector<CGraph3DCtrl*> controls, QWidget* parent,
                                       PageServices services)
    : QDialog(parent), controls_(std::move(controls)), services_(std::move(services)),
      tabs_(new QTabWidget(this)),
      buttons_(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)) {
    // These callbacks replace any that the caller set. They are installed before the first AddPage
    // because attaching hands the pages the address of services_.
    services_.onModified = [this] { OnModified(); };
    services_.refreshPreview = [this] { RefreshPreview(); };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &CVornPropertySheet::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &CVornPropertySheet::reject);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &CVornPropertySheet::Apply);
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);
    // The finished signal follows both OK and Cancel, so one connection covers both.
    connect(this, &QDialog::finished, this, [this] { EndEditing(); });

    // In the order the graph lists its pages.
    AddPage(new COlePropPageGraph3D(this));
    AddPage(new COlePropPagePlots3D(this));
    AddPage(new COlePropPageAxes3D(this));
    AddPage(new COlePPGraphValue(this));
    AddPage(new COlePPGraphFormat(this));
    AddPage(new CPropPageAbout(this));
    setWindowTitle(QStringLiteral("Properties"));
}

// This covers a sheet destroyed without having been closed. The page widgets still exist here,
// since Qt deletes child widgets only in the base destructor.
CVornPropertySheet::~CVornPropertySheet() {
    EndEditing();
}

void CVornPropertySheet::AddPage(CVornOlePropPage* page) {
    pages_.push_back(page);
    tabs_->addTab(page, page->Caption());
    page->Attach(controls_.front(), &services_);
}

void CVornPropertySheet::OnModified() {
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(true);
}

bool CVornPropertySheet::CanApply() const {
    return buttons_->button(QDialogButtonBox::Apply)->isEnabled();
}

void CVornPropertySheet::RefreshPreview() {
    CGraph3DCtrl* control = controls_.front();
    // The preview needs an edit copy to show, so calls that come before there is one do nothing.
    // Later calls only repaint.
    if (!preview_ && control->GetEditCopy()) {
        preview_ = std::make_unique<CDlgFrame>(*control, this);
        preview_->show();
        preview_->PlaceBeside(*this);
    }
    if (preview_)
        preview_->update();
}

void CVornPropertySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (preview_)
        preview_->PlaceBeside(*this);
}

void CVornPropertySheet::Apply() {
    CGraph3DCtrl& attached = *controls_.front();
    // All pages are stored before anything is applied, so that every control gets the complete set
    // of edits.
    for (CVornOlePropPage* page : pages_)
        page->StoreControls();
    for (CGraph3DCtrl* control : controls_) {
        if (control == &attached)
            continue;
        // The other controls take the first control's edit copy, and the first applies its own
        // last. With controls A, B and C, B and C receive A's copy and then A does, each followed
        // by OnApplied on every page.
        control->ApplyEditCopy(attached.GetEditCopy());
        for (CVornOlePropPage* page : pages_)
            page->OnApplied(*control);
    }
    attached.ApplyEditCopy();
    for (CVornOlePropPage* page : pages_) {
        page->OnApplied(attached);
        page->SetModified(false);
    }
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);
}

void CVornPropertySheet::accept() {
    // This runs even when the Apply button is disabled, so OK also stores input that has not yet
    // been reported as a change.
    Apply();
    QDialog::accept();
}

// The pages let go of the edit copy before the control ends it, so that it is freed.
void CVornPropertySheet::EndEditing() {
    // Closing and then destroying the sheet both lead here; the flag keeps the edit copy from
    // being ended twice.
    if (ended_)
        return;
    ended_ = true;
    preview_.reset();
    for (CVornOlePropPage* page : pages_)
        page->Detach();
    CGraph3DCtrl& attached = *controls_.front();
    attached.SetPropertyPage(nullptr);
    if (attached.GetEditCopy())
        attached.EndEditCopy();
}

bool ShowPropertySheet(CGraph3DCtrl& control, QWidget* parent) {
    CVornPropertySheet sheet({&control}, parent);
    return sheet.exec() == QDialog::Accepted;
}

} // namespace vorn
