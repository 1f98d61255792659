/*
 * Tests the control first through its C++ methods and then through members called by name, as a
 * script reaches them. The fixtures share a headless site, a control in it and a reference to the
 * control's graph frame, so a value assigned by name can also be checked on the frame behind it.
 * The tests look at the values read back, at the modified flag and at the code, message and help
 * context of raised errors. Others walk the objects reachable from the control, render it into a
 * bitmap, or connect a sink that records its events.
 */
#include "automation/Graph3DCtrl.h"
#include "automation/TypeLibrary.h"
#include "control/ControlRendering.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/MessageTable.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace vorn {
namespace {

// The order of the members matters: the control is given the site's address, and `frame` is
// fetched from the finished control. On the way out the control goes first, while its site is
// still there.
class Graph3DCtrlTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
};

TEST_F(Graph3DCtrlTest, EditCopyChangesNeverSetTheModifiedFlag) {
    control.BeginEditCopy();
    auto* copy = dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &frame);
    EXPECT_TRUE(copy->IsEditCopy());
    EXPECT_FALSE(control.IsEditCopyModified());
    copy->SetLighting(true);
    // The two flags are separate: a change to the copy marks the copy, and the control counts as
    // modified once the copy is applied.
    EXPECT_TRUE(control.IsEditCopyModified());
    EXPECT_FALSE(control.IsModified());
    EXPECT_FALSE(frame.GetLighting());
    // From here on the frame is fetched from the control again, since `frame` was bound before the
    // copy was applied.
    control.ApplyEditCopy();
    EXPECT_TRUE(control.GetGraphFrame()->GetLighting());
    EXPECT_TRUE(control.IsModified());
    EXPECT_FALSE(control.GetGraphFrame()->IsEditCopy());
    control.EndEditCopy();
    EXPECT_EQ(control.GetEditCopy(), nullptr);
}

TEST_F(Graph3DCtrlTest, BatchedInvalidationsAreIssuedOnceAsTheirUnion) {
    frame.SetBounds({0, 0, 100, 100});
    control.SetControlSize({100, 100});
    // Taken after the bounds and the size are set, so that invalidations caused by those do not
    // count.
    const int before = site.invalidationCount;
    {
        // Inside the scope the rectangles are gathered, and its end issues one invalidation. The
        // union is the smallest rectangle round both, so {0, 0, 10, 10} and {50, 50, 60, 70} give
        // {0, 0, 60, 70}, including ground that neither of them covers.
        InvalidationBatchScope batch(control);
        platform::Rect a{0, 0, 10, 10};
        platform::Rect b{50, 50, 60, 70};
        control.InvalidateRoot(&a);
        control.InvalidateRoot(&b);
        EXPECT_EQ(site.invalidationCount, before);
    }
    EXPECT_EQ(site.invalidationCount, before + 1);
    EXPECT_EQ(site.invalidatedRect, (platform::Rect{0, 0, 60, 70}));
}

TEST_F(Graph3DCtrlTest, FreezeNestingNeverDropsBelowZero) {
    // Without a listener CanFireEvents is false whatever the freeze count, so the advise has to
    // come first.
    control.OnEventAdvise(true);
    EXPECT_TRUE(control.CanFireEvents());
    control.OnFreezeEvents(true);
    EXPECT_FALSE(control.CanFireEvents());
    // Two thaws answer one freeze. A count allowed to reach -1 would swallow the next freeze,
    // which would bring it back to 0 and leave events running.
    control.OnFreezeEvents(false);
    control.OnFreezeEvents(false);
    EXPECT_FALSE(control.EventsFrozen());
    EXPECT_TRUE(control.CanFireEvents());
    // Firing has a switch of its own: with nothing frozen and a listener present, turning it off
    // still stops the events.
    EXPECT_TRUE(control.SetEventFiring(false));
    EXPECT_FALSE(control.CanFireEvents());
}

// The top bit marks an index into the table of system colours: 0x8000000F is entry 15 and gives
// 0xC0C0C0. Without that bit the value is the colour itself. An index that the table does not
// know, here 255, gives black.
TEST_F(Graph3DCtrlTest, SystemColoursResolveThroughTheClassicTable) {
    EXPECT_EQ(control.TranslateColor(0x8000000F), 0xC0C0C0u);
    EXPECT_EQ(control.TranslateColor(0x80000005), 0xFFFFFFu);
    EXPECT_EQ(control.TranslateColor(0x80000008), 0x000000u);
    EXPECT_EQ(control.TranslateColor(0x00123456), 0x123456u);
    EXPECT_EQ(control.TranslateColor(0x800000FF), 0x000000u);
}

