#include "control/VornOleControl.h"

#include "core/VornControlObjectStatic.h"
#include "core/VornFont.h"
#include "drawing/DCDrawManager.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"
#include "platform/fpu/FpuGuard.h"
#include "platform/settings/MachineSettings.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace vorn {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The smallest logical rectangle covering a device rectangle, for the mapping of `logical`
// onto `device`.
platform::Rect DeviceToLogical(const platform::Rect& rect, const platform::Rect& logical,
                               const platform::Rect& device) {
    const double sx = static_cast<double>(logical.Width()) / device.Width();
    const double sy = static_cast<double>(logical.Height()) / device.Height();
    auto x = [&](int32_t v) { return logical.left + (v - device.left) * sx; };
    auto y = [&](int32_t v) { return logical.top + (v - device.top) * sy; };
    return {static_cast<int32_t>(std::floor(x(rect.left))),
            static_cast<int32_t>(std::floor(y(rect.top))),
            static_cast<int32_t>(std::ceil(x(rect.right))),
            static_cast<int32_t>(std::ceil(y(rect.bottom)))};
}

// The clone of a wrapper's object in a deep copy, or null.
CVornControlObject* CloneOf(const CloneMap& cloneMap, const CVornObject* source) {
    return dynamic_cast<CVornControlObject*>(cloneMap.FindClone(source));
}

constexpr platform::DispatchId kDispidError = -608;
constexpr const char* kSaveAsKeyPath = "SOFTWARE\\Ostrel\\Vorn\\VORN3DGRAPH\\VornSaveAs";
constexpr const char* kErrorSavingText = "Error Saving control";

// Serialises the persistence of every control of the module (the class registry and the object
// ids are module state); the same thread takes it again for the tree.
std::recursive_mutex& PersistenceLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::mutex& ErrorLock() {
    static std::mutex lock;
    return lock;
}

// Sets a flag for a scope and gives it its previous value back.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), previous_(std::exchange(flag, true)) {}
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

} // namespace

bool CVornSimpleOleControl::SetEventFiring(bool enable) {
    return std::exchange(eventFiringEnabled_, enable);
}

bool CVornSimpleOleControl::CanFireEvents() const {
    return (eventsAdvised_ || !sinks_.empty()) && !eventsFrozen_ && eventFiringEnabled_;
}

void CVornSimpleOleControl::OnFreezeEvents(bool freeze) {
    freezeCount_ = freeze ? freezeCount_ + 1 : std::max(0, freezeCount_ - 1);
    eventsFrozen_ = freezeCount_ > 0;
}

uint32_t CVornSimpleOleControl::Advise(platform::DispatchObject& sink) {
    sinks_.emplace_back(++lastCookie_, Ref<platform::DispatchObject>(&sink));
    return lastCookie_;
}

bool CVornSimpleOleControl::Unadvise(uint32_t cookie) {
    const auto found = std::find_if(sinks_.begin(), sinks_.end(),
                                    [cookie](const auto& sink) { return sink.first == cookie; });
    if (found == sinks_.end())
        return false;
    sinks_.erase(found);
    return true;
}

void CVornSimpleOleControl::FireEvent(int32_t dispatchId,
                                      std::vector<platform::Variant>& arguments) {
    const platform::CFpuCallOutGuard guard;
    ControlBase::FireEvent(dispatchId, arguments);
    // A handler may connect or disconnect sinks; the event goes to those connected now.
    std::vector<Ref<platform::DispatchObject>> sinks;
    for (const auto& [cookie, sink] : sinks_)
        sinks.push_back(sink);
    for (const Ref<platform::DispatchObject>& sink : sinks) {
        try {
            sink->Invoke(dispatchId, platform::kInvokeMethod, arguments);
        } catch (const std::exception&) {
            // As with connection points, the control ignores what a sink answers.
        }
    }
}

CVornOleControl::~CVornOleControl() {
    destroying_ = true;
    if (PropertyPageLink* page = std::exchange(propertyPage_, nullptr))
        page->OnControlGoing();
    if (editCopy_)
        EndEditCopy();
    SetRoot(nullptr);
    // A wrapper that outlives the control must not keep objects whose control pointer would
    // dangle: every wrapper lets its objects go now and answers "Can't access item" from then on.
    DetachAutomationWrappers();
}

