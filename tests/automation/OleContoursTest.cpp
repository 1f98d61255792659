/*
 * Checks the contour levels of a surface plot as scripts see them: the collection with its level
 * settings, the single contours, and their label fonts. A small graph with known data gives five
 * predictable levels. Tests change something through the script wrappers and then read it back
 * both there and in the contour model underneath. Scripts count contours from 1 and the model from
 * 0, so the two sides of a check differ by one. Levels are either generated from the data or kept
 * as an explicit list, and several tests turn on which of the two is in force.
 */
#include "automation/OleContours.h"
#include "automation/Graph3DCtrl.h"
#include "automation/OleEnumArray.h"
#include "contours/ContourData.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

constexpr platform::HResult kSetNotSupported = static_cast<platform::HResult>(0x800A017F);
constexpr const char* kDuplicateLevel = "Can't have two contours with the same level";

// Packs the values into a one-dimensional array of doubles, the form in which a script hands over
// a level list. The order and any duplicates are kept, which the tests of list order and of
// duplicate levels rely on.
Variant Doubles(const std::vector<double>& values) {
    auto array = platform::SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(values.size()));
    std::copy(values.begin(), values.end(), array->Elements<double>().begin());
    return Variant::Array(array);
}

// Returns an empty vector for a value that is no array as well as for an array without elements,
// so a caller cannot tell these two apart from the result.
std::vector<double> DoublesOf(const Variant& value) {
    const platform::SafeArray* array = value.GetArray();
    if (!array)
        return {};
    const auto elements = array->Elements<double>();
    return {elements.begin(), elements.end()};
}

// A value as a number, so that values of different variant types compare (true is -1).
double Number(const Variant& value) {
    // The conversion result is expected to be 0, so a value that cannot become a double fails the
    // test instead of quietly comparing as some default number.
    Variant number;
    EXPECT_EQ(value.ChangeType(number, platform::VT_R8), 0);
    return number.GetR8();
}

// A new graph whose first plot has data ranging 0 ... 10 (Z, and so the magnitude): its five
// default levels are 10/6, 20/6, 5, 40/6 and 50/6.
struct ScriptedGraph {
    // The bounds describe a 2 by 2 grid whose indices start at 0. Filling its four elements with
    // 0, 10, 0, 10 fixes the data range. The body can already use the plot, because the members
    // below are initialized before it runs.
    ScriptedGraph() {
        auto z = platform::SafeArray::Create(platform::VT_R8, {{2, 0}, {2, 0}});
        const std::vector<double> values = {0, 10, 0, 10};
        std::copy(values.begin(), values.end(), z->Elements<double>().begin());
        Call(*plot, "Plot3DSimpleSurface", {Variant::Array(z)});
    }

    // Looks the model up from the control on each call instead of storing it, so it can still be
    // used after an edit copy has been applied. It needs the first plot to exist.
    ContourData& Model() {
        return *control.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(0)->GetContourModel();
    }
    // The position counts from 1, as scripts do: ContourAt(2) wraps the contour that the model
    // returns for GetContour(1).
    DispatchRef ContourAt(int32_t position) const { return Item(*contours, Variant::I4(position)); }
    int16_t Count() const { return Get(*contours, "Count").GetI2(); }
    // Every contour's level as scripts read it.
    std::vector<double> Levels() const {
        std::vector<double> levels;
        // Reads Count again on each pass and goes through one wrapper per contour, so the result
        // comes from the script side and can be compared with both LevelList and the model.
        for (int32_t i = 1; i <= Count(); ++i)
            levels.push_back(Get(*ContourAt(i), "Level").GetR8());
        return levels;
    }

    // Each member is built from the one before it: the control on the site, the plot from the
    // control, the contours from the plot. Changing this order would use a member before it is
    // initialized.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    const DispatchRef plot = Item(*GetObject(control, "Plots"), Variant::I4(1));
    const DispatchRef contours = GetObject(*plot, "Contours");
};

// The graph is a base class rather than part of the fixture itself, so that a test can also create
// further graphs of its own.
class OleContoursTest : public ::testing::Test, protected ScriptedGraph {};

