#pragma once
// A persistable list of doubles, filled from a script variant of any accepted shape and handed
// back as a one-dimensional array of doubles: the storage of contour level lists.
#include "core/VornGuiObject.h"

#include <cstddef>
#include <vector>

namespace vorn::platform {
class Variant;
}

namespace vorn {

class Real64Vector : public CVornGuiObject {
    VORN_DECLARE_CLASS(Real64Vector)
public:
    Real64Vector() = default;
    // The variant's elements converted to doubles, in element order (a scalar gives one).
    explicit Real64Vector(const platform::Variant& variant);

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    // "opts" and "Name", then "Size" and each value under "Element[i]".
    void DoPropExchange(CObjectExchangeContext& context) override;

    // Replaces the values with the variant's elements converted to doubles.
    void SetFromVariant(const platform::Variant& variant);
    // A one-dimensional array of VT_R8 with lower bound 0 holding every value.
    platform::Variant ToVariant() const;

    size_t Size() const { return values_.size(); }
    // Bounds-checked: an index at or past the end raises std::out_of_range.
    double At(size_t index) const { return values_.at(index); }
    double& At(size_t index) { return values_.at(index); }
    const std::vector<double>& Values() const { return values_; }
    void SetValues(std::vector<double> values) { values_ = std::move(values); }

private:
    std::vector<double> values_;
};

} // namespace vorn
