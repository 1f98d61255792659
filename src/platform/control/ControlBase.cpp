/*
 * Connects a control to its host: input from the host becomes stock events for scripts and
 * window-style messages for the derived control, while state changes and requests go out through
 * the site. Calls to the site are skipped while there is none, so the control also works
 * unattached. Mouse handling shares two bit sets, the buttons pressed here and those whose last
 * press was a double-click, which decide whether a release raises MouseUp and Click. Stock events
 * pass the CanFireStockEvents gate before they reach FireEvent.
 */
#include "platform/control/ControlBase.h"

#include "platform/control/SystemColors.h"
#include "platform/fpu/FpuGuard.h"

#include <optional>

namespace vorn::platform {

// Setting the flag notifies the site every time, even if it was already set; clearing it stays
// silent.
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

// A color that cannot be translated becomes black.
uint32_t ControlBase::TranslateColor(uint32_t oleColor) const {
    return TranslateOleColor(oleColor).value_or(0x000000);
}

void ControlBase::FireEvent(int32_t dispatchId, std::vector<Variant>& arguments) {
    if (!site_)
        return;
    // Must stay in scope across the call below, because event handlers run code outside the
    // control.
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
    // Three messages per button put the right button's codes 3 and the middle button's 6 after the
    // left button's.
    const uint32_t offset = button == MouseButton::kLeft    ? 0
                            : button == MouseButton::kRight ? 3
                                                            : 6;
    return leftMessage + offset;
}

// The stock events' button code of a button: 1 left, 2 right, 4 middle.
uint32_t StockButton(uint32_t keyState) {
    // Codes add up when several buttons are held: left and middle together give 1 | 4 = 5.
    return (keyState & kKeyStateLeftButton ? 1 : 0) | (keyState & kKeyStateRightButton ? 2 : 0) |
           (keyState & kKeyStateMiddleButton ? 4 : 0);
}

// The stock events' shift code: 1 Shift, 2 Ctrl, 4 Alt.
int16_t StockShift(uint32_t keyState) {
    return static_cast<int16_t>((keyState & kKeyStateShift ? 1 : 0) |
                                (keyState & kKeyStateControl ? 2 : 0) |
                                (keyState & kKeyStateAlt ? 4 : 0));
}

} // namespace

void ControlBase::FireStockEvent(int32_t dispatchId, std::vector<Variant> arguments) {
    if (CanFireStockEvents())
        FireEvent(dispatchId, arguments);
}

// Arguments go out in the order button, shift, x, y.
void ControlBase::FireStockMouseEvent(int32_t dispatchId, uint32_t buttons, uint32_t keyState,
                                      Point point) {
    FireStockEvent(dispatchId,
                   {Variant::I2(static_cast<int16_t>(buttons)), Variant::I2(StockShift(keyState)),
                    Variant::I4(point.x), Variant::I4(point.y)});
}

void ControlBase::FireStockKeyEvent(int32_t dispatchId, uint32_t keyCode,
                                    std::optional<uint32_t> keyState) {
    // Tested here because this method calls FireEvent directly, past the gate in FireStockEvent.
    if (!CanFireStockEvents())
        return;
    // By reference, as the platform declares it; what a handler writes back is not read.
    int16_t code = static_cast<int16_t>(keyCode);
    // The variant points at the local code, so it is valid only until this method returns.
    std::vector<Variant> arguments = {Variant::RefTo(code)};
    // KeyPress passes no key state and so carries the key code alone.
    if (keyState)
        arguments.push_back(Variant::I2(StockShift(*keyState)));
    FireEvent(dispatchId, arguments);
}

void ControlBase::OnMouseDown(MouseButton button, uint32_t keyState, Point point) {
    const uint32_t flag = ButtonFlag(button);
    // Both sets are updated before the event fires, so a handler that calls back into the control
    // finds the press already recorded. A plain press also ends any earlier double-click of this
    // button.
    buttonsDown_ |= flag;
    doubleClicked_ &= ~flag;
    FireStockMouseEvent(kDispidMouseDown, StockButton(flag), keyState, point);
    // The message's key state includes the button just pressed, whether or not the caller set its
    // bit; on release the bit is removed instead.
    OnMouseMessage(ButtonMessage(button, kMsgLeftButtonDown), keyState | flag, point);
}