void CVornOleControl::AddAutomationWrapper(AutomationWrapper& wrapper) {
    wrappers_.push_back(&wrapper);
}

void CVornOleControl::RemoveAutomationWrapper(AutomationWrapper& wrapper) {
    // From the back: the newest wrappers go first, and all of them when the control detaches
    // them.
    const auto found = std::find(wrappers_.rbegin(), wrappers_.rend(), &wrapper);
    if (found != wrappers_.rend())
        wrappers_.erase(std::next(found).base());
}

void CVornOleControl::DetachAutomationWrappers() {
    while (!wrappers_.empty()) {
        const Ref<AutomationWrapper> wrapper(wrappers_.back());
        wrapper->Detach();
    }
}

void CVornOleControl::ReleaseObjectReferences(CVornControlObject* object) {
    // Only when wrappers hold every other reference do they have to be found and let go.
    const int32_t others = object->ReferenceCount() - 1;
    if (others < 1 || object->WrapperReferenceCount() != others)
        return;
    std::vector<Ref<AutomationWrapper>> holders;
    int32_t held = 0;
    AutomationWrapper* own = object->PeekWrapper();
    if (own && own->CountReferencesTo(object) == others) {
        held = others;
        holders.emplace_back(own);
    } else {
        for (AutomationWrapper* wrapper : wrappers_) {
            if (const int32_t count = wrapper->CountReferencesTo(object)) {
                held += count;
                holders.emplace_back(wrapper);
            }
        }
    }
    if (held != others)
        return;
    for (const Ref<AutomationWrapper>& wrapper : holders)
        wrapper->Detach();
}

void CVornOleControl::SetRoot(CVornGuiObject* root) {
    root_ = Ref<CVornGuiObject>(root);
}

int32_t CVornOleControl::SetControlState(int32_t value) {
    return std::exchange(controlState_, value);
}

void CVornOleControl::OnLiveTreeChanged(bool redraw) {
    if (buildingEditCopy_ || !root_)
        return;
    OnTreeChanged(true, redraw);
    SetModifiedFlag(true);
}

void CVornOleControl::OnEditCopyChanged(bool redraw) {
    editCopyModified_ = true;
    if (propertyPage_)
        propertyPage_->OnEditCopyModified();
    OnTreeChanged(false, redraw);
}

void CVornOleControl::RefreshPreview() {
    if (propertyPage_)
        propertyPage_->RefreshPreview();
}

void CVornOleControl::OnTreeChanged(bool live, bool redraw) {
    if (!live)
        RefreshPreview();
}

void CVornOleControl::BeginEditCopy() {
    const bool wasBuilding = std::exchange(buildingEditCopy_, true);
    {
        const CreationContextScope context(this, true);
        CloneMap cloneMap;
        CopyRef(root_, editCopy_, static_cast<CVornGuiObject*>(nullptr), &cloneMap);
        for (AutomationWrapper* wrapper : wrappers_)
            wrapper->SetEditPeer(CloneOf(cloneMap, wrapper->GetTarget()));
    }
    editCopyModified_ = false;
    buildingEditCopy_ = wasBuilding;
}

void CVornOleControl::EndEditCopy() {
    for (AutomationWrapper* wrapper : wrappers_)
        wrapper->SetEditPeer(nullptr);
    if (root_)
        root_->AttachWrapperToSelf();
    if (editCopy_ && editCopy_->ReferenceCount() > 1)
        editCopy_->SetControl(nullptr);
    editCopy_ = nullptr;
    editCopyFont_.reset();
}

