/*
 * Wraps a property page in a reference-counted dispatch object that creates, applies and drops the
 * page widget, and tells the class factories which pages can be made this way. A static object
 * registers the page server, which matches a factory's class name against a table of creation
 * functions. A served class yields a CPropertyPageObject, and its widget exists only from Activate
 * to Deactivate.
 */
#include "pages/PropertyPageObject.h"

#include "automation/PropertyPageServer.h"
#include "pages/AxesPages.h"
#include "pages/FormatPage.h"
#include "pages/GraphPages.h"
#include "pages/PlotsPages.h"
#include "pages/PropPageAbout.h"
#include "pages/ValuePairsPage.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vorn {

// The count starts at 1, so the creator owns the first reference. The factory is kept by reference
// and must outlive this object.
CPropertyPageObject::CPropertyPageObject(const COleObjectFactory& factory, CreatePage create)
    : factory_(factory), create_(create) {}

CPropertyPageObject::~CPropertyPageObject() {
    Deactivate();
}

void CPropertyPageObject::Release() {
    if (--referenceCount_ == 0)
        delete this;
}

CVornOlePropPage* CPropertyPageObject::Activate(CGraph3DCtrl& control, QWidget* parent,
                                                PageServices* services) {
    Deactivate();
    page_ = create_(parent);
    page_->Attach(&control, services);
    // The active page hears of the edit copy's changes, whether its container shows it yet.
    control.SetPropertyPage(page_);
    return page_;
}

void CPropertyPageObject::Apply() {
    if (!page_ || !page_->Control())
        return;
    CGraph3DCtrl& control = *page_->Control();
    // The fields must reach the edit copy before it is copied to the live tree, or the latest
    // input would be missed. The page's own follow-up and the cleared modified flag come once that
    // copy is done.
    page_->StoreControls();
    control.ApplyEditCopy();
    page_->OnApplied(control);
    page_->SetModified(false);
}

// page_ is a QPointer, so it reads null if the parent widget has already deleted the page, and
// again after the delete below. Repeated calls do nothing.
void CPropertyPageObject::Deactivate() {
    if (!page_)
        return;
    page_->Detach();
    delete page_;
}

namespace {

template <class Page> CVornOlePropPage* Make(QWidget* parent) {
    return new Page(parent);
}

struct ServedPage {
    std::string_view className;
    CPropertyPageObject::CreatePage create;
};

// The sub-pages live only inside their tab pages, which hand them the plot or axis they edit.
constexpr std::array kServedPages = {
    ServedPage{"COlePropPageGraph3D", &Make<COlePropPageGraph3D>},
    ServedPage{"COlePropPagePlots3D", &Make<COlePropPagePlots3D>},
    ServedPage{"COlePropPageAxes3D", &Make<COlePropPageAxes3D>},
    ServedPage{"COlePPGraphValue", &Make<COlePPGraphValue>},
    ServedPage{"COlePPGraphFormat", &Make<COlePPGraphFormat>},
    ServedPage{"CPropPageAbout", &Make<CPropPageAbout>},
};

const ServedPage* FindServedPage(const COleObjectFactory& factory) {
    const auto found = std::ranges::find(kServedPages, factory.ClassName(), &ServedPage::className);
    return found == kServedPages.end() ? nullptr : &*found;
}

class PageServer : public PropertyPageServer {
public:
    bool Serves(const COleObjectFactory& factory) const override {
        return FindServedPage(factory) != nullptr;
    }
    // The lookup result is used without a test, so callers must have had true from Serves for the
    // same factory.
    platform::DispatchObject* CreatePage(const COleObjectFactory& factory) const override {
        return new CPropertyPageObject(factory, FindServedPage(factory)->create);
    }
};

// Installed while this library is loaded.
struct PageServerInstallation {
    PageServer server;
    PageServerInstallation() { SetPropertyPageServer(&server); }
    // This body runs before the server member is destroyed, so the registered pointer is withdrawn
    // while it is still valid.
    ~PageServerInstallation() { SetPropertyPageServer(nullptr); }
} installation;

} // namespace

} // namespace vorn
