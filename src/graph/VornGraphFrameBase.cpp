/*
 * Builds and maintains what a graph frame owns: axes, plots, cursors, a plot template, decorations
 * and a caption. InitNew creates the collections and decorations, then Reset fills them through
 * the collections' editors and the subclass's AddAxis, AddPlot and CreatePlotTemplate. Plots and
 * cursors refer to axes, and cursors to plots, so a removal has to go with ReplaceAxis or
 * DetachPlot. Two frame colours and the decorations' own colours follow each other, with
 * colorSetInProgress_ stopping the echo.
 */
#include "graph/VornGraphFrameBase.h"

#include "core/ObjectExchangeContext.h"
#include "core/OwnerControl.h"
#include "graph/VornCursor.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"

namespace vorn {

VORN_IMPLEMENT_ABSTRACT_CLASS(CVornGraphFrameBase, CVornGuiObject)

namespace {

// With the high bit set, the low byte is a Windows system colour index, 0x0F for the button face
// and 0x08 for window text, so these colours follow the user's scheme.
constexpr uint32_t kSystemButtonFace = 0x8000000F;
constexpr uint32_t kSystemWindowText = 0x80000008;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kRaisedFrameImage = 0;
constexpr int32_t kSunkenFrameImage = 1;
// Frame colour indices that the decorations' colours follow.
constexpr int32_t kPlotAreaColorIndex = 0;
// The 3D frame's colour table uses the same numbers, kPlotAreaColor 0 and kGraphFrameColor 1;
// renumbering one side alone would colour the wrong decoration.
constexpr int32_t kGraphFrameColorIndex = 1;

} // namespace

CVornGraphFrameBase::CVornGraphFrameBase(int32_t colorCount, int32_t colorsBefore11)
    : CVornGuiObject(colorCount, colorsBefore11) {}

bool CVornGraphFrameBase::InUserMode() const {
    const OwnerControl* control = GetControl();
    // A frame without a control counts as running, so Reset gives it no design data.
    return !control || control->AmbientUserMode();
}

void CVornGraphFrameBase::CreateCaption() {
    caption_ = CreateChild<CVornDrawObj>(this);
    caption_->SetTextImage("");
    caption_->SetOption(kOptionVisible, true);
    caption_->SetColor(0, kSystemWindowText);
}

void CVornGraphFrameBase::InitNew() {
    CVornGuiObject::InitNew();
    axes_ = MakeArray<CVornAxes, CVornGFAxisArrayEditor>(this);
    plots_ = MakeArray<CVornDataPlots, CVornGFPlotArrayEditor>(this);
    cursors_ = MakeArray<CVornCursors, CVornGFCursorArrayEditor>(this);
    background_ = nullptr;
    graphFrame_ = CreateChild<CVornDrawObj>(this);
    graphFrame_->SetParent(this);
    plotFrame_ = CreateChild<CVornDrawObj>(this);
    plotFrame_->SetParent(this);
    CreateCaption();
    // Both calls need the collections and decorations made above. The axes come first, so they
    // exist when the second call creates the plot template and the plots.
    Reset(0);
    Reset(7);
}

// Kinds 0 to 6 restore the decorations and the axes, 7 to 13 the plot template and the plots; any
// other value changes nothing.
void CVornGraphFrameBase::Reset(int32_t kind) {
    if (kind >= 0 && kind <= 6) {
        graphFrame_->SetBuiltinImage(kRaisedFrameImage);
        SetColor(kGraphFrameColorIndex, kSystemButtonFace);
        plotFrame_->SetBuiltinImage(kSunkenFrameImage);
        SetColor(kPlotAreaColorIndex, kWhite);
        graphFrame_->SetOption(kOptionVisible, true);
        plotFrame_->SetOption(kOptionVisible, true);
        // New axes are added before old ones go, because the editor refuses to remove the last
        // axis of a direction. With old X, Y, Z in front of the new three, the loop below removes
        // the old three and stops at the new X, by then the only one.
        for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction)
            AddAxis(-1, direction);
        while (axes_->GetCount() > 0 && axes_->EditorCanRemove(0))
            axes_->EditorRemove(0);
        if (!InUserMode())
            FillDesignData();
        return;
    }
    if (kind >= 7 && kind <= 13) {
        while (plots_->GetCount() > 0 && plots_->EditorCanRemove(0))
            plots_->EditorRemove(0);
        CreatePlotTemplate();
        // Plots that the editor refused to remove stay, and then no default plot is added.
        if (plots_->GetCount() == 0)
            AddPlot(-1);
    }
}