// The control's automation interface, used as a script uses it.
class Graph3DCtrlDispatchTest : public Graph3DCtrlTest {};

using platform::Variant;
using namespace vorn::testing;

// A value may be assigned in one type and is read back in the property's own: the integer 1 comes
// back as true, the double 2147483663.0 as the colour 0x8000000F, the text `-20` as -20.0. Some
// values are also adjusted: a latitude of 30.9 loses its fraction, and a distance of -5 becomes
// 0.01. The cases share one control that is not reset between them, so a new case has to fit the
// state left by those before it.
TEST_F(Graph3DCtrlDispatchTest, GraphPropertiesReadBackWhatWasAssigned) {
    struct Case {
        const char* name;
        Variant value;
        Variant expected;
    };
    const Case cases[] = {
        {"PlotAreaColor", Variant::I4(0x123456), Variant::UI4(0x123456)},
        {"GraphFrameColor", Variant::R8(2147483663.0), Variant::UI4(0x8000000F)},
        {"TrackMode", Variant::I4(1), Variant::I4(1)},
        {"ImmediateUpdates", Variant::Bool(false), Variant::Bool(false)},
        {"Windowless", Variant::I4(1), Variant::Bool(true)},
        {"CaptionColor", Variant::I4(255), Variant::UI4(255)},
        {"KeyboardMode", Variant::I2(0), Variant::I4(0)},
        {"GraphFrameVisible", Variant::Bool(false), Variant::Bool(false)},
        {"Dither", Variant::Bool(true), Variant::Bool(true)},
        {"FastDraw", Variant::Bool(false), Variant::Bool(false)},
        {"ShadedDrag", Variant::I4(1), Variant::Bool(true)},
        {"GridFrameColor", Variant::I4(0xFF), Variant::UI4(0xFF)},
        {"GridSmoothing", Variant::Bool(false), Variant::Bool(false)},
        {"GridXY", Variant::Bool(false), Variant::Bool(false)},
        {"GridXZ", Variant::Bool(false), Variant::Bool(false)},
        {"GridYZ", Variant::Bool(false), Variant::Bool(false)},
        {"Lighting", Variant::String("True"), Variant::Bool(true)},
        {"AmbientLightColor", Variant::I4(0x808080), Variant::UI4(0x808080)},
        {"ViewLatitude", Variant::R8(30.9), Variant::R8(30.0)},
        {"ViewLongitude", Variant::String("-20"), Variant::R8(-20.0)},
        {"ViewMode", Variant::I4(0), Variant::I4(0)},
        {"ViewDistance", Variant::R8(-5.0), Variant::R8(0.01)},
        {"ViewAutoDistance", Variant::Bool(true), Variant::Bool(true)},
        {"ProjectionStyle", Variant::I4(1), Variant::I4(1)},
        {"Enabled", Variant::Bool(false), Variant::Bool(false)},
        {"Caption", Variant::String("Heat"), Variant::String("Heat")},
        {"BackColor", Variant::I4(0xFF00), Variant::UI4(0xFF00)},
    };
    for (const Case& c : cases) {
        Put(control, c.name, c.value);
        const Variant read = Get(control, c.name);
        EXPECT_EQ(read.Type(), c.expected.Type()) << c.name;
        // The types were compared above; as text, numbers, Booleans and strings can then go
        // through one comparison.
        Variant expectedText, readText;
        ASSERT_EQ(c.expected.ChangeType(expectedText, platform::VT_BSTR), 0);
        ASSERT_EQ(read.ChangeType(readText, platform::VT_BSTR), 0);
        EXPECT_EQ(readText.GetString(), expectedText.GetString()) << c.name;
    }
    EXPECT_EQ(frame.GetColor(kBackColor), 0xFF00u) << "BackColor is the frame's colour 2";
    EXPECT_EQ(frame.GetCaptionText(), "Heat");
}

