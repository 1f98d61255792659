#pragma once
// The graph frame's collections (plots, axes, cursors, lights) and the editors that apply each
// collection's add and remove policy through the frame.
#include "core/VornObjectArray.h"

namespace vorn {

class CVornGraphFrameBase;

class CVornDataPlots : public CVornObjectArray {
    VORN_DECLARE_CLASS(CVornDataPlots)
public:
    CVornDataPlots();
};

class CVornAxes : public CVornObjectArray {
    VORN_DECLARE_CLASS(CVornAxes)
public:
    CVornAxes();
};

class CVornCursors : public CVornObjectArray {
    VORN_DECLARE_CLASS(CVornCursors)
public:
    CVornCursors();
};

class CVornLights : public CVornObjectArray {
    VORN_DECLARE_CLASS(CVornLights)
public:
    CVornLights();
};

// Base of the frame's editors: the owner is the graph frame.
class CVornGFArrayEditor : public CVornArrayEditor {
    VORN_DECLARE_CLASS(CVornGFArrayEditor)
protected:
    CVornGraphFrameBase* Frame() const;
};

class CVornGFPlotArrayEditor : public CVornGFArrayEditor {
    VORN_DECLARE_CLASS(CVornGFPlotArrayEditor)
public:
    CVornObject* Add(CVornObjectArray& array, int32_t index) override;
    void Remove(CVornObjectArray& array, int32_t index) override;
};

class CVornGFAxisArrayEditor : public CVornGFArrayEditor {
    VORN_DECLARE_CLASS(CVornGFAxisArrayEditor)
public:
    CVornObject* Add(CVornObjectArray& array, int32_t index) override;
    void Remove(CVornObjectArray& array, int32_t index) override;
    bool CanRemove(const CVornObjectArray& array, int32_t index) const override;
};

class CVornGFCursorArrayEditor : public CVornGFArrayEditor {
    VORN_DECLARE_CLASS(CVornGFCursorArrayEditor)
public:
    CVornObject* Add(CVornObjectArray& array, int32_t index) override;
};

// The four lights are fixed: nothing is added or removed.
class CVornGFLightArrayEditor : public CVornGFArrayEditor {
    VORN_DECLARE_CLASS(CVornGFLightArrayEditor)
public:
    void Remove(CVornObjectArray& array, int32_t index) override {}
    bool CanRemove(const CVornObjectArray& array, int32_t index) const override { return false; }
};

} // namespace vorn
