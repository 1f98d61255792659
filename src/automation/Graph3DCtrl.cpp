/*
 * Serves automation calls on a 3D graph through a table keyed by dispatch id, and keeps the
 * control's stock font, caption and back colour in step with the frame that draws them. Invoke
 * checks a call, picks the frame it is meant for and lets the table run it. Changes to the stock
 * properties go from the control to the live frame through the OnTextChanged, OnBackColorChanged
 * and OnFontChanged hooks, while loads and applied edit copies go the other way. A loaded caption
 * waits in loadedCaption_ between ExchangeControlEntries, which reads it, and DoPropExchange,
 * which gives it to the new tree.
 */
#include "automation/Graph3DCtrl.h"

#include "automation/MemberBinding.h"
#include "automation/OleCollection.h"
#include "automation/OleObjectFactory.h"
#include "automation/OlePicture.h"
#include "automation/OlePlot3D.h"
#include "automation/OleWrapperFactory.h"
#include "automation/TypeLibrary.h"
#include "contours/ContourData.h"
#include "control/StyleFile.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"
#include "platform/fpu/FpuGuard.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace vorn {

using platform::Variant;

namespace {

using F = CVornGraph3DFrame;

// The caption's colour in a new graph: the system's window text colour.
constexpr uint32_t kCaptionTextColor = 0x80000008;
using Arguments = std::span<const Variant>;

// The cast is unchecked. It holds because CGraph3DCtrl::Invoke passes itself to the table below;
// using these bindings with another kind of control would be undefined behaviour.
CGraph3DCtrl& Control(CVornOleControl& control) {
    return static_cast<CGraph3DCtrl&>(control);
}

// The colour index is a template argument so that each colour gets a plain function of its own,
// whose address fits the binding's function pointer; a lambda capturing the index would not.
template <int32_t Index> Variant GetFrameColor(CVornOleControl&, F& frame) {
    return Variant::UI4(frame.GetColor(Index));
}

template <int32_t Index> void PutFrameColor(CVornOleControl&, F& frame, const Variant& value) {
    frame.SetColor(Index, binding::FromVariant<uint32_t>(value));
}

template <int32_t Index> constexpr MemberBinding<F> FrameColor(platform::DispatchId id) {
    return {id, &GetFrameColor<Index>, &PutFrameColor<Index>};
}

template <int32_t Direction> Variant GetViewCenter(CVornOleControl&, F& frame) {
    return Variant::R8(frame.GetViewCenter(Direction));
}

template <int32_t Direction> void PutViewCenter(CVornOleControl&, F& frame, const Variant& value) {
    frame.SetViewCenter(Direction, binding::FromVariant<double>(value));
}

// Wraps one of the frame's object arrays for the caller, with C choosing the collection class and
// `interface` the table it answers with. The local Ref holds the wrapper until the variant has
// been built from it.
template <class C>
Variant Collection(CVornOleControl& control, CVornObjectArray* array,
                   const platform::InterfaceInfo& interface) {
    const Ref<C> collection = GetCollectionWrapper<C>(&control, array, interface, &WrapTreeObject);
    return Variant::Dispatch(collection.Get());
}

// The stock properties and the style files live in the control; the graph's own properties and
// methods in the frame.
constexpr MemberBinding<F> kBindings[] = {
    {-552, nullptr, nullptr,
     [](CVornOleControl& c, F&, Arguments) {
         Control(c).AboutBox();
         return Variant();
     }},
    {25,
     [](CVornOleControl& c, F& frame) {
         return Collection<COleCollectionAdd>(c, frame.GetPlots(), typelib::kVornPlots3D);
     }},
    {26,
     [](CVornOleControl& c, F& frame) {
         return Collection<COleCollectionFixed>(c, frame.GetAxes(), typelib::kVornAxes3D);
     }},
    {27, nullptr, nullptr,
     [](CVornOleControl&, F& frame, Arguments) {
         frame.ClearData(false);
         return Variant();
     }},
    {28, nullptr, nullptr,
     [](CVornOleControl& c, F&, Arguments) { return ControlImage(Control(c)); }},
    {29,
     [](CVornOleControl& c, F& frame) {
         return Collection<COleCollectionFixed>(c, frame.GetLights(), typelib::kVornLights);
     }},
    {30, nullptr, nullptr,
     [](CVornOleControl&, F& frame, Arguments a) {
         // The argument indexes in these plot methods are not checked here: the prepared call has
         // to hold at least as many values as the highest index used, two here and four in the
         // next three.
         frame.Plot3DSimpleSurface(a[0], a[1]);
         return Variant();
     }},
    {31, nullptr, nullptr,
     [](CVornOleControl&, F& frame, Arguments a) {
         frame.Plot3DSurfaceXY(a[0], a[1], a[2], a[3]);
         return Variant();
     }},
    {32, nullptr, nullptr,
     [](CVornOleControl&, F& frame, Arguments a) {
         frame.Plot3DParametricSurface(a[0], a[1], a[2], a[3]);
         return Variant();
     }},
    {33, nullptr, nullptr,
     [](CVornOleControl&, F& frame, Arguments a) {
         frame.Plot3DCurve(a[0], a[1], a[2], a[3]);
         return Variant();
     }},
    {37, nullptr, nullptr,
     [](CVornOleControl&, F& frame, Arguments) {
         frame.SetDefaultView();
         return Variant();
     }},
    {513, nullptr, nullptr,
     [](CVornOleControl& c, F&, Arguments a) {
         // The name is converted before the style file is touched, so an argument that cannot
         // become text raises a dispatch error and nothing is written.
         SaveStyle(c, binding::FromVariant<std::string>(a[0]), true);
         return Variant();
     }},
    {514, nullptr, nullptr,
     [](CVornOleControl& c, F&, Arguments a) {
         LoadStyle(c, binding::FromVariant<std::string>(a[0]), true);
         return Variant();
     }},
    {platform::kDispidEnabled,
     [](CVornOleControl& c, F&) { return Variant::Bool(Control(c).GetEnabled()); },
     [](CVornOleControl& c, F&, const Variant& value) {
         Control(c).SetEnabled(binding::FromVariant<bool>(value));
     }},
    {platform::kDispidFont,
     [](CVornOleControl& c, F&) { return Variant::Dispatch(&Control(c).GetFont()); },
     [](CVornOleControl& c, F&, const Variant& value) {
         // The font's listener stays attached here, unlike in ApplyStockProperties and
         // ApplyEditCopyFont, so that the change can reach OnFontChanged and reset the fonts that
         // follow the stock font.
         Control(c).GetFont().SetDescription(DescriptionOfFont(value));
     }},
    // The stock Caption and BackColor of an edit copy are its frame's until it is applied.
    {platform::kDispidCaption,
     [](CVornOleControl& c, F& frame) {
         return Variant::String(frame.IsEditCopy() ? frame.GetCaptionText() : Control(c).GetText());
     },
     [](CVornOleControl& c, F& frame, const Variant& value) {
         const std::string text = binding::FromVariant<std::string>(value);
         // For the live graph the text goes to the control, whose OnTextChanged hook passes it on
         // to the frame. Writing just the frame would leave the control's own text behind, and
         // that is what the getter and a save read.
         if (frame.IsEditCopy())
             frame.SetCaptionText(text);
         else
             Control(c).SetText(text);
     }},
    {platform::kDispidBackColor,
     [](CVornOleControl& c, F& frame) {
         return Variant::UI4(frame.IsEditCopy() ? frame.GetColor(kBackColor)
                                                : Control(c).GetBackColor());
     },
     [](CVornOleControl& c, F& frame, const Variant& value) {
         const uint32_t color = binding::FromVariant<uint32_t>(value);
         // The same split as for the caption: the live colour goes through the control and reaches
         // the frame by OnBackColorChanged.
         if (frame.IsEditCopy())
             frame.SetColor(kBackColor, color);
         else
             Control(c).SetBackColor(color);
     }},
    {platform::kDispidReadyState,
     [](CVornOleControl& c, F&) { return Variant::I4(Control(c).GetReadyState()); }},
    FrameColor<kPlotAreaColor>(1),
    FrameColor<kGraphFrameColor>(2),
    Property<F, &F::GetTrackMode, &F::SetTrackMode>(3),
    {4,
     [](CVornOleControl& c, F& frame) {
         const Ref<COlePlot3D> plot = GetWrapper<COlePlot3D>(&c, frame.GetPlotTemplate());
         return Variant::Dispatch(plot.Get());
     }},
    Property<F, &F::GetImmediateUpdates, &F::SetImmediateUpdates>(5),
    Property<F, &F::GetWindowless, &F::SetWindowless>(6),
    Property<F, &F::GetCaptionColor, &F::SetCaptionColor>(7),
    Property<F, &F::GetKeyboardMode, &F::SetKeyboardMode>(8),
    Property<F, &F::GetGraphFrameVisible, &F::SetGraphFrameVisible>(9),
    Property<F, &F::GetDither, &F::SetDither>(10),
    Property<F, &F::GetFastDraw, &F::SetFastDraw>(11),
    Property<F, &F::GetShadedDrag, &F::SetShadedDrag>(38),
    FrameColor<kGridFrameColor>(12),
    Property<F, &F::GetGridSmoothing, &F::SetGridSmoothing>(13),
    Property<F, &F::GetGridXY, &F::SetGridXY>(14),
    Property<F, &F::GetGridXZ, &F::SetGridXZ>(15),
    Property<F, &F::GetGridYZ, &F::SetGridYZ>(16),
    Property<F, &F::GetLighting, &F::SetLighting>(17),
    FrameColor<kAmbientLightColor>(18),
    Property<F, &F::GetProjectionStyle, &F::SetProjectionStyle>(19),
    Property<F, &F::GetViewAutoDistance, &F::SetViewAutoDistance>(20),
    Property<F, &F::GetViewDistance, &F::SetViewDistance>(21),
    Property<F, &F::GetViewLatitude, &F::SetViewLatitude>(22),
    Property<F, &F::GetViewLongitude, &F::SetViewLongitude>(23),
    Property<F, &F::GetViewMode, &F::SetViewMode>(24),
    {34, &GetViewCenter<kAxisX>, &PutViewCenter<kAxisX>},
    {35, &GetViewCenter<kAxisY>, &PutViewCenter<kAxisY>},
    {36, &GetViewCenter<kAxisZ>, &PutViewCenter<kAxisZ>},
};

// Each link may be null: the plot, its contour model and the model's contours. Callers can
// therefore pass a lookup result or the plot template without testing it first.
void ResetContourLabelFonts(const Plot3DSurface* plot) {
    if (const ContourData* model = plot ? plot->GetContourModel() : nullptr)
        if (Contours* contours = model->GetContours())
            contours->ResetLabelFonts();
}

// The fonts of `frame` that follow the stock font take it, as the control's font answers now.
void ResetFontsToStockFont(CVornGraph3DFrame& frame) {
    // Entries that do not come back as a CVornAxis3D are skipped rather than ending the loop.
    if (CVornAxes* axes = frame.GetAxes())
        for (int32_t i = 0; i < axes->GetCount(); ++i)
            if (auto* axis = axes->GetAt<CVornAxis3D>(i))
                axis->ResetFonts();
    if (CVornDataPlots* plots = frame.GetPlots())
        for (int32_t i = 0; i < plots->GetCount(); ++i)
            ResetContourLabelFonts(plots->GetAt<Plot3DSurface>(i));
    ResetContourLabelFonts(frame.GetPlotTemplate());
}

} // namespace

