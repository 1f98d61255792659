#pragma once
// Applies the pages' input to the control in order. Runs of pointer moves and of wheel turns
// are merged, as they arrived while a frame rendered: the control sees the last position, and
// the wheel's sum while it stays within the 16 bits the control reads. Shift turns are the
// container's and never merged, as in the Qt host. Used by the server's render loop.
#include "platform/control/ControlBase.h"
#include "serve/PageInput.h"

#include <optional>

namespace vorn {

class InputMerger {
public:
    explicit InputMerger(platform::ControlBase& control) : control_(control) {}

    // Size messages are not the control's: the server reads them itself.
    void Apply(const PageInput& input);
    // Hands the move and the wheel turn being merged to the control.
    void Flush();

private:
    void FlushMove();
    void FlushWheel();
    void ApplyAtOnce(const PageInput& input);

    platform::ControlBase& control_;
    std::optional<PageInput> move_;
    std::optional<PageInput> wheel_;
};

} // namespace vorn