// Angles are stored as 32-bit whole degrees: what does not truncate into that range is refused
// and the angle keeps its value; the extremes of the range are taken.
TEST_F(Graph3DCtrlDispatchTest, ViewAnglesBeyondTheWholeDegreeRangeAreRefused) {
    const double refused[] = {std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::nan(""),
                              1e12,
                              -1e12,
                              2147483648.0,
                              -2147483649.0};
    // The fraction is dropped before the range is judged: 2147483647.9 becomes the largest 32-bit
    // value and is taken, while 2147483648.0 is one too many. Likewise -2147483648.9 becomes the
    // smallest value, and -2147483649.0 lies beyond it.
    const std::pair<double, double> taken[] = {{2147483647.9, 2147483647.0},
                                               {-2147483648.9, -2147483648.0}};
    for (const char* angle : {"ViewLatitude", "ViewLongitude"}) {
        SCOPED_TRACE(angle);
        Put(control, angle, Variant::R8(30.0));
        // The assignment of 30 is a change of its own, so the flag is cleared after it; a refused
        // value that sets the flag then shows.
        control.SetModifiedFlag(false);
        for (const double value : refused) {
            const Raised raised = Capture([&] { Put(control, angle, Variant::R8(value)); });
            EXPECT_EQ(raised.scode, platform::kScodeIllegalCall) << value;
            EXPECT_EQ(raised.message, "Value out of range.") << value;
            EXPECT_EQ(Get(control, angle).GetR8(), 30.0) << value;
        }
        // Read before the accepted angles are assigned, because those are real changes.
        EXPECT_FALSE(control.IsModified());
        for (const auto& [value, stored] : taken) {
            Put(control, angle, Variant::R8(value));
            EXPECT_EQ(Get(control, angle).GetR8(), stored);
        }
    }
}

TEST_F(Graph3DCtrlDispatchTest, TrackModeTwoIsNotInTheEnumeration) {
    const Raised raised = Capture([&] { Put(control, "TrackMode", Variant::I4(2)); });
    EXPECT_EQ(raised.scode, platform::kScodeIllegalCall);
    EXPECT_EQ(raised.message, "Value not in enumeration.");
    EXPECT_EQ(raised.helpContext, 8001);
    // The control is new and the assignment was refused, so 20 is the mode it starts with.
    EXPECT_EQ(Get(control, "TrackMode").GetI4(), 20);
    // The accepted values have gaps, so a test for a range from 0 to 20 would let 2 through. The
    // two spellings of the name show that letter case does not matter.
    for (int32_t mode : {0, 1, 20}) {
        Put(control, "trackmode", Variant::I4(mode));
        EXPECT_EQ(Get(control, "TRACKMODE").GetI4(), mode);
    }
}

// A value of the parameter's type, for reaching every member of every object.
Variant SampleArgument(const platform::ParameterInfo& parameter) {
    // Object parameters get an empty variant. Types not listed get 1, which is also the index of a
    // collection's first element, so Item receives a usable argument.
    switch (parameter.type.type) {
    case platform::ValueType::kBool:
        return Variant::Bool(false);
    case platform::ValueType::kDouble:
        return Variant::R8(1);
    case platform::ValueType::kText:
        return Variant::String("");
    case platform::ValueType::kFont:
    case platform::ValueType::kPicture:
    case platform::ValueType::kObject:
        return Variant();
    default:
        return Variant::I4(1);
    }
}

