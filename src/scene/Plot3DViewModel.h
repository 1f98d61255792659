#pragma once
// The viewing parameters of the graph (eye angles and distance, projection, view centre) and the
// mapping of data values into the unit cube in which the scene is drawn.
#include <cstdint>
#include <optional>

namespace vorn {

class CObjectExchangeContext;

struct Point3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class Plot3DViewModel {
public:
    enum ViewMode : int32_t {
        kViewXYPlane = 0,
        kViewXZPlane = 1,
        kViewYZPlane = 2,
        kViewUserDefined = 3
    };
    enum ProjectionStyle : int32_t { kOrthographic = 0, kPerspective = 1 };
    static constexpr double kMinimumDistance = 0.01;

    // One axis's range as the mapping sees it (logarithms for a log axis).
    struct AxisMapping {
        bool log = false;
        bool inverted = false;
        double min = 0.0;
        double max = 1.0;
        double scale = 1.0;
    };

    Plot3DViewModel();

    void SetDefaultView();
    int32_t GetViewMode() const { return viewMode_; }
    void SetViewMode(int32_t mode);
    int32_t GetProjectionStyle() const { return projectionStyle_; }
    void SetProjectionStyle(int32_t style);
    double GetAspectRatio() const { return aspectRatio_; }
    void SetAspectRatio(double ratio) { aspectRatio_ = ratio; }
    bool GetAutoDistance() const { return autoDistance_; }
    void SetAutoDistance(bool on);
    double GetDistance() const { return distance_; }
    void SetDistance(double distance);
    int32_t GetLatitude() const { return latitude_; }
    int32_t GetLongitude() const { return longitude_; }
    // Whole degrees, truncated towards zero; a change selects the user-defined view. An angle
    // without whole degrees (WholeDegrees) changes nothing.
    void SetLatitude(double degrees);
    void SetLongitude(double degrees);
    // The angle truncated towards zero, or nothing when it is not finite or its whole degrees do
    // not fit the 32 bits they are stored and saved in.
    static std::optional<int32_t> WholeDegrees(double degrees);
    Point3D GetCenter() const { return center_; }
    void SetCenter(const Point3D& center) { center_ = center; }
    double ZoomFactor() const;

    // Refreshes the mapping of one direction (0 X, 1 Y, 2 Z) from an axis's range and flags.
    void UpdateAxisMapping(int32_t direction, bool log, bool inverted, double min, double max);
    const AxisMapping& GetAxisMapping(int32_t direction) const { return mappings_[direction]; }
    // 0 none, 1 the Z axis, 2 the Y axis, 3 the X axis: inversion ignored for that one axis.
    void SetGridPlaneExceptionAxis(int32_t axis) { exceptionAxis_ = axis; }
    Point3D ToUnitCube(const Point3D& point, bool applyInversion) const;
    Point3D ToData(const Point3D& point, bool applyInversion) const;
    // Moves the centre in the view plane by h and v unit-cube units.
    void Pan(double h, double v);

    // The eye in unit-cube coordinates (each coordinate rounded to single precision).
    Point3D EyePosition() const;
    // The normalised up vector of the last SetupMatrices (or of the current angles).
    Point3D UpVector() const;
    // Loads the projection and model-view matrices of the current parameters (a GL context
    // must be current).
    void SetupMatrices();
    // Fits the near and far planes around the box and its labels instead of the wide defaults,
    // so that the scene's depth values spread over the whole depth range: the vector export
    // sorts the primitives by them. Off unless set; the images keep their pixels.
    void SetDepthFit(bool on) { depthFit_ = on; }
    // Mirrors inverted axes and chooses the colour-tracked face and the front-face winding.
    void ApplyAxisMirroring() const;
    // The front-face winding ApplyAxisMirroring selects: true for clockwise.
    bool MirroredFrontFaceIsClockwise() const;

    void CopyFrom(const Plot3DViewModel& other);
    void DoPropExchange(CObjectExchangeContext& context);

private:
    double DefaultDistance() const;
    bool IsExceptionAxis(int32_t direction) const;
    double CoordinateToUnit(int32_t direction, double value, bool applyInversion) const;
    double UnitToCoordinate(int32_t direction, double value, bool applyInversion) const;

    int32_t exceptionAxis_ = 0;
    int32_t viewMode_ = kViewUserDefined;
    int32_t projectionStyle_ = kOrthographic;
    double aspectRatio_ = 1.0;
    bool autoDistance_ = true;
    bool depthFit_ = false;
    int32_t longitude_ = 45;
    int32_t latitude_ = 45;
    double distance_ = 1.1;
    Point3D center_{0.5, 0.5, 0.5};
    int32_t centerLatitude_ = 0;
    int32_t centerLongitude_ = 0;
    AxisMapping mappings_[3];
    Point3D up_{0.0, 0.0, 1.0};
    Point3D eyeOffset_{};
};

} // namespace vorn
