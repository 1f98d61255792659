#pragma once
// The numeric scale of an axis: its range, its Log, Inverted and continuous flags, and the change
// bits through which the axis learns that its value-pair list or pixel mapping is out of date.
// The pixel range and discrete snapping serve two-dimensional controls; the graph only keeps them.
#include "core/VornControlObject.h"

#include <cstdint>

namespace vorn {

class CVornScale : public CVornControlObject {
    VORN_DECLARE_CLASS(CVornScale)
public:
    enum Option : uint32_t {
        kOptionLog = 0x1000,
        kOptionMinMaxSet = 0x4000, // both ends were set together
        kOptionInverted = 0x8000,
        kOptionContinuous = 0x10000, // no discrete snapping (every graph axis)
    };
    enum ChangeBit : uint32_t {
        kPixelMappingChanged = 0x1,
        kRangeChanged = 0x2, // since the value-pair list was last built
    };

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    void OnOptionsChanged(uint32_t changedBits) override;

    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    // Stores the minimum; when it is not below the maximum any more, the maximum becomes
    // minimum + 1.
    void SetMinimum(double value);
    // Stores the maximum; when it is not above the minimum any more, the minimum becomes
    // maximum - 1.
    void SetMaximum(double value);
    // Sets option 0x4000 and stores both ends as given.
    void SetMinMax(double minimum, double maximum);
    // Stores both ends as given, without notifying: the axis's own bookkeeping (autoscaling and
    // rescaling) uses it.
    void StoreRange(double minimum, double maximum);

    bool GetLog() const { return HasOption(kOptionLog); }
    void SetLog(bool on) { SetOption(kOptionLog, on); }
    bool GetInverted() const { return HasOption(kOptionInverted); }
    void SetInverted(bool on) { SetOption(kOptionInverted, on); }
    bool GetContinuous() const { return HasOption(kOptionContinuous); }
    void SetContinuous(bool on) { SetOption(kOptionContinuous, on); }

    uint32_t GetChangeBits() const { return changeBits_; }
    // Returns whether the range changed since the last call, and clears the bit.
    bool TakeRangeChanged();

    int32_t GetPixelMinimum() const { return pixelMinimum_; }
    int32_t GetPixelMaximum() const { return pixelMaximum_; }
    double GetDiscreteInterval() const { return discreteInterval_; }
    double GetDiscreteBase() const { return discreteBase_; }

private:
    void StoreEnds(double minimum, double maximum);

    uint32_t changeBits_ = 0;
    int32_t pixelMinimum_ = 0;
    int32_t pixelMaximum_ = 0;
    double maximum_ = 10.0;
    double minimum_ = 0.0;
    double discreteInterval_ = 1.0;
    double discreteBase_ = 0.0;
};

} // namespace vorn
