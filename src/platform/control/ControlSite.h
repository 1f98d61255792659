#pragma once
// What a control's container offers it: invalidation of the control's area, the ambient
// properties (run mode, back colour), property-change and event delivery. The headless site
// serves tests, the command line and scripts; the Qt host serves windows.
#include "platform/automation/Variant.h"
#include "platform/control/InputCodes.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::platform {

class ControlSite {
public:
    virtual ~ControlSite() = default;
    // `rect` in control client pixels; null means the whole control.
    virtual void InvalidateControl(const Rect* rect) = 0;
    virtual bool AmbientUserMode() const = 0;
    virtual uint32_t AmbientBackColor() const = 0;
    virtual void OnPropertyChanged(int32_t dispatchId) = 0;
    // Delivers an event; arguments passed by reference may be written by the handler.
    virtual void OnEvent(int32_t dispatchId, std::vector<Variant>& arguments) = 0;
    virtual void OnModified() = 0;
    // Mouse capture: while it is on, the control receives the mouse events wherever the pointer
    // goes. Containers that always route the mouse to the control need do nothing.
    virtual void SetCapture(bool on) {}
    virtual void SetCursor(CursorShape shape) {}
    // Paints what the control has invalidated before returning (the platform's UpdateWindow). A
    // container without a screen has nothing to bring up to date.
    virtual void UpdateNow() {}
    // Shows the control's about box. A container that cannot show windows does nothing.
    virtual void ShowAboutBox(const std::string& title, const std::string& text) {}
};

// A container without a window: it runs in user mode and records what the control asks of it.
class HeadlessControlSite : public ControlSite {
public:
    void InvalidateControl(const Rect* rect) override;
    bool AmbientUserMode() const override { return userMode; }
    uint32_t AmbientBackColor() const override { return backColor; }
    void OnPropertyChanged(int32_t dispatchId) override { changedProperties.push_back(dispatchId); }
    void OnEvent(int32_t dispatchId, std::vector<Variant>& arguments) override;
    void OnModified() override { ++modifiedCount; }
    void SetCapture(bool on) override { captured = on; }
    void SetCursor(CursorShape shape) override { cursor = shape; }

    // An event with the values of its arguments (by-reference ones dereferenced).
    struct FiredEvent {
        int32_t dispatchId;
        std::vector<Variant> arguments;
    };

    bool userMode = true;
    uint32_t backColor = 0x80000005;
    int invalidationCount = 0;
    bool wholeControlInvalidated = false;
    Rect invalidatedRect;
    int modifiedCount = 0;
    bool captured = false;
    CursorShape cursor = CursorShape::kDefault;
    std::vector<int32_t> changedProperties;
    std::vector<FiredEvent> events;
};

} // namespace vorn::platform
