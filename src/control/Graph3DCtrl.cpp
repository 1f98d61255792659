/*
 * Gives the control a graph frame as its root and, on a live-tree change, marks the frame's scene
 * for redraw before the base class handles the change.
 */
#include "control/Graph3DCtrl.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"

namespace vorn {

CGraph3DCtrl::CGraph3DCtrl(platform::ControlSite* site) {
    SetSite(site);
    if (!BuildDefaultTree())
        platform::ThrowErrorById(platform::kScodeControlOutOfMemory,
                                 platform::kMsgErrorCreatingDefault);
    // A freshly built default graph counts as unmodified.
    SetModifiedFlag(false);
}

CGraph3DCtrl::~CGraph3DCtrl() = default;

Ref<CVornGuiObject> CGraph3DCtrl::CreateDefaultRoot() { return MakeRef<CVornGraph3DFrame>(); }

void CGraph3DCtrl::OnLiveTreeChanged(bool redraw) {
    if (CVornGraph3DFrame* frame = GetGraphFrame())
        frame->GetView().SetSceneNeedsRedraw(true);
    CGraphCtrlBase::OnLiveTreeChanged(redraw);
}

} // namespace vorn
