#pragma once
// The 3D graph control: a thin shell over its root object, the graph frame.
#include "control/VornOleControl.h"
#include "graph/VornGraph3DFrame.h"

namespace vorn {

class CGraphCtrlBase : public CVornGuiOleControl {
public:
    // The live root frame.
    CVornGraph3DFrame* GetGraphFrame() const {
        return dynamic_cast<CVornGraph3DFrame*>(GetRoot());
    }
};

class CGraph3DCtrl : public CGraphCtrlBase {
public:
    static constexpr int32_t kHelpContext = 11030;

    // A control with the default graph, hosted by `site` (may be null).
    explicit CGraph3DCtrl(platform::ControlSite* site = nullptr);
    ~CGraph3DCtrl() override;

    Ref<CVornGuiObject> CreateDefaultRoot() override;
    // On the live tree the frame marks its scene for a rebuild before the control invalidates.
    void OnLiveTreeChanged(bool redraw) override;
};

} // namespace vorn