// Reads, writes back and calls every member of `object` and of the objects reachable from it
// (collections through their first element), collecting the members that have no operation.
// The objects reached are walked before the methods run, which may remove them.
void CollectUnserved(platform::DispatchObject& object, std::set<std::string>& visited,
                     std::vector<std::string>& unserved) {
    const platform::InterfaceInfo& interface = object.GetInterfaceInfo();
    // One object stands for its whole interface. The name is entered before the walk goes deeper,
    // which ends the recursion when objects lead back to one another.
    if (!visited.insert(std::string(interface.name)).second)
        return;
    // Automation errors of other kinds are dropped: sample arguments may well be refused, and a
    // refusal is no sign of a missing operation. A failed call gives an empty variant, which
    // `keep` passes over.
    const auto invoke = [&](const platform::MemberInfo& member, uint16_t kind,
                            std::vector<Variant> arguments) {
        try {
            return object.Invoke(member.id, kind, arguments);
        } catch (const platform::AutomationError& error) {
            // A member without an operation is known by the wording of its error, so changing that
            // message would leave this test passing without finding anything.
            if (error.Message().find("not available") != std::string::npos)
                unserved.push_back(std::string(interface.name) + "." + std::string(member.name));
        }
        return Variant();
    };
    const auto sampleArguments = [](const platform::MemberInfo& member) {
        std::vector<Variant> arguments;
        for (const platform::ParameterInfo& parameter : member.parameters)
            arguments.push_back(SampleArgument(parameter));
        return arguments;
    };
    std::vector<DispatchRef> reached;
    const auto keep = [&reached](const Variant& value) {
        if (value.BaseType() == platform::VT_DISPATCH && value.GetDispatch())
            reached.push_back(Object(value));
    };
    for (const platform::MemberInfo& member : interface.members) {
        // Item is called ahead of the other methods, because its result is the way into a
        // collection.
        if (member.name == "Item")
            keep(invoke(member, platform::kInvokeMethod, sampleArguments(member)));
        if (!member.IsProperty())
            continue;
        std::vector<Variant> arguments = sampleArguments(member);
        const Variant value = invoke(member, platform::kInvokePropertyGet, arguments);
        keep(value);
        // A put takes the property's parameters first and the new value last. That value is the
        // one just read, or an empty variant if the read raised an error.
        if (!member.IsReadOnly()) {
            arguments.push_back(value);
            invoke(member, platform::kInvokePropertyPut, arguments);
        }
    }
    for (const DispatchRef& next : reached)
        CollectUnserved(*next, visited, unserved);
    for (const platform::MemberInfo& member : interface.members)
        if (!member.IsProperty() && member.name != "Item")
            invoke(member, platform::kInvokeMethod, sampleArguments(member));
}

TEST_F(Graph3DCtrlDispatchTest, EveryMemberOfEveryObjectHasItsOperation) {
    // The collections are filled first. The walk enters a collection through its first element, so
    // without a contour on the plot and a value pair on the axis it would not reach those two
    // interfaces.
    Call(control, "Plot3DSimpleSurface",
         {Variant::Array(platform::SafeArray::Create(platform::VT_R8, {{3, 0}, {3, 0}}))});
    const DispatchRef plot = Item(*GetObject(control, "Plots"), Variant::I4(1));
    Call(*GetObject(*plot, "Contours"), "Add", {Variant::R8(0.5)});
    Call(*GetObject(*Item(*GetObject(control, "Axes"), Variant::I4(1)), "ValuePairs"), "Add");
    std::set<std::string> visited;
    std::vector<std::string> unserved;
    CollectUnserved(control, visited, unserved);
    EXPECT_EQ(unserved, std::vector<std::string>{});
    EXPECT_TRUE(visited.contains("VornContour")) << "the walk reached the contours";
    EXPECT_TRUE(visited.contains("VornValuePair")) << "the walk reached the value pairs";
    EXPECT_EQ(Capture([&] { Put(control, "Plots", Variant::I4(1)); }).message,
              "Set not supported: _DVornGraph3D.Plots is a read-only property");
    EXPECT_EQ(Capture([&] { Get(control, "NoSuchThing"); }).message,
              "Object doesn't support this property or method: _DVornGraph3D.NoSuchThing");
}

TEST_F(Graph3DCtrlDispatchTest, AboutBoxGoesToAContainerThatCanShowIt) {
    // Records the title and the text of the box in place of showing a window.
    struct AboutSite : platform::HeadlessControlSite {
        void ShowAboutBox(const std::string& title, const std::string& text) override {
            shown.push_back(title + "|" + text);
        }
        std::vector<std::string> shown;
    };
    AboutSite about;
    CGraph3DCtrl hosted(&about);
    Call(hosted, "AboutBox");
    Call(hosted, "aboutbox");
    const std::string expected =
        "About|VornGraph3D Control  (Ostrel)\nVersion: " + std::string(VORN_VERSION_STRING) +
        "\n(Saves as 2.0)";
    EXPECT_EQ(about.shown, (std::vector<std::string>{expected, expected}));
    // Without a container, or with one that shows no windows, nothing happens.
    CGraph3DCtrl alone;
    // Capture gives the code 0 when the call raises nothing.
    EXPECT_EQ(Capture([&] { Call(alone, "AboutBox"); }).scode, 0);
    EXPECT_EQ(Capture([&] { Call(control, "AboutBox"); }).scode, 0);
    EXPECT_FALSE(control.IsModified());
}