void CVornOleControl::ApplyEditCopy(CVornGuiObject* source) {
    const bool explicitSource = source != nullptr;
    if (!source)
        source = editCopy_.Get();
    if (!source || (!explicitSource && !editCopyModified_)) {
        editCopyModified_ = false;
        BoundPropertyChanged(platform::kDispidUnknown);
        return;
    }
    {
        const CreationContextScope context(this, false);
        CloneMap cloneMap;
        const Ref<CVornGuiObject> oldRoot = root_;
        Ref<CVornGuiObject> newRoot;
        CopyRef(Ref<CVornGuiObject>(source), newRoot, oldRoot.Get(), &cloneMap);
        root_ = newRoot;
        // Wrappers follow the applied state before the old tree goes; a foreign source leaves
        // nothing for them to follow.
        if (source != editCopy_.Get())
            DetachAutomationWrappers();
        for (AutomationWrapper* wrapper : wrappers_)
            if (CVornControlObject* applied = CloneOf(cloneMap, wrapper->GetEditPeer()))
                wrapper->MoveTo(*applied);
    }
    const Ref<CVornGuiObject> hiddenEditCopy = std::move(editCopy_);
    OnLiveTreeChanged(true);
    editCopy_ = hiddenEditCopy;
    editCopyModified_ = false;
    BoundPropertyChanged(platform::kDispidUnknown);
}

bool CVornOleControl::BuildDefaultTree() {
    const CreationContextScope context(this, false);
    Ref<CVornGuiObject> root = CreateDefaultRoot();
    if (!root)
        return false;
    root->InitNew();
    SetRoot(root.Get());
    // Nothing arrives later: the control has no asynchronous data.
    SetReadyState(platform::kReadyStateComplete);
    return true;
}

void CVornOleControl::LoadIntoEditCopy(CVornGuiObject& loaded) {
    {
        const CreationContextScope context(this, true);
        CloneMap cloneMap;
        // The edit copy stands for the loaded root, so that references to the root (the owners
        // of its arrays' editors) become references to the edit copy.
        cloneMap.BeginCopy(&loaded, editCopy_.Get());
        editCopy_->CopyFrom(loaded, &loaded, &cloneMap);
        cloneMap.EndCopy(&loaded);
    }
    OnEditCopyChanged(true);
    BoundPropertyChanged(platform::kDispidUnknown);
}

bool CVornOleControl::DoPropExchange(platform::PropertyExchange& exchange) {
    const std::lock_guard lock(PersistenceLock());
    const bool loading = exchange.IsLoading();
    // Without an edit copy there is nothing to save from or load into: the exchange is refused
    // rather than writing or reading an empty graph.
    if (useEditCopy_ && !editCopy_)
        return false;
    Ref<CVornGuiObject> rootSlot =
        loading ? Ref<CVornGuiObject>() : (useEditCopy_ ? editCopy_ : root_);
    const bool exchanged = ExchangeObjectTree(exchange, rootSlot);
    if (!loading || (!exchanged && styleTransfer_))
        return exchanged;
    if (root_)
        root_->AttachWrapperToSelf();
    if (useEditCopy_) {
        if (rootSlot)
            LoadIntoEditCopy(*rootSlot);
        return exchanged;
    }
    // Wrappers of the replaced tree would change objects that are no longer shown.
    DetachAutomationWrappers();
    SetRoot(rootSlot.Get());
    if (rootSlot)
        rootSlot->CreateAndAttachWrapper();
    OnTreeChanged(true, true);
    // The control now holds what its storage holds.
    SetModifiedFlag(false);
    BoundPropertyChanged(platform::kDispidUnknown);
    return exchanged;
}