TEST_F(OleContoursTest, OneWrapperForTheCollectionAndForEachContour) {
    EXPECT_EQ(GetObject(*plot, "Contours"), contours);
    EXPECT_EQ(contours->GetInterfaceInfo().name, "VornContours");
    EXPECT_EQ(ContourAt(2), ContourAt(2));
    EXPECT_NE(ContourAt(1), ContourAt(2));
    EXPECT_EQ(ContourAt(1)->GetInterfaceInfo().name, "VornContour");
    // An element's own wrapper is accepted as an index and leads back to that same wrapper.
    EXPECT_EQ(Item(*contours, Variant::Dispatch(ContourAt(3).Get())), ContourAt(3));
    EXPECT_EQ(Get(*contours, "Count").Type(), platform::VT_I2);
    EXPECT_EQ(Capture([&] { Put(*plot, "Contours", Variant::I4(1)); }).scode, kSetNotSupported);
}

TEST_F(OleContoursTest, ScriptsSeeTheLevelsGeneratedFromTheData) {
    EXPECT_EQ(Count(), 5);
    EXPECT_EQ(Get(*contours, "Levels").GetI4(), 5);
    // Five levels divide the range of 10 into six equal steps, which gives 10/6 and puts the third
    // level at 3 * 10/6 = 5.
    EXPECT_DOUBLE_EQ(Get(*contours, "Interval").GetR8(), 10.0 / 6.0);
    const std::vector<double> list = DoublesOf(Get(*contours, "LevelList"));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_DOUBLE_EQ(list[2], 5.0);
    EXPECT_EQ(Levels(), list);
}