CGraph3DCtrl::CGraph3DCtrl(platform::ControlSite* site) : font_(MakeRef<COleFont>()) {
    font_->SetListener(this);
    SetClassId(kVornGraph3DClassId);
    SetSite(site);
    // A control without its default tree is not usable, so the failure leaves the constructor as
    // an exception and the creator gets no object.
    if (!BuildDefaultTree())
        platform::ThrowErrorById(platform::kScodeControlOutOfMemory,
                                 platform::kMsgErrorCreatingDefault);
    // Cleared last, so that nothing done while building the default tree makes a new control count
    // as changed.
    SetModifiedFlag(false);
}

// The font is reference counted and can outlive the control while a client holds it. Detaching the
// listener keeps a later font change from calling into a destroyed control.
CGraph3DCtrl::~CGraph3DCtrl() {
    font_->SetListener(nullptr);
}

// Builds three lines: product name, version, and the save format. kVersion10 and kVersion11 have
// their own messages; any other save version falls through to the literal "(Saves as 2.0)".
std::string CGraph3DCtrl::AboutText() const {
    constexpr uint32_t kMsgProductName = 1516;
    constexpr uint32_t kMsgVersion = 8007;
    constexpr uint32_t kMsgSavesAs10 = 8029;
    constexpr uint32_t kMsgSavesAs11 = 8066;
    const int32_t version = GetSaveAsVersion(true);
    const std::string_view savesAs = version == kVersion10   ? platform::LoadMessage(kMsgSavesAs10)
                                     : version == kVersion11 ? platform::LoadMessage(kMsgSavesAs11)
                                                             : std::string_view("(Saves as 2.0)");
    return std::string(platform::LoadMessage(kMsgProductName)) + "\n" +
           std::string(platform::LoadMessage(kMsgVersion)) + VORN_VERSION_STRING + "\n" +
           std::string(savesAs);
}

