/*
 * Looks up, for one axis on one grid plane, the row of a fixed table that says where its ticks,
 * grid lines, labels and caption go. AxisModelKindFor searches the table by plane, axis and view,
 * MakeAxisModel turns the kind it found into the class for that row, and the base constructor
 * reads ranges, flags, colours and line ends from the axis and the frame. Text placements are not
 * copied but fetched from the table by kind. Since kPlacements and kMakers are both indexed by
 * AxisModelKind, a change in the order of one has to be made in the enum and in the other array
 * too.
 */
#include "axes/Plot3DAxisModel.h"

#include "scene/SceneContext.h"

namespace vorn {

namespace {

// Which end of its axis each coordinate of a grid-line end takes; the axis's own coordinate
// takes the tick value instead.
enum class End : int8_t { kMin, kMax, kValue };

// The other axis whose labels would meet this one's at the origin corner, when both are shown.
struct SkipOriginRule {
    // While this is false the other fields are not looked at, so their defaults carry no meaning.
    bool applies = false;
    AxisDirection otherAxis = kAxisX;
    AxisPosition otherLabels = AxisPosition::kNormal;
    GridPlane plane = GridPlane::XY;
};

// The rows are filled by position in braces, so the order of these fields is the column order of
// kPlacements.
struct PlacementRow {
    AxisDirection axis;
    GridPlane plane;
    bool userDefined;
    AxisPosition position;
    // Both ends are indexed by axis direction. The entry of the row's own axis is kValue in both,
    // and the two ends differ in exactly one other coordinate, the one along which the grid line
    // runs.
    End a[3];
    End b[3];
    AxisTextPlacement caption;
    AxisTextPlacement labels;
    SkipOriginRule skip;
};

using enum End;
constexpr AxisPosition kNormal = AxisPosition::kNormal;
constexpr AxisPosition kOpposite = AxisPosition::kOpposite;
const Vector3D kPlusX{1, 0, 0}, kMinusX{-1, 0, 0};
const Vector3D kPlusY{0, 1, 0}, kMinusY{0, -1, 0};
const Vector3D kPlusZ{0, 0, 1}, kMinusZ{0, 0, -1};
// How far labels stand from their tick, in plot-box units.
constexpr double kLabelGap = 0.07;
const Vector3D kNoAnchor{};

// Alignment codes of the 3D text renderer: 17 hangs the text centred below the point, 20 stands
// it centred on the point, 10 centres it vertically starting at the point, 34 centres it
// vertically ending at the point.
constexpr int kHangCentred = 17;
constexpr int kStandCentred = 20;
constexpr int kMiddleStart = 10;
constexpr int kMiddleEnd = 34;

// One row per model, in AxisModelKind order: axis, plane, user-defined view, position; the ends
// A and B; caption anchor, reading, normal, offset direction and alignment; label reading,
// normal, offset and alignment; the skip-origin-label rule.
const SkipOriginRule kNoSkip{};
// clang-format off
const PlacementRow kPlacements[kAxisModelCount] = {
    // XAxisXYPlaneModel
    {kAxisX, GridPlane::XY, false, kNormal, {kValue, kMax, kMin}, {kValue, kMin, kMin},
     {{0.5, 0, 0}, kPlusX, kPlusZ, kMinusY, kHangCentred},
     {kNoAnchor, kMinusY, kPlusZ, {0, -kLabelGap, 0}, kMiddleStart},
     kNoSkip},
    // XAxisXYUserDefinedModel
    {kAxisX, GridPlane::XY, true, kNormal, {kValue, kMin, kMin}, {kValue, kMax, kMin},
     {{0.5, 1, 0}, kMinusX, kPlusZ, kPlusY, kHangCentred},
     {kNoAnchor, kPlusY, kPlusZ, {0, kLabelGap, 0}, kMiddleStart},
     kNoSkip},
    // XAxisXZPlaneModel
    {kAxisX, GridPlane::XZ, false, kNormal, {kValue, kMin, kMax}, {kValue, kMin, kMin},
     {{0.5, 0, 0}, kPlusX, kMinusY, kMinusZ, kHangCentred},
     {kNoAnchor, kMinusZ, kMinusY, {0, 0, -kLabelGap}, kMiddleStart},
     kNoSkip},
    // XAxisXZUserDefinedModel
    {kAxisX, GridPlane::XZ, true, kOpposite, {kValue, kMin, kMin}, {kValue, kMin, kMax},
     {{0.5, 0, 1}, kMinusX, kPlusY, kPlusZ, kStandCentred},
     {kNoAnchor, kMinusZ, kPlusY, {0, 0, kLabelGap}, kMiddleEnd},
     kNoSkip},
    // YAxisXYPlaneModel
    {kAxisY, GridPlane::XY, false, kNormal, {kMax, kValue, kMin}, {kMin, kValue, kMin},
     {{0, 0.5, 0}, kPlusY, kPlusZ, kMinusX, kStandCentred},
     {kNoAnchor, kPlusX, kPlusZ, {-kLabelGap, 0, 0}, kMiddleEnd},
     kNoSkip},
    // YAxisXYUserDefinedModel
    {kAxisY, GridPlane::XY, true, kNormal, {kMin, kValue, kMin}, {kMax, kValue, kMin},
     {{1, 0.5, 0}, kPlusY, kPlusZ, kPlusX, kHangCentred},
     {kNoAnchor, kMinusX, kPlusZ, {kLabelGap, 0, 0}, kMiddleEnd},
     kNoSkip},
    // YAxisYZPlaneModel
    {kAxisY, GridPlane::YZ, false, kNormal, {kMin, kValue, kMax}, {kMin, kValue, kMin},
     {{0, 0.5, 0}, kPlusY, kPlusX, kMinusZ, kHangCentred},
     {kNoAnchor, kMinusZ, kPlusX, {0, 0, -kLabelGap}, kMiddleStart},
     kNoSkip},
    // YAxisYZUserDefinedModel
    {kAxisY, GridPlane::YZ, true, kOpposite, {kMin, kValue, kMin}, {kMin, kValue, kMax},
     {{0, 0.5, 1}, kPlusY, kPlusX, kPlusZ, kStandCentred},
     {kNoAnchor, kPlusZ, kPlusX, {0, 0, kLabelGap}, kMiddleStart},
     {true, kAxisX, kOpposite, GridPlane::XZ}},
    // ZAxisXZPlaneModel
    {kAxisZ, GridPlane::XZ, false, kNormal, {kMax, kMin, kValue}, {kMin, kMin, kValue},
     {{0, 0, 0.5}, kPlusZ, kMinusY, kMinusX, kStandCentred},
     {kNoAnchor, kPlusX, kMinusY, {-kLabelGap, 0, 0}, kMiddleEnd},
     kNoSkip},
    // ZAxisXZUserDefinedModel
    {kAxisZ, GridPlane::XZ, true, kNormal, {kMin, kMin, kValue}, {kMax, kMin, kValue},
     {{1, 0, 0.5}, kPlusZ, kPlusY, kPlusX, kStandCentred},
     {kNoAnchor, kMinusX, kPlusY, {kLabelGap, 0, 0}, kMiddleEnd},
     {true, kAxisY, kNormal, GridPlane::XY}},
    // ZAxisYZPlaneModel
    {kAxisZ, GridPlane::YZ, false, kNormal, {kMin, kMax, kValue}, {kMin, kMin, kValue},
     {{0, 0, 0.5}, kPlusZ, kPlusX, kMinusY, kStandCentred},
     {kNoAnchor, kPlusY, kPlusX, {0, -kLabelGap, 0}, kMiddleEnd},
     kNoSkip},
    // ZAxisYZUserDefinedModel
    {kAxisZ, GridPlane::YZ, true, kOpposite, {kMin, kMin, kValue}, {kMin, kMax, kValue},
     {{0, 1, 0.5}, kPlusZ, kPlusX, kPlusY, kHangCentred},
     {kNoAnchor, kPlusY, kPlusX, {0, kLabelGap, 0}, kMiddleStart},
     {true, kAxisX, kNormal, GridPlane::XY}},
};
// clang-format on

const PlacementRow& RowOf(AxisModelKind kind) {
    // The kind is used as an index without a check, so it must be one of the twelve enumerators.
    return kPlacements[static_cast<int32_t>(kind)];
}

// Null both when the frame has no axis in that direction and when the axis is of another class.
const CVornAxis3D* AxisOf(const SceneContext& frame, AxisDirection direction) {
    return dynamic_cast<const CVornAxis3D*>(frame.GetSceneAxis(direction));
}

double Coordinate(const Point3D& p, int32_t direction) {
    return direction == kAxisX ? p.x : direction == kAxisY ? p.y : p.z;
}

// The grid-line end of a row; the varying coordinate holds 0 until a tick value goes in.
Vector3DConstrained EndOf(const End (&ends)[3], AxisDirection axis, const Point3D& low,
                          const Point3D& high) {
    // With ranges X 0 to 10, Y -5 to 5 and Z 0 to 1, the first row gives A = (0, 5, 0) and B = (0,
    // -5, 0). Putting the tick value 4 into both yields a line from (4, 5, 0) to (4, -5, 0).
    double c[3];
    for (int32_t d = kAxisX; d <= kAxisZ; ++d)
        c[d] = ends[d] == kMin ? Coordinate(low, d) : ends[d] == kMax ? Coordinate(high, d) : 0.0;
    // Turns the axis number into the code of its varying coordinate: X (0) becomes 3, Y (1)
    // becomes 2 and Z (2) becomes 1. AtValue decodes it again, so the two must agree.
    return Vector3DConstrained({c[0], c[1], c[2]}, 3 - axis);
}

// The scale ranges of the frame's three axes; an absent axis spans 0 ... 1.
void ReadBoxRanges(const SceneContext& frame, Point3D& low, Point3D& high) {
    // These defaults survive for a missing axis, so the box keeps an extent in that direction.
    double lows[3] = {0, 0, 0};
    double highs[3] = {1, 1, 1};
    for (int32_t d = kAxisX; d <= kAxisZ; ++d)
        if (const CVornAxis* axis = frame.GetSceneAxis(d)) {
            lows[d] = axis->GetMinimum();
            highs[d] = axis->GetMaximum();
        }
    low = {lows[0], lows[1], lows[2]};
    high = {highs[0], highs[1], highs[2]};
}

bool LabelsAt(const CVornAxis3D& axis, AxisPosition position) {
    return position == kNormal ? axis.GetLabelNormal() : axis.GetLabelOpposite();
}

// Gives the twelve constructors one common function signature, so that they can stand in an array
// of plain function pointers.
template <class Model>
std::unique_ptr<Plot3DAxisModel> Make(CVornAxis3D& axis, const SceneContext& frame) {
    return std::make_unique<Model>(axis, frame);
}

using ModelMaker = std::unique_ptr<Plot3DAxisModel> (*)(CVornAxis3D&, const SceneContext&);
// In AxisModelKind order.
constexpr ModelMaker kMakers[kAxisModelCount] = {
    &Make<XAxisXYPlaneModel>,       &Make<XAxisXYUserDefinedModel>, &Make<XAxisXZPlaneModel>,
    &Make<XAxisXZUserDefinedModel>, &Make<YAxisXYPlaneModel>,       &Make<YAxisXYUserDefinedModel>,
    &Make<YAxisYZPlaneModel>,       &Make<YAxisYZUserDefinedModel>, &Make<ZAxisXZPlaneModel>,
    &Make<ZAxisXZUserDefinedModel>, &Make<ZAxisYZPlaneModel>,       &Make<ZAxisYZUserDefinedModel>,
};

} // namespace

bool GridPlaneShown(const SceneContext& frame, GridPlane plane) {
    switch (plane) {
    case GridPlane::XY:
        return frame.GetGridXY();
    case GridPlane::XZ:
        return frame.GetGridXZ();
    case GridPlane::YZ:
        return frame.GetGridYZ();
    }
    // Reached only for a number outside the enumerators, which counts as a plane that is not
    // shown.
    return false;
}

// The line ends start as placeholders in the initialiser list because they depend on the box
// ranges, which are read in the body. The flags are copied once here, so a model does not follow
// later changes to the axis and should be built anew for the next drawing.
Plot3DAxisModel::Plot3DAxisModel(AxisModelKind kind, CVornAxis3D& axis, const SceneContext& frame)
    : kind_(kind), axis_(axis), frame_(frame), a_({}, 0), b_({}, 0) {
    const PlacementRow& row = RowOf(kind);
    // Must come before the two EndOf calls below, which take their fixed coordinates from these
    // ranges.
    ReadBoxRanges(frame, boxMinimum_, boxMaximum_);
    labelsShown_ = LabelsAt(axis, row.position);
    captionShown_ = row.position == kNormal ? axis.GetCaptionNormal() : axis.GetCaptionOpposite();
    skipOriginLabel_ = ComputeSkipOriginLabel();
    // Does its work only if the axis has a rebuild pending; otherwise the existing list stays.
    axis.BuildPairList();

    const bool ticksHere =
        row.position == kNormal ? axis.GetTicksNormal() : axis.GetTicksOpposite();
    // The order has to match the numbering of TickWalkSink::Kind, because HasTick uses that number
    // as the first index.
    const bool kinds[3] = {axis.GetMajorTicks(), axis.GetMinorTicks(),
                           axis.GetValuePairMajorTicks()};
    // A tick needs three flags at once: its kind, this model's position and the side. With minor
    // ticks off, for instance, both minor entries are false whatever the side flags say.
    for (int k = 0; k < 3; ++k) {
        ticks_[k][static_cast<int>(TickSide::kInside)] =
            kinds[k] && ticksHere && axis.GetTicksInside();
        ticks_[k][static_cast<int>(TickSide::kOutside)] =
            kinds[k] && ticksHere && axis.GetTicksOutside();
    }
    a_ = EndOf(row.a, row.axis, boxMinimum_, boxMaximum_);
    b_ = EndOf(row.b, row.axis, boxMinimum_, boxMaximum_);
    majorTickColor_ = axis.GetColor(kMajorTickColor);
    minorTickColor_ = axis.GetColor(kMinorTickColor);
}

Plot3DAxisModel::~Plot3DAxisModel() = default;

// Where two axes' labels would meet at the origin corner, this one leaves its origin label out.
bool Plot3DAxisModel::ComputeSkipOriginLabel() const {
    // Example: the Z axis on the XZ plane in the user-defined view drops its origin label only if
    // the XY plane is shown and a visible Y axis has labels at its normal position.
    const SkipOriginRule& rule = RowOf(kind_).skip;
    if (!rule.applies || !GridPlaneShown(frame_, rule.plane))
        return false;
    // A missing other axis means nothing to collide with, so the label stays.
    const CVornAxis3D* other = AxisOf(frame_, rule.otherAxis);
    return other && other->GetVisible() && LabelsAt(*other, rule.otherLabels);
}

AxisPosition Plot3DAxisModel::Position() const {
    return RowOf(kind_).position;
}

AxisDirection Plot3DAxisModel::Direction() const {
    return RowOf(kind_).axis;
}

bool Plot3DAxisModel::HasTick(TickWalkSink::Kind kind, TickSide side) const {
    return ticks_[static_cast<int>(kind)][static_cast<int>(side)];
}

// Works on a copy, so one stored end serves for each tick of the walk. Codes other than 3 and 2
// are taken as Z.
Point3D Plot3DAxisModel::AtValue(const Vector3DConstrained& end, double value) {
    Point3D p{end.x, end.y, end.z};
    (end.constraint == 3 ? p.x : end.constraint == 2 ? p.y : p.z) = value;
    return p;
}

const AxisTextPlacement& Plot3DAxisModel::Caption() const {
    return RowOf(kind_).caption;
}

const AxisTextPlacement& Plot3DAxisModel::Labels() const {
    return RowOf(kind_).labels;
}

// A linear search is enough for twelve rows, and no two rows share the same plane, axis and view,
// so the first match is the only one.
std::optional<AxisModelKind> AxisModelKindFor(GridPlane plane, AxisDirection direction,
                                              bool userDefinedView) {
    for (int32_t i = 0; i < kAxisModelCount; ++i) {
        const PlacementRow& row = kPlacements[i];
        if (row.plane == plane && row.axis == direction && row.userDefined == userDefinedView)
            return static_cast<AxisModelKind>(i);
    }
    // Happens for the axis perpendicular to the plane, such as Z on the XY plane, which has no row
    // in either view.
    return std::nullopt;
}

std::unique_ptr<Plot3DAxisModel> MakeAxisModel(AxisModelKind kind, CVornAxis3D& axis,
                                               const SceneContext& frame) {
    // The model keeps references to the axis and the frame, so both have to outlive it.
    return kMakers[static_cast<int32_t>(kind)](axis, frame);
}

} // namespace vorn
