/*
 * Checks the small script language in which settings are written, from text to effect. Paths and
 * values are first parsed on their own, without a graph; then assignments run against a live
 * control through its dispatch interface and are read back as text. Parse errors are C++
 * exceptions, while errors met when a path is applied to the control carry an automation code and
 * a message.
 */
#include "commands/ScriptPath.h"
#include "automation/Graph3DCtrl.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

TEST(ScriptPathTest, ParsesNamesAndArgumentLists) {
    // Spaces around names, dots and parentheses do not count. Inside quotes a comma does not split
    // the arguments and a doubled quote stands for one, so Item gets two arguments: a,b\"c and
    // 2.5.
    const ScriptPath path = ScriptPath::Parse(R"( Plots ( 1 ) .Item("a,b""c", 2.5) . Count )");
    const auto& segments = path.GetSegments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].name, "Plots");
    ASSERT_TRUE(segments[0].hasArguments);
    EXPECT_EQ(segments[0].arguments[0].GetI4(), 1);
    EXPECT_EQ(segments[1].arguments[0].GetString(), "a,b\"c");
    EXPECT_EQ(segments[1].arguments[1].GetR8(), 2.5);
    EXPECT_FALSE(segments[2].hasArguments);
    // Empty parentheses are still recorded, which keeps ClearData() distinct from ClearData.
    EXPECT_TRUE(ScriptPath::Parse("ClearData()").GetSegments()[0].hasArguments);
}

TEST(ScriptPathTest, MalformedPathsAreRefused) {
    for (const char* text :
         {"", "Plots(1", "Plots.", ".Count", "Plots(1)x", "Plots(,)", "1Plots", "Item(\"open)"}) {
        EXPECT_THROW(ScriptPath::Parse(text), std::invalid_argument) << text;
    }
    // A path without an equals sign is well formed as a path but not as an assignment.
    EXPECT_THROW(ScriptPath::ParseAssignment("ViewLatitude"), std::invalid_argument);
}

TEST(ScriptPathTest, ValuesAreReadAsTheirLiterals) {
    struct Case {
        const char* text;
        uint16_t type;
        const char* asText;
    };
    // The form of the text decides the type. &H8000000F is 2147483663, above the largest signed
    // 32-bit number 2147483647, and so becomes unsigned; the decimal 99999999999 fits neither and
    // becomes a double. Quotes keep 30 a text, a known enumeration name becomes its number, and an
    // unknown word such as Time stays text. Outer spaces are dropped, inner ones kept.
    const Case cases[] = {
        {"30", platform::VT_I4, "30"},
        {"-7", platform::VT_I4, "-7"},
        {"30.5", platform::VT_R8, "30.5"},
        {"1e3", platform::VT_R8, "1000"},
        {"0xFF", platform::VT_I4, "255"},
        {"&H8000000F", platform::VT_UI4, "2147483663"},
        {"true", platform::VT_BOOL, "True"},
        {"vornSurfaceLine", platform::VT_I4, "6"},
        {"\"30\"", platform::VT_BSTR, "30"},
        {"Time", platform::VT_BSTR, "Time"},
        {" spaced out ", platform::VT_BSTR, "spaced out"},
        {"99999999999", platform::VT_R8, "99999999999"},
    };
    for (const Case& c : cases) {
        const Variant value = ScriptPath::ParseValue(c.text);
        EXPECT_EQ(value.Type(), c.type) << c.text;
        EXPECT_EQ(FormatScriptValue(value), c.asText) << c.text;
    }
}

// Each test gets a new control with its default settings. The site is declared first because the
// control holds its address and must be destroyed before it.
class ScriptPathGraphTest : public ::testing::Test {
protected:
    void Set(const char* assignment) { ScriptPath::Assign(control, assignment); }
    std::string GetText(const char* path) {
        return FormatScriptValue(ScriptPath::Parse(path).Get(control));
    }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
};