// Without a site there is nobody to show the box, and the call does nothing.
void CGraph3DCtrl::AboutBox() {
    constexpr uint32_t kMsgAbout = 8027;
    if (platform::ControlSite* site = GetSite())
        site->ShowAboutBox(std::string(platform::LoadMessage(kMsgAbout)), AboutText());
}

Ref<CVornGuiObject> CGraph3DCtrl::CreateDefaultRoot() {
    return MakeRef<CVornGraph3DFrame>();
}

void CGraph3DCtrl::OnLiveTreeChanged(bool redraw) {
    if (CVornGraph3DFrame* frame = GetGraphFrame()) {
        frame->GetView().SetSceneNeedsRedraw(true);
        // An applied edit copy brings its caption and back colour: the stock properties follow.
        SetText(frame->GetCaptionText());
        // If these setters come back through OnTextChanged and OnBackColorChanged, the frame just
        // gets the values it already holds.
        SetBackColor(frame->GetColor(kBackColor));
    }
    CGraphCtrlBase::OnLiveTreeChanged(redraw);
}

void CGraph3DCtrl::OnEditCopyChanged(bool redraw) {
    // With no edit copy the cast gives null, and the base class's handling still runs.
    if (auto* frame = dynamic_cast<CVornGraph3DFrame*>(GetEditCopy()))
        frame->GetView().SetSceneNeedsRedraw(true);
    CGraphCtrlBase::OnEditCopyChanged(redraw);
}

