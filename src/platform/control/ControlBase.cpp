#include "platform/control/ControlBase.h"

#include "platform/control/SystemColors.h"
#include "platform/fpu/FpuGuard.h"

namespace vorn::platform {

void ControlBase::SetModifiedFlag(bool modified) {
    modified_ = modified;
    if (modified && site_)
        site_->OnModified();
}

void ControlBase::InvalidateControl(const Rect* rect) {
    if (site_)
        site_->InvalidateControl(rect);
}

void ControlBase::BoundPropertyChanged(int32_t dispatchId) {
    if (site_)
        site_->OnPropertyChanged(dispatchId);
}

uint32_t ControlBase::TranslateColor(uint32_t oleColor) const {
    return TranslateOleColor(oleColor).value_or(0x000000);
}

void ControlBase::FireEvent(int32_t dispatchId, std::vector<Variant>& arguments) {
    if (!site_)
        return;
    const CFpuCallOutGuard guard;
    site_->OnEvent(dispatchId, arguments);
}

void ControlBase::SetBackColor(uint32_t color) {
    if (color == backColor_)
        return;
    backColor_ = color;
    SetModifiedFlag();
    BoundPropertyChanged(kDispidBackColor);
    OnBackColorChanged();
}

void ControlBase::SetText(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    SetModifiedFlag();
    BoundPropertyChanged(kDispidCaption);
    OnTextChanged();
}

void ControlBase::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    SetModifiedFlag();
    BoundPropertyChanged(kDispidEnabled);
    OnEnabledChanged();
}

} // namespace vorn::platform
