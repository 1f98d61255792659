/*
 * Copies, saves and loads the state that plots share: the X and Y axis references, the event sink
 * and, for data plots, the point and line styles and the sample-data flag. Each level lets its
 * base class copy or exchange first and then handles its own fields, so a derived plot must call
 * up the chain to keep them.
 */
#include "plots/VornPlotBase.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_ABSTRACT_CLASS(CVornPlotBase, CVornGuiObject)
VORN_IMPLEMENT_ABSTRACT_CLASS(CVornDataPlotBase, CVornPlotBase)

void CVornPlotBase::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                             CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornPlotBase*>(&source);
    // A source of another class has still given its base part above; the fields below then keep
    // their values.
    if (!other)
        return;
    const auto* previous = dynamic_cast<const CVornPlotBase*>(previousPeer);
    CopyRef(other->xAxis_, xAxis_, previous ? previous->xAxis_.Get() : nullptr, cloneMap);
    CopyRef(other->yAxis_, yAxis_, previous ? previous->yAxis_.Get() : nullptr, cloneMap);
    CopyObjectRef(other->eventSink_.Get(), eventSink_, nullptr, cloneMap);
}

void CVornPlotBase::DoPropExchange(CObjectExchangeContext& context) {
    CVornGuiObject::DoPropExchange(context);
    context.ExchangeObjectRef("Event", eventSink_, &CVornObject::kRuntimeClass);
    context.ExchangeObjectRef("X", xAxis_, &CVornAxis::kRuntimeClass);
    context.ExchangeObjectRef("Y", yAxis_, &CVornAxis::kRuntimeClass);
}

CVornAxis* CVornPlotBase::GetAxis(int32_t direction) const {
    switch (direction) {
    case kAxisX:
        return xAxis_.Get();
    case kAxisY:
        return yAxis_.Get();
    // Any other direction yields null here, so a plot with a third axis must override this and
    // SetAxis, which ignores such a direction silently.
    default:
        return nullptr;
    }
}

void CVornPlotBase::SetAxis(int32_t direction, CVornAxis* axis) {
    if (direction == kAxisX)
        SetObjectRef(xAxis_, axis);
    else if (direction == kAxisY)
        SetObjectRef(yAxis_, axis);
}

CVornDataPlotBase::CVornDataPlotBase() : CVornPlotBase(kColorCount) {
    options_ |= kPlotOptionMultiPlot;
}

void CVornDataPlotBase::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                                 CloneMap* cloneMap) {
    CVornPlotBase::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornDataPlotBase*>(&source);
    if (!other)
        return;
    pointStyle_ = other->pointStyle_;
    lineStyle_ = other->lineStyle_;
    CopyObjectRef(other->unusedReference1_.Get(), unusedReference1_, nullptr, cloneMap);
    CopyObjectRef(other->unusedReference2_.Get(), unusedReference2_, nullptr, cloneMap);
    sampleData_ = other->sampleData_;
}

void CVornDataPlotBase::DoPropExchange(CObjectExchangeContext& context) {
    CVornPlotBase::DoPropExchange(context);
    context.ExchangeLong("PointStyle", pointStyle_);
    context.ExchangeLong("LineStyle", lineStyle_);
    // The flag is copied between plots but not exchanged, so loading must clear it, or loaded data
    // would still count as sample data; saving leaves it alone.
    if (context.IsLoading())
        sampleData_ = 0;
}

} // namespace vorn
