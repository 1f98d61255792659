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

void ControlBase::UpdateControlNow() {
    if (site_)
        site_->UpdateNow();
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

namespace {

uint32_t ButtonFlag(MouseButton button) {
    switch (button) {
    case MouseButton::kLeft:
        return kKeyStateLeftButton;
    case MouseButton::kRight:
        return kKeyStateRightButton;
    case MouseButton::kMiddle:
        return kKeyStateMiddleButton;
    }
    return 0;
}

// The message of a button event: down, up and double-click come in that order per button.
uint32_t ButtonMessage(MouseButton button, uint32_t leftMessage) {
    const uint32_t offset = button == MouseButton::kLeft    ? 0
                            : button == MouseButton::kRight ? 3
                                                            : 6;
    return leftMessage + offset;
}

} // namespace

void ControlBase::OnMouseDown(MouseButton button, uint32_t keyState, Point point) {
    OnMouseMessage(ButtonMessage(button, kMsgLeftButtonDown), keyState | ButtonFlag(button), point);
}

void ControlBase::OnMouseUp(MouseButton button, uint32_t keyState, Point point) {
    OnMouseMessage(ButtonMessage(button, kMsgLeftButtonUp), keyState & ~ButtonFlag(button), point);
}

void ControlBase::OnMouseDoubleClick(MouseButton button, uint32_t keyState, Point point) {
    OnMouseMessage(ButtonMessage(button, kMsgLeftButtonDoubleClick), keyState | ButtonFlag(button),
                   point);
}

void ControlBase::OnMouseMove(uint32_t keyState, Point point) {
    OnMouseMessage(kMsgMouseMove, keyState, point);
}

bool ControlBase::OnMouseWheel(int32_t rotation, uint32_t keyState, Point point) {
    return OnMouseWheelMessage(rotation, keyState, point);
}

bool ControlBase::OnKeyDown(uint32_t keyCode, uint32_t keyState) {
    return OnKeyMessage(kMsgKeyDown, keyCode, keyState);
}

bool ControlBase::OnKeyUp(uint32_t keyCode, uint32_t keyState) {
    return OnKeyMessage(kMsgKeyUp, keyCode, keyState);
}

void ControlBase::SetCapture(bool on) {
    if (site_)
        site_->SetCapture(on);
}

void ControlBase::SetCursor(CursorShape shape) {
    if (site_)
        site_->SetCursor(shape);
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
