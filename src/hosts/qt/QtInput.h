#pragma once
// Qt input in the control's vocabulary: the key-state flags, buttons and key codes of
// platform/control/InputCodes.h, and the Qt cursors for the control's cursor shapes.
#include "platform/control/InputCodes.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>

namespace vorn {

// The buttons held and the Shift, Ctrl and Alt keys.
uint32_t KeyStateFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// Nothing for buttons the control does not know (back, forward, ...).
std::optional<platform::MouseButton> MouseButtonFromQt(Qt::MouseButton button);
// The control's code of a key: arrows, modifiers, letters and digits; nothing for other keys,
// which stay with the widget's container.
std::optional<uint32_t> KeyCodeFromQt(int key);
QCursor CursorFromShape(platform::CursorShape shape);

} // namespace vorn
