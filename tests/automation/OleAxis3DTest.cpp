/*
 * Drives the scripting objects of a 3D graph axis (axis, ticks, labels, value pairs and fonts) by
 * member name, as a script would, and compares the outcome with the C++ axis model behind them.
 * The fixture builds a control on a headless site and reaches one axis by both routes, so a value
 * put through a script object can be read back from the model and from the script side. Refused
 * values are checked by the error raised and by what the model still holds afterwards.
 */
#include "automation/Graph3DCtrl.h"
#include "automation/TypeLibrary.h"
#include "axes/VornAxis3D.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/MessageTable.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

// A value as text, so that values of different variant types compare.
std::string Text(const Variant& value) {
    Variant text;
    // A negative result is a failed conversion. The expectation is not fatal, so the function
    // still returns whatever text there is.
    EXPECT_GE(value.ChangeType(text, platform::VT_BSTR), 0);
    return text.GetString();
}

// The members depend on their order: the control needs the site, and the script objects and the
// model reference come out of the control. Destruction runs in reverse, so the script references
// are released before the control and the site go.
class OleAxis3DTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    const DispatchRef axis = Item(*GetObject(control, "Axes"), Variant::I4(2));
    const DispatchRef ticks = GetObject(*axis, "Ticks");
    const DispatchRef labels = GetObject(*axis, "Labels");
    // The model counts axes from 0 and scripts count from 1, so index 1 here is the same axis as
    // Item 2 above.
    CVornAxis3D& model = *control.GetGraphFrame()->GetAxes()->GetAt<CVornAxis3D>(1);
};

TEST_F(OleAxis3DTest, ColoursOfTheAxisAndItsTicksAndLabelsShareTheAxisColourTable) {
    struct Case {
        platform::DispatchObject& object;
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {*ticks, "MajorTickColor", 0}, {*ticks, "MinorTickColor", 1}, {*labels, "Color", 2},
        {*ticks, "MajorGridColor", 3}, {*ticks, "MinorGridColor", 4}, {*axis, "CaptionColor", 5},
    };
    for (const Case& c : cases) {
        // Gives every slot its own colour, from 0x010101 for index 0 to 0x060606 for index 5, so a
        // property wired to the wrong slot shows up. Equal bytes keep the value independent of the
        // channel order.
        const uint32_t colour = 0x010101u * static_cast<uint32_t>(c.index + 1);
        Put(c.object, c.name, Variant::UI4(colour));
        EXPECT_EQ(model.GetColor(c.index), colour) << c.name;
        EXPECT_EQ(Get(c.object, c.name).GetUI4(), colour) << c.name;
    }
}

TEST_F(OleAxis3DTest, NameAutoScaleVisibleAndTheRangeReachTheAxis) {
    Put(*axis, "Name", Variant::String("Depth"));
    std::vector<Variant> none;
    // Invoking the default member without arguments yields the name, which is what a script gets
    // when it uses the axis itself as a value.
    EXPECT_EQ(axis->Invoke(platform::kDispidValue, platform::kInvokePropertyGet, none).GetString(),
              "Depth");
    Put(*axis, "AutoScale", Variant::Bool(false));
    EXPECT_FALSE(model.GetAutoScale());
    Put(*axis, "Visible", Variant::Bool(false));
    EXPECT_FALSE(model.HasOption(kOptionVisible));
    EXPECT_EQ(Get(*axis, "Minimum").GetR8(), model.GetMinimum());
    EXPECT_EQ(Get(*axis, "Maximum").GetR8(), model.GetMaximum());
}

TEST_F(OleAxis3DTest, EveryPropertyOfTheAxisInterfacesCanBeRead) {
    const DispatchRef pairs = GetObject(*axis, "ValuePairs");
    // The collection needs an entry before Item 1 can supply a pair object whose properties can be
    // read.
    Call(*pairs, "Add");
    const DispatchRef pair = Item(*pairs, Variant::I4(1));
    // The raw pointers borrow from the references above, which outlive the loop.
    const std::pair<platform::DispatchObject*, const platform::InterfaceInfo*> objects[] = {
        {axis.Get(), &typelib::kVornAxis3D},     {ticks.Get(), &typelib::kVornTicks3D},
        {labels.Get(), &typelib::kVornLabels3D}, {pairs.Get(), &typelib::kVornValuePairs},
        {pair.Get(), &typelib::kVornValuePair},
    };
    for (const auto& [object, interface] : objects)
        for (const platform::MemberInfo& member : interface->members)
            if (member.IsProperty()) {
                // The structured binding is copied into a named capture because C++17 lambdas
                // cannot capture such a binding directly. Members that are not properties are
                // skipped, since reading them would mean calling them.
                EXPECT_EQ(Capture([&, object = object] { Get(*object, member.name); }).scode, 0)
                    << interface->name << "." << member.name;
            }
}

