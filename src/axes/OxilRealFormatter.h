#pragma once
// Prints a real number in the fixed style (108) with which an axis measures how many decimals its
// values need: a given number of decimals, exact halves rounded away from zero, a decimal
// exponent behind the mantissa from 1e21 on. Only that measurement uses it.
#include <cstdint>
#include <string>

namespace vorn {

class OxilRealFormatter {
public:
    // The only style with a definition; axes measure with it and 13 digits.
    static constexpr int32_t kStyleFixed = 108;
    static constexpr int32_t kMeasureDigits = 13;

    // `digits` decimals; a negative count gives six, as in printf.
    explicit OxilRealFormatter(int32_t digits = kMeasureDigits);

    // Infinite and NaN values print as "inf", "-inf" or "nan", without a point.
    std::string Format(double value) const;

private:
    int32_t digits_;
};

} // namespace vorn
