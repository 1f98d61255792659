#pragma once
// The link between a tree object and the automation object that represents it to scripts. The
// wrapper points back at its object; the object holds a counted reference to the wrapper.
#include "platform/automation/DispatchObject.h"

#include <cstdint>

namespace vorn {

class CVornControlObject;
class CVornObject;

class AutomationWrapper : public platform::DispatchObject {
public:
    // The object the wrapper currently represents, or null once detached.
    virtual CVornControlObject* GetTarget() const = 0;
    virtual void SetTarget(CVornControlObject* object) = 0;
    virtual int32_t ReferenceCount() const = 0;

    // What the owning control does with its wrappers: the edit copy's counterpart of the object
    // while property pages are open, the move to the applied copy, and letting go.
    virtual void SetEditPeer(CVornControlObject* peer) = 0;
    virtual CVornControlObject* GetEditPeer() const = 0;
    virtual void MoveTo(CVornControlObject& object) = 0;
    // Releases the represented objects and leaves the control.
    virtual void Detach() = 0;
    // How many of the wrapper's references are `object`.
    virtual int32_t CountReferencesTo(const CVornObject* object) const = 0;
};

} // namespace vorn
