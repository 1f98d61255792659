#pragma once
// The input messages of the web page, validated and read into the control's vocabulary. Each
// message is one short line of text, fields separated by single spaces:
//   down|up|dblclick BUTTON BUTTONS MODIFIERS X Y  a mouse button (the page's numbers)
//   move BUTTONS MODIFIERS X Y                     the pointer moved
//   wheel ROTATION BUTTONS MODIFIERS X Y           a wheel turn, 120 a notch, + away from the user
//   keydown|keyup MODIFIERS KEY                    a key, KEY as the page names it ("ArrowLeft"),
//                                                  or the one character it types, in UTF-8
//   size WIDTH HEIGHT [RATIO]                      the image's size in the page's pixels, and
//                                                  its device pixels to one of those (default 1)
// BUTTON is the page's button number (0 left, 1 middle, 2 right), BUTTONS the held buttons (1
// left, 2 right, 4 middle), MODIFIERS the letters s (Shift), c (Ctrl), a (Alt) or "-" for none.
// Positions are the page's pixels from the image's top left corner, as the Qt host passes its
// widget's logical pixels: the control is laid out at WIDTH x HEIGHT and drawn RATIO times
// denser.
#include "platform/control/InputCodes.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

// Longer messages are refused unread.
constexpr size_t kMaxPageMessage = 256;
// The largest image side a page may ask for, in device pixels.
constexpr int kMaxPageImageSide = 4096;
// The device pixel ratios a page may ask for: a browser zoomed out to a quarter on a plain
// screen, up to eight device pixels to a page pixel.
constexpr double kMinPagePixelRatio = 0.25;
constexpr double kMaxPagePixelRatio = 8;

struct PageInput {
    enum class Kind { kDown, kUp, kDoubleClick, kMove, kWheel, kKeyDown, kKeyUp, kSize };
    Kind kind = Kind::kMove;
    platform::MouseButton button = platform::MouseButton::kLeft;
    uint32_t keyState = 0;
    platform::Point point;
    int32_t rotation = 0;
    // The control's key code (nothing for keys it does not know) and the character the key
    // types as its first UTF-16 unit (0 for none).
    std::optional<uint32_t> keyCode;
    uint32_t character = 0;
    platform::Size size;
    double pixelRatio = 1;
};

// Nothing for a message that is malformed or out of range.
std::optional<PageInput> ParsePageInput(std::string_view message);

// The control's code of a key the page names: arrows, modifiers, letters and digits.
std::optional<uint32_t> KeyCodeFromPageKey(std::string_view key);

} // namespace vorn
