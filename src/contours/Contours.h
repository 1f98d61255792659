#pragma once
// The contour collection of one plot (`Contours`), one Contour per level in level order as the
// levels were made, and its editor: contours are added only at a level (ContourData::AddLevel),
// and removing one removes its level from the plot's contour model.
#include "core/FontDescription.h"
#include "core/VornObjectArray.h"

#include <cstdint>
#include <string>

namespace vorn {

class Contour;
class ContourData;

class Contours : public CVornObjectArray {
    VORN_DECLARE_CLASS(Contours)
public:
    Contours();

    // Reports a change unless the contour model is rebuilding the collection as derived state.
    void Changed(bool redraw) override;

    Contour* GetContour(int32_t index) const;
    // The contour model whose level settings this collection follows (the editor's owner); null
    // once the model is gone.
    ContourData* GetContourData() const;

    // Each sets one attribute on every contour in collection order through the contour's own
    // setter; an invalid value raises that setter's error at the first contour, before any
    // contour changes.
    void SetLineColor(uint32_t color);
    void SetLineStyle(int32_t style);
    void SetLineWidth(double width);
    void SetLabelFormat(const std::string& text);
    void SetLabelColor(uint32_t color);
    // Every label font takes the description; no contour shares the caller's font.
    void SetLabelFont(const FontDescription& font);
    void SetLabelVisible(bool visible);
    // The control's font changed: every label font becomes the control's font.
    void ResetLabelFonts();

    // While one exists, the collection's changes are not reported (levels being generated).
    class QuietScope {
    public:
        explicit QuietScope(Contours& contours) : contours_(contours) { ++contours_.quiet_; }
        ~QuietScope() { --contours_.quiet_; }
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;

    private:
        Contours& contours_;
    };

private:
    template <class Setter> void ForEachContour(Setter set);

    int32_t quiet_ = 0;
};

// The editor of a plot's contours; its owner is the plot's ContourData. Adding is refused (Add
// keeps returning null); Remove(index) removes level index + 1 through the model.
class ContourArrayEditor : public CVornArrayEditor {
    VORN_DECLARE_CLASS(ContourArrayEditor)
public:
    void Remove(CVornObjectArray& array, int32_t index) override;
};

} // namespace vorn