bool CGraph3DCtrl::CanFireEvents() const {
    return CGraphCtrlBase::CanFireEvents() && GetEnabled();
}

// After a load, moves the caption to whichever tree was loaded into and brings the stock
// properties in line with it. The previous root is remembered because comparing it with the root
// afterwards is how a replaced tree is recognised.
bool CGraph3DCtrl::DoPropExchange(platform::PropertyExchange& exchange) {
    const CVornGuiObject* previousRoot = GetRoot();
    // Clears what an earlier exchange may have left, so that a stream without caption entries is
    // not given an old caption.
    loadedCaption_.reset();
    const bool exchanged = CGraphCtrlBase::DoPropExchange(exchange);
    // Taken out and emptied in one step, so each return below leaves the member clear.
    const std::optional<Caption> caption = std::exchange(loadedCaption_, std::nullopt);
    if (IsUseEditCopy()) {
        // The caption belongs to the tree that was loaded into: the pages show it as a change.
        auto* editFrame = dynamic_cast<CVornGraph3DFrame*>(GetEditCopy());
        // The caption goes to the edit copy alone; the control's text and the live frame stay as
        // they are until the copy is applied.
        if (exchange.IsLoading() && exchanged && caption && editFrame) {
            editFrame->SetCaptionText(caption->text);
            editFrame->SetCaptionColor(caption->color);
        }
        return exchanged;
    }
    CVornGraph3DFrame* frame = GetGraphFrame();
    // A save, a missing frame or an unchanged root brings no new tree, so there is nothing to
    // carry over.
    if (!exchange.IsLoading() || !frame || frame == previousRoot)
        return exchanged;
    // The setters below may mark the control as modified, which a load should not do. A flag that
    // was clear is cleared again at the end; one that was already set stays set.
    const bool modified = IsModified();
    if (caption && exchanged) {
        frame->SetCaptionText(caption->text);
        frame->SetCaptionColor(caption->color);
    }
    // Read from the frame rather than from the loaded entries, because a stream older than version
    // 1.1 has no caption entries and its caption comes with the tree.
    SetText(frame->GetCaptionText());
    SetBackColor(frame->GetColor(kBackColor));
    if (!modified)
        SetModifiedFlag(false);
    return exchanged;
}

