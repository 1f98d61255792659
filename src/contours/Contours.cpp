/*
 * Applies a line or label setting to every contour of the collection and links the collection to
 * its model. Each bulk setter passes through ForEachContour to the contour's own setter, and
 * removal in the editor is handed to the ContourData that owns the editor.
 */
#include "contours/Contours.h"

#include "contours/Contour.h"
#include "contours/ContourData.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(Contours, CVornObjectArray)
VORN_IMPLEMENT_CLASS(ContourArrayEditor, CVornArrayEditor)

Contours::Contours() {
    SetElementClass(&Contour::kRuntimeClass);
}

void Contours::Changed(bool redraw) {
    // While `quiet_` is not zero the change notice is dropped, not kept for later.
    if (quiet_ == 0)
        CVornObjectArray::Changed(redraw);
}

Contour* Contours::GetContour(int32_t index) const {
    return GetAt<Contour>(index);
}

ContourData* Contours::GetContourData() const {
    const CVornArrayEditor* editor = GetEditor();
    // Null without an editor, or when its owner is not a ContourData.
    return editor ? dynamic_cast<ContourData*>(editor->GetOwner()) : nullptr;
}

// Empty elements are skipped, and the count is read again on each pass.
template <class Setter> void Contours::ForEachContour(Setter set) {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (Contour* contour = GetContour(i))
            set(*contour);
}

void Contours::SetLineColor(uint32_t color) {
    ForEachContour([color](Contour& contour) { contour.SetLineColor(color); });
}

void Contours::SetLineStyle(int32_t style) {
    ForEachContour([style](Contour& contour) { contour.SetLineStyle(style); });
}

void Contours::SetLineWidth(double width) {
    ForEachContour([width](Contour& contour) { contour.SetLineWidth(width); });
}

void Contours::SetLabelFormat(const std::string& text) {
    ForEachContour([&text](Contour& contour) { contour.SetLabelFormat(text); });
}

void Contours::SetLabelColor(uint32_t color) {
    ForEachContour([color](Contour& contour) { contour.SetLabelColor(color); });
}

void Contours::SetLabelFont(const FontDescription& font) {
    ForEachContour([&font](Contour& contour) { contour.SetLabelFont(font); });
}

void Contours::SetLabelVisible(bool visible) {
    ForEachContour([visible](Contour& contour) { contour.SetLabelVisible(visible); });
}

void Contours::ResetLabelFonts() {
    ForEachContour([](Contour& contour) { contour.ResetLabelFont(); });
}

void ContourArrayEditor::Remove(CVornObjectArray& array, int32_t index) {
    if (!CanRemove(array, index))
        return;
    // The model removes the contour together with its level. It counts positions from 1, so index
    // 2 becomes position 3. Without a ContourData as owner nothing is removed.
    if (auto* model = dynamic_cast<ContourData*>(GetOwner()))
        model->RemoveLevel(index + 1);
}

} // namespace vorn
