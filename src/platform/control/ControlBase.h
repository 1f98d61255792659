#pragma once
// The platform's embeddable control: modified flag, invalidation, ambient properties, stock
// properties (BackColor, Caption, Enabled, ReadyState), events and colour translation, talking
// to its container through a ControlSite.
#include "platform/control/ControlSite.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

constexpr int32_t kDispidUnknown = -1;
constexpr int32_t kDispidBackColor = -501;
constexpr int32_t kDispidCaption = -518;
constexpr int32_t kDispidFont = -512;
constexpr int32_t kDispidEnabled = -514;
constexpr int32_t kDispidReadyState = -525;
// The stock events.
constexpr int32_t kDispidClick = -600;
constexpr int32_t kDispidDblClick = -601;
constexpr int32_t kDispidKeyDown = -602;
constexpr int32_t kDispidKeyPress = -603;
constexpr int32_t kDispidKeyUp = -604;
constexpr int32_t kDispidMouseDown = -605;
constexpr int32_t kDispidMouseMove = -606;
constexpr int32_t kDispidMouseUp = -607;
constexpr int32_t kDispidError = -608;
constexpr int32_t kDispidReadyStateChange = -609;

enum ReadyState : int32_t {
    kReadyStateUninitialized = 0,
    kReadyStateLoading = 1,
    kReadyStateLoaded = 2,
    kReadyStateInteractive = 3,
    kReadyStateComplete = 4,
};

class ControlBase {
public:
    virtual ~ControlBase() = default;

    void SetSite(ControlSite* site) { site_ = site; }
    ControlSite* GetSite() const { return site_; }

    void SetModifiedFlag(bool modified = true);
    bool IsModified() const { return modified_; }
    // `rect` in client pixels, null for everything.
    void InvalidateControl(const Rect* rect = nullptr);
    // Has the container paint the invalid parts of the control at once.
    void UpdateControlNow();
    bool AmbientUserMode() const { return site_ ? site_->AmbientUserMode() : true; }
    uint32_t AmbientBackColor() const { return site_ ? site_->AmbientBackColor() : 0x80000005; }
    void BoundPropertyChanged(int32_t dispatchId);
    // An OLE colour to 0x00BBGGRR; an unknown system colour gives black.
    uint32_t TranslateColor(uint32_t oleColor) const;

    // Delivers an event to the container.
    virtual void FireEvent(int32_t dispatchId, std::vector<Variant>& arguments);

    uint32_t GetBackColor() const { return backColor_; }
    void SetBackColor(uint32_t color);
    const std::string& GetText() const { return caption_; }
    void SetText(const std::string& caption);
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int32_t GetReadyState() const { return readyState_; }
    // A change fires the stock ReadyStateChange event with the new state.
    void SetReadyState(int32_t state);

    Size GetControlSize() const { return size_; }
    void SetControlSize(Size size) { size_ = size; }

    // Input from the host, in client pixels. keyState holds the buttons and modifier keys held
    // (KeyState flags); a pressed button is added to it and a released one removed. The wheel's
    // rotation is in the platform's units, 120 a notch, positive away from the user. The wheel
    // and keys answer whether the control took them: a key it does not take is the container's,
    // e.g. for moving between controls.
    // The stock events fire for the input the control takes, as the platform's control does:
    // MouseDown (and DblClick for a double-click) before the control handles a press, MouseMove
    // and MouseUp after it handles a move or a release, then Click for a release that ends a
    // press inside the control (not the release of a double-click); KeyDown and KeyUp before the
    // control handles a key it takes, KeyPress for a character. Mouse events carry Button (1 left,
    // 2 right, 4 middle; the buttons held for MouseMove), Shift (1 Shift, 2 Ctrl, 4 Alt) and the
    // position.
    void OnMouseDown(MouseButton button, uint32_t keyState, Point point);
    void OnMouseUp(MouseButton button, uint32_t keyState, Point point);
    void OnMouseDoubleClick(MouseButton button, uint32_t keyState, Point point);
    void OnMouseMove(uint32_t keyState, Point point);
    bool OnMouseWheel(int32_t rotation, uint32_t keyState, Point point);
    bool OnKeyDown(uint32_t keyCode, uint32_t keyState);
    bool OnKeyUp(uint32_t keyCode, uint32_t keyState);
    // A character typed (a code point); true when the control took it.
    bool OnCharacter(uint32_t character, uint32_t keyState);

    void SetCapture(bool on);
    void SetCursor(CursorShape shape);

protected:
    // The input entry points in message form (InputMessage codes).
    virtual bool OnMouseMessage(uint32_t message, uint32_t keyState, Point point) { return false; }
    virtual bool OnMouseWheelMessage(int32_t rotation, uint32_t keyState, Point point) {
        return false;
    }
    virtual bool OnKeyMessage(uint32_t message, uint32_t keyCode, uint32_t keyState) {
        return false;
    }
    // Whether the control takes the key, rather than leaving it to the container.
    virtual bool WantsKey(uint32_t keyCode) const { return true; }
    // Whether the stock events may fire now.
    virtual bool CanFireStockEvents() const { return true; }

    // Called after a stock property changed.
    virtual void OnBackColorChanged() {}
    virtual void OnTextChanged() {}
    virtual void OnEnabledChanged() {}

private:
    void FireStockMouseEvent(int32_t dispatchId, uint32_t buttons, uint32_t keyState, Point point);
    // KeyDown and KeyUp with the shift code of keyState, KeyPress without.
    void FireStockKeyEvent(int32_t dispatchId, uint32_t keyCode, std::optional<uint32_t> keyState);
    void FireStockEvent(int32_t dispatchId, std::vector<Variant> arguments);

    ControlSite* site_ = nullptr;
    // The buttons pressed inside the control, and those whose press was a double-click.
    uint32_t buttonsDown_ = 0;
    uint32_t doubleClicked_ = 0;
    bool modified_ = false;
    uint32_t backColor_ = 0x80000005;
    std::string caption_;
    bool enabled_ = true;
    int32_t readyState_ = kReadyStateUninitialized;
    Size size_{1200, 1200};
};

} // namespace vorn::platform
