#pragma once
// Where one axis puts its ticks, grid lines, labels and caption on one grid plane. There are
// twelve placements, one per axis, plane and kind of view (the plane's own view, or the
// user-defined view in which every axis is drawn at its normal and at its opposite position);
// each is one row of a table, and each model class stands for one row. The grid-plane pass
// builds a model for one drawing pass and the axis painter reads it.
#include "axes/VornAxis3D.h"
#include "data/Vector3D.h"
#include "scene/Plot3DViewModel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace vorn {

class SceneContext;

// A grid plane, numbered as the view model's grid-plane exception axis counts it (the axis
// perpendicular to the plane): the XY plane at the Z minimum, XZ at the Y minimum, YZ at the X
// minimum.
enum class GridPlane : int32_t { XY = 1, XZ = 2, YZ = 3 };

// The frame's GridXY, GridXZ or GridYZ flag.
bool GridPlaneShown(const SceneContext& frame, GridPlane plane);

// Which of an axis's two places a model draws at: the normal one, or the opposite one that only
// the user-defined view uses.
enum class AxisPosition { kNormal, kOpposite };

// The twelve models, in the order of the placement table.
enum class AxisModelKind : int32_t {
    kXAxisXYPlane,
    kXAxisXYUserDefined,
    kXAxisXZPlane,
    kXAxisXZUserDefined,
    kYAxisXYPlane,
    kYAxisXYUserDefined,
    kYAxisYZPlane,
    kYAxisYZUserDefined,
    kZAxisXZPlane,
    kZAxisXZUserDefined,
    kZAxisYZPlane,
    kZAxisYZUserDefined,
};
constexpr int32_t kAxisModelCount = 12;

// Where a text goes: its anchor (captions only; labels stand at their tick), the baseline
// direction and facing normal handed to the 3D text renderer, an offset added to the position and
// the renderer's alignment code.
struct AxisTextPlacement {
    Vector3D anchor;
    Vector3D reading;
    Vector3D normal;
    Vector3D offset;
    int alignment = 0;
};

enum class TickSide { kInside, kOutside };

class Plot3DAxisModel {
public:
    virtual ~Plot3DAxisModel();
    Plot3DAxisModel(const Plot3DAxisModel&) = delete;
    Plot3DAxisModel& operator=(const Plot3DAxisModel&) = delete;

    AxisModelKind Kind() const { return kind_; }
    AxisPosition Position() const;
    CVornAxis3D& Axis() const { return axis_; }
    const SceneContext& Frame() const { return frame_; }
    AxisDirection Direction() const;

    bool LabelsShown() const { return labelsShown_; }
    bool SkipOriginLabel() const { return skipOriginLabel_; }
    bool CaptionShown() const { return captionShown_; }
    bool HasTick(TickWalkSink::Kind kind, TickSide side) const;

    // The two ends of the grid line through a tick, in data units; `constraint` names the
    // coordinate that takes the tick value (3 = X, 2 = Y, 1 = Z).
    const Vector3DConstrained& PointA() const { return a_; }
    const Vector3DConstrained& PointB() const { return b_; }
    // An end with the tick value put into its varying coordinate.
    static Point3D AtValue(const Vector3DConstrained& end, double value);

    // Copies of the axis's major and minor tick colours (OLE colours).
    uint32_t MajorTickColor() const { return majorTickColor_; }
    uint32_t MinorTickColor() const { return minorTickColor_; }
    // The X, Y and Z scale ranges.
    const Point3D& BoxMinimum() const { return boxMinimum_; }
    const Point3D& BoxMaximum() const { return boxMaximum_; }

    // The caption offset is a direction, scaled when drawn; the label offset is used as it is.
    const AxisTextPlacement& Caption() const;
    const AxisTextPlacement& Labels() const;

protected:
    // Reads the ranges and flags and lists the axis's value pairs in range.
    Plot3DAxisModel(AxisModelKind kind, CVornAxis3D& axis, const SceneContext& frame);

private:
    bool ComputeSkipOriginLabel() const;

    const AxisModelKind kind_;
    CVornAxis3D& axis_;
    const SceneContext& frame_;
    bool labelsShown_ = false;
    bool skipOriginLabel_ = false;
    bool captionShown_ = false;
    // Indexed by TickWalkSink::Kind and TickSide.
    std::array<std::array<bool, 2>, 3> ticks_{};
    Vector3DConstrained a_;
    Vector3DConstrained b_;
    uint32_t majorTickColor_ = 0;
    uint32_t minorTickColor_ = 0;
    Point3D boxMinimum_;
    Point3D boxMaximum_;
};

// Each model class stands for its row of the placement table.
template <AxisModelKind K> class Plot3DAxisModelOf : public Plot3DAxisModel {
public:
    Plot3DAxisModelOf(CVornAxis3D& axis, const SceneContext& frame)
        : Plot3DAxisModel(K, axis, frame) {}
};

// clang-format off
class XAxisXYPlaneModel final : public Plot3DAxisModelOf<AxisModelKind::kXAxisXYPlane> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class XAxisXYUserDefinedModel final : public Plot3DAxisModelOf<AxisModelKind::kXAxisXYUserDefined> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class XAxisXZPlaneModel final : public Plot3DAxisModelOf<AxisModelKind::kXAxisXZPlane> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class XAxisXZUserDefinedModel final : public Plot3DAxisModelOf<AxisModelKind::kXAxisXZUserDefined> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class YAxisXYPlaneModel final : public Plot3DAxisModelOf<AxisModelKind::kYAxisXYPlane> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class YAxisXYUserDefinedModel final : public Plot3DAxisModelOf<AxisModelKind::kYAxisXYUserDefined> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class YAxisYZPlaneModel final : public Plot3DAxisModelOf<AxisModelKind::kYAxisYZPlane> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class YAxisYZUserDefinedModel final : public Plot3DAxisModelOf<AxisModelKind::kYAxisYZUserDefined> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class ZAxisXZPlaneModel final : public Plot3DAxisModelOf<AxisModelKind::kZAxisXZPlane> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class ZAxisXZUserDefinedModel final : public Plot3DAxisModelOf<AxisModelKind::kZAxisXZUserDefined> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class ZAxisYZPlaneModel final : public Plot3DAxisModelOf<AxisModelKind::kZAxisYZPlane> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
class ZAxisYZUserDefinedModel final : public Plot3DAxisModelOf<AxisModelKind::kZAxisYZUserDefined> { using Plot3DAxisModelOf::Plot3DAxisModelOf; };
// clang-format on

// The model that draws an axis of `direction` on a plane: the plane view's model in that plane's
// own view mode, the user-defined model in the user-defined view. Nothing for an axis that does
// not lie in the plane.
std::optional<AxisModelKind> AxisModelKindFor(GridPlane plane, AxisDirection direction,
                                              bool userDefinedView);
std::unique_ptr<Plot3DAxisModel> MakeAxisModel(AxisModelKind kind, CVornAxis3D& axis,
                                               const SceneContext& frame);

} // namespace vorn
