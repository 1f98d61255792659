/*
 * Resolves OLE colours through the control or, without one, through the platform's translation.
 */
#include "drawing/DCDrawable.h"

#include "core/OwnerControl.h"
#include "platform/control/SystemColors.h"

namespace vorn {

uint32_t ResolveColor(const OwnerControl* control, uint32_t oleColor) {
    if (control)
        return control->TranslateColor(oleColor);
    return platform::TranslateOleColor(oleColor).value_or(0x000000);
}

platform::ColorResolver CDCDrawable::Resolver() const {
    // Captures the control pointer, not the drawable, so the resolver may outlive the drawable but
    // not the control.
    return [control = control_](uint32_t oleColor) { return ResolveColor(control, oleColor); };
}

} // namespace vorn
