/*
 * Classifies doubles by their bits and does componentwise arithmetic on three-dimensional vectors.
 * IsFinite uses that classification on each coordinate, so one infinite or NaN coordinate makes
 * the whole vector not finite.
 */
#include "data/Vector3D.h"

#include <bit>

namespace vorn {

int ClassifyDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t exponentMask = 0x7FF0000000000000ULL;
    constexpr std::uint64_t mantissaMask = 0x000FFFFFFFFFFFFFULL;
    constexpr std::uint64_t signMask = 0x8000000000000000ULL;
    // An exponent with all its bits set marks infinity or NaN; everything else, zero and denormals
    // included, is finite.
    if ((bits & exponentMask) != exponentMask) {
        return 0;
    }
    // Infinity has an empty mantissa, so a single bit here means NaN, whatever the sign.
    if ((bits & mantissaMask) != 0) {
        return 3;
    }
    return (bits & signMask) != 0 ? 2 : 1;
}

Vector3D::Vector3D(int direction) {
    // The coordinates start at 0.0, so each case sets only the one that differs.
    switch (direction) {
    case 0:
        x = 1.0;
        break;
    case 1:
        x = -1.0;
        break;
    case 2:
        y = 1.0;
        break;
    case 3:
        y = -1.0;
        break;
    case 4:
        z = 1.0;
        break;
    case 5:
        z = -1.0;
        break;
    default:
        break;
    }
}

Vector3D Vector3D::operator+(const Vector3D& other) const {
    return {x + other.x, y + other.y, z + other.z};
}

Vector3D Vector3D::operator-(const Vector3D& other) const {
    return {x - other.x, y - other.y, z - other.z};
}

Vector3D Vector3D::operator*(double factor) const {
    return {x * factor, y * factor, z * factor};
}

Vector3D Vector3D::operator/(double divisor) const {
    return {x / divisor, y / divisor, z / divisor};
}

Vector3D Vector3D::operator-() const {
    return {-x, -y, -z};
}

bool Vector3D::IsFinite() const {
    return ClassifyDouble(x) == 0 && ClassifyDouble(y) == 0 && ClassifyDouble(z) == 0;
}

} // namespace vorn
