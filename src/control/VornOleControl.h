#pragma once
// The three control layers that the control family shares, over the platform control:
// event gating (CVornSimpleOleControl); the object tree with its edit copy and the change
// entries (CVornOleControl); invalidation batching and the hand-over of drawing and input to the
// root object (CVornGuiOleControl).
#include "control/PropertyPageLink.h"
#include "core/AutomationWrapper.h"
#include "core/FontDescription.h"
#include "core/ObjectExchangeContext.h"
#include "core/OwnerControl.h"
#include "core/Ref.h"
#include "core/VornGuiObject.h"
#include "platform/automation/DispatchObject.h"
#include "platform/control/ControlBase.h"
#include "platform/gdi/Surface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class CVornSimpleOleControl : public platform::ControlBase, public OwnerControl {
public:
    virtual int32_t GetControlVersion() const { return 0x10000; }
    bool SetEventFiring(bool enable) override;
    bool CanFireEvents() const override;
    void SetMouseCapture(bool on) override { SetCapture(on); }
    void SetDragCursor(platform::CursorShape shape) override { SetCursor(shape); }
    // The container's own interest in events (a host that takes them through its site); the
    // connected sinks count besides it, so neither turns the other off.
    void OnEventAdvise(bool advise) { eventsAdvised_ = advise; }
    // Container freeze nesting; the count never drops below 0.
    void OnFreezeEvents(bool freeze);
    bool EventsFrozen() const { return eventsFrozen_; }

    // Connects an event sink (holding a reference to it): events arrive as calls of
    // sink.Invoke(dispatch id, method, arguments). Returns the connection's cookie; the first
    // connection advises the control.
    uint32_t Advise(platform::DispatchObject& sink);
    // Ends a connection; the last one unadvises the control. False for an unknown cookie.
    bool Unadvise(uint32_t cookie);
    // Delivers an event to the container and to every connected sink, inside the call-out
    // guard. A sink that fails does not keep the others from the event.
    void FireEvent(int32_t dispatchId, std::vector<platform::Variant>& arguments) override;

protected:
    // The stock events follow the same gate as the control's own.
    bool CanFireStockEvents() const override { return CanFireEvents(); }

private:
    std::vector<std::pair<uint32_t, Ref<platform::DispatchObject>>> sinks_;
    uint32_t lastCookie_ = 0;
    bool eventsFrozen_ = false;
    bool eventsAdvised_ = false;
    bool eventFiringEnabled_ = true;
    int32_t freezeCount_ = 0;
};

class CVornOleControl : public CVornSimpleOleControl {
public:
    ~CVornOleControl() override;

    // The live root (with an added reference when asked).
    CVornGuiObject* GetRoot() const override { return root_.Get(); }
    Ref<CVornGuiObject> GetRoot(bool addReference) const { return root_; }
    void SetRoot(CVornGuiObject* root);
    CVornGuiObject* GetEditCopy() const { return editCopy_.Get(); }
    bool IsReady() const override { return true; }
    uint32_t TranslateColor(uint32_t oleColor) const override {
        return ControlBase::TranslateColor(oleColor);
    }
    uint32_t GetBackColor() const override { return ControlBase::GetBackColor(); }
    void BoundPropertyChanged(int32_t dispatchId) override {
        ControlBase::BoundPropertyChanged(dispatchId);
    }
    bool AmbientUserMode() const override { return ControlBase::AmbientUserMode(); }
    int32_t SetControlState(int32_t value) override;
    // Detaches the wrappers that hold the last references to a released object, so that the
    // object is freed although scripts still hold its wrappers.
    void ReleaseObjectReferences(CVornControlObject* object) override;

    // The live automation wrappers of this control's objects (not counted: a wrapper leaves the
    // list when it is detached or destroyed).
    void AddAutomationWrapper(AutomationWrapper& wrapper);
    void RemoveAutomationWrapper(AutomationWrapper& wrapper);
    const std::vector<AutomationWrapper*>& GetAutomationWrappers() const { return wrappers_; }

