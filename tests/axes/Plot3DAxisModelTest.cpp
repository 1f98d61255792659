/*
 * Checks the twelve axis models, which say where the grid lines, ticks, labels and caption of an
 * axis go on one plane of the box. AxisModelKindFor picks a kind from the plane, the axis and
 * whether the view is user defined; MakeAxisModel builds the model from a live axis and its frame.
 * Placement is driven by a table with one row per model, while the tick flags, the text flags and
 * the skipped origin label have tests of their own. Each test makes its settings first and builds
 * the model afterwards.
 */
#include "axes/Plot3DAxisModel.h"

#include "automation/Graph3DCtrl.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace vorn {
namespace {

using Kind = TickWalkSink::Kind;

const Vector3D kPX{1, 0, 0}, kMX{-1, 0, 0}, kPY{0, 1, 0}, kMY{0, -1, 0}, kPZ{0, 0, 1},
    kMZ{0, 0, -1};

void ExpectVector(const Vector3D& actual, const Vector3D& expected, const char* what) {
    EXPECT_DOUBLE_EQ(actual.x, expected.x) << what;
    EXPECT_DOUBLE_EQ(actual.y, expected.y) << what;
    EXPECT_DOUBLE_EQ(actual.z, expected.z) << what;
}

void ExpectPoint(const Point3D& actual, const Vector3D& expected, const char* what) {
    ExpectVector({actual.x, actual.y, actual.z}, expected, what);
}

// Its address goes into the table as a plain function pointer, so that each row can name the class
// it expects. The cast also succeeds for classes derived from Model.
template <class Model> bool IsA(const Plot3DAxisModel& model) {
    return dynamic_cast<const Model*>(&model) != nullptr;
}

// A graph with X on 0 ... 10, Y on -5 ... 5 and Z on 100 ... 200.
class AxisModelTest : public ::testing::Test {
protected:
    // The three ranges differ, so a coordinate taken from the wrong axis shows up: -5 can come
    // only from Y and 200 only from Z.
    void SetUp() override {
        Axis(kAxisX).SetMinMax(0, 10);
        Axis(kAxisY).SetMinMax(-5, 5);
        Axis(kAxisZ).SetMinMax(100, 200);
    }

    CVornAxis3D& Axis(AxisDirection direction) {
        return *dynamic_cast<CVornAxis3D*>(frame.GetAxis(0, direction));
    }