TEST_F(OleContoursTest, LevelSettingsRoundTripFromTheirDefaults) {
    struct Case {
        const char* name;
        Variant initial;
        Variant assigned;
        std::vector<double> levels; // afterwards
    };
    // Four levels divide the range into steps of 10/5 = 2, giving 2, 4, 6, 8. An interval of 2
    // gives five levels from 1 to 9. The list {7, 1} must come back unsorted. An empty vector
    // means that the levels are not checked for that case.
    const Case cases[] = {
        {"AnchorEnabled", Variant::Bool(false), Variant::Bool(true), {}},
        {"Anchor", Variant::R8(0.0), Variant::R8(5.0), {}},
        {"Basis", Variant::I4(vornMagnitude), Variant::I4(vornZ), {}},
        {"Levels", Variant::I4(5), Variant::I4(4), {2, 4, 6, 8}},
        {"Interval", Variant::R8(10.0 / 6.0), Variant::R8(2.0), {1, 3, 5, 7, 9}},
        {"LevelList", Variant(), Doubles({7, 1}), {7, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new graph, because one setting affects others: assigning an
        // interval, for instance, replaces the levels a previous case left behind.
        ScriptedGraph graph;
        const Variant initial = Get(*graph.contours, c.name);
        // LevelList has an empty initial value because its default is an array, which Number
        // cannot convert, so the check of the default is skipped for it.
        if (!c.initial.IsEmpty()) {
            EXPECT_EQ(initial.Type(), c.initial.Type());
            EXPECT_DOUBLE_EQ(Number(initial), Number(c.initial));
        }
        Put(*graph.contours, c.name, c.assigned);
        const Variant read = Get(*graph.contours, c.name);
        if (c.assigned.IsArray())
            EXPECT_EQ(DoublesOf(read), DoublesOf(c.assigned));
        else
            EXPECT_EQ(Number(read), Number(c.assigned));
        if (!c.levels.empty()) {
            EXPECT_EQ(graph.Levels(), c.levels);
        }
    }
}

TEST_F(OleContoursTest, SettingTheAnchorEnablesItAndALevelLandsOnIt) {
    // Without an anchor, four levels lie at 2, 4, 6 and 8. Anchoring at 5 keeps the step of 2 and
    // shifts them to 1, 3, 5 and 7, so that one level falls exactly on the anchor.
    Put(*contours, "Levels", Variant::I4(4));
    Put(*contours, "Anchor", Variant::R8(5.0));
    EXPECT_TRUE(Get(*contours, "AnchorEnabled").GetBool());
    EXPECT_EQ(Levels(), (std::vector<double>{1, 3, 5, 7}));
    // Switching the anchor off must not erase its value, so that a script can switch it on again
    // without setting it anew.
    Put(*contours, "AnchorEnabled", Variant::Bool(false));
    EXPECT_EQ(Get(*contours, "Anchor").GetR8(), 5.0);
}

TEST_F(OleContoursTest, InvalidLevelSettingsRaiseAndChangeNothing) {
    struct Case {
        const char* name;
        Variant value;
        const char* message;
    };
    // Zero is refused for both the number of levels and the interval, and a list with 2 in it
    // twice is refused as a whole: its valid first entries must not be taken over.
    const Case cases[] = {
        {"Basis", Variant::I4(4), "Value not in enumeration."},
        {"Levels", Variant::I4(0), "Value out of range."},
        {"Interval", Variant::R8(0.0), "Value out of range."},
        {"Interval", Variant::R8(-1.0), "Value out of range."},
        {"LevelList", Doubles({1, 2, 2}), kDuplicateLevel},
    };
    // The levels are recorded once, before the loop, so that a partial change made by one of the
    // refused assignments would show in the comparison at the end.
    const std::vector<double> before = Levels();
    for (const Case& c : cases) {
        const Raised raised = Capture([&] { Put(*contours, c.name, c.value); });
        EXPECT_EQ(raised.message, c.message) << c.name;
        EXPECT_EQ(raised.scode, static_cast<platform::HResult>(0x800A0005)) << c.name;
    }
    EXPECT_EQ(Get(*contours, "Basis").GetI4(), vornMagnitude);
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeCount);
    EXPECT_EQ(Levels(), before);
    // Count can only be read; the number of generated levels is changed through Levels.
    EXPECT_EQ(Capture([&] { Put(*contours, "Count", Variant::I4(3)); }).scode, kSetNotSupported);
}

TEST_F(OleContoursTest, ContourPropertiesRoundTripFromTheirDefaults) {
    struct Case {
        const char* name;
        Variant initial;
        Variant assigned;
    };
    const Case cases[] = {
        {"LineColor", Variant::I4(0x000000), Variant::I4(0x0000FF)},
        {"LineStyle", Variant::I4(vornLine3DSolid), Variant::I4(vornLine3DDashDot)},
        {"LineWidth", Variant::R8(1.0), Variant::R8(2.5)},
        {"LabelColor", Variant::I4(0x000000), Variant::I4(0x00FF00)},
        {"LabelVisible", Variant::Bool(true), Variant::Bool(false)},
        {"LabelFormat", Variant::String(""), Variant::String("0.00")},
    };
    // The same wrapper is used throughout, and the settings of earlier cases stay in place, so
    // that the model can be checked for them together after the loop.
    const DispatchRef second = ContourAt(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant initial = Get(*second, c.name);
        Put(*second, c.name, c.assigned);
        const Variant read = Get(*second, c.name);
        // Strings are compared as text and skip the numeric comparison below, since an empty
        // format or "0.00" is not meant as a number.
        if (c.initial.Type() == platform::VT_BSTR) {
            EXPECT_EQ(initial.GetString(), c.initial.GetString());
            EXPECT_EQ(read.GetString(), c.assigned.GetString());
            continue;
        }
        EXPECT_EQ(Number(initial), Number(c.initial));
        EXPECT_EQ(Number(read), Number(c.assigned));
    }
    // This is the contour scripts call number 2. Its level is 20/6 = 3.333..., so the format
    // "0.00" assigned above gives the label "3.33".
    const Contour& model = *Model().GetContour(1);
    EXPECT_EQ(model.GetLineColor(), 0x0000FFu);
    EXPECT_EQ(model.GetLineStyle(), vornLine3DDashDot);
    EXPECT_FALSE(model.GetLabelVisible());
    EXPECT_EQ(model.GetLabelText(), "3.33");
    EXPECT_EQ(Model().GetContour(0)->GetLineColor(), 0u) << "only the second contour changed";
}

TEST_F(OleContoursTest, SettingALevelMovesItIntoTheList) {
    // Moving one generated level from 10/6 to 0.5 turns the levels into an explicit list, since a
    // fixed count could no longer produce them. The contour keeps its place as number 1.
    Put(*ContourAt(1), "Level", Variant::R8(0.5));
    EXPECT_EQ(Get(*ContourAt(1), "Level").GetR8(), 0.5);
    EXPECT_EQ(DoublesOf(Get(*contours, "LevelList")).front(), 0.5);
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeList);
    // The third contour already lies at 5, so the move is refused and the level stays at 0.5.
    EXPECT_EQ(Capture([&] { Put(*ContourAt(1), "Level", Variant::R8(5.0)); }).message,
              kDuplicateLevel);
    EXPECT_EQ(Get(*ContourAt(1), "Level").GetR8(), 0.5);
}

