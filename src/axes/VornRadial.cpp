/*
 * Copies a radial axis's centre, angles and radius between instances and exchanges them with a
 * stream under fixed names, in both cases after the base class has done its part.
 */
#include "axes/VornRadial.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornRadial, CVornObject)

void CVornRadial::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                           CloneMap* cloneMap) {
    CVornObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornRadial*>(&source);
    // A source of another class leaves the geometry as it was; only the base part is copied.
    if (!other)
        return;
    center_ = other->center_;
    start_ = other->start_;
    length_ = other->length_;
    radius_ = other->radius_;
}

void CVornRadial::DoPropExchange(CObjectExchangeContext& context) {
    CVornObject::DoPropExchange(context);
    // The centre is a pixel point, kept as its two coordinates.
    context.ExchangeLong("Center.x", center_.x);
    context.ExchangeLong("Center.y", center_.y);
    context.ExchangeDouble("start", start_);
    context.ExchangeDouble("length", length_);
    context.ExchangeDouble("radius", radius_);
}

} // namespace vorn