bool CVornOleControl::ExchangeObjectTree(platform::PropertyExchange& exchange,
                                         Ref<CVornGuiObject>& rootSlot) {
    const std::lock_guard lock(PersistenceLock());
    const bool loading = exchange.IsLoading();
    bool reset = false;
    bool result = false;
    int32_t compatibleVersion = kVersion20;
    const int32_t saveAsVersion = GetSaveAsVersion(!(styleTransfer_ && AmbientUserMode()));
    StockProperties stock = GetStockProperties();
    const bool stockExchanged =
        exchange.ExchangeVersion(loadedVersion_, saveAsVersion) &&
        ExchangeStockProperties(exchange, GetStockPropMaskForVersion(exchange.GetVersion()),
                                stock) &&
        ExchangeControlEntries(exchange);
    const int32_t version = exchange.GetVersion();
    CObjectExchangeContext context(exchange, version);
    bool readable = stockExchanged;
    if (readable && version >= GetFormatVersion())
        readable = ExchangeHeader(exchange, context, reset, compatibleVersion);
    bool refused = false;
    if (loading && readable && compatibleVersion > kVersion20) {
        reset = refused = true;
        FireErrorById(platform::kScodeLoadSave, platform::kMsgNewerVersionNeeded, 0);
    }
    if (readable && !reset) {
        {
            const CreationContextScope creation(this, false);
            result = ExchangeRoot(exchange, context, rootSlot);
        }
        if (loading && !rootSlot)
            result = false;
    } else if (readable && !refused) {
        result = true;
    }
    if (loading && !result && !refused) {
        reset = true;
        FireErrorById(platform::kScodeLoadSave, platform::kMsgErrorsLoadingControl, 0);
    }
    if (!loading)
        return result;
    // A failed transfer leaves the control as it was; otherwise the stock values read apply,
    // except to a control whose edit copy takes the data: a cancelled page must change nothing.
    if (stockExchanged && (result || !styleTransfer_) && !useEditCopy_)
        ApplyStockProperties(stock);
    if (reset && !(styleTransfer_ && !result)) {
        rootSlot = nullptr;
        try {
            const CreationContextScope creation(this, false);
            rootSlot = CreateDefaultRoot();
            if (rootSlot)
                rootSlot->InitNew();
        } catch (const std::exception&) {
            rootSlot = nullptr;
        }
        if (!rootSlot)
            FireErrorById(platform::kScodeControlOutOfMemory, platform::kMsgErrorCreatingDefault,
                          0);
    }
    return result;
}

bool CVornOleControl::ExchangeHeader(platform::PropertyExchange& exchange,
                                     CObjectExchangeContext& context, bool& reset,
                                     int32_t& compatibleVersion) {
    using Style = CObjectExchangeContext::KeyStyle;
    const bool loading = exchange.IsLoading();
    const int32_t version = context.Version();
    const auto other = [](Style style) {
        return style == Style::kColonKeys ? Style::kUnderscoreKeys : Style::kColonKeys;
    };
    context.SetKeyStyle(version < kVersion11 ? Style::kColonKeys : Style::kUnderscoreKeys);
    bool resetValue = loading;
    if (loading) {
        // Data written with the other decoration is found under the other "Reset" key.
        if (!exchange.ExchangeBool(context.DecorateKey("Reset"), resetValue, true))
            return false;
        if (resetValue) {
            context.SetKeyStyle(other(context.GetKeyStyle()));
            if (!exchange.ExchangeBool(context.DecorateKey("Reset"), resetValue, true))
                return false;
        }
    } else if (!exchange.ExchangeBool(context.DecorateKey("Reset"), resetValue, true)) {
        context.SetKeyStyle(Style::kUnderscoreKeys);
        if (!exchange.ExchangeBool(context.DecorateKey("Reset"), resetValue, true)) {
            context.SetKeyStyle(Style::kColonKeys);
            FireErrorLocked(platform::kScodeLoadSave, kErrorSavingText, 0);
        }
    }
    reset = resetValue;
    int32_t compatible = version;
    if (!exchange.ExchangeLong(context.DecorateKey("CompatibleVers"), compatible, kVersion10))
        return false;
    if (loading)
        compatibleVersion = compatible;
    int32_t options = 0;
    return version < kVersion11 || exchange.ExchangeLong(context.DecorateKey("Opts"), options, 0);
}

bool CVornOleControl::ExchangeRoot(platform::PropertyExchange& exchange,
                                   CObjectExchangeContext& context, Ref<CVornGuiObject>& rootSlot) {
    bool trapped = false;
    try {
        context.ExchangeObjectRef(GetRootKey(), rootSlot, GetRootClass());
    } catch (const std::exception&) {
        // Archive errors, failed allocations and errors raised by the objects' own exchanges.
        trapped = true;
    }
    context.ResetObjectIds();
    if (trapped && exchange.IsLoading())
        rootSlot = nullptr;
    return !trapped;
}