TEST_F(OleContoursTest, InvalidContourValuesRaiseAndChangeNothing) {
    const DispatchRef first = ContourAt(1);
    // Both refusals must leave the default in place, which the two reads at the end confirm.
    EXPECT_EQ(Capture([&] { Put(*first, "LineStyle", Variant::I4(2)); }).message,
              "Value not in enumeration.");
    EXPECT_EQ(Capture([&] { Put(*first, "LineWidth", Variant::R8(100.5)); }).message,
              "Value out of range.");
    EXPECT_EQ(Get(*first, "LineStyle").GetI4(), vornLine3DSolid);
    EXPECT_EQ(Get(*first, "LineWidth").GetR8(), 1.0);
}

TEST_F(OleContoursTest, LabelFontObjectsShowTheContoursOwnFonts) {
    // The font objects are fetched before anything is changed and kept, so the later checks show
    // that they stay connected to their contours and are not snapshots.
    const DispatchRef first = GetObject(*ContourAt(1), "LabelFont");
    const DispatchRef second = GetObject(*ContourAt(2), "LabelFont");
    EXPECT_EQ(first, GetObject(*ContourAt(1), "LabelFont"));
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetInterfaceInfo().name, control.GetFont().GetInterfaceInfo().name);
    EXPECT_EQ(Model().GetContour(0)->GetLabelFont()->GetDescription(),
              control.GetFont().GetDescription())
        << "a contour starts from the control's font";

    // The counter is cleared here so that only the font change below can raise it.
    site.invalidationCount = 0;
    Put(*first, "Size", Variant::R8(15.0));
    EXPECT_EQ(Model().GetContour(0)->GetLabelFont()->GetDescription().size, 15.0);
    EXPECT_GT(site.invalidationCount, 0) << "a font change redraws the graph";
    EXPECT_NE(Get(*second, "Size").GetR8(), 15.0);

    // The assignment copies the values of the first font into the second. The second contour keeps
    // its own font object, so turning on italics there does not reach the first.
    Put(*ContourAt(2), "LabelFont", Variant::Dispatch(first.Get()));
    EXPECT_EQ(Get(*second, "Size").GetR8(), 15.0) << "assigning copies into the contour's font";
    EXPECT_EQ(GetObject(*ContourAt(2), "LabelFont"), second);
    Put(*second, "Italic", Variant::Bool(true));
    EXPECT_FALSE(Get(*first, "Italic").GetBool());
}

TEST_F(OleContoursTest, SetLabelFontCopiesTheFontIntoEveryContour) {
    // This object is fetched before the call, to show that copying a font into the contours also
    // changes what an already held font object reports.
    const DispatchRef held = GetObject(*ContourAt(3), "LabelFont");
    const Ref<COleFont> given = MakeRef<COleFont>(FontDescription{"DejaVu Serif", 13.0});
    Call(*contours, "SetLabelFont", {Variant::Dispatch(given.Get())});
    for (int32_t i = 0; i < Model().GetContourCount(); ++i)
        EXPECT_EQ(Model().GetContour(i)->GetLabelFont()->GetDescription(), given->GetDescription())
            << i;
    EXPECT_EQ(Get(*held, "Name").GetString(), "DejaVu Serif") << "a held font object follows";
    // A change to one contour's font must reach neither another contour nor the font that was
    // passed in, which proves that each side has its own copy.
    Put(*held, "Bold", Variant::Bool(true));
    EXPECT_FALSE(Model().GetContour(0)->GetLabelFont()->GetDescription().bold)
        << "the contours do not share one font";
    EXPECT_FALSE(given->GetDescription().bold);
}

