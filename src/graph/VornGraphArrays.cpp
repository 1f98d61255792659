/*
 * Binds each graph collection to its element class and routes changes to plots, axes and cursors
 * through the graph frame that owns the collection. Adding is left to the frame. Removing a plot
 * or an axis first asks CanRemove, then has the frame clear or redirect the references that other
 * objects hold to it.
 */
#include "graph/VornGraphArrays.h"

#include "core/OwnerControl.h"
#include "graph/VornCursor.h"
#include "graph/VornGraphFrameBase.h"
#include "scene/VornLight.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornDataPlots, CVornObjectArray)
VORN_IMPLEMENT_CLASS(CVornAxes, CVornObjectArray)
VORN_IMPLEMENT_CLASS(CVornCursors, CVornObjectArray)
VORN_IMPLEMENT_CLASS(CVornLights, CVornObjectArray)
VORN_IMPLEMENT_ABSTRACT_CLASS(CVornGFArrayEditor, CVornArrayEditor)
VORN_IMPLEMENT_CLASS(CVornGFPlotArrayEditor, CVornGFArrayEditor)
VORN_IMPLEMENT_CLASS(CVornGFAxisArrayEditor, CVornGFArrayEditor)
VORN_IMPLEMENT_CLASS(CVornGFCursorArrayEditor, CVornGFArrayEditor)
VORN_IMPLEMENT_CLASS(CVornGFLightArrayEditor, CVornGFArrayEditor)

CVornDataPlots::CVornDataPlots() {
    SetElementClass(&CVornDataPlotBase::kRuntimeClass);
}
CVornAxes::CVornAxes() {
    SetElementClass(&CVornAxis::kRuntimeClass);
}
CVornCursors::CVornCursors() {
    SetElementClass(&CVornCursor::kRuntimeClass);
}
CVornLights::CVornLights() {
    SetElementClass(&CVornLight::kRuntimeClass);
}

// Null when the owner is not a graph frame; the Add methods then return null and no axis can be
// removed.
CVornGraphFrameBase* CVornGFArrayEditor::Frame() const {
    return dynamic_cast<CVornGraphFrameBase*>(GetOwner());
}

CVornObject* CVornGFPlotArrayEditor::Add(CVornObjectArray& array, int32_t index) {
    CVornGraphFrameBase* frame = Frame();
    return frame ? frame->AddPlot(index) : nullptr;
}

void CVornGFPlotArrayEditor::Remove(CVornObjectArray& array, int32_t index) {
    if (!CanRemove(array, index))
        return;
    CVornGraphFrameBase* frame = Frame();
    // Detached while the array still holds the plot, since RemoveAt may drop the last reference to
    // it.
    if (auto* plot = array.GetAt<CVornDataPlotBase>(index); plot && frame)
        frame->DetachPlot(*plot);
    array.RemoveAt(index);
    if (frame && frame->GetControl() && !frame->GetControl()->AmbientUserMode())
        frame->Refresh(false);
}

CVornObject* CVornGFAxisArrayEditor::Add(CVornObjectArray& array, int32_t index) {
    CVornGraphFrameBase* frame = Frame();
    return frame ? frame->AddAxis(index, kAxisY) : nullptr;
}

bool CVornGFAxisArrayEditor::CanRemove(const CVornObjectArray& array, int32_t index) const {
    const CVornGraphFrameBase* frame = Frame();
    const auto* axis = array.GetAt<CVornAxis>(index);
    // The last axis of a direction stays: with X, Y, Y, Z either Y may go, but not X or Z.
    return frame && axis && frame->HasOtherAxisOfDirection(*axis);
}

void CVornGFAxisArrayEditor::Remove(CVornObjectArray& array, int32_t index) {
    if (!CanRemove(array, index))
        return;
    CVornGraphFrameBase* frame = Frame();
    // Keeps the axis alive past RemoveAt, so that ReplaceAxis can still match references against
    // it.
    const Ref<CVornAxis> removed(array.GetAt<CVornAxis>(index));
    const int32_t direction = frame->GetAxisDirection(*removed);
    array.RemoveAt(index);
    // Looked up after the removal, so index 0 is the first remaining axis of that direction;
    // CanRemove made sure there is one.
    frame->ReplaceAxis(removed.Get(), frame->GetAxis(0, direction));
}

CVornObject* CVornGFCursorArrayEditor::Add(CVornObjectArray& array, int32_t index) {
    CVornGraphFrameBase* frame = Frame();
    return frame ? frame->AddCursor(index) : nullptr;
}

} // namespace vorn