// Each settable property: its value on a new axis, an assignment, and what the model then holds.
TEST_F(OleAxis3DTest, PropertiesStartAtTheirDefaultsAndReachTheModel) {
    const DispatchRef pairs = GetObject(*axis, "ValuePairs");
    struct Case {
        platform::DispatchObject& object;
        const char* name;
        std::string initial;
        Variant assigned;
        std::function<Variant()> modelValue;
    };
    // Wraps a getter of the model so that it runs when the case is checked, not when the table is
    // built. The member pointer is captured by value because the parameter is gone once this
    // lambda returns, while the target is captured by reference so that later changes are seen.
    const auto flag = [](bool (CVornAxis3D::*getter)() const, const CVornAxis3D& target) {
        return std::function<Variant()>(
            [getter, &target] { return Variant::Bool((target.*getter)()); });
    };
    const CVornAxis3D& m = model;
    // The initial values are text, the form Text() gives, so booleans appear as "True" and
    // "False". Each boolean row assigns the opposite of its initial value, so a setter that did
    // nothing would fail. The initial format string is taken from the model while the table is
    // built, before any assignment.
    const Case cases[] = {
        {*axis, "Log", "False", Variant::Bool(true), flag(&CVornAxis3D::GetLog, m)},
        {*axis, "Inverted", "False", Variant::Bool(true), flag(&CVornAxis3D::GetInverted, m)},
        {*axis, "Visible", "True", Variant::Bool(false), flag(&CVornAxis3D::GetVisible, m)},
        {*axis, "Caption", "", Variant::String("Depth (m)"),
         [&m] { return Variant::String(m.GetCaption()); }},
        {*axis, "FormatString", m.GetFormatString(), Variant::String("0.00"),
         [&m] { return Variant::String(m.GetFormatString()); }},
        {*axis, "CaptionNormal", "True", Variant::Bool(false),
         flag(&CVornAxis3D::GetCaptionNormal, m)},
        {*axis, "CaptionOpposite", "False", Variant::Bool(true),
         flag(&CVornAxis3D::GetCaptionOpposite, m)},
        {*ticks, "Inside", "True", Variant::Bool(false), flag(&CVornAxis3D::GetTicksInside, m)},
        {*ticks, "Outside", "False", Variant::Bool(true), flag(&CVornAxis3D::GetTicksOutside, m)},
        {*ticks, "Normal", "True", Variant::Bool(false), flag(&CVornAxis3D::GetTicksNormal, m)},
        {*ticks, "Opposite", "True", Variant::Bool(false), flag(&CVornAxis3D::GetTicksOpposite, m)},
        {*ticks, "AutoDivisions", "True", Variant::Bool(false),
         flag(&CVornAxis3D::GetAutoDivisions, m)},
        {*ticks, "MajorGrid", "True", Variant::Bool(false), flag(&CVornAxis3D::GetMajorGrid, m)},
        {*ticks, "MinorGrid", "False", Variant::Bool(true), flag(&CVornAxis3D::GetMinorGrid, m)},
        {*ticks, "MajorTicks", "True", Variant::Bool(false), flag(&CVornAxis3D::GetMajorTicks, m)},
        {*ticks, "MinorTicks", "True", Variant::Bool(false), flag(&CVornAxis3D::GetMinorTicks, m)},
        {*labels, "Normal", "True", Variant::Bool(false), flag(&CVornAxis3D::GetLabelNormal, m)},
        {*labels, "Opposite", "False", Variant::Bool(true),
         flag(&CVornAxis3D::GetLabelOpposite, m)},
        {*pairs, "LabelType", "1", Variant::I4(vornVPLabelValue),
         [&m] { return Variant::I4(m.GetLabelType()); }},
        {*pairs, "Location", "0", Variant::I4(vornVPLocationIndex),
         [&m] { return Variant::I4(m.GetLocation()); }},
        {*pairs, "MajorTicks", "True", Variant::Bool(false),
         flag(&CVornAxis3D::GetValuePairMajorTicks, m)},
        {*pairs, "GridLines", "False", Variant::Bool(true), flag(&CVornAxis3D::GetGridLines, m)},
    };
    // All rows work on the same axis without a reset, so each initial value also shows that the
    // assignments before it left that property alone. Setting Inside to false, for example, must
    // not turn Outside on. A new row has to hold up after all the earlier ones.
    for (const Case& c : cases) {
        EXPECT_EQ(Text(Get(c.object, c.name)), c.initial) << c.name;
        Put(c.object, c.name, c.assigned);
        EXPECT_EQ(Text(c.modelValue()), Text(c.assigned)) << c.name;
        EXPECT_EQ(Text(Get(c.object, c.name)), Text(c.assigned)) << c.name;
    }
}

