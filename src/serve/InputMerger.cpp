/*
 * Holds back at most one event, a pointer move or a wheel turn, and passes button and key input
 * straight on to the control. Input that cannot join the held event pushes it out first, so the
 * control sees events in the order they came. A held event stays here until other input or Flush()
 * releases it, so the caller must end each batch with Flush().
 */
#include "serve/InputMerger.h"

#include <cstdlib>
#include <utility>

namespace vorn {

void InputMerger::Apply(const PageInput& input) {
    using Kind = PageInput::Kind;
    switch (input.kind) {
    case Kind::kMove:
        FlushWheel();
        move_ = input;
        return;
    case Kind::kWheel:
        FlushMove();
        // Two turns of 120 become one of 240. With 32700 held, another 120 would make 32820, above
        // 32767, so the held turn is sent and the new one takes its place.
        if (wheel_ && wheel_->keyState == input.keyState &&
            std::abs(wheel_->rotation + input.rotation) <= INT16_MAX &&
            !(input.keyState & platform::kKeyStateShift)) {
            wheel_->rotation += input.rotation;
            wheel_->point = input.point;
            return;
        }
        FlushWheel();
        wheel_ = input;
        return;
    default:
        Flush();
        ApplyAtOnce(input);
    }
}

void InputMerger::Flush() {
    FlushMove();
    FlushWheel();
}

void InputMerger::FlushMove() {
    // The slot is emptied before the control is called, so a call that led back here would not
    // send the same move twice.
    if (const std::optional<PageInput> move = std::exchange(move_, std::nullopt))
        control_.OnMouseMove(move->keyState, move->point);
}

void InputMerger::FlushWheel() {
    if (const std::optional<PageInput> wheel = std::exchange(wheel_, std::nullopt))
        control_.OnMouseWheel(wheel->rotation, wheel->keyState, wheel->point);
}

void InputMerger::ApplyAtOnce(const PageInput& input) {
    using Kind = PageInput::Kind;
    switch (input.kind) {
    case Kind::kDown:
        control_.OnMouseDown(input.button, input.keyState, input.point);
        break;
    case Kind::kUp:
        control_.OnMouseUp(input.button, input.keyState, input.point);
        break;
    case Kind::kDoubleClick:
        control_.OnMouseDoubleClick(input.button, input.keyState, input.point);
        break;
    case Kind::kKeyDown:
        if (input.keyCode)
            control_.OnKeyDown(*input.keyCode, input.keyState);
        // The character follows its key code; a key may have either one without the other.
        if (input.character)
            control_.OnCharacter(input.character, input.keyState);
        break;
    case Kind::kKeyUp:
        if (input.keyCode)
            control_.OnKeyUp(*input.keyCode, input.keyState);
        break;
    case Kind::kMove:
    case Kind::kWheel:
    case Kind::kSize:
        break;
    }
}

} // namespace vorn
