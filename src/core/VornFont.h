#pragma once
// CVornFont: a font of the object tree (an axis's caption and label fonts, the axis's own font of
// the two-dimensional family). It persists and copies with the tree; a change notifies the owning
// control, so the graph redraws. Scripts see it as a standard font object.
#include "core/FontDescription.h"
#include "core/VornControlObject.h"
#include "platform/gdi/Font.h"

namespace vorn {

class CVornFont : public CVornControlObject {
    VORN_DECLARE_CLASS(CVornFont)
public:
    CVornFont() = default;

    // A new font for the control (and tree) of `parent`, describing `description`.
    static Ref<CVornFont> Create(const CVornControlObject* parent,
                                 const FontDescription& description);

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    const FontDescription& GetDescription() const { return description_; }
    // Stores a change and notifies; a size that is not positive and finite raises "Value out of
    // range." (8000) and keeps the font. Returns whether anything changed.
    bool SetDescription(const FontDescription& description);

private:
    FontDescription description_;
};

// The two-dimensional drawing font of a description, for surfaces whose logical units are the
// control's pixels: the size in points becomes points × 96 / 72 units, as on a 96-dpi screen.
platform::Font ToSurfaceFont(const FontDescription& description);

// Whether a font can have the description: its size is positive and finite.
bool IsUsableFontDescription(const FontDescription& description);
// Raises "Value out of range." (8000) for a description that no font can have.
void CheckFontDescription(const FontDescription& description);

} // namespace vorn