TEST_F(OleContoursTest, LabelFontsRefuseWhatIsNoFont) {
    const DispatchRef notAFont = GetObject(control, "Plots");
    // The font can be assigned to one contour or to the whole collection, and both ways must
    // refuse the same values with the same errors.
    const std::function<void(const Variant&)> assignments[] = {
        [&](const Variant& v) { Put(*ContourAt(1), "LabelFont", v); },
        [&](const Variant& v) { Call(*contours, "SetLabelFont", {v}); },
    };
    for (const auto& assign : assignments) {
        // An object that is no font and a value that is no object are refused with different
        // codes: the collection of plots gives an invalid object error, the number 3 a type
        // mismatch.
        const Raised raised = Capture([&] { assign(Variant::Dispatch(notAFont.Get())); });
        EXPECT_EQ(raised.scode, platform::kScodeInvalidObject);
        EXPECT_EQ(raised.message, "The object specified is not part of the control or is not of "
                                  "the correct type.");
        EXPECT_EQ(Capture([&] { assign(Variant::I4(3)); }).scode,
                  platform::kScodeTypeMismatchError);
    }
    // Both refused calls, including the one meant for the whole collection, must leave the
    // contours with the control's font.
    for (int32_t i = 0; i < Model().GetContourCount(); ++i)
        EXPECT_EQ(Model().GetContour(i)->GetLabelFont()->GetDescription(),
                  control.GetFont().GetDescription())
            << i;
}

TEST_F(OleContoursTest, ChangingTheControlFontResetsEveryLabelFont) {
    const DispatchRef held = GetObject(*ContourAt(2), "LabelFont");
    // The contour gets a different font name first. Only the size of the control's font changes
    // below, yet the name must come back too, since the reset copies the whole description.
    Put(*held, "Name", Variant::String("DejaVu Sans Mono"));
    ContourData& settings = *control.GetGraphFrame()->GetPlotTemplate()->GetContourModel();
    // The contour settings of the plot template need a contour before a font can be set, so one is
    // added at level 1.
    settings.AddLevel(1.0);
    settings.GetContour(0)->SetLabelFont(FontDescription{"DejaVu Sans Mono"});
    Put(*GetObject(control, "Font"), "Size", Variant::R8(11.0));
    for (const ContourData* m : {&Model(), &settings})
        for (int32_t i = 0; i < m->GetContourCount(); ++i)
            EXPECT_EQ(m->GetContour(i)->GetLabelFont()->GetDescription(),
                      control.GetFont().GetDescription())
                << i;
    EXPECT_EQ(Get(*held, "Size").GetR8(), 11.0) << "a held font object follows the reset";
}

TEST_F(OleContoursTest, ALabelFontObjectFollowsTheAppliedEditCopy) {
    // The wrapper is taken from the live graph before the edit copy exists. It must show the font
    // set in the copy once that is applied.
    const DispatchRef held = GetObject(*ContourAt(1), "LabelFont");
    control.BeginEditCopy();
    auto* copy = dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
    copy->GetPlots()->GetAt<Plot3DSurface>(0)->GetContourModel()->GetContour(0)->SetLabelFont(
        FontDescription{"DejaVu Serif", 9.5});
    control.ApplyEditCopy();
    control.EndEditCopy();
    EXPECT_EQ(Get(*held, "Size").GetR8(), 9.5);
    // A write after the edit has ended must reach the live model, not the copy that was edited.
    Put(*held, "Size", Variant::R8(17.0));
    EXPECT_EQ(Model().GetContour(0)->GetLabelFont()->GetDescription().size, 17.0);
}

