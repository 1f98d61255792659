#pragma once
// The link between a tree object and the automation object that represents it to scripts. The
// wrapper points back at its object; the object holds a counted reference to the wrapper.
#include "platform/automation/DispatchObject.h"

#include <cstdint>

namespace vorn {

class CVornControlObject;

class AutomationWrapper : public platform::DispatchObject {
public:
    // The object the wrapper currently represents, or null once detached.
    virtual CVornControlObject* GetTarget() const = 0;
    virtual void SetTarget(CVornControlObject* object) = 0;
    virtual int32_t ReferenceCount() const = 0;
};

} // namespace vorn