    // The model refers to the frame's own axis, not to a copy, as the placement test checks by
    // address, so it must not outlive the fixture.
    std::unique_ptr<Plot3DAxisModel> Model(AxisModelKind kind, AxisDirection direction) {
        return MakeAxisModel(kind, Axis(direction), frame);
    }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
};

// One row of the placement table, with the grid-line ends at a tick value of 4 (X), 1 (Y) or
// 150 (Z) on the ranges of the fixture.
struct PlacementCase {
    const char* name;
    AxisModelKind kind;
    bool (*isClass)(const Plot3DAxisModel&);
    GridPlane plane;
    AxisDirection axis;
    bool userDefined;
    // The side whose flags the model follows. Each axis has one user-defined model of either
    // position: for X, the one on XY is normal and the one on XZ is opposite.
    AxisPosition position;
    // Grid-line ends in data coordinates. For XAxisXYPlane they are (4, 5, 100) and (4, -5, 100):
    // x is the tick value, y spans its whole range and z stays at its minimum.
    Vector3D a;
    Vector3D b;
    Vector3D captionAnchor;
    Vector3D captionReading;
    Vector3D captionNormal;
    // A unit direction, whereas the label offset has the length 0.07. In each row the two point
    // the same way, away from the box.
    Vector3D captionOffset;
    // Goes with the three vectors above: 20 in the rows where the offset equals normal cross
    // reading, 17 where it is the opposite. For YAxisXYPlane, Z cross Y is minus X, the same as
    // the offset, hence 20.
    int captionAlignment;
    Vector3D labelReading;
    Vector3D labelNormal;
    Vector3D labelOffset;
    // 10 in the rows where the labels read in the direction of their offset, 34 where they read
    // against it. XAxisXYPlane reads toward minus Y and is offset toward minus Y, hence 10.
    int labelAlignment;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name for a failed case
// instead of its raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr AxisPosition kN = AxisPosition::kNormal;
constexpr AxisPosition kO = AxisPosition::kOpposite;
using K = AxisModelKind;
using P = GridPlane;

// clang-format off
const PlacementCase kPlacementCases[] = {
    {"XAxisXYPlane", K::kXAxisXYPlane, &IsA<XAxisXYPlaneModel>, P::XY, kAxisX, false, kN,
     {4, 5, 100}, {4, -5, 100}, {0.5, 0, 0}, kPX, kPZ, kMY, 17, kMY, kPZ, {0, -0.07, 0}, 10},
    {"XAxisXYUserDefined", K::kXAxisXYUserDefined, &IsA<XAxisXYUserDefinedModel>, P::XY, kAxisX, true, kN,
     {4, -5, 100}, {4, 5, 100}, {0.5, 1, 0}, kMX, kPZ, kPY, 17, kPY, kPZ, {0, 0.07, 0}, 10},
    {"XAxisXZPlane", K::kXAxisXZPlane, &IsA<XAxisXZPlaneModel>, P::XZ, kAxisX, false, kN,
     {4, -5, 200}, {4, -5, 100}, {0.5, 0, 0}, kPX, kMY, kMZ, 17, kMZ, kMY, {0, 0, -0.07}, 10},
    {"XAxisXZUserDefined", K::kXAxisXZUserDefined, &IsA<XAxisXZUserDefinedModel>, P::XZ, kAxisX, true, kO,
     {4, -5, 100}, {4, -5, 200}, {0.5, 0, 1}, kMX, kPY, kPZ, 20, kMZ, kPY, {0, 0, 0.07}, 34},
    {"YAxisXYPlane", K::kYAxisXYPlane, &IsA<YAxisXYPlaneModel>, P::XY, kAxisY, false, kN,
     {10, 1, 100}, {0, 1, 100}, {0, 0.5, 0}, kPY, kPZ, kMX, 20, kPX, kPZ, {-0.07, 0, 0}, 34},
    {"YAxisXYUserDefined", K::kYAxisXYUserDefined, &IsA<YAxisXYUserDefinedModel>, P::XY, kAxisY, true, kN,
     {0, 1, 100}, {10, 1, 100}, {1, 0.5, 0}, kPY, kPZ, kPX, 17, kMX, kPZ, {0.07, 0, 0}, 34},
    {"YAxisYZPlane", K::kYAxisYZPlane, &IsA<YAxisYZPlaneModel>, P::YZ, kAxisY, false, kN,
     {0, 1, 200}, {0, 1, 100}, {0, 0.5, 0}, kPY, kPX, kMZ, 17, kMZ, kPX, {0, 0, -0.07}, 10},
    {"YAxisYZUserDefined", K::kYAxisYZUserDefined, &IsA<YAxisYZUserDefinedModel>, P::YZ, kAxisY, true, kO,
     {0, 1, 100}, {0, 1, 200}, {0, 0.5, 1}, kPY, kPX, kPZ, 20, kPZ, kPX, {0, 0, 0.07}, 10},
    {"ZAxisXZPlane", K::kZAxisXZPlane, &IsA<ZAxisXZPlaneModel>, P::XZ, kAxisZ, false, kN,
     {10, -5, 150}, {0, -5, 150}, {0, 0, 0.5}, kPZ, kMY, kMX, 20, kPX, kMY, {-0.07, 0, 0}, 34},
    {"ZAxisXZUserDefined", K::kZAxisXZUserDefined, &IsA<ZAxisXZUserDefinedModel>, P::XZ, kAxisZ, true, kN,
     {0, -5, 150}, {10, -5, 150}, {1, 0, 0.5}, kPZ, kPY, kPX, 20, kMX, kPY, {0.07, 0, 0}, 34},
    {"ZAxisYZPlane", K::kZAxisYZPlane, &IsA<ZAxisYZPlaneModel>, P::YZ, kAxisZ, false, kN,
     {0, 5, 150}, {0, -5, 150}, {0, 0, 0.5}, kPZ, kPX, kMY, 20, kPY, kPX, {0, -0.07, 0}, 34},
    {"ZAxisYZUserDefined", K::kZAxisYZUserDefined, &IsA<ZAxisYZUserDefinedModel>, P::YZ, kAxisZ, true, kO,
     {0, -5, 150}, {0, 5, 150}, {0, 1, 0.5}, kPZ, kPX, kPY, 17, kPY, kPX, {0, 0.07, 0}, 10},
};
// clang-format on

class AxisPlacementTest : public AxisModelTest,
                          public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(AxisPlacementTest, ModelFollowsItsRowOfThePlacementTable) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(AxisModelKindFor(c.plane, c.axis, c.userDefined), c.kind);
    const std::unique_ptr<Plot3DAxisModel> model = Model(c.kind, c.axis);
    ASSERT_TRUE(model);
    EXPECT_TRUE(c.isClass(*model));
    EXPECT_EQ(model->Kind(), c.kind);
    EXPECT_EQ(model->Direction(), c.axis);
    EXPECT_EQ(model->Position(), c.position);
    EXPECT_EQ(&model->Axis(), &Axis(c.axis));