uint32_t CVornOleControl::GetStockPropMaskForVersion(int32_t) const {
    return 0;
}

int32_t CVornOleControl::GetSaveAsVersion(bool consultSetting) const {
    int32_t version = kVersion20;
    if (consultSetting)
        if (const std::optional<int32_t> setting = ReadSaveAsSetting())
            version = std::min(*setting, kVersion20);
    return std::max(version, GetControlVersion());
}

std::optional<int32_t> CVornOleControl::ReadSaveAsSetting() const {
    return platform::ReadMachineSettingLong(kSaveAsKeyPath, "Version");
}

CVornOleControl::StockProperties CVornOleControl::GetStockProperties() const {
    return {GetControlSize(), GetEnabled(), GetControlFont()};
}

void CVornOleControl::ApplyStockProperties(const StockProperties& values) {
    SetControlSize(values.extent);
    SetEnabled(values.enabled);
}

// The platform's entries: "_ExtentX" and "_ExtentY", the mask as "_StockProps", then the stock
// properties of the mask in the order of its bits.
bool CVornOleControl::ExchangeStockProperties(platform::PropertyExchange& exchange, uint32_t mask,
                                              StockProperties& values) {
    if (!exchange.ExchangeLong("_ExtentX", values.extent.cx, values.extent.cx) ||
        !exchange.ExchangeLong("_ExtentY", values.extent.cy, values.extent.cy))
        return false;
    uint32_t stored = mask;
    if (!exchange.ExchangeULong("_StockProps", stored, mask))
        return false;
    // The reset form gives every stock property its initial value.
    const FontDescription defaultFont;
    for (size_t bit = 0; bit < std::size(kStockPropertyOrder); ++bit) {
        if (!(stored & (1u << bit)))
            continue;
        bool exchanged = true;
        switch (kStockPropertyOrder[bit]) {
        case platform::kDispidFont:
            // A font that the control could not take fails the read, before anything of the
            // control has changed.
            exchanged = ExchangeFontValues(exchange, "Font", values.font, defaultFont) &&
                        (!exchange.IsLoading() || IsUsableFontDescription(values.font));
            break;
        case platform::kDispidEnabled:
            exchanged = exchange.ExchangeBool("Enabled", values.enabled, true);
            break;
        default:
            // The family's controls keep no other stock property; data that names one is not
            // this control's.
            exchanged = false;
            break;
        }
        if (!exchanged)
            return false;
    }
    return true;
}

void CVornOleControl::FireErrorLocked(platform::HResult scode, const std::string& text,
                                      int32_t helpContext) {
    const std::lock_guard lock(ErrorLock());
    firedError_ = FiredError{scode, text};
    // Description and CancelDisplay are the handler's to change; nothing reads them back.
    platform::Variant description = platform::Variant::String(text);
    platform::Variant cancelDisplay = platform::Variant::Bool(false);
    std::vector<platform::Variant> arguments = {
        platform::Variant::I2(static_cast<int16_t>(static_cast<uint32_t>(scode) & 0xFFFF)),
        platform::Variant::RefToVariant(description),
        platform::Variant::I4(scode),
        platform::Variant::String(""),
        platform::Variant::String(std::string(platform::kHelpFile)),
        platform::Variant::I4(helpContext),
        platform::Variant::RefToVariant(cancelDisplay)};
    FireEvent(kDispidError, arguments);
}

void CVornOleControl::FireErrorById(platform::HResult scode, int32_t stringId,
                                    int32_t helpContext) {
    FireErrorLocked(scode, std::string(platform::LoadMessage(static_cast<uint32_t>(stringId))),
                    helpContext);
}

bool CVornGuiOleControl::DoPropExchange(platform::PropertyExchange& exchange) {
    const FlagScope persisting(inPersistence_);
    // A load of state (a container's, a file's or a style's) makes the control loading until the
    // state is in, which completes it: the control has no asynchronous data.
    const bool reloading = exchange.IsLoading();
    if (reloading)
        SetReadyState(platform::kReadyStateLoading);
    const bool exchanged = CVornOleControl::DoPropExchange(exchange);
    if (reloading)
        SetReadyState(platform::kReadyStateComplete);
    return exchanged;
}