// Bit n of the mask stands for kStockPropertyOrder[n]: an entry found at index 3, for instance,
// adds 1u << 3, which is 8. Reordering that array changes the mask. The version makes no
// difference to the result.
uint32_t CGraph3DCtrl::GetStockPropMaskForVersion(int32_t) const {
    constexpr platform::DispatchId kStockEntries[] = {platform::kDispidFont,
                                                      platform::kDispidEnabled};
    uint32_t mask = 0;
    for (size_t bit = 0; bit < std::size(kStockPropertyOrder); ++bit)
        if (std::ranges::find(kStockEntries, kStockPropertyOrder[bit]) != std::end(kStockEntries))
            mask |= 1u << bit;
    return mask;
}

bool CGraph3DCtrl::ExchangeControlEntries(platform::PropertyExchange& exchange) {
    // Success without setting loadedCaption_: DoPropExchange then finds no caption and keeps the
    // one in the tree.
    if (exchange.GetVersion() < kVersion11)
        return true;
    // The stock Caption is the live frame's; a save of the edit copy takes the copy's own.
    const auto* editFrame =
        IsUseEditCopy() ? dynamic_cast<const CVornGraph3DFrame*>(GetEditCopy()) : nullptr;
    const CVornGraph3DFrame* frame = editFrame ? editFrame : GetGraphFrame();
    // These are the values written by a save. On a load they are the starting contents that the
    // exchange replaces, and the last argument of each call below is the entry's default.
    Caption caption{editFrame ? editFrame->GetCaptionText() : GetText(),
                    frame ? frame->GetCaptionColor() : kCaptionTextColor};
    // If the text fails, the colour is not tried, and loadedCaption_ stays empty, so a half-read
    // caption does not reach a frame.
    if (!exchange.ExchangeString("Caption", caption.text, "") ||
        !exchange.ExchangeULong("CaptionColor", caption.color, kCaptionTextColor))
        return false;
    if (exchange.IsLoading())
        loadedCaption_ = caption;
    return true;
}

// An equal font returns early, without a change notice. Otherwise the listener is detached around
// the assignment, since OnFontChanged would overwrite the loaded tree's own fonts and mark the
// control as modified.
void CGraph3DCtrl::ApplyStockProperties(const StockProperties& values) {
    CGraphCtrlBase::ApplyStockProperties(values);
    if (values.font == font_->GetDescription())
        return;
    font_->SetListener(nullptr);
    font_->SetDescription(values.font);
    font_->SetListener(this);
    // With the listener off, OnFontChanged does not announce the change, so it is done here.
    BoundPropertyChanged(platform::kDispidFont);
}

// The object may be gone once this returns; no member may be touched after the delete. It must
// have been created with `new`.
void CGraph3DCtrl::Release() {
    if (--referenceCount_ == 0)
        delete this;
}

const platform::InterfaceInfo& CGraph3DCtrl::GetInterfaceInfo() const {
    return typelib::kDVornGraph3D;
}

// Locals are destroyed in reverse order, also when a binding throws: the invalidation batch closes
// first, while the floating-point guard is still in force. The call is prepared before the batch
// opens, so a rejected call does not start one.
Variant CGraph3DCtrl::Invoke(platform::DispatchId id, uint16_t kind,
                             std::vector<Variant>& arguments) {
    const platform::CFpuEntryGuard guard;
    const platform::PreparedCall call = platform::PrepareCall(*this, id, kind, arguments);
    const InvalidationBatchScope batch(*this);
    // The dispatch root decides which tree the call works on, the live frame or an edit copy; the
    // caption and back colour bindings tell them apart by IsEditCopy.
    auto* frame = dynamic_cast<CVornGraph3DFrame*>(GetDispatchRoot());
    if (!frame)
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgCantAccessItem);
    return InvokeBinding<F>(kBindings, GetInterfaceInfo(), call, *this, *frame);
}

