/*
 * Adds to the base data plot a third axis, a plot type and two default colours. Copying, property
 * exchange and axis access let the base class do its part and handle only the Z axis and plot type
 * here; the frame pointer is neither copied nor exchanged.
 */
#include "render/Plot3DSurface.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(Plot3DSurface, CVornDataPlotBase)

namespace {
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kDefaultFill = 0x0000C0;
} // namespace

// A virtual call made while the base constructor runs would not reach this class's
// GetDefaultColor, so the colours are applied here.
Plot3DSurface::Plot3DSurface() { ApplyDefaultColors(); }

uint32_t Plot3DSurface::GetDefaultColor(int32_t index) const {
    return index == kFillColor ? kDefaultFill : kBlack;
}

void Plot3DSurface::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                             CloneMap* cloneMap) {
    CVornDataPlotBase::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const Plot3DSurface*>(&source);
    // A source of another class still hands over its base part; the Z axis and plot type then stay
    // as they were.
    if (!other)
        return;
    const auto* previous = dynamic_cast<const Plot3DSurface*>(previousPeer);
    CopyRef(other->zAxis_, zAxis_, previous ? previous->zAxis_.Get() : nullptr, cloneMap);
    plotType_ = other->plotType_;
}

void Plot3DSurface::DoPropExchange(CObjectExchangeContext& context) {
    CVornDataPlotBase::DoPropExchange(context);
    context.ExchangeObjectRef("Z", zAxis_, &CVornAxis3D::kRuntimeClass);
    context.ExchangeLong("PlotType", plotType_);
}

CVornAxis* Plot3DSurface::GetAxis(int32_t direction) const {
    return direction == kAxisZ ? zAxis_.Get() : CVornDataPlotBase::GetAxis(direction);
}

void Plot3DSurface::SetAxis(int32_t direction, CVornAxis* axis) {
    if (direction == kAxisZ)
        SetObjectRef(zAxis_, axis);
    else
        CVornDataPlotBase::SetAxis(direction, axis);
}

} // namespace vorn