bool CVornGuiOleControl::SetInvalidationBatching(bool on) {
    const bool previous = std::exchange(batching_, on);
    if (previous && !on && batchPending_) {
        const platform::Rect pending = std::exchange(batchRect_, platform::Rect{});
        batchPending_ = false;
        InvalidateRootRect(pending.IsEmpty() ? nullptr : &pending);
    }
    return previous;
}

void CVornGuiOleControl::UpdateNow() {
    if (!GetRoot() || GetEditCopy() || drawing_)
        return;
    if (batchPending_) {
        const platform::Rect pending = std::exchange(batchRect_, platform::Rect{});
        batchPending_ = false;
        InvalidateRootRect(pending.IsEmpty() ? nullptr : &pending);
    }
    UpdateControlNow();
}

void CVornGuiOleControl::InvalidateRoot(const platform::Rect* rect) {
    if (batching_) {
        const CVornGuiObject* root = GetRoot();
        const platform::Rect whole = root ? root->GetBounds() : platform::Rect{};
        batchRect_ = batchRect_.United(rect ? *rect : whole);
        batchPending_ = true;
        return;
    }
    if (drawing_)
        return;
    invalidating_ = true;
    InvalidateRootRect(rect);
    invalidating_ = false;
    batchPending_ = false;
}

void CVornGuiOleControl::InvalidateRootRect(const platform::Rect* rect) {
    const CVornGuiObject* root = GetRoot();
    if (!rect || !root) {
        InvalidateControl(nullptr);
        return;
    }
    const platform::Rect bounds = root->GetBounds();
    const platform::Size client = GetControlSize();
    if (bounds.Width() <= 0 || bounds.Height() <= 0) {
        InvalidateControl(nullptr);
        return;
    }
    auto mapX = [&](int32_t x) {
        return static_cast<int32_t>(static_cast<int64_t>(x - bounds.left) * client.cx /
                                    bounds.Width());
    };
    auto mapY = [&](int32_t y) {
        return static_cast<int32_t>(static_cast<int64_t>(y - bounds.top) * client.cy /
                                    bounds.Height());
    };
    const platform::Rect mapped{mapX(rect->left), mapY(rect->top), mapX(rect->right),
                                mapY(rect->bottom)};
    invalidRect_ = invalidRect_.United(mapped);
    InvalidateControl(&mapped);
}

void CVornGuiOleControl::OnStockFontChanged() {
    needsRelayout_ = true;
    InvalidateControl(nullptr);
}

void CVornGuiOleControl::OnTreeChanged(bool live, bool redraw) {
    CVornOleControl::OnTreeChanged(live, redraw);
    if (live && redraw) {
        needsRelayout_ = true;
        // Through the batch, so that one automation call or input message invalidates once.
        InvalidateRoot(nullptr);
    }
}

void CVornGuiOleControl::OnDraw(platform::Surface& surface, const platform::Rect& bounds,
                                const platform::Rect& invalid) {
    invalidRect_ = {};
    // A screen drawn at another scale than before (a window moved to a screen with denser
    // pixels) places what lives in screen pixels, the view, anew.
    const platform::Size drawn{bounds.Width(), bounds.Height()};
    if (surface.Kind() == platform::DeviceKind::Raster && drawn != lastScreenDrawSize_) {
        needsRelayout_ = true;
        lastScreenDrawSize_ = drawn;
    }
    if (CVornGuiObject* root = GetRoot()) {
        DrawTree(*root, GetControlSize(), needsRelayout_, surface, bounds, invalid);
        return;
    }
    const platform::CFpuEntryGuard guard;
    if (CDCDrawManager::ForThread().IsDrawing())
        return;
    surface.FillRect(bounds, kWhite);
    surface.SetPen({kBlack});
    surface.FrameRect(bounds);
}

