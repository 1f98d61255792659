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
    events.push_back({dispatchId, arguments});
}

} // namespace vorn::platform
