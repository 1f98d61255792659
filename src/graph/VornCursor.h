#pragma once
// A data cursor of the control family. The 3D graph keeps an (empty) cursor collection so that
// stored graphs stay readable; a cursor may track one plot.
#include "core/VornGuiObject.h"

namespace vorn {

class CVornCursor : public CVornGuiObject {
    VORN_DECLARE_CLASS(CVornCursor)
public:
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;

    CVornObject* GetTrackedPlot() const { return plot_.Get(); }
    void SetTrackedPlot(CVornObject* plot) { SetObjectRef(plot_, plot); }
    CVornObject* GetAxis() const { return axis_.Get(); }
    void SetAxis(CVornObject* axis) { SetObjectRef(axis_, axis); }

private:
    Ref<CVornObject> plot_;
    Ref<CVornObject> axis_;
};

} // namespace vorn
