#pragma once
// The input vocabulary between a host and the control: message codes, key-state flags and key
// codes with the values of the platform the control was designed on, so that the control's input
// logic reads as designed whichever host (headless, Qt, X11) delivers the events.
#include <cstdint>

namespace vorn::platform {

enum InputMessage : uint32_t {
    kMsgKeyDown = 256,
    kMsgKeyUp = 257,
    kMsgSysKeyDown = 260,
    kMsgSysKeyUp = 261,
    kMsgMouseMove = 512,
    kMsgLeftButtonDown = 513,
    kMsgLeftButtonUp = 514,
    kMsgLeftButtonDoubleClick = 515,
    kMsgRightButtonDown = 516,
    kMsgRightButtonUp = 517,
    kMsgRightButtonDoubleClick = 518,
    kMsgMiddleButtonDown = 519,
    kMsgMiddleButtonUp = 520,
    kMsgMiddleButtonDoubleClick = 521,
    kMsgMouseWheel = 522,
};

// Key-state flags: the buttons and modifier keys held when an input event happens.
enum KeyState : uint32_t {
    kKeyStateLeftButton = 0x1,
    kKeyStateRightButton = 0x2,
    kKeyStateShift = 0x4,
    kKeyStateControl = 0x8,
    kKeyStateMiddleButton = 0x10,
    // Ours: the platform read the Alt key from the keyboard state instead.
    kKeyStateAlt = 0x100,
};
constexpr uint32_t kKeyStateButtons =
    kKeyStateLeftButton | kKeyStateRightButton | kKeyStateMiddleButton;

enum class MouseButton { kLeft, kRight, kMiddle };

enum KeyCode : uint32_t {
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyAlt = 18,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
};

inline bool IsArrowKey(uint32_t keyCode) {
    return keyCode >= kKeyLeft && keyCode <= kKeyDown;
}

// The cursors the control asks its host to show.
enum class CursorShape { kDefault, kRotate, kPan, kZoom };

} // namespace vorn::platform
