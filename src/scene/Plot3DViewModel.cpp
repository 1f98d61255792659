/*
 * Holds the camera of a 3D plot and the mapping between data coordinates and the unit cube in
 * which the scene is drawn. The camera circles a centre point at whole-degree angles and a
 * distance, from which the eye, the up vector and the OpenGL matrices are worked out. Axis
 * mappings must be updated before coordinates are converted. SetupMatrices loads the matrices
 * afresh, and ApplyAxisMirroring multiplies a flip onto the current one, so it belongs after it.
 */
#include "scene/Plot3DViewModel.h"

#include "core/ObjectExchangeContext.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943278;
constexpr double kOrthographicDistance = 1.1;
constexpr double kPerspectiveDistance = 2.8;

// Result in [0, 360). fmod keeps the sign of its argument, hence the added turn: -90 becomes 270,
// while 450 becomes 90 + 360 and then 90 again.
double NormalizedDegrees(double degrees) {
    return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
}

} // namespace

Plot3DViewModel::Plot3DViewModel() {
    SetDefaultView();
}

// The distance at which ZoomFactor is 1 for the current projection.
double Plot3DViewModel::DefaultDistance() const {
    return projectionStyle_ == kPerspective ? kPerspectiveDistance : kOrthographicDistance;
}

void Plot3DViewModel::SetDefaultView() {
    viewMode_ = kViewUserDefined;
    longitude_ = 45;
    latitude_ = 45;
    autoDistance_ = true;
    distance_ = DefaultDistance();
    center_ = {0.5, 0.5, 0.5};
}

// Latitude counts from the +Z axis: 0 looks down on the XY plane, 90 looks from the side. At
// latitude 90, longitude -90 puts the eye on the -Y side and 0 on the +X side. Other modes are
// stored and leave the angles alone.
void Plot3DViewModel::SetViewMode(int32_t mode) {
    viewMode_ = mode;
    switch (mode) {
    case kViewXYPlane:
        latitude_ = 0, longitude_ = -90;
        break;
    case kViewXZPlane:
        latitude_ = 90, longitude_ = -90;
        break;
    case kViewYZPlane:
        latitude_ = 90, longitude_ = 0;
        break;
    default:
        break;
    }
}

void Plot3DViewModel::SetProjectionStyle(int32_t style) {
    projectionStyle_ = style;
    if (autoDistance_)
        distance_ = DefaultDistance();
}

void Plot3DViewModel::SetAutoDistance(bool on) {
    autoDistance_ = on;
    if (on)
        distance_ = DefaultDistance();
}

void Plot3DViewModel::SetDistance(double distance) {
    // NaN is refused like a too small distance.
    distance_ = distance >= kMinimumDistance ? distance : kMinimumDistance;
    // A distance set by hand survives later projection changes, until automatic distance is
    // switched on again.
    autoDistance_ = false;
}