TEST_F(OleAxis3DTest, DivisionCountsTakeNumbersAndRefuseCountsOutsideOneToAHundred) {
    // Text and floating-point values are converted to a count, so "4" becomes 4 and 2.0 becomes 2.
    Put(*ticks, "MajorDivisions", Variant::String("4"));
    EXPECT_EQ(model.GetMajorDivisions(), 4);
    EXPECT_FALSE(Get(*ticks, "AutoDivisions").GetBool()) << "a count selects Count mode";
    Put(*ticks, "MinorDivisions", Variant::R8(2.0));
    EXPECT_EQ(Get(*ticks, "MinorDivisions").GetI4(), 2);

    // Returns to automatic mode first, so that the mode check after the loop can show a refused
    // count still switching the mode. The count is read only after that switch, as the value the
    // refusals must leave in place.
    Put(*ticks, "AutoDivisions", Variant::Bool(true));
    const int32_t count = model.GetMajorDivisions();
    // 0 and 101 lie just outside the accepted range of 1 to 100. 1e12 does not fit a 32-bit
    // integer and must raise the same range error instead of wrapping to some count.
    for (const Variant& refused : {Variant::I4(0), Variant::I4(101), Variant::R8(1e12)}) {
        const Raised raised = Capture([&] { Put(*ticks, "MajorDivisions", refused); });
        EXPECT_EQ(raised.scode, platform::kScodeIllegalCall) << Text(refused);
        EXPECT_EQ(raised.message, "Value out of range.") << Text(refused);
        EXPECT_EQ(model.GetMajorDivisions(), count) << Text(refused);
    }
    EXPECT_EQ(model.GetDivisionMode(), CVornAxis::kDivisionsCount)
        << "the mode change made before the check stays";
    // Text that is no number fails in the conversion, so it raises a type mismatch and not the
    // range error.
    EXPECT_EQ(Capture([&] { Put(*ticks, "MinorDivisions", Variant::String("many")); }).scode,
              platform::kScodeTypeMismatchError);
}

TEST_F(OleAxis3DTest, UnitsSettingsSelectUnitsModeAndRefuseIntervalsThatAreNotPositive) {
    // A fixed range makes the division counts below predictable.
    Call(*axis, "SetMinMax", {Variant::I4(0), Variant::I4(10)});
    Put(*ticks, "MajorUnitsBase", Variant::String("0.5"));
    Put(*ticks, "MajorUnitsInterval", Variant::I4(2));
    Put(*ticks, "MinorUnitsInterval", Variant::R8(0.25));
    EXPECT_EQ(model.GetDivisionMode(), CVornAxis::kDivisionsUnits);
    EXPECT_EQ(Get(*ticks, "MajorUnitsBase").GetR8(), 0.5);
    EXPECT_EQ(Get(*ticks, "MajorUnitsInterval").GetR8(), 2.0);
    // The range 0 to 10 split by a major interval of 2 gives 5 major divisions, and each of those
    // split by 0.25 gives 2 / 0.25 = 8 minor ones.
    EXPECT_EQ(Get(*ticks, "MajorDivisions").GetI4(), 5) << "the counts follow the units";
    EXPECT_EQ(Get(*ticks, "MinorDivisions").GetI4(), 8);
    for (const char* name : {"MajorUnitsInterval", "MinorUnitsInterval"})
        EXPECT_EQ(Capture([&] { Put(*ticks, name, Variant::I4(0)); }).message,
                  "Value out of range.")
            << name;
    // The refused zero leaves the interval set earlier in place.
    EXPECT_EQ(Get(*ticks, "MinorUnitsInterval").GetR8(), 0.25);
}