CVornObject* CVornGraphFrameBase::AddCursor(int32_t index) {
    Ref<CVornCursor> cursor = CreateChild<CVornCursor>(this);
    cursor->SetName(cursors_->MakeUniqueName("Cursor-", 1));
    cursors_->Insert(cursors_->ClampIndex(index), cursor);
    return cursor.Get();
}

void CVornGraphFrameBase::ClearData(bool onlySampleData) {
    for (int32_t i = 0; i < plots_->GetCount(); ++i) {
        auto* plot = plots_->GetAt<CVornDataPlotBase>(i);
        if (plot && (!onlySampleData || plot->HasSampleData()))
            plot->ClearData();
    }
}

CVornAxis* CVornGraphFrameBase::GetAxis(int32_t n, int32_t direction) const {
    if (!axes_)
        return nullptr;
    for (int32_t i = 0; i < axes_->GetCount(); ++i) {
        auto* axis = axes_->GetAt<CVornAxis>(i);
        // The direction is tested first, so n falls only on matching axes. For axes X, Y, Y with
        // direction Y and n = 1, the first Y lowers n to 0 and the second is returned.
        if (axis && GetAxisDirection(*axis) == direction && n-- == 0)
            return axis;
    }
    return nullptr;
}

bool CVornGraphFrameBase::HasOtherAxisOfDirection(const CVornAxis& axis) const {
    for (int32_t i = 0; i < axes_->GetCount(); ++i) {
        const auto* other = axes_->GetAt<CVornAxis>(i);
        if (other && other != &axis && GetAxisDirection(*other) == GetAxisDirection(axis))
            return true;
    }
    return false;
}

void CVornGraphFrameBase::ReplaceAxis(CVornAxis* removed, CVornAxis* replacement) {
    auto repoint = [&](CVornPlotBase* plot) {
        if (!plot)
            return;
        for (int32_t direction = 0; direction < plot->GetAxisCount(); ++direction)
            if (plot->GetAxis(direction) == removed)
                plot->SetAxis(direction, replacement);
    };
    // The template is not an element of plots_, so it needs its own call; it may be null, which
    // the lambda skips.
    repoint(plotTemplate_.Get());
    for (int32_t i = 0; i < plots_->GetCount(); ++i)
        repoint(plots_->GetAt<CVornPlotBase>(i));
    for (int32_t i = 0; i < cursors_->GetCount(); ++i)
        if (auto* cursor = cursors_->GetAt<CVornCursor>(i); cursor && cursor->GetAxis() == removed)
            cursor->SetAxis(replacement);
}

// Clears the plot's axis slots and the cursors that track it. The plot array editor calls this
// before RemoveAt, while the plot is still alive.
void CVornGraphFrameBase::DetachPlot(CVornDataPlotBase& plot) {
    for (int32_t direction = 0; direction < plot.GetAxisCount(); ++direction)
        plot.SetAxis(direction, nullptr);
    for (int32_t i = 0; i < cursors_->GetCount(); ++i)
        if (auto* cursor = cursors_->GetAt<CVornCursor>(i);
            cursor && cursor->GetTrackedPlot() == &plot)
            cursor->SetTrackedPlot(nullptr);
}

void CVornGraphFrameBase::SetTrackMode(int32_t mode) {
    if (mode != kTrackPlotArea && mode != kTrackPlot && mode != kTrackZoomPanRotate)
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgValueNotInEnumeration);
    SetLong(trackMode_, mode);
}

