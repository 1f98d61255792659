#pragma once
// The page object that the module's class factory makes for a property-page class: a container
// that shows the page asks it for the page of a control (the platform's SetObjects and
// Activate), applies it and lets it go. The page server that the factories use lives here too:
// it knows the pages that stand on their own, the tab pages that the graph lists to its
// container and the about page.
#include "automation/OleObjectFactory.h"
#include "pages/VornPropPage.h"

#include <QPointer>

namespace vorn {

class CPropertyPageObject : public platform::DispatchObject {
public:
    using CreatePage = CVornOlePropPage* (*)(QWidget* parent);

    CPropertyPageObject(const COleObjectFactory& factory, CreatePage create);
    ~CPropertyPageObject() override;

    void AddRef() override { ++referenceCount_; }
    void Release() override;

    const COleObjectFactory& Class() const { return factory_; }
    // Makes the page inside parent, attached to the control's edit copy (begun when the control
    // has none); a page shown before is let go first.
    CVornOlePropPage* Activate(CGraph3DCtrl& control, QWidget* parent, PageServices* services);
    // The page while it is active, else null.
    CVornOlePropPage* Page() const { return page_; }
    bool IsPageDirty() const { return page_ && page_->IsModified(); }
    // Stores what the page shows and copies the edit copy over the control's live tree.
    void Apply();
    // Lets the page go; the container ends the control's editing when its last page is gone.
    void Deactivate();

private:
    const COleObjectFactory& factory_;
    CreatePage create_;
    QPointer<CVornOlePropPage> page_;
    int64_t referenceCount_ = 1;
};

} // namespace vorn