void CVornGuiOleControl::OnDrawEditCopy(platform::Surface& surface, const platform::Rect& bounds) {
    // The preview is laid out afresh for every paint: the edit copy has no layout flag of its own.
    bool relayout = true;
    if (CVornGuiObject* editCopy = GetEditCopy())
        WithEditCopyFont([&] {
            DrawTree(*editCopy, {bounds.Width(), bounds.Height()}, relayout, surface, bounds,
                     bounds);
        });
}

std::optional<FontDescription> CVornGuiOleControl::PreviewFont() const {
    return editCopyFontShown_ ? GetEditCopyFont() : std::nullopt;
}

void CVornGuiOleControl::WithEditCopyFont(const std::function<void()>& work) {
    const FlagScope shown(editCopyFontShown_);
    work();
}

void CVornGuiOleControl::DrawTree(CVornGuiObject& root, platform::Size size, bool& relayout,
                                  platform::Surface& surface, const platform::Rect& bounds,
                                  const platform::Rect& invalid) {
    const platform::CFpuEntryGuard guard;
    if (CDCDrawManager::ForThread().IsDrawing())
        return;
    const FlagScope drawing(drawing_);
    CDCDrawable drawable(surface, this);
    const CDCDrawManager::Scope current(drawable);
    const platform::SaveScope save(surface);

    const platform::Rect rootBounds = root.GetBounds();
    const bool resize = rootBounds.Width() != size.cx || rootBounds.Height() != size.cy;
    const platform::Rect drawRect = resize ? platform::Rect{0, 0, size.cx, size.cy} : rootBounds;
    // A zero-sized control or area has nothing to show.
    if (bounds.IsEmpty() || !surface.SetMapping(drawRect, bounds))
        return;
    drawable.SetControlSize(size);
    // The decorations that bring no font of their own (the caption) draw in the stock font.
    const platform::FontScope font(surface, ToSurfaceFont(GetControlFont()));
    if (resize)
        root.SetBounds(drawRect);
    const platform::ClipScope clip(
        surface, drawRect.Intersected(DeviceToLogical(invalid, drawRect, bounds)));
    std::optional<platform::BufferScope> buffer;
    if (drawRect.Width() == bounds.Width() && drawRect.Height() == bounds.Height())
        buffer.emplace(surface);
    if (relayout) {
        root.SetBounds(root.GetBounds());
        relayout = false;
    }
    root.Draw(drawable);
}

namespace {

// Input reaches the root inside the entry guard, with the invalidations it causes batched into
// one; without a root nothing takes it.
template <class Deliver> bool DeliverToRoot(CVornGuiOleControl& control, Deliver deliver) {
    CVornGuiObject* root = control.GetRoot();
    if (!root)
        return false;
    const platform::CFpuEntryGuard guard;
    const InvalidationBatchScope batch(control);
    return deliver(*root);
}

} // namespace

bool CVornGuiOleControl::OnMouseMessage(uint32_t message, uint32_t keyState,
                                        platform::Point point) {
    if (message >= platform::kMsgMiddleButtonDown &&
        message <= platform::kMsgMiddleButtonDoubleClick)
        message -= platform::kMsgMiddleButtonDown - platform::kMsgLeftButtonDown;
    return DeliverToRoot(
        *this, [&](CVornGuiObject& root) { return root.OnMouseMessage(message, keyState, point); });
}

bool CVornGuiOleControl::OnMouseWheelMessage(int32_t rotation, uint32_t keyState,
                                             platform::Point point) {
    return DeliverToRoot(
        *this, [&](CVornGuiObject& root) { return root.OnMouseWheel(rotation, keyState, point); });
}

bool CVornGuiOleControl::WantsKey(uint32_t keyCode) const {
    const CVornGuiObject* root = GetRoot();
    return root && root->WantsKey(keyCode);
}

bool CVornGuiOleControl::OnKeyMessage(uint32_t message, uint32_t keyCode, uint32_t keyState) {
    return DeliverToRoot(
        *this, [&](CVornGuiObject& root) { return root.OnKeyMessage(message, keyCode, keyState); });
}

} // namespace vorn
