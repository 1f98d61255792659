#pragma once
// The reference-counted automation object that variants of type VT_DISPATCH carry. The dispatch
// members (names, dispatch ids, invocation) are added by the automation layer's wrappers.

namespace vorn::platform {

class DispatchObject {
public:
    virtual ~DispatchObject() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
};

} // namespace vorn::platform