TEST_F(OleAxis3DTest, TheRangeTakesNumbersAndDatesAndTurnsAutoScaleOff) {
    // Equal ends would leave an empty range, so the axis widens it by 1 on each side: 5 and 5
    // become 4 and 6. The two ends may arrive as different variant types.
    Call(*axis, "SetMinMax", {Variant::I4(5), Variant::String("5")});
    EXPECT_EQ(model.GetMinimum(), 4.0);
    EXPECT_EQ(model.GetMaximum(), 6.0);
    EXPECT_FALSE(Get(*axis, "AutoScale").GetBool());

    // A date counts as its serial day number, with the time of day as the fraction. The maximum is
    // raised before the minimum is lowered, so the range stays in order at each step.
    Put(*axis, "Maximum", Variant::Date(45000.5));
    EXPECT_EQ(Get(*axis, "Maximum").GetR8(), 45000.5);
    Put(*axis, "Minimum", Variant::String("-2.5"));
    EXPECT_EQ(model.GetMinimum(), -2.5);

    // Every refused call below must leave the range at -2.5 to 45000.5, the values set just above.
    const auto unchanged = [&](const char* what) {
        EXPECT_EQ(model.GetMinimum(), -2.5) << what;
        EXPECT_EQ(model.GetMaximum(), 45000.5) << what;
    };
    EXPECT_EQ(Capture([&] {
                  Call(*axis, "SetMinMax", {Variant::String("x"), Variant::I4(3)});
              }).scode,
              platform::kScodeTypeMismatchError);
    unchanged("a text that is no number");
    EXPECT_EQ(Capture([&] {
                  Put(*axis, "Minimum", Variant::R8(std::numeric_limits<double>::quiet_NaN()));
              }).message,
              "Value out of range.");
    unchanged("NaN");
    // The first end is valid here and only the second is not. The minimum must still stay at -2.5,
    // so a refused pair may not be applied halfway.
    EXPECT_EQ(Capture([&] {
                  Call(*axis, "SetMinMax",
                       {Variant::I4(0), Variant::R8(std::numeric_limits<double>::infinity())});
              }).message,
              "Value out of range.");
    unchanged("an infinite end");
}

TEST_F(OleAxis3DTest, AutoScaleNowTakesTheDataRangeOnceAndKeepsAutoScaleOff) {
    // Two dimensions of two elements each, both with lower bound 0, make the 2 by 2 grid of
    // heights. Only the smallest and largest height matter to the checks, so the order of the
    // elements does not.
    auto z = platform::SafeArray::Create(platform::VT_R8, {{2, 0}, {2, 0}});
    const double values[] = {0.3, 9.7, 2.0, 4.0};
    std::copy(std::begin(values), std::end(values), z->Elements<double>().begin());
    Call(control, "Plot3DSimpleSurface", {Variant::Array(z)});
    const DispatchRef zAxis = Item(*GetObject(control, "Axes"), Variant::I4(3));
    // Moves the range well away from the data and turns automatic scaling off, so the values read
    // below can only come from AutoScaleNow.
    Call(*zAxis, "SetMinMax", {Variant::I4(100), Variant::I4(200)});
    Call(*zAxis, "AutoScaleNow");
    EXPECT_FALSE(Get(*zAxis, "AutoScale").GetBool());
    // The data runs from 0.3 to 9.7, and the ends are rounded outwards to 0 and 10 instead of
    // being taken exactly.
    EXPECT_EQ(Get(*zAxis, "Minimum").GetR8(), 0.0);
    EXPECT_EQ(Get(*zAxis, "Maximum").GetR8(), 10.0);
}

TEST_F(OleAxis3DTest, ValuePairsIsOneReadOnlyCollection) {
    const DispatchRef pairs = GetObject(*axis, "ValuePairs");
    // Asking twice gives the same object, not a fresh wrapper for each read.
    EXPECT_EQ(pairs, GetObject(*axis, "ValuePairs"));
    EXPECT_EQ(std::string(pairs->GetInterfaceInfo().name), "VornValuePairs");
    EXPECT_EQ(Capture([&] { Put(*axis, "ValuePairs", Variant::Dispatch(pairs.Get())); }).scode,
              platform::kScodeSetNotSupported);
}

