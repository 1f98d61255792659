#pragma once
// The 3D graph control: a thin shell over its root object, the graph frame. It is also the
// control's automation object: its dispatch interface _DVornGraph3D forwards the graph's
// properties and methods to the frame and serves the stock properties, and it fires the events
// of _DVornGraph3DEvents to the connected sinks.
#include "automation/OleFont.h"
#include "control/VornOleControl.h"
#include "graph/VornGraph3DFrame.h"

namespace vorn {

class CGraphCtrlBase : public CVornGuiOleControl {
public:
    // The live root frame.
    CVornGraph3DFrame* GetGraphFrame() const { return dynamic_cast<CVornGraph3DFrame*>(GetRoot()); }
    platform::Size GetMaxImageSize() const override { return {1200, 1200}; }
};

class CGraph3DCtrl : public CGraphCtrlBase,
                     public platform::DispatchObject,
                     private FontChangeListener {
public:
    static constexpr int32_t kHelpContext = 11030;

    // A control with the default graph, hosted by `site` (may be null). Its reference count
    // starts at 1 for the creator; hosts that hand the control out as an automation object
    // create it with `new` and let Release delete it.
    explicit CGraph3DCtrl(platform::ControlSite* site = nullptr);
    ~CGraph3DCtrl() override;

    Ref<CVornGuiObject> CreateDefaultRoot() override;
    // On the live tree the frame marks its scene for a rebuild before the control invalidates;
    // on the edit copy its frame does, before the preview is refreshed.
    void OnLiveTreeChanged(bool redraw) override;
    void OnEditCopyChanged(bool redraw) override;
    // Events also need the graph's Enabled property.
    bool CanFireEvents() const override;
    // After a load the stock Caption and BackColor show the loaded frame's.
    bool DoPropExchange(platform::PropertyExchange& exchange) override;
    // Font and Enabled are the platform's stock entries; the graph serves Caption and BackColor
    // itself and persists them with its frame.
    uint32_t GetStockPropMaskForVersion(int32_t version) const override;
    void FireControlEvent(int32_t dispatchId,
                          const std::vector<platform::Variant>& values) override {
        FireGraphEvent(dispatchId, values);
    }

    void AddRef() override { ++referenceCount_; }
    void Release() override;
    const platform::InterfaceInfo& GetInterfaceInfo() const override;
    platform::Variant Invoke(platform::DispatchId id, uint16_t kind,
                             std::vector<platform::Variant>& arguments) override;

    // Fires event `id` of _DVornGraph3DEvents with one value per parameter, when the control
    // can fire events. The handlers get the values by reference; what they write back is
    // ignored.
    void FireGraphEvent(platform::DispatchId id, const std::vector<platform::Variant>& values);

    // Asks the container to show the about box: the product, its version and the stream
    // version the control saves with.
    void AboutBox();
    std::string AboutText() const;

    // The stock font (the caption's, and where the axis fonts start).
    COleFont& GetFont() const { return *font_; }
    FontDescription GetControlFont() const override {
        return PreviewFont().value_or(font_->GetDescription());
    }
    // The edit copy's axes and contour labels take a chosen font as the live ones take the stock
    // font, so that the preview shows what Apply gives.
    void SetEditCopyFont(std::optional<FontDescription> font) override;
    // Gives the control the stock font without resetting the fonts that follow it: a tree
    // applied from the edit copy already holds them, and any chosen after.
    void ApplyEditCopyFont(const FontDescription& font);

protected:
    const char* GetRootKey() const override { return "Graph3D"; }
    const RuntimeClass* GetRootClass() const override { return &CVornGraph3DFrame::kRuntimeClass; }
    // The loaded tree brings its own fonts: the stock font changes without resetting them.
    void ApplyStockProperties(const StockProperties& values) override;
    // From version 1.1 on the tree does not hold the caption: its text and colour follow the
    // stock properties as "Caption" and "CaptionColor".
    bool ExchangeControlEntries(platform::PropertyExchange& exchange) override;
    void OnBackColorChanged() override;
    void OnTextChanged() override;

private:
    void OnFontChanged() override;

    int32_t referenceCount_ = 1;
    Ref<COleFont> font_;
    struct Caption {
        std::string text;
        uint32_t color;
    };
    // The caption read by a load, for the loaded tree.
    std::optional<Caption> loadedCaption_;
};

} // namespace vorn
