#pragma once
// What the object tree needs from the control that owns it: change notification, deferred
// invalidation, event gating, colour translation, the container's run mode and the stock font.
#include "core/FontDescription.h"
#include "platform/automation/Variant.h"
#include "platform/control/InputCodes.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <vector>

namespace vorn {

class CVornControlObject;
class CVornGuiObject;

class OwnerControl {
public:
    virtual ~OwnerControl() = default;

    virtual void OnLiveTreeChanged(bool redraw) = 0;
    virtual void OnEditCopyChanged(bool redraw) = 0;
    // Redraw of a rectangle in root coordinates; null means everything.
    virtual void InvalidateRoot(const platform::Rect* rect) = 0;
    // `object` is being released: drop every pointer kept to it.
    virtual void ReleaseObjectReferences(CVornControlObject* object) = 0;
    // Returns the previous setting.
    virtual bool SetEventFiring(bool enable) = 0;
    virtual bool CanFireEvents() const = 0;
    virtual CVornGuiObject* GetRoot() const = 0;
    virtual bool IsReady() const = 0;
    // OLE colour (system colours with the top bit set) to 0x00BBGGRR.
    virtual uint32_t TranslateColor(uint32_t oleColor) const = 0;
    // The control's stock back colour (an OLE colour).
    virtual uint32_t GetBackColor() const = 0;
    virtual void BoundPropertyChanged(int32_t dispatchId) = 0;
    // True while the container runs (user mode), false at design time.
    virtual bool AmbientUserMode() const = 0;
    // Stores a control state word and returns the previous one.
    virtual int32_t SetControlState(int32_t value) = 0;
    // The control's stock font, which new fonts of the tree start from; controls without one
    // give the default font.
    virtual FontDescription GetControlFont() const { return {}; }
    // Fires event `dispatchId` of the control's event interface with one value per parameter,
    // when the control may fire events; controls without an event interface fire nothing.
    virtual void FireControlEvent(int32_t dispatchId,
                                  const std::vector<platform::Variant>& values) {}
    // Brings the screen up to date at once with what the tree invalidated; owners without a
    // screen have nothing to do.
    virtual void UpdateNow() {}
    // A mouse drag of the tree holds the mouse and shows its own cursor.
    virtual void SetMouseCapture(bool on) {}
    virtual void SetDragCursor(platform::CursorShape shape) {}
};

} // namespace vorn