TEST_F(OleAxis3DTest, FontObjectsShowTheAxisFontsAndChangesReachThem) {
    const DispatchRef caption = GetObject(*axis, "CaptionFont");
    const DispatchRef label = GetObject(*labels, "Font");
    EXPECT_EQ(caption, GetObject(*axis, "CaptionFont"));
    EXPECT_NE(caption, label);
    EXPECT_EQ(model.GetCaptionFont()->GetDescription(), control.GetFont().GetDescription())
        << "a new axis starts from the control's font";

    // Building the control and fetching objects may already have invalidated the site, so counting
    // starts anew just before the font changes.
    site.invalidationCount = 0;
    Put(*caption, "Size", Variant::R8(14.0));
    Put(*caption, "Weight", Variant::I2(700));
    EXPECT_EQ(model.GetCaptionFont()->GetDescription().size, 14.0);
    EXPECT_TRUE(Get(*caption, "Bold").GetBool()) << "weight and bold go together";
    EXPECT_GT(site.invalidationCount, 0) << "a font change redraws the graph";
    EXPECT_EQ(model.GetLabelFont()->GetDescription().size, control.GetFont().GetDescription().size)
        << "the label font is a font of its own";

    // Assigning a font object transfers its settings and does not replace the object. The label
    // reference fetched earlier therefore reads 14, and making it italic afterwards leaves the
    // caption font upright.
    Put(*labels, "Font", Variant::Dispatch(caption.Get()));
    EXPECT_EQ(Get(*label, "Size").GetR8(), 14.0) << "assigning copies into the label font";
    Put(*label, "Italic", Variant::Bool(true));
    EXPECT_FALSE(Get(*caption, "Italic").GetBool());

    EXPECT_EQ(Capture([&] { Put(*axis, "CaptionFont", Variant::I4(3)); }).scode,
              platform::kScodeTypeMismatchError);
    // The two refusals differ: a number is a type mismatch, while an object that is not a font is
    // an invalid object.
    const DispatchRef notAFont = GetObject(control, "Plots");
    EXPECT_EQ(Capture([&] { Put(*axis, "CaptionFont", Variant::Dispatch(notAFont.Get())); }).scode,
              platform::kScodeInvalidObject);
}

TEST_F(OleAxis3DTest, ChangingTheControlFontResetsBothAxisFonts) {
    // The caption gets its own size and the label its own name before the control font changes, so
    // the reset has a difference to remove in both fonts.
    Put(*GetObject(*axis, "CaptionFont"), "Size", Variant::R8(20.0));
    const DispatchRef label = GetObject(*labels, "Font");
    Put(*label, "Name", Variant::String("DejaVu Serif"));
    Put(*GetObject(control, "Font"), "Size", Variant::R8(11.0));
    // Covers the axis altered above and the X axis, which had no font changes of its own, since
    // the reset reaches beyond the altered axis.
    for (const CVornAxis3D* a :
         {&model, dynamic_cast<CVornAxis3D*>(control.GetGraphFrame()->GetAxis(0, kAxisX))}) {
        EXPECT_EQ(a->GetCaptionFont()->GetDescription(), control.GetFont().GetDescription());
        EXPECT_EQ(a->GetLabelFont()->GetDescription(), control.GetFont().GetDescription());
    }
    EXPECT_EQ(Get(*label, "Name").GetString(), control.GetFont().GetDescription().name)
        << "a font object a script holds follows the reset";
}

TEST_F(OleAxis3DTest, AFontObjectOutlivingItsControlCannotBeReached) {
    // Declared outside the block so that the reference survives the control, which is destroyed at
    // the closing brace ahead of its site.
    DispatchRef font;
    {
        platform::HeadlessControlSite otherSite;
        CGraph3DCtrl other(&otherSite);
        font = GetObject(*Item(*GetObject(other, "Axes"), Variant::I4(1)), "CaptionFont");
    }
    // A script may hold on to the font for as long as it likes, so reading it now has to raise an
    // ordinary script error and not touch the destroyed axis.
    EXPECT_EQ(Capture([&] { Get(*font, "Size"); }).message, "Can't access item");
}

} // namespace
} // namespace vorn
