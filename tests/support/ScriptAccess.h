#pragma once
// Test helpers that reach automation objects the way a script does: members by name, results as
// variants, raised errors captured with their scode, message and help context.
#include "core/Ref.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Variant.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

using platform::Variant;
using DispatchRef = Ref<platform::DispatchObject>;

inline Variant Get(platform::DispatchObject& object, std::string_view name) {
    return platform::InvokeByName(object, name, platform::kInvokePropertyGet);
}

inline void Put(platform::DispatchObject& object, std::string_view name, Variant value) {
    platform::InvokeByName(object, name, platform::kInvokePropertyPut, {std::move(value)});
}

inline Variant Call(platform::DispatchObject& object, std::string_view name,
                    std::vector<Variant> arguments = {}) {
    return platform::InvokeByName(object, name, platform::kInvokeMethod, std::move(arguments));
}

// The object a variant holds, with a reference of its own.
inline DispatchRef Object(const Variant& value) {
    if (value.BaseType() != platform::VT_DISPATCH || !value.GetDispatch())
        throw std::logic_error("the variant holds no object");
    return DispatchRef(value.GetDispatch());
}

inline DispatchRef GetObject(platform::DispatchObject& object, std::string_view name) {
    return Object(Get(object, name));
}

inline DispatchRef Item(platform::DispatchObject& collection, Variant index) {
    return Object(Call(collection, "Item", {std::move(index)}));
}

struct Raised {
    platform::HResult scode = 0;
    std::string message;
    int32_t helpContext = 0;
};

// What `action` raises; scode 0 when it raises nothing.
template <class Action> Raised Capture(Action action) {
    try {
        action();
    } catch (const platform::AutomationError& error) {
        return {error.Scode(), error.Message(), error.HelpContext()};
    }
    return {};
}

} // namespace vorn::testing