// Cuts towards zero, so 45.9 gives 45 and -45.9 gives -45. The range is tested before the cast
// because converting an out-of-range double is undefined.
std::optional<int32_t> Plot3DViewModel::WholeDegrees(double degrees) {
    const double whole = std::trunc(degrees);
    // NaN fails both comparisons.
    if (!(whole >= std::numeric_limits<int32_t>::min() &&
          whole <= std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(whole);
}

void Plot3DViewModel::SetLatitude(double degrees) {
    const std::optional<int32_t> whole = WholeDegrees(degrees);
    if (!whole)
        return;
    // Compared before the new angle is stored: setting the angle a plane view already has keeps
    // that view mode, and any other angle makes it user-defined.
    if (*whole != latitude_)
        viewMode_ = kViewUserDefined;
    latitude_ = *whole;
}

void Plot3DViewModel::SetLongitude(double degrees) {
    const std::optional<int32_t> whole = WholeDegrees(degrees);
    if (!whole)
        return;
    if (*whole != longitude_)
        viewMode_ = kViewUserDefined;
    longitude_ = *whole;
}

// Half the default distance means zoom 2. The lower limit is applied again because CopyFrom and
// DoPropExchange reach the distance without going through SetDistance.
double Plot3DViewModel::ZoomFactor() const {
    const double d = distance_ > kMinimumDistance ? distance_ : kMinimumDistance;
    return DefaultDistance() / d;
}

// Log axes keep their limits as exponents: 1 to 1000 is stored as 0 and 3 with scale 1/3. The
// limits must differ, and be positive on a log axis, for the scale to be finite.
void Plot3DViewModel::UpdateAxisMapping(int32_t direction, bool log, bool inverted, double min,
                                        double max) {
    AxisMapping& mapping = mappings_[direction];
    mapping.log = log;
    mapping.inverted = inverted;
    mapping.min = log ? std::log10(min) : min;
    mapping.max = log ? std::log10(max) : max;
    mapping.scale = 1.0 / (mapping.max - mapping.min);
}

// The exception axis keeps its plain direction in both conversions even when it is marked
// inverted.
bool Plot3DViewModel::IsExceptionAxis(int32_t direction) const {
    // 1 names the Z axis, 2 the Y axis, 3 the X axis.
    return exceptionAxis_ != 0 && exceptionAxis_ == 3 - direction;
}

double Plot3DViewModel::CoordinateToUnit(int32_t direction, double value,
                                         bool applyInversion) const {
    const AxisMapping& m = mappings_[direction];
    // Log values are held within the axis, and zero or negative ones land on its minimum; linear
    // values may fall outside 0-1. On 1 to 1000, the value 10 gives 1/3, or 2/3 when inverted.
    if (m.log)
        value = std::clamp(value > 0.0 ? std::log10(value) : m.min, m.min, m.max);
    if (applyInversion && m.inverted && !IsExceptionAxis(direction))
        return (m.max - value) * m.scale;
    return (value - m.min) * m.scale;
}

double Plot3DViewModel::UnitToCoordinate(int32_t direction, double value,
                                         bool applyInversion) const {
    const AxisMapping& m = mappings_[direction];
    // Dividing by the scale multiplies by the axis span: on 1 to 1000, 1/3 becomes exponent 1 and
    // then 10. A value that CoordinateToUnit clamped comes back as the limit.
    double v = value / m.scale;
    v = applyInversion && m.inverted && !IsExceptionAxis(direction) ? m.max - v : m.min + v;
    return m.log ? std::pow(10.0, v) : v;
}

Point3D Plot3DViewModel::ToUnitCube(const Point3D& p, bool applyInversion) const {
    return {CoordinateToUnit(0, p.x, applyInversion), CoordinateToUnit(1, p.y, applyInversion),
            CoordinateToUnit(2, p.z, applyInversion)};
}

Point3D Plot3DViewModel::ToData(const Point3D& p, bool applyInversion) const {
    return {UnitToCoordinate(0, p.x, applyInversion), UnitToCoordinate(1, p.y, applyInversion),
            UnitToCoordinate(2, p.z, applyInversion)};
}

// Moves the centre h to the right and v down as seen on screen, so the picture shifts left and up.
// At latitude 90 and longitude 0 that is +h along Y and -v along Z.
void Plot3DViewModel::Pan(double h, double v) {
    const double lat = NormalizedDegrees(latitude_) * kDegreesToRadians;
    const double lon = NormalizedDegrees(longitude_);
    const double a = (lon - 90.0) * kDegreesToRadians;
    const double b = (lon + 180.0) * kDegreesToRadians;
    center_.x -= std::cos(a) * h + std::cos(lat) * std::cos(b) * v;
    center_.y -= std::sin(a) * h + std::cos(lat) * std::sin(b) * v;
    center_.z -= std::sin(lat) * v;
}

Point3D Plot3DViewModel::EyePosition() const {
    const double latR = (latitude_ % 360) * kDegreesToRadians;
    const double lonR = (longitude_ % 360) * kDegreesToRadians;
    const double d = distance_;
    // Rounding to float removes the tiny remainder that the sine of 180 degrees leaves: with the
    // centre at 0.5 the eye lands exactly on the vertical axis, which the exact comparison in
    // UpVector depends on.
    auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    return {single(std::cos(lonR) * std::sin(latR) * d + center_.x),
            single(std::sin(lonR) * std::sin(latR) * d + center_.y),
            single(std::cos(latR) * d + center_.z)};
}

// Between 180 and 360 degrees of latitude the camera has gone over the pole, so up points along
// -Z.
Point3D Plot3DViewModel::UpVector() const {
    const bool upsideDown = NormalizedDegrees(latitude_) >= 180.0;
    const double s = upsideDown ? -1.0 : 1.0;
    const Point3D eye = EyePosition();
    const Point3D offset{eye.x - center_.x, eye.y - center_.y, eye.z - center_.z};
    // offset x (0, 0, s) is zero exactly when the eye is straight above or below the centre.
    Point3D up{0.0, 0.0, s};
    // Looking along Z, the Z axis cannot serve as up, so the longitude supplies a horizontal one.
    // The XY plane view, at longitude -90, gets +Y.
    if (offset.y * s == 0.0 && offset.x * s == 0.0) {
        const double lonR = (longitude_ % 360) * kDegreesToRadians;
        up = upsideDown ? Point3D{std::cos(lonR), std::sin(lonR), 0.0}
                        : Point3D{-std::cos(lonR), -std::sin(lonR), 0.0};
    }
    const double length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    if (length > 0.0)
        up = {up.x / length, up.y / length, up.z / length};
    return up;
}

// Needs a current GL context. It replaces both matrices without saving them and leaves
// GL_MODELVIEW as the matrix mode. The eye offset and up vector are stored here, so they are as
// old as the last call.
void Plot3DViewModel::SetupMatrices() {
    const double latN = NormalizedDegrees(latitude_);
    const double lonN = NormalizedDegrees(longitude_);
    const double d = distance_;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double nearPlane = projectionStyle_ == kPerspective ? 0.001 : -10.0;
    double farPlane = 100.0;
    if (depthFit_) {
        // The box's farthest corner from the centre, and a unit more for the labels outside it.
        double radius = 0;
        for (const double x : {0.0, 1.0})
            for (const double y : {0.0, 1.0})
                for (const double z : {0.0, 1.0})
                    radius =
                        std::max(radius, std::hypot(x - center_.x, y - center_.y, z - center_.z));
        radius += 1.0;
        // A perspective near plane must be positive even when the eye is inside the sphere, hence
        // the d / 100 floor; an orthographic one may be negative. With the default centre the
        // radius is about 1.866, so perspective at 2.8 spans about 0.934 to 4.666.
        nearPlane = projectionStyle_ == kPerspective ? std::max(d - radius, d / 100) : d - radius;
        farPlane = d + radius;
    }
    if (projectionStyle_ == kPerspective)
        gluPerspective(45.0, aspectRatio_, nearPlane, farPlane);
    else if (projectionStyle_ == kOrthographic)
        glOrtho(-d, d, -d, d, nearPlane, farPlane);
    const Point3D eye = EyePosition();
    eyeOffset_ = {eye.x - center_.x, eye.y - center_.y, eye.z - center_.z};
    up_ = UpVector();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL applies these calls to a vertex from the last to the first: the centre moves to the
    // origin, the scene is turned, and then it is pushed d away from the eye.
    glTranslated(0.0, 0.0, -d);
    // These two turns take (x, y, z) to (y, z, x): X towards the viewer, Y right and Z up, the
    // view at latitude 90 and longitude 0.
    glRotated(90.0, 0.0, -1.0, 0.0);
    glRotated(90.0, -1.0, 0.0, 0.0);
    glRotated(lonN, 0.0, 0.0, -1.0);
    // The tilt axis is horizontal and square to the eye's longitude; at latitude 90 the tilt is
    // zero.
    const double alpha = (lonN + 90.0) * kDegreesToRadians;
    glRotated(90.0 - latN, std::cos(alpha), std::sin(alpha), 0.0);
    glTranslated(-center_.x, -center_.y, -center_.z);
}

// Each mirrored axis reverses the winding of the triangles, and two reversals cancel out.
bool Plot3DViewModel::MirroredFrontFaceIsClockwise() const {
    int inverted = 0;
    for (const AxisMapping& mapping : mappings_)
        inverted += mapping.inverted ? 1 : 0;
    return inverted % 2 == 1;
}

void Plot3DViewModel::ApplyAxisMirroring() const {
    double scale[3];
    double shift[3];
    for (int i = 0; i < 3; ++i) {
        scale[i] = mappings_[i].inverted ? -1.0 : 1.0;
        shift[i] = mappings_[i].inverted ? 1.0 : 0.0;
    }
    static const GLfloat kFixedMaterial[] = {0.2f, 0.2f, 0.2f, 1.0f};
    // Colour tracking is moved first, because a material set on a face that still tracks the
    // colour would not hold.
    if (mappings_[2].inverted) {
        glColorMaterial(GL_BACK, GL_AMBIENT_AND_DIFFUSE);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kFixedMaterial);
    } else {
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, kFixedMaterial);
    }
    glFrontFace(MirroredFrontFaceIsClockwise() ? GL_CW : GL_CCW);
    // The scale is issued last and so acts first, turning p into 1 - p on an inverted axis: 0.25
    // becomes -0.25, then 0.75.
    glTranslated(shift[0], shift[1], shift[2]);
    glScaled(scale[0], scale[1], scale[2]);
}

