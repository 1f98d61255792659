#include "control/VornOleControl.h"

#include "control/OleDisp.h"
#include "core/VornControlObjectStatic.h"
#include "drawing/DCDrawManager.h"
#include "platform/fpu/FpuGuard.h"

#include <algorithm>
#include <cmath>
#include <exception>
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
    return eventsAdvised_ && !eventsFrozen_ && eventFiringEnabled_;
}

void CVornSimpleOleControl::OnFreezeEvents(bool freeze) {
    freezeCount_ = freeze ? freezeCount_ + 1 : std::max(0, freezeCount_ - 1);
    eventsFrozen_ = freezeCount_ > 0;
}

uint32_t CVornSimpleOleControl::Advise(platform::DispatchObject& sink) {
    sinks_.emplace_back(++lastCookie_, Ref<platform::DispatchObject>(&sink));
    OnEventAdvise(true);
    return lastCookie_;
}

bool CVornSimpleOleControl::Unadvise(uint32_t cookie) {
    const auto found = std::find_if(sinks_.begin(), sinks_.end(),
                                    [cookie](const auto& sink) { return sink.first == cookie; });
    if (found == sinks_.end())
        return false;
    sinks_.erase(found);
    if (sinks_.empty())
        OnEventAdvise(false);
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
    if (editCopy_)
        EndEditCopy();
    SetRoot(nullptr);
    // A wrapper that outlives the control must not keep objects whose control pointer would
    // dangle: every wrapper lets its objects go now and answers "Can't access item" from then on.
    DetachAutomationWrappers();
}

void CVornOleControl::AddAutomationWrapper(COleDisp& wrapper) {
    wrappers_.push_back(&wrapper);
}

void CVornOleControl::RemoveAutomationWrapper(COleDisp& wrapper) {
    std::erase(wrappers_, &wrapper);
}

void CVornOleControl::DetachAutomationWrappers() {
    while (!wrappers_.empty()) {
        const Ref<COleDisp> wrapper(wrappers_.back());
        wrapper->Detach();
    }
}

void CVornOleControl::ReleaseObjectReferences(CVornObject* object) {
    const int32_t others = object->ReferenceCount() - 1;
    if (others < 1)
        return;
    std::vector<Ref<COleDisp>> holders;
    int32_t held = 0;
    for (COleDisp* wrapper : wrappers_) {
        if (const int32_t count = wrapper->CountReferencesTo(object)) {
            held += count;
            holders.emplace_back(wrapper);
        }
    }
    if (held != others)
        return;
    for (const Ref<COleDisp>& wrapper : holders)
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
    OnTreeChanged(false, redraw);
}

void CVornOleControl::BeginEditCopy() {
    const bool wasBuilding = std::exchange(buildingEditCopy_, true);
    {
        const CreationContextScope context(this, true);
        CloneMap cloneMap;
        CopyRef(root_, editCopy_, static_cast<CVornGuiObject*>(nullptr), &cloneMap);
        for (COleDisp* wrapper : wrappers_)
            wrapper->SetEditPeer(CloneOf(cloneMap, wrapper->GetTarget()));
    }
    editCopyModified_ = false;
    buildingEditCopy_ = wasBuilding;
}

void CVornOleControl::EndEditCopy() {
    for (COleDisp* wrapper : wrappers_)
        wrapper->SetEditPeer(nullptr);
    if (root_)
        root_->AttachWrapperToSelf();
    if (editCopy_ && editCopy_->ReferenceCount() > 1)
        editCopy_->SetControl(nullptr);
    editCopy_ = nullptr;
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
        for (COleDisp* wrapper : wrappers_)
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
    return true;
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

void CVornGuiOleControl::OnTreeChanged(bool live, bool redraw) {
    if (live && redraw) {
        needsRelayout_ = true;
        // Through the batch, so that one automation call or input message invalidates once.
        InvalidateRoot(nullptr);
    }
}

void CVornGuiOleControl::OnDraw(platform::Surface& surface, const platform::Rect& bounds,
                                const platform::Rect& invalid) {
    invalidRect_ = {};
    const platform::CFpuEntryGuard guard;
    if (CDCDrawManager::ForThread().IsDrawing())
        return;
    const FlagScope drawing(drawing_);
    CDCDrawable drawable(surface, this);
    const CDCDrawManager::Scope current(drawable);
    const platform::SaveScope save(surface);

    CVornGuiObject* root = GetRoot();
    if (!root) {
        surface.FillRect(bounds, kWhite);
        surface.SetPen({kBlack});
        surface.FrameRect(bounds);
        return;
    }
    const platform::Size size = GetControlSize();
    const platform::Rect rootBounds = root->GetBounds();
    const bool resize = rootBounds.Width() != size.cx || rootBounds.Height() != size.cy;
    const platform::Rect drawRect = resize ? platform::Rect{0, 0, size.cx, size.cy} : rootBounds;
    // A zero-sized control or area has nothing to show.
    if (bounds.IsEmpty() || !surface.SetMapping(drawRect, bounds))
        return;
    drawable.SetControlSize(size);
    const platform::FontScope font(surface, platform::Font());
    if (resize)
        root->SetBounds(drawRect);
    const platform::ClipScope clip(
        surface, drawRect.Intersected(DeviceToLogical(invalid, drawRect, bounds)));
    std::optional<platform::BufferScope> buffer;
    if (drawRect.Width() == bounds.Width() && drawRect.Height() == bounds.Height())
        buffer.emplace(surface);
    if (needsRelayout_) {
        root->SetBounds(root->GetBounds());
        needsRelayout_ = false;
    }
    root->Draw(drawable);
}

} // namespace vorn
