/*
 * Checks the script object of a single plot against the Plot3DSurface behind it. Property tests
 * write through the dispatch interface, then read the model directly and the property once more,
 * so a fault in either direction shows. Further tests cover the default member, refused values,
 * the plotting methods that take arrays, and the axis objects a plot shares with its graph.
 */
#include "automation/Graph3DCtrl.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

class OlePlot3DTest : public ::testing::Test {
protected:
    // Looks the plot up anew on each call. Index 0 here is the plot that scripts reach as Item 1.
    Plot3DSurface& Model() { return *control.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(0); }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    const DispatchRef plot = Item(*GetObject(control, "Plots"), Variant::I4(1));
};

TEST_F(OlePlot3DTest, PropertiesReachThePlot) {
    // The reader turns flags, enumerations, colors and sizes into a double, so that one loop can
    // check properties of different types.
    struct Case {
        const char* name;
        Variant value;
        std::function<double(const Plot3DSurface&)> read;
    };
    // The cases run on one plot without a reset, so earlier settings still hold while later ones
    // are checked.
    const Case cases[] = {
        {"Enabled", Variant::Bool(false), [](auto& p) { return p.GetEnabled(); }},
        {"Visible", Variant::Bool(false), [](auto& p) { return p.GetVisible(); }},
        {"MultiPlot", Variant::Bool(true), [](auto& p) { return p.GetMultiPlot(); }},
        {"AutoScale", Variant::Bool(false), [](auto& p) { return p.GetAutoScale(); }},
        {"Style", Variant::I4(vornSurfaceLine), [](auto& p) { return p.GetStyle(); }},
        {"FillStyle", Variant::I4(vornFlat), [](auto& p) { return p.GetFillStyle(); }},
        {"FillColor", Variant::I4(0x00FF00), [](auto& p) { return p.GetFillColor(); }},
        {"LineStyle", Variant::I4(vornLine3DDot), [](auto& p) { return p.GetLineStyle(); }},
        {"LineColor", Variant::I4(0x0000FF), [](auto& p) { return p.GetLineColor(); }},
        {"LineWidth", Variant::R8(2.5), [](auto& p) { return p.GetLineWidth(); }},
        {"PointStyle", Variant::I4(vornPoint3DBoldX), [](auto& p) { return p.GetPointStyle(); }},
        {"PointColor", Variant::I4(0xFF0000), [](auto& p) { return p.GetPointColor(); }},
        {"PointSize", Variant::R8(7.0), [](auto& p) { return p.GetPointSize(); }},
        {"PointFrequency", Variant::I4(3), [](auto& p) { return p.GetPointFrequency(); }},
        {"CacheData", Variant::Bool(true), [](auto& p) { return p.GetCacheData(); }},
        {"ColorMapStyle", Variant::I4(vornGrayScale), [](auto& p) { return p.GetColorMapStyle(); }},
        {"CoordinateSystem", Variant::I4(vornSpherical),
         [](auto& p) { return p.GetCoordinateSystem(); }},
        {"ProjectionXY", Variant::Bool(true), [](auto& p) { return p.GetProjectionXY(); }},
        {"ProjectionXZ", Variant::Bool(true), [](auto& p) { return p.GetProjectionXZ(); }},
        {"ProjectionYZ", Variant::Bool(true), [](auto& p) { return p.GetProjectionYZ(); }},
        {"ShowProjectionsOnly", Variant::Bool(true),
         [](auto& p) { return p.GetShowProjectionsOnly(); }},
        {"Transparency", Variant::I4(40), [](auto& p) { return p.GetTransparency(); }},
    };
    for (const Case& c : cases) {
        Put(*plot, c.name, c.value);
        // Booleans compare as 1 for true; scripts' true is -1 as a number.
        const bool isBool = c.value.Type() == platform::VT_BOOL;
        // The assigned value as a number, by the same conversion that is applied to the value read
        // back. For true it is -1, so the model's 1 needs the separate wanted value, while the two
        // script values compare directly.
        Variant expected;
        ASSERT_EQ(c.value.ChangeType(expected, platform::VT_R8), 0);
        const double wanted = isBool ? (c.value.GetBool() ? 1.0 : 0.0) : expected.GetR8();
        EXPECT_EQ(c.read(Model()), wanted) << c.name;
        const Variant read = Get(*plot, c.name);
        Variant readNumber;
        ASSERT_EQ(read.ChangeType(readNumber, platform::VT_R8), 0);
        // A flag has to come back as a Boolean, and a number must not; comparing the numbers alone
        // would let -1 pass for true.
        EXPECT_EQ(read.Type() == platform::VT_BOOL, isBool) << c.name;
        EXPECT_EQ(readNumber.GetR8(), expected.GetR8()) << c.name;
    }
}

