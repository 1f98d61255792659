#pragma once
// The graph's view: the viewing parameters and the flags that decide when the scene is drawn
// again and whether mouse drags rotate, zoom and pan.
#include "graph/Plot3DViewModel.h"

namespace vorn {

class Plot3DView {
public:
    Plot3DViewModel& Model() { return model_; }
    const Plot3DViewModel& Model() const { return model_; }
    bool SceneNeedsRedraw() const { return sceneNeedsRedraw_; }
    void SetSceneNeedsRedraw(bool on) { sceneNeedsRedraw_ = on; }
    bool ZoomPanRotate() const { return zoomPanRotate_; }
    void SetZoomPanRotate(bool on) { zoomPanRotate_ = on; }

private:
    Plot3DViewModel model_;
    bool sceneNeedsRedraw_ = true;
    bool zoomPanRotate_ = true;
};

} // namespace vorn
