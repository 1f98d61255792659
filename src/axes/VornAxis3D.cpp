#include "axes/VornAxis3D.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornAxis, CVornGuiObject)
VORN_IMPLEMENT_CLASS(CVornAxis3D, CVornAxis)

CVornAxis::CVornAxis() : CVornGuiObject(kColorCount) { options_ |= kOptionAutoScale; }

void CVornAxis::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                         CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornAxis*>(&source);
    if (!other)
        return;
    orientation_ = other->orientation_;
    minimum_ = other->minimum_;
    maximum_ = other->maximum_;
}

void CVornAxis::DoPropExchange(CObjectExchangeContext& context) {
    CVornGuiObject::DoPropExchange(context);
    context.ExchangeLong("Orientation", orientation_);
    context.ExchangeDouble("dMin", minimum_, 0.0);
    context.ExchangeDouble("dMax", maximum_, 10.0);
}

void CVornAxis::SetRange(double minimum, double maximum) {
    if (!(minimum < maximum))
        maximum = minimum + 1.0;
    const bool changed = minimum != minimum_ || maximum != maximum_;
    minimum_ = minimum;
    maximum_ = maximum;
    if (changed)
        Changed(true);
}

} // namespace vorn