void CGraph3DCtrl::FireGraphEvent(platform::DispatchId id, const std::vector<Variant>& values) {
    const platform::MemberInfo* event = platform::FindMemberById(typelib::kDVornGraph3DEvents, id);
    // Checked before CanFireEvents, so a wrong id or argument count shows up even while events are
    // switched off.
    if (!event || values.size() != event->parameters.size())
        throw std::invalid_argument("FireGraphEvent: no such event or wrong argument count");
    if (!CanFireEvents())
        return;
    const size_t count = values.size();
    // The handlers' by-reference arguments point into these; they are dropped afterwards.
    std::vector<int16_t> shorts(count);
    // Each vector has a slot for every parameter, though a parameter uses just one of the three.
    // They get their full size here and are not resized later, because growing would move the
    // elements and leave the references in `arguments` dangling.
    std::vector<int32_t> longs(count);
    std::vector<Variant> variants(count);
    std::vector<Variant> arguments;
    arguments.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // The declared parameter type picks the storage: a short parameter with value 5 puts 5 in
        // shorts[i] and passes a reference to that slot, so the handler sees a by-reference 16-bit
        // integer.
        switch (event->parameters[i].type.type) {
        case platform::ValueType::kShort:
            shorts[i] = binding::FromVariant<int16_t>(values[i]);
            arguments.push_back(Variant::RefTo(shorts[i]));
            break;
        case platform::ValueType::kLong:
            longs[i] = binding::FromVariant<int32_t>(values[i]);
            arguments.push_back(Variant::RefTo(longs[i]));
            break;
        default:
            // Copied first, so that a handler's assignment lands in the copy and not in the
            // caller's value.
            variants[i] = values[i];
            arguments.push_back(Variant::RefToVariant(variants[i]));
            break;
        }
    }
    FireEvent(id, arguments);
}

// Updates the live frame alone; an edit copy keeps its own colour.
void CGraph3DCtrl::OnBackColorChanged() {
    if (CVornGraph3DFrame* frame = GetGraphFrame())
        frame->SetColor(kBackColor, GetBackColor());
}

void CGraph3DCtrl::OnTextChanged() {
    if (CVornGraph3DFrame* frame = GetGraphFrame())
        frame->SetCaptionText(GetText());
}

// The base class stores the choice first. The reset then runs inside WithEditCopyFont because the
// fonts are reset to whatever the control answers as its font at that moment, which has to be the
// chosen one and not the live one. When the choice is cleared, the copy's fonts are left as they
// are.
void CGraph3DCtrl::SetEditCopyFont(std::optional<FontDescription> font) {
    CGraphCtrlBase::SetEditCopyFont(std::move(font));
    auto* frame = dynamic_cast<CVornGraph3DFrame*>(GetEditCopy());
    if (frame && GetEditCopyFont())
        WithEditCopyFont([frame] { ResetFontsToStockFont(*frame); });
}

// Does what OnFontChanged does apart from resetting the dependent fonts, which is why the listener
// is detached and the notices are repeated by hand. Unlike ApplyStockProperties it marks the
// control as modified, since this is a user's change and not a load.
void CGraph3DCtrl::ApplyEditCopyFont(const FontDescription& font) {
    if (font == font_->GetDescription())
        return;
    font_->SetListener(nullptr);
    font_->SetDescription(font);
    font_->SetListener(this);
    SetModifiedFlag(true);
    BoundPropertyChanged(platform::kDispidFont);
    OnStockFontChanged();
}

// The axes' caption and label fonts and the contours' label fonts (of every plot and of the
// template that new plots copy) follow the stock font.
void CGraph3DCtrl::OnFontChanged() {
    // The dependent fonts are reset before the notices go out, so that whoever reacts to them
    // finds the frame already up to date.
    if (CVornGraph3DFrame* frame = GetGraphFrame())
        ResetFontsToStockFont(*frame);
    SetModifiedFlag(true);
    BoundPropertyChanged(platform::kDispidFont);
    OnStockFontChanged();
}

} // namespace vorn
