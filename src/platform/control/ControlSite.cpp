#include "platform/control/ControlSite.h"

namespace vorn::platform {

void HeadlessControlSite::InvalidateControl(const Rect* rect) {
    ++invalidationCount;
    if (rect)
        invalidatedRect = invalidatedRect.United(*rect);
    else
        wholeControlInvalidated = true;
}

void HeadlessControlSite::OnEvent(int32_t dispatchId, std::vector<Variant>& arguments) {
    // By-reference arguments point into the firing code: the values are kept instead.
    FiredEvent fired{dispatchId, {}};
    for (const Variant& argument : arguments)
        fired.arguments.push_back(argument.Dereferenced());
    events.push_back(std::move(fired));
}

} // namespace vorn::platform
