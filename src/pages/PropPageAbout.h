#pragma once
// The About page: the product, its version and, for a graph that saves in an older stream
// version, which one.
#include "pages/VornPropPage.h"

class QLabel;

namespace vorn {

class CPropPageAbout : public CVornOlePropPage {
public:
    explicit CPropPageAbout(QWidget* parent);
    void LoadControls() override;

private:
    QLabel* savesAs_;
};

} // namespace vorn
