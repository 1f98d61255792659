/*
 * Stores the colours, bounds and scale rectangles of a drawing object and sends its repaint
 * requests to the owner control. Colour edits go through Changed, whereas drawing state and
 * invalidation go to the control's root directly. Persistence depends on the option bits that the
 * base class reads first and on the number of colours that version 1.0 streams knew.
 */
#include "core/VornGuiObject.h"

#include "core/ObjectExchangeContext.h"
#include "core/OwnerControl.h"

#include <stdexcept>

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornGuiObject, CVornControlObject)

CVornGuiObject::CVornGuiObject(int32_t colorCount, int32_t colorsBefore11)
    : colorsBefore11_(colorsBefore11 < 0 ? colorCount : colorsBefore11),
      colors_(static_cast<size_t>(colorCount), 0) {
    options_ |= kOptionVisible | kOptionEnabled | kOptionNoScaleRects;
}

void CVornGuiObject::ApplyDefaultColors() {
    // GetDefaultColor is virtual, and during the base constructor a derived override is not yet
    // reachable; the table therefore starts as zeros until a derived constructor calls this.
    for (int32_t i = 0; i < ColorCount(); ++i)
        colors_[static_cast<size_t>(i)] = GetDefaultColor(i);
}

void CVornGuiObject::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                              CloneMap* cloneMap) {
    CVornControlObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornGuiObject*>(&source);
    if (!other)
        return;
    bounds_ = other->bounds_;
    scale_ = other->scale_;
    scaleReference_ = other->scaleReference_;
    // The tables can differ in length between classes: copying from 3 colours into 5 sets the
    // first three and leaves the last two as they were.
    for (size_t i = 0; i < colors_.size() && i < other->colors_.size(); ++i)
        colors_[i] = other->colors_[i];
}

void CVornGuiObject::DoPropExchange(CObjectExchangeContext& context) {
    CVornControlObject::DoPropExchange(context);
    // The bit comes from the options exchanged just above, so loading expects the rectangles
    // exactly when saving wrote them.
    if (!(options_ & kOptionNoScaleRects)) {
        context.ExchangeRect("SclRef", scaleReference_);
        context.ExchangeRect("Scl", scale_);
    }
    // Moves the older bit to its present place on loading: options 0x10006 become 0x26. Classes
    // that keep legacy options are left alone.
    if (context.IsLoading() && !KeepsLegacyOptions() && (options_ & kOptionLegacy10000)) {
        options_ |= kOptionLegacy20;
        options_ &= ~kOptionLegacy10000;
    }
    for (int32_t i = 0; i < ColorCount(); ++i) {
        uint32_t& color = colors_[static_cast<size_t>(i)];
        // Streams before 1.1 have no place for the colours added later: they are neither
        // written nor read there, and load as their defaults.
        if (i >= colorsBefore11_ && context.VersionBelow(kVersion11)) {
            if (context.IsLoading())
                color = GetDefaultColor(i);
            continue;
        }
        context.ExchangeColor(IndexedKey("C", i), color, GetDefaultColor(i));
    }
}

void CVornGuiObject::SetDrawState(bool on, const platform::Rect* rect) {
    if ((drawState_ != 0) == on)
        return;
    drawState_ = on ? 1 : 0;
    if (rect)
        InvalidateRect(rect);
    else
        Invalidate();
}

bool CVornGuiObject::UsesDefaultBackColor() const {
    OwnerControl* control = GetControl();
    if (!control || colors_.empty())
        return false;
    // Both sides are translated, so two different colour values that resolve to the same colour
    // count as equal.
    return control->TranslateColor(colors_[0]) == GetDefaultBackColor();
}

void CVornGuiObject::Invalidate() {
    InvalidateRect(&bounds_);
}

void CVornGuiObject::InvalidateRect(const platform::Rect* rect) {
    if (OwnerControl* control = GetControl())
        control->InvalidateRoot(rect);
}

void CVornGuiObject::SetColor(int32_t index, uint32_t color) {
    // Checked before the cast to size_t, which would turn a negative index into a huge one.
    if (index < 0 || index >= ColorCount())
        throw std::out_of_range("colour index " + std::to_string(index));
    uint32_t& slot = colors_[static_cast<size_t>(index)];
    if (slot == color)
        return;
    slot = color;
    Changed(true);
}

uint32_t CVornGuiObject::GetColor(int32_t index) const {
    if (index < 0 || index >= ColorCount())
        throw std::out_of_range("colour index " + std::to_string(index));
    return colors_[static_cast<size_t>(index)];
}

uint32_t CVornGuiObject::GetDefaultBackColor() const {
    constexpr uint32_t kWhite = 0xFFFFFF;
    const OwnerControl* control = GetControl();
    // An object without a control has no back colour to ask for and falls back to white.
    return control ? control->TranslateColor(control->GetBackColor()) : kWhite;
}

} // namespace vorn