TEST_F(ScriptPathGraphTest, SetsAndGetsThroughTheDispatchInterface) {
    Set("ViewLatitude=30.9");
    Set("Plots(1).Style=4");
    // Finds the plot by its default name, so it has to come before the assignment that renames it.
    Set("Plots(\"Plot-1\").LineColor=&HFF");
    Set("Lights.Item(3).Enabled=True");
    Set("Plots(1)=Renamed");
    // The property holds whole degrees: 30.9 is cut to 30, not rounded to 31.
    EXPECT_EQ(GetText("ViewLatitude"), "30");
    // Nothing above sets this property, so 3 is its default; the lower-case name shows that
    // members are found regardless of case.
    EXPECT_EQ(GetText("viewmode"), "3");
    EXPECT_EQ(GetText("Plots(1).Style"), "4");
    EXPECT_EQ(GetText("Plots.Item(1).LineColor"), "255");
    EXPECT_EQ(GetText("Lights(3).Enabled"), "True");
    EXPECT_EQ(GetText("Plots(1)"), "Renamed") << "an object prints as its default value";
    EXPECT_EQ(GetText("Plots"), "[VornPlots3D]");
    EXPECT_EQ(GetText("Axes(1).Ticks"), "[VornTicks3D]");
    EXPECT_EQ(GetText("Plots.Count"), "1");
}

TEST_F(ScriptPathGraphTest, ATextSettingTakesAnUnquotedValueAsTyped) {
    struct Case {
        const char* assignment;
        const char* path;
        const char* expected;
    };
    // The type of the property decides whether the literal is converted. Read as numbers first,
    // 0.00, 1e3 and 007 would come back as 0, 1000 and 7. Outer spaces and enclosing quotes are
    // still removed. The last two rows are numeric properties, where conversion goes on as usual.
    const Case cases[] = {
        {"Axes(3).FormatString=0.00", "Axes(3).FormatString", "0.00"},
        {"Caption=1e3", "Caption", "1e3"},
        {"Caption=0xFF", "Caption", "0xFF"},
        {"Caption= True ", "Caption", "True"},
        {"Caption=\"0.50\"", "Caption", "0.50"},
        {"Plots(1)=007", "Plots(1)", "007"},
        {"ViewLatitude=30.9", "ViewLatitude", "30"},
        {"Plots(1).Style=vornSurfaceLine", "Plots(1).Style", "6"},
    };
    for (const Case& c : cases) {
        Set(c.assignment);
        EXPECT_EQ(GetText(c.path), c.expected) << c.assignment;
    }
}

TEST_F(ScriptPathGraphTest, ErrorsOfThePathAreAutomationErrors) {
    struct Case {
        const char* assignment;
        uint32_t scode;
        const char* message;
    };
    const Case cases[] = {
        {"TrackMode=2", 0x800A0005,
         "Value not in enumeration.\nThe names of VornGraph3DTrackModes: "
         "vornG3DTrackPlotAreaEvents (0), vornG3DTrackAllEvents (1), vornG3DTrackZoomPanRotate "
         "(20)"},
        {"TrackMode=vornG3DTrackAll", 0x800A000D,
         "Type mismatch: _DVornGraph3D.TrackMode takes VornGraph3DTrackModes (enumeration)\n"
         "unknown name vornG3DTrackAll; did you mean vornG3DTrackAllEvents?\nThe names of "
         "VornGraph3DTrackModes: vornG3DTrackPlotAreaEvents (0), vornG3DTrackAllEvents (1), "
         "vornG3DTrackZoomPanRotate (20)"},
        {"Plots(2).Style=4", 0x800A0005, "Invalid index"},
        {"Nothing=1", 0x800A01B6,
         "Object doesn't support this property or method: _DVornGraph3D.Nothing"},
        {"ViewLatitude.Count=1", 0x800A01A8, "Object required: ViewLatitude"},
        {"Plots=1", 0x800A017F, "Set not supported: _DVornGraph3D.Plots is a read-only property"},
        {"Axes(1).Ticks.MajorDivisions=101", 0x800A0005, "Value out of range."},
    };
    for (const Case& c : cases) {
        const Raised raised = Capture([&] { Set(c.assignment); });
        // These codes have the top bit set and are negative as signed numbers, hence the cast. The
        // low 16 bits are the script error number: 0x01B6 is 438.
        EXPECT_EQ(static_cast<uint32_t>(raised.scode), c.scode) << c.assignment;
        EXPECT_EQ(raised.message, c.message) << c.assignment;
    }
}

} // namespace
} // namespace vorn
