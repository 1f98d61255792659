#pragma once
// The graph's axes. An axis has a direction (X, Y or Z), a range, a colour table for its ticks,
// labels, grid lines and caption, and an AutoScale option; the frame attaches plots to axes.
#include "core/VornGuiObject.h"

namespace vorn {

enum AxisDirection : int32_t { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

class CVornAxis : public CVornGuiObject {
    VORN_DECLARE_CLASS(CVornAxis)
public:
    static constexpr uint32_t kOptionAutoScale = 0x400;
    static constexpr int32_t kColorCount = 6;

    CVornAxis();

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    AxisDirection GetDirection() const { return static_cast<AxisDirection>(orientation_); }
    void SetDirection(AxisDirection direction) { orientation_ = direction; }
    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    // Sets the range as autoscaling finds it; minimum below maximum.
    void SetRange(double minimum, double maximum);
    bool GetAutoScale() const { return HasOption(kOptionAutoScale); }
    void SetAutoScale(bool on) { SetOption(kOptionAutoScale, on); }

private:
    // The direction; persisted with the axis so that a loaded axis knows it.
    int32_t orientation_ = kAxisX;
    double minimum_ = 0.0;
    double maximum_ = 10.0;
};

class CVornAxis3D : public CVornAxis {
    VORN_DECLARE_CLASS(CVornAxis3D)
};

} // namespace vorn
