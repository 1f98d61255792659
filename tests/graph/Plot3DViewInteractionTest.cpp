/*
 * Feeds mouse, wheel and key input to the control and checks what becomes of the view's angles,
 * distance and centre, and which events come out. Input enters through the control's On...
 * methods, changes the Plot3DViewModel or is reported, and the resulting events reach
 * RecordingSite::OnEvent, which keeps their values for the test to compare. InteractionTest covers
 * track mode 20, where drags turn, pan and zoom; ReportingTest adds plotted planes for modes 0 and
 * 1. The fixtures ask for events and draw once before a test begins, because input is judged
 * against a laid-out view.
 */
#include "graph/Plot3DView.h"

#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vorn {
namespace {

using platform::MouseButton;
using platform::Point;
using platform::Variant;

// Key-state bits, combined with | in the key argument. The left-button bit says that the button is
// held during a move; MouseButton::kLeft is a separate value that names the button pressed or
// released.
constexpr uint32_t kLeft = platform::kKeyStateLeftButton;
constexpr uint32_t kShift = platform::kKeyStateShift;
constexpr uint32_t kControl = platform::kKeyStateControl;
constexpr uint32_t kAlt = platform::kKeyStateAlt;

// Dispatch ids as OnEvent receives them. Ids 1 and 2 are seen in track mode 1 with the mouse over
// a plot, 4 to 6 when only the plot area is reported.
constexpr int32_t kPlotMouseDown = 1;
constexpr int32_t kPlotMouseMove = 2;
constexpr int32_t kPlotAreaMouseDown = 4;
constexpr int32_t kPlotAreaMouseMove = 5;
constexpr int32_t kPlotAreaMouseUp = 6;
// Fired by changes of the view: the distance, the centre and the two angles.
constexpr int32_t kZoom = 7;
constexpr int32_t kPan = 8;
constexpr int32_t kRotate = 9;

// Brings an event argument to double, so that one vector can hold buttons, indices and
// coordinates. 16-bit and 32-bit integers fit a double exactly, which lets tests compare them with
// ==. A type other than these two is read as a double through its reference.
double ValueOf(const Variant& argument) {
    switch (argument.BaseType()) {
    case platform::VT_I2:
        return argument.GetI2();
    case platform::VT_I4:
        return argument.GetI4();
    default:
        return argument.Dereferenced().GetR8();
    }
}

// A container that records every event of the graph's own with its values as the handler saw
// them, and lets a test play the handler. The stock events of the input (dispatch ids below 0)
// are the control base's, tested with it.
class RecordingSite : public platform::HeadlessControlSite {
public:
    struct Fired {
        int32_t id;
        std::vector<double> values;
    };

    void OnEvent(int32_t id, std::vector<Variant>& arguments) override {
        if (id < 0)
            return;
        Fired fired{id, {}};
        for (const Variant& argument : arguments)
            fired.values.push_back(ValueOf(argument));
        // Recorded before the handler runs, since the handler may write to the arguments and the
        // record must show what it was given.
        fired_.push_back(fired);
        if (handler)
            handler(id, arguments);
    }

    std::vector<Fired> fired_;
    std::function<void(int32_t, std::vector<Variant>&)> handler;
};

// A graph laid out and drawn at 200 x 160, listening to its events, in TrackMode 20.
class InteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the advise no event would be fired at all, and without the draw the view would
        // have no layout for the mouse to hit. The record is cleared last so that a test sees only
        // its own events.
        control.OnEventAdvise(true);
        RenderControlImage(control, {200, 160});
        site.fired_.clear();
    }

    // A left-button drag from `from` by (dx, dy) in one move, with the modifier keys held.
    void Drag(Point from, int32_t dx, int32_t dy, uint32_t keys = 0) {
        // The press and the release pass the modifiers alone; only the move carries the
        // left-button bit. A single move means that a drag yields at most one view event.
        control.OnMouseDown(MouseButton::kLeft, keys, from);
        control.OnMouseMove(keys | kLeft, {from.x + dx, from.y + dy});
        control.OnMouseUp(MouseButton::kLeft, keys, {from.x + dx, from.y + dy});
    }

    std::vector<int32_t> FiredIds() const {
        std::vector<int32_t> ids;
        for (const RecordingSite::Fired& fired : site.fired_)
            ids.push_back(fired.id);
        return ids;
    }

    // Members are initialised in this order and destroyed in reverse: the control keeps a pointer
    // to the site, and each reference below is taken from the member before it.
    RecordingSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    Plot3DView& view = frame.GetView();
    Plot3DViewModel& model = view.Model();
    const Point centre{100, 80};
};