    void OnLiveTreeChanged(bool redraw) override;
    void OnEditCopyChanged(bool redraw) override;
    bool IsEditCopyModified() const { return editCopyModified_; }

    // Deep copy of the live tree for the property pages.
    virtual void BeginEditCopy();
    virtual void EndEditCopy();
    // Copies the edit copy (or `source`) over the live tree.
    void ApplyEditCopy(CVornGuiObject* source = nullptr);
    // The stock font as the property pages edit it. The stock font is no part of the tree, so a
    // chosen one waits here, shown by the preview, until Apply gives it to the control; it ends
    // with the edit copy.
    virtual void SetEditCopyFont(std::optional<FontDescription> font) {
        editCopyFont_ = std::move(font);
    }
    const std::optional<FontDescription>& GetEditCopyFont() const { return editCopyFont_; }

    // The property page that is showing (null: none). It hears of changes of the edit copy and
    // refreshes its preview.
    void SetPropertyPage(PropertyPageLink* page) { propertyPage_ = page; }
    PropertyPageLink* GetPropertyPage() const { return propertyPage_; }
    void RefreshPreview();
    // While on (and an edit copy exists) the control's own automation members serve the edit
    // copy instead of the live tree, so that the pages edit through them. Returns the previous
    // state.
    bool SetDispatchToEditCopy(bool on) { return std::exchange(dispatchToEditCopy_, on); }
    // The root that the control's automation members serve.
    CVornGuiObject* GetDispatchRoot() const {
        return dispatchToEditCopy_ && editCopy_ ? editCopy_.Get() : root_.Get();
    }

    // A new root of the control's root class, or null.
    virtual Ref<CVornGuiObject> CreateDefaultRoot() = 0;
    // Builds the default tree (the reset form of loading).
    bool BuildDefaultTree();

    // The stock properties of the control family, in the order of the bits of the stock
    // property mask.
    static constexpr int32_t kStockPropertyOrder[] = {-501, -518, -512, -513,
                                                      -517, -504, -514, -520};

    // Saves the control's state into `exchange` or loads it from there: the version entry, the
    // extent and stock properties, the header and the object tree. Loading errors are fired as
    // the stock Error event; a tree that cannot be read gives the default tree, except during a
    // style transfer, which leaves the current tree in place.
    // Returns whether the tree was exchanged.
    virtual bool DoPropExchange(platform::PropertyExchange& exchange);
    // The header and the tree; true when the tree was exchanged or a reset form was read.
    virtual bool ExchangeObjectTree(platform::PropertyExchange& exchange,
                                    Ref<CVornGuiObject>& rootSlot);
    // The root reference; every id is reset afterwards and a failed load empties the slot.
    virtual bool ExchangeRoot(platform::PropertyExchange& exchange, CObjectExchangeContext& context,
                              Ref<CVornGuiObject>& rootSlot);
    virtual int32_t GetFormatVersion() const { return kVersion10; }
    // Bit i is set for the stock property kStockPropertyOrder[i] that the control serves.
    virtual uint32_t GetStockPropMaskForVersion(int32_t version) const;
    // The version to save with: the machine-wide setting when consulted (at most 2.0), at
    // least the control's own version.
    int32_t GetSaveAsVersion(bool consultSetting) const;
    // The version of the data last read.
    int32_t GetLoadedVersion() const { return loadedVersion_; }

    // A style transfer (a whole state written to or read from a file) is in progress.
    bool IsStyleTransfer() const { return styleTransfer_; }
    void SetStyleTransfer(bool on) { styleTransfer_ = on; }
    // Exchanges save the edit copy and loads land in it, instead of the live tree.
    bool IsUseEditCopy() const { return useEditCopy_; }
    void SetUseEditCopy(bool on) { useEditCopy_ = on; }
    // The class identifier of the control's class, in registry form ("{...}"), or empty.
    std::string_view GetClassId() const { return classId_; }