void CVornGraphFrameBase::SetColor(int32_t index, uint32_t color) {
    colorSetInProgress_ = 1;
    try {
        CVornGuiObject::SetColor(index, color);
        // The frame decorations draw in the frame colour they stand for; the flag keeps their
        // colour-change hook from answering back.
        CVornDrawObj* decoration = index == kGraphFrameColorIndex ? graphFrame_.Get()
                                   : index == kPlotAreaColorIndex ? plotFrame_.Get()
                                                                  : nullptr;
        // The decoration takes the one frame colour in all its colour slots; for other indices it
        // is null and the loop does not run.
        for (int32_t i = 0; decoration && i < decoration->ColorCount(); ++i)
            decoration->SetColor(i, color);
    } catch (...) {
        // Without this reset, an exception would leave OnChildColorChanged ignoring later changes.
        colorSetInProgress_ = 0;
        throw;
    }
    colorSetInProgress_ = 0;
}

// A colour set on a decoration itself becomes the frame colour, and SetColor then spreads it over
// the whole decoration: changing one slot of plotFrame_ changes frame colour 0 and with it the
// other slots of plotFrame_.
void CVornGraphFrameBase::OnChildColorChanged(CVornGuiObject& child, int32_t index) {
    if (colorSetInProgress_)
        return;
    if (&child == graphFrame_.Get())
        SetColor(kGraphFrameColorIndex, child.GetColor(index));
    else if (&child == plotFrame_.Get())
        SetColor(kPlotAreaColorIndex, child.GetColor(index));
}

void CVornGraphFrameBase::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                                   CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornGraphFrameBase*>(&source);
    if (!other)
        return;
    const auto* previous = dynamic_cast<const CVornGraphFrameBase*>(previousPeer);
    // Gives the previous peer's counterpart of a member, or null when there is no peer or it is
    // not a graph frame.
    auto peer = [previous](auto member) { return previous ? (previous->*member).Get() : nullptr; };
    CopyRef(other->background_, background_, peer(&CVornGraphFrameBase::background_), cloneMap);
    CopyRef(other->graphFrame_, graphFrame_, peer(&CVornGraphFrameBase::graphFrame_), cloneMap);
    CopyRef(other->plotFrame_, plotFrame_, peer(&CVornGraphFrameBase::plotFrame_), cloneMap);
    CopyRef(other->plotTemplate_, plotTemplate_, peer(&CVornGraphFrameBase::plotTemplate_),
            cloneMap);
    CopyRef(other->plots_, plots_, peer(&CVornGraphFrameBase::plots_), cloneMap);
    CopyRef(other->axes_, axes_, peer(&CVornGraphFrameBase::axes_), cloneMap);
    CopyRef(other->cursors_, cursors_, peer(&CVornGraphFrameBase::cursors_), cloneMap);
    CopyRef(other->caption_, caption_, peer(&CVornGraphFrameBase::caption_), cloneMap);
    // CopyRef may have put other objects into these members, so their parent is set again; any of
    // them may be null.
    for (CVornDrawObj* decoration : {graphFrame_.Get(), plotFrame_.Get(), caption_.Get()})
        if (decoration)
            decoration->SetParent(this);
    trackMode_ = other->trackMode_;
}

void CVornGraphFrameBase::DoPropExchange(CObjectExchangeContext& context) {
    CVornGuiObject::DoPropExchange(context);
    context.ExchangeObjectRef("Plots", plots_);
    context.ExchangeObjectRef("Axes", axes_);
    context.ExchangeObjectRef("DefaultPlot", plotTemplate_, &CVornDataPlotBase::kRuntimeClass);
    context.ExchangeObjectRef("Cursors", cursors_);
    context.ExchangeLong("TrackMode", trackMode_);
    context.ExchangeObjectRef("GraphBackground", background_);
    context.ExchangeObjectRef("GraphFrame", graphFrame_);
    context.ExchangeObjectRef("PlotFrame", plotFrame_);
    // The caption is exchanged here only below version 11. From 11 on, a load creates a fresh,
    // empty and visible one, so caption_ is set either way, and a save writes no caption at this
    // point.
    if (context.VersionBelow(kVersion11))
        context.ExchangeObjectRef("Caption", caption_);
    else if (context.IsLoading())
        CreateCaption();
    for (CVornDrawObj* decoration : {graphFrame_.Get(), plotFrame_.Get(), caption_.Get()})
        if (decoration)
            decoration->SetParent(this);
}

} // namespace vorn
