/*
 * Translates between Qt's input types and the control's. The functions keep no state, so a result
 * depends on the arguments alone. A button or key without a counterpart comes back as nullopt,
 * which lets the caller leave it to someone else, while a cursor shape without a case of its own
 * falls back to the arrow.
 */
#include "hosts/qt/QtInput.h"

#include <QPainter>

namespace vorn {

using platform::CursorShape;
using platform::MouseButton;

// Each flag is tested on its own, so the left button with Shift and Ctrl gives three bits ORed
// together. Buttons and modifiers without a flag here, such as Meta, are dropped, and nothing held
// gives 0.
uint32_t KeyStateFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uint32_t state = 0;
    if (buttons & Qt::LeftButton)
        state |= platform::kKeyStateLeftButton;
    if (buttons & Qt::RightButton)
        state |= platform::kKeyStateRightButton;
    if (buttons & Qt::MiddleButton)
        state |= platform::kKeyStateMiddleButton;
    if (modifiers & Qt::ShiftModifier)
        state |= platform::kKeyStateShift;
    if (modifiers & Qt::ControlModifier)
        state |= platform::kKeyStateControl;
    if (modifiers & Qt::AltModifier)
        state |= platform::kKeyStateAlt;
    return state;
}

std::optional<MouseButton> MouseButtonFromQt(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::kLeft;
    case Qt::RightButton:
        return MouseButton::kRight;
    case Qt::MiddleButton:
        return MouseButton::kMiddle;
    default:
        return std::nullopt;
    }
}

// Keys with a code of their own are matched first; letters and digits then pass through by range.
// Qt reports Key_G as 0x47 with or without Shift, so the result is 71 in both cases.
std::optional<uint32_t> KeyCodeFromQt(int key) {
    switch (key) {
    case Qt::Key_Left:
        return platform::kKeyLeft;
    case Qt::Key_Up:
        return platform::kKeyUp;
    case Qt::Key_Right:
        return platform::kKeyRight;
    case Qt::Key_Down:
        return platform::kKeyDown;
    case Qt::Key_Shift:
        return platform::kKeyShift;
    case Qt::Key_Control:
        return platform::kKeyControl;
    case Qt::Key_Alt:
        return platform::kKeyAlt;
    default:
        break;
    }
    // Letters and digits have the same codes in both vocabularies (their upper-case ASCII).
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<uint32_t>(key);
    return std::nullopt;
}

namespace {

// A 32 x 32 globe, white with a black outline so that it shows on any background: an outline,
// the equator and two meridians.
QCursor RotateCursor() {
    constexpr int kSide = 32;
    QPixmap image(kSide, kSide);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Spans 4.5 to 27.5 both ways, so its centre is (16, 16), the same point as the hot spot
    // below.
    const QRectF globe(4.5, 4.5, 23, 23);
    // The wide white stroke goes first: the black one over it is 1.5 wide, which leaves (4 - 1.5)
    // / 2 = 1.25 pixels of white outside the outline.
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(globe);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(globe);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(globe.adjusted(7, 0, -7, 0));
    painter.drawLine(QPointF(globe.left(), globe.center().y()),
                     QPointF(globe.right(), globe.center().y()));
    painter.drawLine(QPointF(globe.center().x(), globe.top()),
                     QPointF(globe.center().x(), globe.bottom()));
    // Painting has to end before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(image, kSide / 2, kSide / 2);
}

} // namespace

QCursor CursorFromShape(CursorShape shape) {
    switch (shape) {
    case CursorShape::kRotate:
        return RotateCursor();
    case CursorShape::kPan:
        return Qt::ClosedHandCursor;
    case CursorShape::kZoom:
        return Qt::SizeAllCursor;
    case CursorShape::kDefault:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace vorn