TEST_F(OleContoursTest, SettersForEveryContour) {
    struct Case {
        const char* method;
        Variant value;
        std::function<double(const Contour&)> read;
    };
    // The readers return double so that colors, styles, widths and flags can go through one
    // comparison; the largest color here, 0xFF0000, is represented exactly.
    const Case cases[] = {
        {"SetLineColor", Variant::I4(0xFF0000), [](auto& c) { return c.GetLineColor(); }},
        {"SetLineStyle", Variant::I4(vornLine3DDot), [](auto& c) { return c.GetLineStyle(); }},
        {"SetLineWidth", Variant::R8(3.5), [](auto& c) { return c.GetLineWidth(); }},
        {"SetLabelColor", Variant::I4(0x00FFFF), [](auto& c) { return c.GetLabelColor(); }},
        {"SetLabelVisible", Variant::Bool(false), [](auto& c) { return c.GetLabelVisible(); }},
    };
    for (const Case& c : cases) {
        Call(*contours, c.method, {c.value});
        // The one Boolean case assigns false, which reads as 0. A case with true would need 1
        // here, since the model's flag converts to 1 while Number gives -1.
        const double expected = c.value.Type() == platform::VT_BOOL ? 0.0 : Number(c.value);
        for (int32_t i = 0; i < Model().GetContourCount(); ++i)
            EXPECT_EQ(c.read(*Model().GetContour(i)), expected) << c.method << " " << i;
    }
    // The last level is 50/6 = 8.333..., so the format "0.0" yields the label "8.3". The fifth
    // contour stands for the others here.
    Call(*contours, "SetLabelFormat", {Variant::String("0.0")});
    EXPECT_EQ(Get(*ContourAt(5), "LabelFormat").GetString(), "0.0");
    EXPECT_EQ(Model().GetContour(4)->GetLabelText(), "8.3");
}

TEST_F(OleContoursTest, AnInvalidValueForEveryContourChangesNone) {
    // The value must be refused before the first contour takes it. If it were checked one contour
    // at a time after assignment, some would already have changed.
    EXPECT_EQ(Capture([&] { Call(*contours, "SetLineWidth", {Variant::R8(150.0)}); }).message,
              "Value out of range.");
    EXPECT_EQ(Capture([&] { Call(*contours, "SetLineStyle", {Variant::I4(0)}); }).message,
              "Value not in enumeration.");
    for (int32_t i = 0; i < Model().GetContourCount(); ++i) {
        EXPECT_EQ(Model().GetContour(i)->GetLineWidth(), 1.0);
        EXPECT_EQ(Model().GetContour(i)->GetLineStyle(), vornLine3DSolid);
    }
}

TEST_F(OleContoursTest, AddTakesTheLookOfTheNearestContour) {
    // The new level 4.5 is 0.5 away from the third contour at 5 and about 1.17 from the second at
    // 3.33, so it takes the color set on the third.
    Put(*ContourAt(3), "LineColor", Variant::I4(0x0000FF));
    Call(*contours, "Add", {Variant::R8(4.5)});
    EXPECT_EQ(Count(), 6);
    // The added contour goes to the end as number 6, although its level lies between the second
    // and the third. Adding does not switch the mode to a list.
    EXPECT_EQ(Get(*ContourAt(6), "Level").GetR8(), 4.5);
    EXPECT_EQ(Number(Get(*ContourAt(6), "LineColor")), 0x0000FF);
    EXPECT_EQ(Get(*contours, "Levels").GetI4(), 6);
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeCount);
    EXPECT_EQ(Capture([&] { Call(*contours, "Add", {Variant::R8(5.0)}); }).message,
              kDuplicateLevel);
    EXPECT_EQ(Count(), 6);
}

