/*
 * Holds a font description as a tree object that is copied, persisted and reported like other
 * properties, and converts descriptions to drawing fonts. Create and SetDescription raise an error
 * for an unusable size, while loading repairs it, so both paths keep the stored size positive and
 * finite.
 */
#include "core/VornFont.h"

#include "core/ObjectExchangeContext.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"

#include <cmath>

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornFont, CVornControlObject)

bool IsUsableFontDescription(const FontDescription& description) {
    // Infinity would pass the comparison alone, so finiteness is tested as well.
    return std::isfinite(description.size) && description.size > 0.0;
}

void CheckFontDescription(const FontDescription& description) {
    if (!IsUsableFontDescription(description))
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgValueOutOfRange);
}

Ref<CVornFont> CVornFont::Create(const CVornControlObject* parent,
                                 const FontDescription& description) {
    // Checked before anything is created, so a bad description leaves no half-made font behind.
    CheckFontDescription(description);
    Ref<CVornFont> font = CreateChild<CVornFont>(parent);
    font->description_ = description;
    return font;
}

void CVornFont::CopyFrom(const CVornObject& source, CVornObject* previousPeer, CloneMap* cloneMap) {
    CVornControlObject::CopyFrom(source, previousPeer, cloneMap);
    if (const auto* other = dynamic_cast<const CVornFont*>(&source))
        description_ = other->description_;
}

void CVornFont::DoPropExchange(CObjectExchangeContext& context) {
    CVornControlObject::DoPropExchange(context);
    const FontDescription defaults;
    context.ExchangeFont("Font", description_, defaults);
    // A stream cannot make a font that a script could not: an unusable size loads as the default.
    if (context.IsLoading() && !IsUsableFontDescription(description_))
        description_.size = defaults.size;
}

bool CVornFont::SetDescription(const FontDescription& description) {
    CheckFontDescription(description);
    // An equal description returns before Changed, so the control is not told of a change that did
    // not happen.
    if (description == description_)
        return false;
    description_ = description;
    Changed(true);
    return true;
}

} // namespace vorn

namespace vorn {

platform::Font ToSurfaceFont(const FontDescription& description) {
    // A point is 1/72 inch, so a 12-point font becomes 12 × 96 / 72 = 16 units.
    constexpr double kPixelsPerPoint = 96.0 / 72.0;
    platform::FontSpec font;
    font.faceName = description.name;
    font.size = description.size * kPixelsPerPoint;
    font.bold = description.bold;
    font.italic = description.italic;
    return platform::Font(font);
}

} // namespace vorn
