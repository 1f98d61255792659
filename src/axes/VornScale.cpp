/*
 * Holds the range of an axis and records in changeBits_ what has become out of date. The setters
 * all store through StoreEnds, which raises kRangeChanged when an end differs; TakeRangeChanged
 * reports that bit and clears it. SetMinimum, SetMaximum and SetMinMax also notify through
 * Changed, whereas StoreRange stays silent.
 */
#include "axes/VornScale.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornScale, CVornControlObject)

void CVornScale::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                          CloneMap* cloneMap) {
    CVornControlObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornScale*>(&source);
    if (!other)
        return;
    // The copy must count as changed even when the source's bit was already taken.
    changeBits_ = other->changeBits_ | kRangeChanged;
    pixelMinimum_ = other->pixelMinimum_;
    pixelMaximum_ = other->pixelMaximum_;
    maximum_ = other->maximum_;
    minimum_ = other->minimum_;
    discreteInterval_ = other->discreteInterval_;
    discreteBase_ = other->discreteBase_;
}

void CVornScale::DoPropExchange(CObjectExchangeContext& context) {
    CVornControlObject::DoPropExchange(context);
    context.ExchangeLong("rMin", pixelMinimum_, 0);
    context.ExchangeLong("rMax", pixelMaximum_, 0);
    context.ExchangeDouble("dMax", maximum_, 10.0);
    context.ExchangeDouble("dMin", minimum_, 0.0);
    context.ExchangeDouble("discInterval", discreteInterval_, 1.0);
    context.ExchangeDouble("discBase", discreteBase_, 0.0);
    if (context.IsLoading())
        changeBits_ |= kRangeChanged | kPixelMappingChanged;
}

void CVornScale::OnOptionsChanged(uint32_t changedBits) {
    if (changedBits & kOptionLog)
        changeBits_ |= kRangeChanged;
    if (changedBits & (kOptionInverted | kOptionContinuous))
        changeBits_ |= kPixelMappingChanged;
}

void CVornScale::StoreEnds(double minimum, double maximum) {
    // The comparison has to come before the assignments below, which overwrite the old ends.
    if (minimum_ != minimum || maximum_ != maximum)
        changeBits_ |= kRangeChanged;
    minimum_ = minimum;
    maximum_ = maximum;
}

void CVornScale::SetMinimum(double value) {
    // With 0 to 10 stored, a minimum of 12 gives the range 12 to 13.
    const double maximum = value >= maximum_ ? value + 1.0 : maximum_;
    const bool changed = value != minimum_ || maximum != maximum_;
    StoreEnds(value, maximum);
    if (changed)
        Changed(true);
}

void CVornScale::SetMaximum(double value) {
    // With 0 to 10 stored, a maximum of -5 gives the range -6 to -5.
    const double minimum = value <= minimum_ ? value - 1.0 : minimum_;
    const bool changed = value != maximum_ || minimum != minimum_;
    StoreEnds(minimum, value);
    if (changed)
        Changed(true);
}

void CVornScale::SetMinMax(double minimum, double maximum) {
    SetOption(kOptionMinMaxSet, true);
    const bool changed = minimum != minimum_ || maximum != maximum_;
    StoreEnds(minimum, maximum);
    // Raised even for equal ends, so the next TakeRangeChanged returns true although no
    // notification is sent.
    changeBits_ |= kRangeChanged;
    if (changed)
        Changed(true);
}

void CVornScale::StoreRange(double minimum, double maximum) {
    StoreEnds(minimum, maximum);
}

bool CVornScale::TakeRangeChanged() {
    const bool changed = (changeBits_ & kRangeChanged) != 0;
    changeBits_ &= ~kRangeChanged;
    return changed;
}

} // namespace vorn