TEST_F(Graph3DCtrlDispatchTest, GraphPlotMethodsFillTheTargetPlot) {
    // Each pair is a number of elements and a lower bound, which makes 2 rows and 3 columns
    // counted from 0. The loop fills them in memory order with 0 to 5.
    auto matrix = platform::SafeArray::Create(platform::VT_R8, {{2, 0}, {3, 0}});
    for (size_t k = 0; k < 6; ++k)
        matrix->Elements<double>()[k] = static_cast<double>(k);
    // With MultiPlot off, the plot already there is not the target of the graph's methods. The
    // first call therefore adds one at index 1, and the second call finds and refills it.
    Put(*Item(*GetObject(control, "Plots"), Variant::I4(1)), "MultiPlot", Variant::Bool(false));
    Call(control, "Plot3DSimpleSurface", {Variant::Array(matrix)});
    Call(control, "Plot3DSimpleSurface", {Variant::Array(matrix), Variant::Missing()});
    ASSERT_EQ(frame.GetPlots()->GetCount(), 2) << "one plot was added, then reused";
    const auto* plot = frame.GetPlots()->GetAt<Plot3DSurface>(1);
    ASSERT_TRUE(plot->HasData());
    EXPECT_EQ(plot->GetData()->GetRows(), 2);
    EXPECT_EQ(plot->GetData()->GetCols(), 3);
    // First dimension fastest: element (1, 2) is the last in memory.
    EXPECT_EQ(plot->GetData()->GetPoint(1, 2, 0).z, 5.0);
    // Clears the data and not the plots: `plot` is still read after the call.
    Call(control, "ClearData");
    EXPECT_FALSE(plot->HasData());
}

TEST_F(Graph3DCtrlDispatchTest, AMissingPlotArgumentReachesTheMethodAndChangesNothing) {
    const Variant vector = Variant::Array(platform::SafeArray::Create(platform::VT_R8, {{3, 0}}));
    const Variant matrix =
        Variant::Array(platform::SafeArray::Create(platform::VT_R8, {{3, 0}, {3, 0}}));
    // A value that says `missing` is passed in the argument's place, so the count of arguments is
    // right and the method itself has to refuse it.
    const Variant missing = Variant::Missing();
    constexpr int32_t k426 = 426; // "Single value or 1D array required."
    constexpr int32_t k428 = 428; // "2D Array required."
    // The message depends on the place of the missing argument. In Plot3DSurface the first two
    // places take vectors and give 426, and the third takes a matrix and gives 428; with the first
    // and the third both missing, 426 is due.
    struct Case {
        const char* method;
        std::vector<Variant> arguments;
        int32_t message;
    };
    // The first missing argument in argument order decides.
    const Case cases[] = {
        {"Plot3DSimpleSurface", {missing}, k428},
        {"Plot3DSimpleSurface", {missing, matrix}, k428},
        {"Plot3DSurface", {missing, vector, matrix}, k426},
        {"Plot3DSurface", {vector, missing, matrix}, k426},
        {"Plot3DSurface", {vector, vector, missing}, k428},
        {"Plot3DSurface", {missing, vector, missing}, k426},
        {"Plot3DParametricSurface", {missing, matrix, matrix}, k428},
        {"Plot3DParametricSurface", {matrix, missing, matrix}, k428},
        {"Plot3DParametricSurface", {matrix, matrix, missing}, k428},
        {"Plot3DCurve", {missing, vector, vector}, k426},
        {"Plot3DCurve", {vector, missing, vector}, k426},
        {"Plot3DCurve", {vector, vector, missing, vector}, k426},
    };
    // On the graph, whose target plot would be a new one, and on a plot.
    Put(*Item(*GetObject(control, "Plots"), Variant::I4(1)), "MultiPlot", Variant::Bool(false));
    const DispatchRef plot = Item(*GetObject(control, "Plots"), Variant::I4(1));
    // The cast gives both entries the same type, without which the braces could not form the list
    // that the loop runs over.
    for (platform::DispatchObject* target :
         {static_cast<platform::DispatchObject*>(&control), plot.Get()}) {
        for (const Case& c : cases) {
            // Cleared for each case, so that a change made by one call is not charged to the next.
            control.SetModifiedFlag(false);
            const Raised raised = Capture([&] { Call(*target, c.method, c.arguments); });
            // The low half of the code is an error number: 5 for a missing value, against 0x1C2,
            // or 450, further down, where arguments are left out of the call.
            EXPECT_EQ(static_cast<uint32_t>(raised.scode), 0x800A0005u) << c.method;
            EXPECT_EQ(raised.message, platform::LoadMessage(c.message)) << c.method;
            EXPECT_EQ(raised.helpContext, c.message);
            EXPECT_EQ(frame.GetPlots()->GetCount(), 1) << c.method << ": no plot was added";
            EXPECT_FALSE(frame.GetPlots()->GetAt<Plot3DSurface>(0)->HasData());
            EXPECT_FALSE(control.IsModified()) << c.method;
        }
    }
    // An argument left out of the call is not a value of it.
    EXPECT_EQ(static_cast<uint32_t>(Capture([&] { Call(control, "Plot3DCurve", {vector}); }).scode),
              0x800A01C2u);
}