TEST_F(OleContoursTest, RemoveAndRemoveAllTakeTheLevelsOut) {
    const std::vector<double> levels = Levels();
    // After the first removal four contours are left, so position 4 is the original fifth. What
    // remains are the original second, third and fourth levels.
    Call(*contours, "Remove", {Variant::I4(1)});
    Call(*contours, "Remove", {Variant::Dispatch(ContourAt(4).Get())});
    EXPECT_EQ(Levels(), (std::vector<double>{levels[1], levels[2], levels[3]}));
    EXPECT_EQ(DoublesOf(Get(*contours, "LevelList")), Levels());
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeList);
    struct Case {
        Variant index;
        const char* message;
    };
    // Three contours remain, so 4 is one past the end. A string raises the same error as a bad
    // number.
    const Case cases[] = {
        {Variant::I4(0), "Invalid index"},
        {Variant::I4(4), "Invalid index"},
        {Variant::String("Contour"), "Invalid index"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Capture([&] { Call(*contours, "Remove", {c.index}); }).message, c.message);
        EXPECT_EQ(Capture([&] { Call(*contours, "Item", {c.index}); }).message, c.message);
    }
    // The list mode stays in force with no entries, so the contours are not generated again from
    // the data the plot still has.
    Call(*contours, "RemoveAll");
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(DoublesOf(Get(*contours, "LevelList")).empty());
    EXPECT_EQ(Model().GetLevelMode(), kLevelModeList);
}

TEST_F(OleContoursTest, AKeptContourCannotBeAccessedOnceRemoved) {
    const DispatchRef kept = ContourAt(1);
    // The watch is placed before the removal, because afterwards there is no way to reach the
    // contour through the model.
    const WatchedObject model(Model().GetContour(0));
    Call(*contours, "Remove", {Variant::I4(1)});
    EXPECT_EQ(model.Get(), nullptr) << "the contour is freed although the script holds it";
    const Raised raised = Capture([&] { Get(*kept, "Level"); });
    EXPECT_EQ(raised.message, "Can't access item");
    EXPECT_EQ(raised.helpContext, 8019);
    EXPECT_EQ(Capture([&] { Put(*kept, "LineColor", Variant::I4(1)); }).message,
              "Can't access item");
}

TEST_F(OleContoursTest, KeptContoursFollowTheRegeneratedLevels) {
    const DispatchRef first = ContourAt(1);
    const DispatchRef last = ContourAt(5);
    // Three levels divide the range into steps of 10/4 = 2.5. The wrapper of position 1 now reads
    // 2.5, while position 5 has no contour left.
    Put(*contours, "Levels", Variant::I4(3));
    EXPECT_EQ(Get(*first, "Level").GetR8(), 2.5);
    EXPECT_EQ(Capture([&] { Get(*last, "Level"); }).message, "Can't access item")
        << "the level count fell below the contour's position";
    Call(*plot, "ClearData");
    EXPECT_EQ(Capture([&] { Get(*first, "Level"); }).message, "Can't access item")
        << "a plot without data has no contours";
    EXPECT_EQ(Count(), 0);
}

TEST_F(OleContoursTest, TheCollectionOfARemovedPlotCannotBeAccessed) {
    const DispatchRef first = ContourAt(1);
    // Removing the plot cuts off both the collection and a single contour held by the script, so
    // neither can show stale values.
    Call(*GetObject(control, "Plots"), "Remove", {Variant::I4(1)});
    EXPECT_EQ(Capture([&] { Get(*contours, "Count"); }).message, "Can't access item");
    EXPECT_EQ(Capture([&] { Get(*first, "Level"); }).message, "Can't access item");
}

TEST_F(OleContoursTest, EnumerationYieldsTheContourWrappersInOrder) {
    const DispatchRef enumerator = Object(Call(*contours, "_NewEnum"));
    auto* contoursEnum = dynamic_cast<platform::EnumVariant*>(enumerator.Get());
    ASSERT_NE(contoursEnum, nullptr);
    // One more value than there are contours is asked for, so Next delivers five, reports that in
    // the count and returns the status for an incomplete fetch.
    std::vector<Variant> values(6);
    uint32_t fetched = 0;
    EXPECT_EQ(contoursEnum->Next(6, values.data(), &fetched), platform::kStatusFalse);
    ASSERT_EQ(fetched, 5u);
    for (uint32_t i = 0; i < fetched; ++i)
        EXPECT_EQ(Object(values[i]), ContourAt(static_cast<int32_t>(i) + 1)) << i;
}

} // namespace
} // namespace vorn
