/*
 * Shows the product name and version in labels filled once at construction, and a third label that
 * is refreshed from the control whenever the page loads.
 */
#include "pages/PropPageAbout.h"

#include "core/ObjectExchangeContext.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vorn {

namespace {

constexpr uint32_t kMsgProductName = 1516;
constexpr uint32_t kMsgVersion = 8007;
constexpr uint32_t kMsgSavesAs10 = 8029;
constexpr uint32_t kMsgSavesAs11 = 8066;

} // namespace

CPropPageAbout::CPropPageAbout(QWidget* parent)
    : CVornOlePropPage(PageMessage(8027), parent), savesAs_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel(PageMessage(kMsgProductName), this);
    product->setObjectName("product");
    auto* version =
        new QLabel(PageMessage(kMsgVersion) + QStringLiteral(VORN_VERSION_STRING), this);
    version->setObjectName("version");
    savesAs_->setObjectName("savesAs");
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addWidget(savesAs_);
    layout->addStretch();
}

void CPropPageAbout::LoadControls() {
    CVornOlePropPage::LoadControls();
    const CGraph3DCtrl* control = Control();
    const int32_t version = control ? control->GetSaveAsVersion(true) : 0;
    // Any version other than these two leaves the line empty, which also clears text from an
    // earlier load. The label stays in the layout either way.
    savesAs_->setText(version == kVersion10   ? PageMessage(kMsgSavesAs10)
                      : version == kVersion11 ? PageMessage(kMsgSavesAs11)
                                              : QString());
}

} // namespace vorn