// The rows of `image` above the plot area that hold pixels of the caption's pure red.
int CaptionRows(const platform::Bitmap& image, int plotAreaTop) {
    // A row counts once, at its first matching pixel. Red must exceed 200 while green and blue
    // stay below 90, which leaves room for letter edges blended a little with the background.
    int rows = 0;
    for (int y = 0; y < plotAreaTop; ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint32_t argb = image.Pixel(x, y);
            if (((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 90 && (argb & 0xFF) < 90) {
                ++rows;
                break;
            }
        }
    return rows;
}

TEST_F(Graph3DCtrlDispatchTest, TheCaptionDrawsInTheStockFontAndIsLaidOutAgainWhenItChanges) {
    Put(control, "Caption", Variant::String("Heat"));
    // The lowest byte of a property's colour is red, so 0x0000FF is pure red. In a bitmap's pixel
    // red lies in bits 16 to 23, which is where CaptionRows looks for it.
    Put(control, "CaptionColor", Variant::I4(0x0000FF));
    const DispatchRef font = GetObject(control, "Font");
    struct Drawn {
        int strip; // the caption's strip: the plot area starts below it
        int rows;  // the rows the caption's letters cover
    };
    // The image is rendered before the layout is read, because the plot area's top could otherwise
    // still belong to the former font.
    const auto draw = [&] {
        const platform::Bitmap image = RenderControlImage(control, {320, 240});
        const int top = frame.GetLayout().plotArea.top;
        return Drawn{top, CaptionRows(image, top)};
    };
    const Drawn small = draw();
    Put(*font, "Size", Variant::R8(28.0));
    Put(*font, "Bold", Variant::Bool(true));
    const Drawn large = draw();
    // 28 points are 37 pixels: the strip and the letters grow about threefold.
    EXPECT_GT(large.strip, small.strip + 20);
    EXPECT_GT(large.rows, 2 * small.rows);
    EXPECT_GE(large.rows, 20);
    // The first drawing used the font that the control starts with, so equal results need that
    // font to be 8 points and not bold. A changed default has to be changed here too.
    Put(*font, "Size", Variant::R8(8.0));
    Put(*font, "Bold", Variant::Bool(false));
    const Drawn again = draw();
    EXPECT_EQ(again.strip, small.strip);
    EXPECT_EQ(again.rows, small.rows);
}

TEST_F(Graph3DCtrlDispatchTest, TheStockFontIsOneObjectThatReportsChanges) {
    const DispatchRef font = GetObject(control, "Font");
    // Both reads must give the same object, since a script may keep the font and expects later
    // changes to it to reach the control.
    EXPECT_EQ(font, GetObject(control, "Font"));
    control.SetModifiedFlag(false);
    Put(*font, "Size", Variant::R8(12.0));
    Put(*font, "bold", Variant::Bool(true));
    EXPECT_TRUE(control.IsModified());
    EXPECT_EQ(control.GetFont().GetDescription().size, 12.0);
    EXPECT_EQ(Capture([&] { Put(*font, "Size", Variant::R8(-1.0)); }).message,
              "Value out of range.");

    const Ref<COleFont> other =
        MakeRef<COleFont>(FontDescription{"DejaVu Serif", 9.0, false, true});
    Put(control, "Font", Variant::Dispatch(other.Get()));
    EXPECT_EQ(Get(*font, "Name").GetString(), "DejaVu Serif") << "assigning copies into the font";
    EXPECT_TRUE(Get(*font, "Italic").GetBool());
    EXPECT_EQ(Capture([&] { Put(control, "Font", Variant::I4(3)); }).scode,
              platform::kScodeTypeMismatchError);
}

// A sink that records the events it receives and writes into their by-reference arguments.
class RecordingSink : public platform::DispatchObject {
public:
    void AddRef() override { ++references; }
    void Release() override { --references; }
    platform::Variant Invoke(platform::DispatchId id, uint16_t kind,
                             std::vector<platform::Variant>& arguments) override {
        ids.push_back(id);
        // `values` holds the arguments of the latest event alone, while `ids` grows with each
        // event received.
        values.clear();
        for (const Variant& argument : arguments) {
            EXPECT_TRUE(argument.IsByRef());
            Variant value; // the value itself: the referenced storage ends with the event
            EXPECT_EQ(argument.ChangeType(value, platform::VT_VARIANT), 0);
            values.push_back(value);
        }
        // The write is limited to an argument that refers to a whole variant, which can take a
        // double whatever it held before. The copies in `values` are made earlier, so the -1.0
        // does not show in the checks.
        if (!arguments.empty() &&
            arguments[0].Type() == (platform::VT_VARIANT | platform::VT_BYREF))
            const_cast<Variant&>(arguments[0].Referenced()) = Variant::R8(-1.0);
        return {};
    }

    // Starts at 1 for the test, which owns the sink as a local; the counting deletes nothing. A
    // connected sink stands at 2 and has to be back at 1 after it is disconnected.
    int references = 1;
    std::vector<platform::DispatchId> ids;
    std::vector<Variant> values;
};

TEST_F(Graph3DCtrlDispatchTest, EventsReachConnectedSinksWhenTheControlMayFireThem) {
    RecordingSink sink;
    const uint32_t cookie = control.Advise(sink);
    EXPECT_EQ(sink.references, 2);
    control.FireGraphEvent(9, {Variant::R8(30.0), Variant::R8(45.0)});
    ASSERT_EQ(sink.ids, std::vector<platform::DispatchId>{9});
    EXPECT_EQ(sink.values[0].GetR8(), 30.0);
    EXPECT_EQ(sink.values[1].GetR8(), 45.0);

    // The arguments differ in type, and the sixth must still arrive as a 16-bit integer.
    control.FireGraphEvent(1, {Variant::I2(1), Variant::I2(2), Variant::R8(0.5), Variant::R8(0.5),
                               Variant::R8(0.5), Variant::I2(3), Variant::I4(4), Variant::I4(5)});
    EXPECT_EQ(sink.values[5].Type(), platform::VT_I2);
    EXPECT_EQ(sink.values[7].GetI4(), 5);

    // Neither of the two firings of event 7 may arrive: the first comes while events are frozen,
    // the second when the control is disabled. The thaw between them matters, because otherwise
    // the freeze alone would stop the second.
    control.OnFreezeEvents(true);
    control.FireGraphEvent(7, {Variant::R8(2.0)});
    control.OnFreezeEvents(false);
    Put(control, "Enabled", Variant::Bool(false));
    control.FireGraphEvent(7, {Variant::R8(2.0)});
    EXPECT_EQ(sink.ids.size(), 2u) << "frozen or disabled, the graph fires nothing";

    // A cookie is good for one disconnection. The second try has to fail without releasing the
    // sink again, which the count of 1 below confirms.
    EXPECT_TRUE(control.Unadvise(cookie));
    EXPECT_FALSE(control.Unadvise(cookie));
    EXPECT_EQ(sink.references, 1);
    EXPECT_FALSE(control.CanFireEvents());
}

// A container that takes events through its site and script sinks come and go independently.
TEST_F(Graph3DCtrlDispatchTest, ASinkLeavingKeepsTheContainersEvents) {
    RecordingSink sink;
    control.OnEventAdvise(true);
    const uint32_t cookie = control.Advise(sink);
    // The container's own advise still stands after the sink has gone, so events may fire. They
    // stop once that is withdrawn too, and either kind of listener is enough to start them again.
    EXPECT_TRUE(control.Unadvise(cookie));
    EXPECT_TRUE(control.CanFireEvents());
    control.OnEventAdvise(false);
    EXPECT_FALSE(control.CanFireEvents());
    const uint32_t again = control.Advise(sink);
    EXPECT_TRUE(control.CanFireEvents()) << "a connected sink needs no container advise";
    control.Unadvise(again);
}

} // namespace
} // namespace vorn