// Takes over the camera settings only. Axis mappings, exception axis and depth fit stay this
// object's own, and the stored eye offset and up vector wait for the next SetupMatrices.
void Plot3DViewModel::CopyFrom(const Plot3DViewModel& other) {
    viewMode_ = other.viewMode_;
    projectionStyle_ = other.projectionStyle_;
    aspectRatio_ = other.aspectRatio_;
    autoDistance_ = other.autoDistance_;
    longitude_ = other.longitude_;
    latitude_ = other.latitude_;
    distance_ = other.distance_;
    center_ = other.center_;
    centerLatitude_ = other.centerLatitude_;
    centerLongitude_ = other.centerLongitude_;
}

void Plot3DViewModel::DoPropExchange(CObjectExchangeContext& context) {
    context.ExchangeLong("viewMode", viewMode_);
    context.ExchangeLong("projectionStyle", projectionStyle_);
    context.ExchangeDouble("aspectRatio", aspectRatio_);
    // ExchangeBool works on an integer, so the flag goes through a local and is read back for a
    // value that the exchange has changed.
    int32_t autoDistance = autoDistance_ ? 1 : 0;
    context.ExchangeBool("autoDistance", autoDistance);
    autoDistance_ = autoDistance != 0;
    context.ExchangeLong("eyeLongitude", longitude_);
    context.ExchangeLong("eyeLatitude", latitude_);
    context.ExchangeDouble("eyeDistance", distance_);
    context.ExchangeDouble("xCenter", center_.x);
    context.ExchangeDouble("yCenter", center_.y);
    context.ExchangeDouble("zCenter", center_.z);
    context.ExchangeLong("centerLatitude", centerLatitude_);
    context.ExchangeLong("centerLongitude", centerLongitude_);
}

} // namespace vorn