void ControlBase::OnMouseUp(MouseButton button, uint32_t keyState, Point point) {
    const uint32_t flag = ButtonFlag(button);
    OnMouseMessage(ButtonMessage(button, kMsgLeftButtonUp), keyState & ~flag, point);
    // The derived control has had its message by now, but a release whose press was not seen here
    // raises no stock event.
    if (!(buttonsDown_ & flag))
        return;
    buttonsDown_ &= ~flag;
    FireStockMouseEvent(kDispidMouseUp, StockButton(flag), keyState, point);
    // Right and bottom edges are exclusive: at a width of 100, x = 99 is inside and x = 100 is
    // not. Dragging out before the release thus suppresses Click.
    const bool inside = point.x >= 0 && point.y >= 0 && point.x < size_.cx && point.y < size_.cy;
    // The release after a double-click raises no second Click. The full sequence is MouseDown,
    // MouseUp, Click, MouseDown, DblClick, MouseUp.
    if (doubleClicked_ & flag)
        doubleClicked_ &= ~flag;
    else if (inside)
        FireStockEvent(kDispidClick, {});
}

void ControlBase::OnMouseDoubleClick(MouseButton button, uint32_t keyState, Point point) {
    const uint32_t flag = ButtonFlag(button);
    buttonsDown_ |= flag;
    doubleClicked_ |= flag;
    FireStockMouseEvent(kDispidMouseDown, StockButton(flag), keyState, point);
    FireStockEvent(kDispidDblClick, {});
    OnMouseMessage(ButtonMessage(button, kMsgLeftButtonDoubleClick), keyState | flag, point);
}

void ControlBase::OnMouseMove(uint32_t keyState, Point point) {
    OnMouseMessage(kMsgMouseMove, keyState, point);
    // Reports all buttons held during the move, unlike the press and release events, which name
    // just the one that changed.
    FireStockMouseEvent(kDispidMouseMove, StockButton(keyState), keyState, point);
}

bool ControlBase::OnMouseWheel(int32_t rotation, uint32_t keyState, Point point) {
    return OnMouseWheelMessage(rotation, keyState, point);
}

bool ControlBase::OnKeyDown(uint32_t keyCode, uint32_t keyState) {
    // An unwanted key causes neither event nor message, and false tells the caller it was not
    // taken.
    if (!WantsKey(keyCode))
        return false;
    FireStockKeyEvent(kDispidKeyDown, keyCode, keyState);
    OnKeyMessage(kMsgKeyDown, keyCode, keyState);
    return true;
}

bool ControlBase::OnKeyUp(uint32_t keyCode, uint32_t keyState) {
    if (!WantsKey(keyCode))
        return false;
    FireStockKeyEvent(kDispidKeyUp, keyCode, keyState);
    OnKeyMessage(kMsgKeyUp, keyCode, keyState);
    return true;
}

bool ControlBase::OnCharacter(uint32_t character, uint32_t keyState) {
    // KeyAscii is a 16-bit value: characters beyond it have no stock event.
    if (character > 0xFFFF)
        return false;
    // The result is true even when the stock event gate is closed.
    FireStockKeyEvent(kDispidKeyPress, character, std::nullopt);
    return true;
}

void ControlBase::SetCapture(bool on) {
    if (site_)
        site_->SetCapture(on);
}

void ControlBase::SetCursor(CursorShape shape) {
    if (site_)
        site_->SetCursor(shape);
}

void ControlBase::SetReadyState(int32_t state) {
    // Repeating the current state raises no event. A change is announced but does not mark the
    // control as modified.
    if (state == readyState_)
        return;
    readyState_ = state;
    FireStockEvent(kDispidReadyStateChange, {Variant::I4(state)});
}

void ControlBase::SetBackColor(uint32_t color) {
    // An equal value returns early, so it neither marks the control as modified nor notifies
    // anyone. Otherwise the new value is stored first, so that the site and the derived control's
    // hook, which runs last, both read the new color. The caption and enabled setters follow the
    // same order.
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
