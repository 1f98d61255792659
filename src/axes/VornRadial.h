#pragma once
// The geometry of a radial axis of the two-dimensional family (centre, start angle, sweep and
// radius). The graph never creates one; an axis keeps one read from a stream so that it is
// written back unchanged.
#include "core/VornObject.h"
#include "platform/gdi/Rect.h"

namespace vorn {

class CVornRadial : public CVornObject {
    VORN_DECLARE_CLASS(CVornRadial)
public:
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    platform::Point GetCenter() const { return center_; }
    double GetStart() const { return start_; }
    double GetLength() const { return length_; }
    double GetRadius() const { return radius_; }

private:
    platform::Point center_;
    double start_ = 0.0;
    double length_ = 0.0;
    double radius_ = 0.0;
};

} // namespace vorn