    const double value = c.axis == kAxisX ? 4 : c.axis == kAxisY ? 1 : 150;
    // Both ends must carry the same constraint, so that AtValue sets the same coordinate in each
    // and the grid line keeps its direction at any tick value.
    EXPECT_EQ(model->PointA().constraint, 3 - c.axis);
    EXPECT_EQ(model->PointB().constraint, 3 - c.axis);
    ExpectPoint(Plot3DAxisModel::AtValue(model->PointA(), value), c.a, "A");
    ExpectPoint(Plot3DAxisModel::AtValue(model->PointB(), value), c.b, "B");

    const AxisTextPlacement& caption = model->Caption();
    ExpectVector(caption.anchor, c.captionAnchor, "caption anchor");
    ExpectVector(caption.reading, c.captionReading, "caption reading");
    ExpectVector(caption.normal, c.captionNormal, "caption normal");
    ExpectVector(caption.offset, c.captionOffset, "caption offset");
    EXPECT_EQ(caption.alignment, c.captionAlignment);
    const AxisTextPlacement& labels = model->Labels();
    ExpectVector(labels.reading, c.labelReading, "label reading");
    ExpectVector(labels.normal, c.labelNormal, "label normal");
    ExpectVector(labels.offset, c.labelOffset, "label offset");
    EXPECT_EQ(labels.alignment, c.labelAlignment);
}

// The row's name becomes the end of the test name, so it must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TwelveModels, AxisPlacementTest, ::testing::ValuesIn(kPlacementCases),
    [](const ::testing::TestParamInfo<PlacementCase>& tested) { return tested.param.name; });

// Each of these axes stands at right angles to its plane and so has no run in it. The result has
// to convert to false whether or not the view is user defined.
TEST(AxisModelKindForTest, AxesOutsideThePlaneHaveNoModel) {
    for (const bool userDefined : {false, true}) {
        EXPECT_FALSE(AxisModelKindFor(GridPlane::XY, kAxisZ, userDefined));
        EXPECT_FALSE(AxisModelKindFor(GridPlane::XZ, kAxisY, userDefined));
        EXPECT_FALSE(AxisModelKindFor(GridPlane::YZ, kAxisX, userDefined));
    }
}

TEST_F(AxisModelTest, ModelReadsTheBoxRangesAndCopiesTheTickColours) {
    Axis(kAxisY).SetColor(kMajorTickColor, 0x112233);
    Axis(kAxisY).SetColor(kMinorTickColor, 0x445566);
    const auto model = Model(K::kYAxisXYPlane, kAxisY);
    ExpectPoint(model->BoxMinimum(), {0, -5, 100}, "minimum");
    ExpectPoint(model->BoxMaximum(), {10, 5, 200}, "maximum");
    EXPECT_EQ(model->MajorTickColor(), 0x112233u);
    EXPECT_EQ(model->MinorTickColor(), 0x445566u);
}

