#pragma once
// The enumerator that a collection's _NewEnum member hands out: it delivers the elements one or
// more at a time as variants, and can skip, restart and copy itself.
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchObject.h"

#include <cstdint>

namespace vorn::platform {

// The result of Next and Skip when fewer elements than asked for remained.
constexpr HResult kStatusFalse = 1;

class EnumVariant : public DispatchObject {
public:
    // Fills up to `count` values; `fetched` (may be null when count is 1) receives how many.
    // Returns 0 when all `count` were delivered, kStatusFalse otherwise, or a failure.
    virtual HResult Next(uint32_t count, Variant* values, uint32_t* fetched) = 0;
    virtual HResult Skip(uint32_t count) = 0;
    virtual HResult Reset() = 0;
    // A new enumerator at the same position, with a reference for the caller.
    virtual HResult Clone(EnumVariant** result) = 0;
};

} // namespace vorn::platform
