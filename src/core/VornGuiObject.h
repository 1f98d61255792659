#pragma once
// An object that draws: its bounds in control pixels, its colour table (what each index means is
// the class's own), visibility and invalidation through the owner control.
#include "core/VornControlObject.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <vector>

namespace vorn {

class CDCDrawable;

class CVornGuiObject : public CVornControlObject {
    VORN_DECLARE_CLASS(CVornGuiObject)
public:
    // `colorCount` colours of which the first `colorsBefore11` existed in stream version 1.0.
    explicit CVornGuiObject(int32_t colorCount = 0, int32_t colorsBefore11 = -1);

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    virtual void SetDrawState(bool on, const platform::Rect* rect = nullptr);
    virtual bool UsesDefaultBackColor() const;
    // Draws the object onto the control's 2D surface; objects drawn only in 3D draw nothing here.
    virtual void Draw(CDCDrawable& drawable) {}
    virtual void Invalidate();
    virtual void InvalidateRect(const platform::Rect* rect);
    virtual bool HitTest(platform::Point point) const { return bounds_.Contains(point); }
    virtual void SetColor(int32_t index, uint32_t color);
    virtual uint32_t GetColor(int32_t index) const;
    virtual uint32_t GetDefaultBackColor() const;
    virtual uint32_t GetDefaultColor(int32_t index) const { return 0; }
    virtual void SetBounds(const platform::Rect& rect) { bounds_ = rect; }
    virtual platform::Rect GetBounds() const { return bounds_; }
    virtual bool KeepsLegacyOptions() const { return false; }
    // A child decoration's colour `index` changed.
    virtual void OnChildColorChanged(CVornGuiObject& child, int32_t index) {}
    // Input that the control hands to its root (platform/control/InputCodes.h), at a point in
    // the control's client pixels; true when the object handled it. Objects without input
    // behaviour leave it.
    virtual bool OnMouseMessage(uint32_t message, uint32_t keyState, platform::Point point) {
        return false;
    }
    virtual bool OnMouseWheel(int32_t rotation, uint32_t keyState, platform::Point point) {
        return false;
    }
    virtual bool OnKeyMessage(uint32_t message, uint32_t keyCode, uint32_t keyState) {
        return false;
    }
    // Whether the object takes the key, rather than leaving it to the container.
    virtual bool WantsKey(uint32_t keyCode) const { return false; }

    int32_t ColorCount() const { return static_cast<int32_t>(colors_.size()); }
    bool DrawState() const { return drawState_ != 0; }
    const platform::Rect& ScaleRect() const { return scale_; }
    const platform::Rect& ReferenceScaleRect() const { return scaleReference_; }

protected:
    // Stores the class defaults in the colour table (constructors of derived classes call it
    // once their GetDefaultColor is in place).
    void ApplyDefaultColors();

    platform::Rect bounds_;

private:
    platform::Rect scale_;
    platform::Rect scaleReference_;
    int32_t colorsBefore11_;
    std::vector<uint32_t> colors_;
    int32_t drawState_ = 0;
};

} // namespace vorn