// The six tick flags of the normal and the opposite model of one axis.
struct TickFlagsCase {
    const char* settings;
    std::function<void(CVornAxis3D&)> set;
    // major, minor, value pair; inside then outside.
    bool normal[3][2];
    bool opposite[3][2];
};

// A tick needs all three of its flags: the one for its kind, the one for the model's position and
// the one for the side. With major ticks off, the first pair becomes {0, 0} in both models while
// the other two stay {1, 0}.
TEST_F(AxisModelTest, TickFlagsCombineKindPositionAndSide) {
    const TickFlagsCase cases[] = {
        {"defaults", [](CVornAxis3D&) {}, {{1, 0}, {1, 0}, {1, 0}}, {{1, 0}, {1, 0}, {1, 0}}},
        {"not opposite", [](CVornAxis3D& a) { a.SetTicksOpposite(false); },
         {{1, 0}, {1, 0}, {1, 0}}, {{0, 0}, {0, 0}, {0, 0}}},
        {"not normal", [](CVornAxis3D& a) { a.SetTicksNormal(false); },
         {{0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {1, 0}, {1, 0}}},
        {"outside only",
         [](CVornAxis3D& a) {
             a.SetTicksOutside(true);
             a.SetTicksInside(false);
         },
         {{0, 1}, {0, 1}, {0, 1}}, {{0, 1}, {0, 1}, {0, 1}}},
        {"both sides", [](CVornAxis3D& a) { a.SetTicksOutside(true); },
         {{1, 1}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}, {1, 1}}},
        {"no major", [](CVornAxis3D& a) { a.SetMajorTicks(false); },
         {{0, 0}, {1, 0}, {1, 0}}, {{0, 0}, {1, 0}, {1, 0}}},
        {"no minor", [](CVornAxis3D& a) { a.SetMinorTicks(false); },
         {{1, 0}, {0, 0}, {1, 0}}, {{1, 0}, {0, 0}, {1, 0}}},
        {"no pair ticks", [](CVornAxis3D& a) { a.SetValuePairMajorTicks(false); },
         {{1, 0}, {1, 0}, {0, 0}}, {{1, 0}, {1, 0}, {0, 0}}},
    };
    // The order of kinds and sides must match the rows and columns of the expected flags in
    // TickFlagsCase.
    const Kind kinds[] = {Kind::kMajor, Kind::kMinor, Kind::kValuePair};
    const TickSide sides[] = {TickSide::kInside, TickSide::kOutside};
    for (const TickFlagsCase& c : cases) {
        // A new axis for each case keeps the flags of one case out of the next; InitNew gives it
        // the defaults that the first case records. The models are declared after it and so are
        // destroyed first.
        Ref<CVornAxis3D> axis = CreateChild<CVornAxis3D>(&frame);
        axis->InitNew();
        c.set(*axis);
        const XAxisXZPlaneModel normal(*axis, frame);
        const XAxisXZUserDefinedModel opposite(*axis, frame);
        for (int k = 0; k < 3; ++k)
            for (int s = 0; s < 2; ++s) {
                EXPECT_EQ(normal.HasTick(kinds[k], sides[s]), c.normal[k][s])
                    << c.settings << ", normal, kind " << k << ", side " << s;
                EXPECT_EQ(opposite.HasTick(kinds[k], sides[s]), c.opposite[k][s])
                    << c.settings << ", opposite, kind " << k << ", side " << s;
            }
    }
}

// The flags are set crosswise, labels off and caption on for normal and the reverse for opposite,
// so a model that mixes up the positions or the two kinds of text fails.
TEST_F(AxisModelTest, LabelsAndCaptionFollowTheFlagsOfTheModelsPosition) {
    CVornAxis3D& z = Axis(kAxisZ);
    z.SetLabelNormal(false);
    z.SetLabelOpposite(true);
    z.SetCaptionNormal(true);
    z.SetCaptionOpposite(false);
    const auto normal = Model(K::kZAxisXZUserDefined, kAxisZ);
    const auto opposite = Model(K::kZAxisYZUserDefined, kAxisZ);
    EXPECT_FALSE(normal->LabelsShown());
    EXPECT_TRUE(normal->CaptionShown());
    EXPECT_TRUE(opposite->LabelsShown());
    EXPECT_FALSE(opposite->CaptionShown());
}

