#pragma once

#include <cstdint>

namespace vorn {

// Classification of a double from its IEEE bit pattern: 0 finite, 1 +infinity, 2 -infinity,
// 3 NaN. Decided from the bits so that it holds with any floating-point mode in force.
int ClassifyDouble(double value);

// A point or direction in double precision: the geometry type of the graph engine (data points,
// normals, positions in the unit cube). Every operation returns a new vector.
class Vector3D {
public:
    Vector3D() = default;
    Vector3D(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}
    // Unit vector along an axis: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z; any other index (0, 0, 0).
    explicit Vector3D(int direction);
    Vector3D(const Vector3D&) = default;
    Vector3D& operator=(const Vector3D&) = default;
    virtual ~Vector3D() = default;

    Vector3D operator+(const Vector3D& other) const;
    Vector3D operator-(const Vector3D& other) const;
    Vector3D operator*(double factor) const;
    // No check for 0: the result then holds infinities or NaN, which IsFinite lets callers skip.
    Vector3D operator/(double divisor) const;
    Vector3D operator-() const;

    bool IsFinite() const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A vector with one marked coordinate (3 = X, 2 = Y, 1 = Z): the grid-plane code writes each tick
// value into that coordinate to move the end of a grid line along its axis.
class Vector3DConstrained : public Vector3D {
public:
    Vector3DConstrained(const Vector3D& vector, std::int32_t marked)
        : Vector3D(vector), constraint(marked) {}

    std::int32_t constraint = 0;
};

} // namespace vorn