    // The stock Error event, fired under the module's error lock.
    void FireErrorLocked(platform::HResult scode, const std::string& text, int32_t helpContext);
    void FireErrorById(platform::HResult scode, int32_t stringId, int32_t helpContext);
    // The last Error event fired, taken so that the next one is told apart.
    struct FiredError {
        platform::HResult scode;
        std::string text;
    };
    std::optional<FiredError> TakeFiredError() { return std::exchange(firedError_, {}); }

protected:
    // A change of the edit copy refreshes the preview.
    virtual void OnTreeChanged(bool live, bool redraw);
    void SetClassId(std::string_view classId) { classId_ = classId; }

    // The key and class of the root reference.
    virtual const char* GetRootKey() const = 0;
    virtual const RuntimeClass* GetRootClass() const = 0;
    // The machine-wide save-as version setting, when there is one.
    virtual std::optional<int32_t> ReadSaveAsSetting() const;

    // The platform's own entries of the state, as loaded or to be saved.
    struct StockProperties {
        platform::Size extent;
        bool enabled = true;
        FontDescription font;
    };
    virtual StockProperties GetStockProperties() const;
    virtual void ApplyStockProperties(const StockProperties& values);
    // Entries of the control's own that follow the stock properties; false when refused.
    virtual bool ExchangeControlEntries(platform::PropertyExchange& exchange) { return true; }

private:
    // Detaches every wrapper from the control and empties the list.
    void DetachAutomationWrappers();
    // Copies a loaded tree into the edit copy, which the property pages then show as changed.
    void LoadIntoEditCopy(CVornGuiObject& loaded);

    Ref<CVornGuiObject> root_;
    Ref<CVornGuiObject> editCopy_;
    std::optional<FontDescription> editCopyFont_;
    bool editCopyModified_ = false;
    std::vector<AutomationWrapper*> wrappers_;
    PropertyPageLink* propertyPage_ = nullptr;
    bool dispatchToEditCopy_ = false;
    bool buildingEditCopy_ = false;
    bool destroying_ = false;
    int32_t controlState_ = 0;
    bool styleTransfer_ = false;
    bool useEditCopy_ = false;
    std::string_view classId_;
    int32_t loadedVersion_ = 0;
    std::optional<FiredError> firedError_;

    // The extent and the stock properties of `mask`; the values loaded go to `values`.
    bool ExchangeStockProperties(platform::PropertyExchange& exchange, uint32_t mask,
                                 StockProperties& values);
    // The "Reset", "CompatibleVers" and "Opts" entries; false when the header cannot be read.
    bool ExchangeHeader(platform::PropertyExchange& exchange, CObjectExchangeContext& context,
                        bool& reset, int32_t& compatibleVersion);
};

// Marks a style transfer for its lifetime, to or from the edit copy when asked; both flags get
// their previous values back afterwards.
class StyleTransferScope {
public:
    explicit StyleTransferScope(CVornOleControl& control, bool useEditCopy = false)
        : control_(control), previousTransfer_(control.IsStyleTransfer()),
          previousUseEditCopy_(control.IsUseEditCopy()) {
        control.SetStyleTransfer(true);
        control.SetUseEditCopy(useEditCopy);
    }
    ~StyleTransferScope() {
        control_.SetStyleTransfer(previousTransfer_);
        control_.SetUseEditCopy(previousUseEditCopy_);
    }
    StyleTransferScope(const StyleTransferScope&) = delete;
    StyleTransferScope& operator=(const StyleTransferScope&) = delete;

private:
    CVornOleControl& control_;
    bool previousTransfer_;
    bool previousUseEditCopy_;
};