TEST_F(InteractionTest, APressThatStaysInTheDoubleClickRectangleChangesNothing) {
    control.OnMouseDown(MouseButton::kLeft, 0, centre);
    // The rectangle reaches 2 pixels left and up but only to the press point right and down.
    for (const Point p : {Point{98, 78}, Point{100, 80}, Point{99, 79}})
        control.OnMouseMove(kLeft, p);
    // The three moves stay inside the rectangle, so the press is still a possible double click: no
    // drag, no event and no mouse capture.
    EXPECT_FALSE(view.IsDragging());
    control.OnMouseUp(MouseButton::kLeft, 0, {99, 79});
    EXPECT_EQ(model.GetLatitude(), 45);
    EXPECT_EQ(model.GetLongitude(), 45);
    EXPECT_TRUE(site.fired_.empty());
    EXPECT_FALSE(site.captured);

    control.OnMouseDown(MouseButton::kLeft, 0, centre);
    // One pixel to the right is already outside. The move counts from the press point, so the
    // longitude goes from 45 to 44.
    control.OnMouseMove(kLeft, {101, 80});
    EXPECT_TRUE(view.IsDragging());
    EXPECT_EQ(model.GetLongitude(), 44);
}

TEST_F(InteractionTest, DragsRotatePanOrZoomByTheModifierKeys) {
    struct Case {
        const char* name;
        uint32_t keys;
        int32_t dx, dy;
        int32_t latitude, longitude;
        double distance;
        int32_t event;
    };
    // Rotation is one degree per pixel: 30 left gives 45 + 30 = 75, and 10 down gives 45 - 10 =
    // 35. Zooming takes 24 pixels per unit of distance, so 48 up gives 1.1 + 2 = 3.1, while 200
    // down would go below zero and is held at 0.01.
    const Case cases[] = {
        {"30 pixels left raises the longitude", 0, -30, 0, 45, 75, 1.1, kRotate},
        {"10 pixels down lowers the latitude", 0, 0, 10, 35, 45, 1.1, kRotate},
        {"Shift and Alt together rotate", kShift | kAlt, 20, -5, 50, 25, 1.1, kRotate},
        {"Alt and 48 pixels up bring the eye 2 further", kAlt, 0, -48, 45, 45, 3.1, kZoom},
        {"Alt and far down stop at 0.01", kAlt, 0, 200, 45, 45, 0.01, kZoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the angles back to 45 and 45, so that each row counts from the same start; clearing
        // afterwards leaves only the drag's own event.
        frame.SetDefaultView();
        site.fired_.clear();
        Drag(centre, c.dx, c.dy, c.keys);
        EXPECT_EQ(model.GetLatitude(), c.latitude);
        EXPECT_EQ(model.GetLongitude(), c.longitude);
        EXPECT_DOUBLE_EQ(model.GetDistance(), c.distance);
        // A zoom fixes the distance and so switches the automatic distance off; a rotation leaves
        // it on.
        EXPECT_EQ(model.GetAutoDistance(), c.event != kZoom);
        // Stops the test unless exactly one event came, because its values are read by index
        // below.
        ASSERT_EQ(FiredIds(), std::vector<int32_t>{c.event});
        const std::vector<double> expected =
            c.event == kRotate ? std::vector<double>{double(c.latitude), double(c.longitude)}
                               : std::vector<double>{c.distance};
        EXPECT_EQ(site.fired_[0].values, expected);
    }
}

TEST_F(InteractionTest, RotatingLeavesAPlaneViewForTheUserDefinedOne) {
    // The plane's own angles are latitude 90 and longitude -90. The drag goes on from them, -90 +
    // 30 = -60, and does not jump back to the angles of an earlier view.
    frame.SetViewMode(Plot3DViewModel::kViewXZPlane);
    RenderControlImage(control, {200, 160});
    Drag(centre, -30, 0);
    EXPECT_EQ(model.GetViewMode(), Plot3DViewModel::kViewUserDefined);
    EXPECT_EQ(model.GetLatitude(), 90);
    EXPECT_EQ(model.GetLongitude(), -60);
}

TEST_F(InteractionTest, ShiftDragPansAlongTheScreenAndReportsTheCentreInDataUnits) {
    // 200 pixels left at distance 1.1 move the centre by 1.1 along the screen's horizontal,
    // here along (-1, 1, 0) / sqrt 2.
    Drag(centre, -200, 0, kShift);
    const Point3D moved = model.GetCenter();
    // Each pixel counts 1.1 / 200 = 0.0055. The centre ends near (-0.278, 1.278, 0.5), so a pan
    // may take it outside the unit cube.
    EXPECT_NEAR(moved.x, 0.5 - 1.1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(moved.y, 0.5 + 1.1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(moved.z, 0.5, 1e-12);
    ASSERT_EQ(FiredIds(), std::vector<int32_t>{kPan});
    // The event carries the centre in data units, as GetViewCenter returns it, while the model
    // keeps it in unit-cube coordinates.
    const std::vector<double> expected{frame.GetViewCenter(kAxisX), frame.GetViewCenter(kAxisY),
                                       frame.GetViewCenter(kAxisZ)};
    EXPECT_EQ(site.fired_[0].values, expected);
}

TEST_F(InteractionTest, UpsideDownTheLongitudeTurnsTheOtherWay) {
    // At latitude 200 the same 30 pixels to the left take degrees away: 45 - 30 = 15, where an
    // upright view would reach 75.
    frame.SetViewLatitude(200);
    RenderControlImage(control, {200, 160});
    Drag(centre, -30, 0);
    EXPECT_EQ(model.GetLongitude(), 15);
}

// A drag cannot carry an angle past the 32-bit whole degrees it is stored in: such a move keeps
// the angle; moves back into the range still turn it.
TEST_F(InteractionTest, ADragStopsAtTheEndsOfTheAngleRange) {
    // Both are the ends of the 32-bit range, and a double holds them exactly.
    frame.SetViewLatitude(2147483647.0);
    frame.SetViewLongitude(-2147483648.0);
    RenderControlImage(control, {200, 160});
    // Moving up raises the latitude, which would give 2147483677; the move is dropped whole and
    // not cut to a smaller one. The next drag then lowers it by the full 30.
    Drag(centre, 0, -30);
    EXPECT_EQ(model.GetLatitude(), 2147483647);
    Drag(centre, 0, 30);
    EXPECT_EQ(model.GetLatitude(), 2147483617);
    // One of the two opposite moves is refused, the other turns by 30 degrees.
    Drag(centre, 30, 0);
    Drag(centre, -30, 0);
    // The bound holds for either direction of turning: refused and then turned ends at
    // -2147483618, turned and then turned back ends at -2147483648.
    EXPECT_LE(model.GetLongitude(), -2147483618);
}

TEST_F(InteractionTest, EveryMoveOfADragCountsFromTheLastOne) {
    control.OnMouseDown(MouseButton::kLeft, 0, centre);
    // The first move adds 10 to the longitude and the last one 5 to each angle, giving 60 and 50.
    // Counting from the press each time would add 10 and then 15.
    control.OnMouseMove(kLeft, {90, 80});
    control.OnMouseMove(kLeft, {90, 80});
    control.OnMouseMove(kLeft, {85, 75});
    control.OnMouseUp(MouseButton::kLeft, 0, {85, 75});
    EXPECT_EQ(model.GetLongitude(), 60);
    EXPECT_EQ(model.GetLatitude(), 50);
    // The repeated position changed nothing and fired nothing.
    EXPECT_EQ(FiredIds(), (std::vector<int32_t>{kRotate, kRotate}));
}

TEST_F(InteractionTest, ADragIsDrawnFastAndInFullOnceItEnds) {
    // Taken after the draw in SetUp, so it is a baseline and not zero.
    const int passes = view.ScenePassCount();
    // Cleared so that the later check shows the drag itself marking the control as modified.
    control.SetModifiedFlag(false);
    control.OnMouseDown(MouseButton::kLeft, 0, centre);
    control.OnMouseMove(kLeft, {80, 80});
    EXPECT_TRUE(site.captured);
    EXPECT_EQ(site.cursor, platform::CursorShape::kRotate);
    // The cursor follows the modifier at the key press, with no mouse move needed in between.
    EXPECT_TRUE(control.OnKeyDown(platform::kKeyShift, kLeft | kShift));
    EXPECT_EQ(site.cursor, platform::CursorShape::kPan);
    EXPECT_TRUE(control.OnKeyDown(platform::kKeyAlt, kLeft | kAlt));
    EXPECT_EQ(site.cursor, platform::CursorShape::kZoom);
    EXPECT_TRUE(control.IsModified());

    RenderControlImage(control, {200, 160});
    EXPECT_EQ(view.ScenePassCount(), passes + 1);
    EXPECT_TRUE(view.FastDrawNow());

    // Read just before the release, to show that the release itself asks for a repaint. Without
    // one the fast picture would stay on screen.
    const int invalidations = site.invalidationCount;
    control.OnMouseUp(MouseButton::kLeft, 0, {80, 80});
    EXPECT_FALSE(site.captured);
    EXPECT_EQ(site.cursor, platform::CursorShape::kDefault);
    EXPECT_TRUE(view.SceneNeedsRedraw());
    EXPECT_GT(site.invalidationCount, invalidations);
    RenderControlImage(control, {200, 160});
    EXPECT_FALSE(view.FastDrawNow());
}

TEST_F(InteractionTest, TheWheelZoomsInEveryTrackModeExceptWithShift) {
    struct Case {
        int32_t rotation;
        uint32_t keys;
        double from;
        double expected;
        bool handled;
    };
    // A rotation of 120 adds 0.06, or a tenth of that with Control: 1.1 becomes 1.16 or 1.106.
    // From 0.05 a step back would give -0.01 and stops at 0.01. With Shift the wheel is not
    // handled, so neither the distance nor the record changes.
    const Case cases[] = {
        {120, 0, 1.1, 1.16, true},
        {120, kControl, 1.1, 1.106, true},
        {-120, 0, 0.05, 0.01, true},
        {240, 0, 1.1, 1.22, true},
        // A 16-bit rotation: 65536 + 120 counts as 120.
        {65656, 0, 1.1, 1.16, true},
        {120, kShift, 1.1, 1.1, false},
    };
    for (const int32_t mode : {20, 0, 1}) {
        frame.SetTrackMode(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << c.rotation);
            // The start distance is set before the record is cleared, so only the wheel can
            // account for an event.
            frame.SetViewDistance(c.from);
            site.fired_.clear();
            EXPECT_EQ(control.OnMouseWheel(c.rotation, c.keys, centre), c.handled);
            EXPECT_NEAR(model.GetDistance(), c.expected, 1e-12);
            if (c.handled) {
                ASSERT_EQ(FiredIds(), std::vector<int32_t>{kZoom});
                EXPECT_NEAR(site.fired_[0].values[0], c.expected, 1e-12);
            } else {
                EXPECT_TRUE(site.fired_.empty());
            }
        }
    }
}

TEST_F(InteractionTest, WithoutTheRightToFireEventsTheViewStillChanges) {
    struct Case {
        const char* name;
        std::function<void(CGraph3DCtrl&)> forbid;
        std::function<void(CGraph3DCtrl&)> allow;
    };
    // Three separate ways to silence events, each with its undo, so that a row leaves the control
    // as the next one needs it.
    const Case cases[] = {
        {"disabled", [](CGraph3DCtrl& c) { c.SetEnabled(false); },
         [](CGraph3DCtrl& c) { c.SetEnabled(true); }},
        {"frozen", [](CGraph3DCtrl& c) { c.OnFreezeEvents(true); },
         [](CGraph3DCtrl& c) { c.OnFreezeEvents(false); }},
        {"not advised", [](CGraph3DCtrl& c) { c.OnEventAdvise(false); },
         [](CGraph3DCtrl& c) { c.OnEventAdvise(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each row because the drags add up: 45, 55, 65.
        const int32_t longitude = model.GetLongitude();
        c.forbid(control);
        Drag(centre, -10, 0);
        control.OnMouseWheel(120, 0, centre);
        // In mode 0 a plain move over the plot area would be reported, so this tries the mouse
        // events as well as those of the view. Mode 20 must be back before the next row's drag.
        frame.SetTrackMode(0);
        control.OnMouseMove(0, centre);
        frame.SetTrackMode(20);
        c.allow(control);
        EXPECT_EQ(model.GetLongitude(), longitude + 10);
        EXPECT_TRUE(site.fired_.empty());
    }
}

TEST_F(InteractionTest, HandlersWritingTheirArgumentsChangeNothingButTheirPropertyCallsDo) {
    // The values are written through the references that the event passes. The view does not read
    // them back: the angles stay at 75 and 45, while the property call sets the distance to 2.
    site.handler = [this](int32_t, std::vector<Variant>& arguments) {
        for (Variant& argument : arguments)
            const_cast<Variant&>(argument.Referenced()) = Variant::R8(999.0);
        frame.SetViewDistance(2.0);
    };
    Drag(centre, -30, 0);
    EXPECT_EQ(model.GetLongitude(), 75);
    EXPECT_EQ(model.GetLatitude(), 45);
    EXPECT_DOUBLE_EQ(model.GetDistance(), 2.0);
}

TEST_F(InteractionTest, APropertyPagePreviewDragsItsOwnViewInEveryTrackMode) {
    // The edit copy is a frame of its own. It gets bounds of its own for the mouse to hit, and its
    // messages go to it directly and not through the control.
    control.BeginEditCopy();
    auto& preview = dynamic_cast<CVornGraph3DFrame&>(*control.GetEditCopy());
    // In the control's own frame, mode 0 would report the mouse; the preview drags all the same.
    preview.SetTrackMode(0);
    preview.SetBounds({0, 0, 200, 160});
    preview.OnMouseMessage(platform::kMsgLeftButtonDown, kLeft, centre);
    preview.OnMouseMessage(platform::kMsgMouseMove, kLeft, {70, 80});
    preview.OnMouseMessage(platform::kMsgLeftButtonUp, 0, {70, 80});
    EXPECT_EQ(preview.GetViewLongitude(), 75);
    EXPECT_EQ(frame.GetViewLongitude(), 45);
    control.EndEditCopy();
}

// Track modes 0 and 1 report the mouse instead of dragging.
class ReportingTest : public InteractionTest {
protected:
    // A flat 5 x 5 surface over [0, 1]² at height z.
    void PlotPlane(int32_t index, double z) {
        // Appends plots until the index exists, so planes can be set in any order and a plot
        // already present is reused.
        while (frame.GetPlots()->GetCount() <= index)
            frame.AddPlot(frame.GetPlots()->GetCount());
        // x is a column and y a row: the first index of heights runs along x and the second along
        // y, both in steps of 0.25 from 0 to 1.
        PlotDataMatrix x(5, 1), y(1, 5), heights(5, 5);
        for (int k = 0; k < 5; ++k) {
            x.At(k, 0) = k / 4.0;
            y.At(0, k) = k / 4.0;
            for (int j = 0; j < 5; ++j)
                heights.At(k, j) = z;
        }
        frame.GetPlots()->GetAt<Plot3DSurface>(index)->SetData(
            Plot3DSurface::kSurface,
            std::make_unique<Plot3DDataSurface>(std::move(x), std::move(y), std::move(heights)));
    }

    void SetUp() override {
        // The fixed ranges come before the base SetUp, which draws. With 0 to 1 on each axis the
        // data coordinates equal those of the unit cube, whatever heights are plotted.
        for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction)
            frame.GetAxis(0, direction)->SetMinMax(0.0, 1.0);
        InteractionTest::SetUp();
    }

    // The control point over a data point.
    Point ControlPointOf(const Vector3D& data) {
        // ProjectPoint works with the captured matrices, so they have to be taken first, for the
        // view as it is now.
        EXPECT_TRUE(view.CaptureMatrices());
        const Point3D unit = model.ToUnitCube({data.x, data.y, data.z}, true);
        const Vector3D window = view.ProjectPoint({unit.x, unit.y, unit.z});
        const platform::Rect area = frame.GetLayout().plotArea;
        // Window coordinates count upwards from the bottom row, control points downwards from the
        // top. With the area from 4 to 156, a window y of 0 becomes 4 + 152 - 1 = 155, the last
        // row inside.
        return {area.left + static_cast<int32_t>(std::lround(window.x)),
                area.top + area.Height() - 1 - static_cast<int32_t>(std::lround(window.y))};
    }
};

TEST_F(ReportingTest, PlotAreaEventsCarryTheRayUnderTheMouseAndNoDragRotates) {
    frame.SetTrackMode(0);
    PlotPlane(0, 0.5);
    RenderControlImage(control, {200, 160});
    const Point over = ControlPointOf({0.5, 0.5, 0.5});
    // Shift would pan in mode 20; here it is only passed on in the events.
    Drag(over, -30, 0, kShift);
    // Adds no event of the graph's own, as the three ids below show.
    control.OnMouseDoubleClick(MouseButton::kLeft, 0, over);
    EXPECT_EQ(model.GetLongitude(), 45);
    EXPECT_EQ(FiredIds(),
              (std::vector<int32_t>{kPlotAreaMouseDown, kPlotAreaMouseMove, kPlotAreaMouseUp}));
    // The values are button, shift state, then x, y, z of the near point and of the far point.
    const std::vector<double>& down = site.fired_[0].values;
    EXPECT_EQ(down[0], 1); // left button
    EXPECT_EQ(down[1], 1); // Shift
    // The ray from the near to the far point passes through the point under the mouse.
    const Vector3D nearPoint{down[2], down[3], down[4]};
    const Vector3D farPoint{down[5], down[6], down[7]};
    const Vector3D d = farPoint - nearPoint;
    const Vector3D toCentre = Vector3D(0.5, 0.5, 0.5) - nearPoint;
    // Projects the target onto the ray: t is 0 at the near point and 1 at the far one. The closest
    // point must lie within 0.01, which leaves room for rounding the mouse to whole pixels.
    const double t = (toCentre.x * d.x + toCentre.y * d.y + toCentre.z * d.z) /
                     (d.x * d.x + d.y * d.y + d.z * d.z);
    const Vector3D closest = nearPoint + d * t;
    EXPECT_NEAR(closest.x, 0.5, 0.01);
    EXPECT_NEAR(closest.y, 0.5, 0.01);
    EXPECT_NEAR(closest.z, 0.5, 0.01);
    // Outside the plot area nothing is reported.
    site.fired_.clear();
    control.OnMouseMove(0, {1, 1});
    EXPECT_TRUE(site.fired_.empty());
}

TEST_F(ReportingTest, InTrackMode1ThePlotUnderTheMouseIsReportedByItsPositionAndNode) {
    frame.SetTrackMode(1);
    PlotPlane(0, 0.1);
    PlotPlane(1, 0.2);
    PlotPlane(2, 0.9);
    RenderControlImage(control, {200, 160});
    // The centre of cell (1, 2) of the topmost plane, which is the third.
    const Point over = ControlPointOf({1.5 / 4, 2.5 / 4, 0.9});
    control.OnMouseMove(0, over);
    control.OnMouseDown(MouseButton::kMiddle, 0, over);
    // This point is still in the plot area but over no plane, so the plot-area event takes the
    // place of the plot event.
    control.OnMouseMove(0, {6, 150});
    ASSERT_EQ(FiredIds(),
              (std::vector<int32_t>{kPlotMouseMove, kPlotMouseDown, kPlotAreaMouseMove}));
    // Button, shift state, the node's x, y and z, the plot's position and the node's two indices.
    // The position counts from 1, so the plane at index 2 is reported as 3.
    const std::vector<double> expected{0, 0, 1.0 / 4, 2.0 / 4, 0.9, 3, 1, 2};
    EXPECT_EQ(site.fired_[0].values, expected);
    EXPECT_EQ(site.fired_[1].values[0], 16); // the middle button
}

TEST_F(ReportingTest, ArrowKeysReachTheControlOnlyInKeyboardMode1AndMoveNothing) {
    for (const int32_t mode : {0, 1}) {
        frame.SetKeyboardMode(mode);
        // Relies on the four arrow key codes being consecutive, from left to down.
        for (uint32_t key = platform::kKeyLeft; key <= platform::kKeyDown; ++key) {
            EXPECT_EQ(control.OnKeyDown(key, 0), mode == 1);
            EXPECT_EQ(control.OnKeyUp(key, 0), mode == 1);
        }
        // Only the arrows depend on the keyboard mode; a letter is accepted in both.
        EXPECT_TRUE(control.OnKeyDown('A', 0));
    }
    EXPECT_EQ(model.GetLatitude(), 45);
    EXPECT_EQ(model.GetLongitude(), 45);
    EXPECT_TRUE(site.fired_.empty());
}

} // namespace
} // namespace vorn