// Where another axis's labels meet this one's at the origin corner, this one leaves its origin
// label out.
struct SkipCase {
    AxisModelKind kind;
    AxisDirection axis;
    // The axis whose labels might meet this one's. The three flags after it are applied to that
    // axis, not to the tested one.
    AxisDirection other;
    bool otherNormal;
    bool otherOpposite;
    bool otherVisible;
    bool gridXY;
    bool gridXZ;
    bool skip;
};

TEST_F(AxisModelTest, SkipOriginLabelOnlyWhereTwoAxesLabelsMeet) {
    // In each of the first three groups the opening row meets every condition and gives true. Each
    // row after it breaks one of them: the side of the other labels, the plane that carries them
    // or, for Y, the visibility of the other axis.
    const SkipCase cases[] = {
        // The Y axis on YZ, opposite: the X axis's opposite labels on XZ.
        {K::kYAxisYZUserDefined, kAxisY, kAxisX, false, true, true, true, true, true},
        {K::kYAxisYZUserDefined, kAxisY, kAxisX, true, false, true, true, true, false},
        {K::kYAxisYZUserDefined, kAxisY, kAxisX, false, true, true, true, false, false},
        {K::kYAxisYZUserDefined, kAxisY, kAxisX, false, true, false, true, true, false},
        // The Z axis on XZ, normal: the Y axis's normal labels on XY.
        {K::kZAxisXZUserDefined, kAxisZ, kAxisY, true, false, true, true, true, true},
        {K::kZAxisXZUserDefined, kAxisZ, kAxisY, false, true, true, true, true, false},
        {K::kZAxisXZUserDefined, kAxisZ, kAxisY, true, false, true, false, true, false},
        // The Z axis on YZ, opposite: the X axis's normal labels on XY.
        {K::kZAxisYZUserDefined, kAxisZ, kAxisX, true, false, true, true, true, true},
        {K::kZAxisYZUserDefined, kAxisZ, kAxisX, false, true, true, true, true, false},
        {K::kZAxisYZUserDefined, kAxisZ, kAxisX, true, false, true, false, true, false},
        // No other model ever skips.
        {K::kZAxisXZPlane, kAxisZ, kAxisY, true, true, true, true, true, false},
        {K::kZAxisYZPlane, kAxisZ, kAxisX, true, true, true, true, true, false},
        {K::kYAxisXYUserDefined, kAxisY, kAxisX, true, true, true, true, true, false},
        {K::kXAxisXYUserDefined, kAxisX, kAxisY, true, true, true, true, true, false},
        {K::kXAxisXZUserDefined, kAxisX, kAxisZ, true, true, true, true, true, false},
    };
    // Each row sets all its flags anew, because the axes and the frame are shared by the whole
    // loop, and only then builds the model.
    for (const SkipCase& c : cases) {
        CVornAxis3D& other = Axis(c.other);
        other.SetLabelNormal(c.otherNormal);
        other.SetLabelOpposite(c.otherOpposite);
        other.SetVisible(c.otherVisible);
        frame.SetGridXY(c.gridXY);
        frame.SetGridXZ(c.gridXZ);
        EXPECT_EQ(Model(c.kind, c.axis)->SkipOriginLabel(), c.skip)
            << "model " << static_cast<int>(c.kind) << ", other labels " << c.otherNormal
            << c.otherOpposite << ", visible " << c.otherVisible << ", grids " << c.gridXY
            << c.gridXZ;
    }
}

TEST_F(AxisModelTest, GridPlaneShownReadsThePlanesFlag) {
    // With just this plane off, a lookup that confuses XZ with either of the other planes fails.
    frame.SetGridXZ(false);
    EXPECT_TRUE(GridPlaneShown(frame, GridPlane::XY));
    EXPECT_FALSE(GridPlaneShown(frame, GridPlane::XZ));
    EXPECT_TRUE(GridPlaneShown(frame, GridPlane::YZ));
}

} // namespace
} // namespace vorn