class CVornGuiOleControl : public CVornOleControl {
public:
    // Returns the previous state; switching off issues what was collected.
    bool SetInvalidationBatching(bool on);
    void InvalidateRoot(const platform::Rect* rect) override;
    bool NeedsRelayout() const { return needsRelayout_; }
    bool InPersistence() const { return inPersistence_; }
    bool DoPropExchange(platform::PropertyExchange& exchange) override;
    bool IsDrawing() const { return drawing_; }
    // Paints the pending invalid area now: not while an edit copy is showing or the control is
    // drawing already. Invalidations collected by batching are issued first.
    void UpdateNow() override;

    // Paints the control onto surface, where it occupies bounds; only the invalid rectangle
    // (in the same coordinates) needs bringing up to date. The root lays itself out when the
    // control's size or the tree changed, then draws. A paint that re-enters draws nothing.
    void OnDraw(platform::Surface& surface, const platform::Rect& bounds,
                const platform::Rect& invalid);
    void OnDrawMetafile(platform::Surface& surface, const platform::Rect& bounds) {
        OnDraw(surface, bounds, bounds);
    }
    // Paints the edit copy onto surface over bounds, laid out at the size of bounds (the
    // property pages' preview). Nothing is drawn without an edit copy.
    void OnDrawEditCopy(platform::Surface& surface, const platform::Rect& bounds);
    // The logical extent of the control image: its drawing covers (0, 0)-(extent) whatever the
    // control's size.
    virtual platform::Size GetMaxImageSize() const { return {12287, 12287}; }

protected:
    void OnTreeChanged(bool live, bool redraw) override;
    // Input reaches the root inside the entry guard, its invalidations batched into one.
    // Middle-button messages reach it with the left-button codes: the key state tells the
    // buttons apart.
    bool OnMouseMessage(uint32_t message, uint32_t keyState, platform::Point point) override;
    bool OnMouseWheelMessage(int32_t rotation, uint32_t keyState, platform::Point point) override;
    bool OnKeyMessage(uint32_t message, uint32_t keyCode, uint32_t keyState) override;
    // The root decides (the graph leaves the arrow keys to the container in KeyboardMode 0).
    bool WantsKey(uint32_t keyCode) const override;
    // The stock font changed: the root lays itself out again before the next draw.
    void OnStockFontChanged();
    // Maps a root rectangle onto the client area and invalidates it there.
    virtual void InvalidateRootRect(const platform::Rect* rect);
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    // The edit copy's stock font while the edit copy is drawn or follows a chosen font, else
    // nothing: the font that the control's font gives way to then.
    std::optional<FontDescription> PreviewFont() const;
    // Runs `work` on the edit copy with PreviewFont answering.
    void WithEditCopyFont(const std::function<void()>& work);

private:
    // Draws `root` at `size`, mapped onto bounds; a set `relayout` lays the root out first and
    // is cleared.
    void DrawTree(CVornGuiObject& root, platform::Size size, bool& relayout,
                  platform::Surface& surface, const platform::Rect& bounds,
                  const platform::Rect& invalid);

    bool inPersistence_ = false;
    bool needsRelayout_ = false;
    // The size of the bounds that the control was last drawn onto on a raster device.
    platform::Size lastScreenDrawSize_;
    bool drawing_ = false;
    bool editCopyFontShown_ = false;
    bool invalidating_ = false;
    bool batching_ = false;
    bool batchPending_ = false;
    platform::Rect batchRect_;
    platform::Rect invalidRect_;
};

// Switches invalidation batching on for its lifetime, so that many invalidations during one
// input message become one.
class InvalidationBatchScope {
public:
    explicit InvalidationBatchScope(CVornGuiOleControl& control)
        : control_(control), previous_(control.SetInvalidationBatching(true)) {}
    ~InvalidationBatchScope() { control_.SetInvalidationBatching(previous_); }
    InvalidationBatchScope(const InvalidationBatchScope&) = delete;
    InvalidationBatchScope& operator=(const InvalidationBatchScope&) = delete;

private:
    CVornGuiOleControl& control_;
    bool previous_;
};

} // namespace vorn