TEST_F(OlePlot3DTest, TheNameIsTheDefaultMember) {
    // Invoked by the default member's identifier with no name lookup, as a script does when it
    // uses the plot itself as a value.
    std::vector<Variant> none;
    EXPECT_EQ(plot->Invoke(platform::kDispidValue, platform::kInvokePropertyGet, none).GetString(),
              "Plot-1");
    std::vector<Variant> value = {Variant::String("Pressure")};
    plot->Invoke(platform::kDispidValue, platform::kInvokePropertyPut, value);
    EXPECT_EQ(Model().GetName(), "Pressure");
    EXPECT_EQ(Get(*plot, "Name").GetString(), "Pressure");
}

TEST_F(OlePlot3DTest, InvalidValuesRaiseTheModelsErrorsAndChangeNothing) {
    EXPECT_EQ(Capture([&] { Put(*plot, "Style", Variant::I4(0)); }).message,
              "Value not in enumeration.");
    EXPECT_EQ(Capture([&] { Put(*plot, "LineWidth", Variant::R8(101.0)); }).message,
              "Value out of range.");
    // Both properties still hold their earlier values, so a value is checked before it is stored.
    EXPECT_EQ(Get(*plot, "Style").GetI4(), vornSurface);
    EXPECT_EQ(Get(*plot, "LineWidth").GetR8(), 1.0);
}

TEST_F(OlePlot3DTest, PlotMethodsTakeArraysAndTheirOptionalArgument) {
    // Each pair is an element count and a lower bound: 3 rows and 2 columns, both counted from 1
    // as scripts often do.
    auto z = platform::SafeArray::Create(platform::VT_I4, {{3, 1}, {2, 1}});
    for (int32_t k = 0; k < 6; ++k)
        z->Elements<int32_t>()[static_cast<size_t>(k)] = k * 10;
    Call(*plot, "Plot3DSimpleSurface", {Variant::Array(z)});
    ASSERT_TRUE(Model().HasData());
    EXPECT_EQ(Model().GetData()->GetRows(), 3);
    EXPECT_EQ(Model().GetData()->GetCols(), 2);
    // The model counts from 0, so this is the last row and column. It is element 5 whether rows or
    // columns are stored first, hence 5 * 10 = 50.
    EXPECT_EQ(Model().GetData()->GetPoint(2, 1, 0).z, 50.0);

    auto vector = platform::SafeArray::Vector(platform::VT_R8, 4);
    const Variant v = Variant::Array(vector);
    // A curve takes one-dimensional arrays, here the same one three times, and replaces the
    // surface plotted before.
    Call(*plot, "Plot3DCurve", {v, v, v});
    EXPECT_EQ(Model().GetPlotType(), Plot3DSurface::kCurve);
    Call(*plot, "ClearData");
    EXPECT_FALSE(Model().HasData());
    EXPECT_EQ(
        Capture([&] { Call(*plot, "Plot3DSimpleSurface", {Variant::Array(vector)}); }).message,
        "Array dimension mismatch.");
}

TEST_F(OlePlot3DTest, TheAxesOfAPlotAreTheGraphsAxes) {
    const DispatchRef axes = GetObject(control, "Axes");
    // Compares object identity: the plot has to hand out the very objects of the Axes collection,
    // so that a change made through one is seen through the other.
    EXPECT_EQ(GetObject(*plot, "XAxis"), Item(*axes, Variant::I4(1)));
    EXPECT_EQ(GetObject(*plot, "YAxis"), Item(*axes, Variant::I4(2)));
    EXPECT_EQ(GetObject(*plot, "ZAxis"), Item(*axes, Variant::I4(3)));
    // The axis can be read and used but not replaced.
    EXPECT_EQ(Capture([&] { Put(*plot, "XAxis", Variant::I4(1)); }).scode,
              static_cast<platform::HResult>(0x800A017F));
}

} // namespace
} // namespace vorn
