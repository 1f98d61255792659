#include "axes/OxilRealFormatter.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vorn {
namespace {

// From this decimal exponent on the value is printed as a mantissa and an exponent.
constexpr int kExponentFrom = 21;
// Scaled values from 2^53 on are whole numbers: they hold no half to round.
constexpr double kWholeFrom = 0x1p53;
constexpr int kMaxIntegerDecimals = 18;

std::string PrintFixed(double x, int decimals) {
    std::string buffer(static_cast<size_t>(decimals) + 400, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        throw std::length_error("number text does not fit its buffer");
    buffer.resize(static_cast<size_t>(result.ptr - buffer.data()));
    return buffer;
}

// The scaled value |x| * 10^decimals when it lies exactly halfway between two whole numbers.
bool IsExactHalf(double x, int decimals, double& scaled) {
    if (decimals > kMaxIntegerDecimals)
        return false;
    scaled = std::fabs(x) * std::pow(10.0, decimals);
    return scaled < kWholeFrom && scaled - std::floor(scaled) == 0.5;
}

// x with `decimals` decimals; a value exactly halfway rounds away from zero. The rounded digits
// are built from the whole number of units, so the value itself is not changed to get there.
std::string PrintRounded(double x, int decimals) {
    double scaled = 0.0;
    if (!IsExactHalf(x, decimals, scaled))
        return PrintFixed(x, decimals);
    const auto units = static_cast<int64_t>(std::floor(scaled)) + 1;
    int64_t unitsPerOne = 1;
    for (int i = 0; i < decimals; ++i)
        unitsPerOne *= 10;
    std::string text = x < 0.0 ? "-" : "";
    text += std::to_string(units / unitsPerOne);
    if (decimals == 0)
        return text;
    const std::string fraction = std::to_string(units % unitsPerOne);
    return text + "." + std::string(static_cast<size_t>(decimals) - fraction.size(), '0') +
           fraction;
}

std::string ExponentText(int exponent) {
    const std::string digits = std::to_string(std::abs(exponent));
    return std::string(exponent < 0 ? "e-" : "e+") +
           std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

} // namespace

OxilRealFormatter::OxilRealFormatter(int32_t digits) : digits_(digits < 0 ? 6 : digits) {}

std::string OxilRealFormatter::Format(double value) const {
    if (!std::isfinite(value))
        return PrintFixed(value, 0);
    if (value == 0.0)
        return PrintRounded(value, digits_);
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (exponent < kExponentFrom)
        return PrintRounded(value, digits_);
    double mantissa = value / std::pow(10.0, exponent);
    // The power of ten is itself rounded: keep the mantissa within [1, 10).
    if (std::fabs(mantissa) >= 10.0) {
        mantissa /= 10.0;
        ++exponent;
    } else if (std::fabs(mantissa) < 1.0) {
        mantissa *= 10.0;
        --exponent;
    }
    return PrintRounded(mantissa, digits_) + ExponentText(exponent);
}

} // namespace vorn
