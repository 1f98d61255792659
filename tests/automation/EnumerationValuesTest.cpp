// The type library's enumeration constants, which scripts and the command line use by name, are
// the values of the C++ enumerations the model code compares with.
#include "automation/TypeLibrary.h"
#include "axes/VornAxis3D.h"
#include "contours/ContourData.h"
#include "data/Plot3DData.h"
#include "graph/VornGraph3DFrame.h"
#include "plots/Plot3DSurface.h"
#include "scene/Plot3DViewModel.h"
#include "scene/VornLight.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vorn {
namespace {

// A name as the type library spells it, with the value that the C++ code gives it. The name is a
// view of a string literal in the table below, so it needs no storage of its own.
struct Constant {
    std::string_view name;
    int32_t value;
};

// The constants stand in the type library's order, since the test compares them position by
// position.
struct Enumeration {
    std::string_view name;
    std::vector<Constant> constants;
};

using View = Plot3DViewModel;
using Frame = CVornGraph3DFrame;

// Every enumeration of the type library with the C++ constant behind each of its names.
const std::vector<Enumeration>& CppEnumerations() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good. The values are written as C++ enumerators and not as numbers: when the model code
    // renumbers one, the table follows it and the test fails until the type library agrees. A
    // removed enumerator already stops the compilation. The names on the two sides need not match:
    // `vornG3DTrackAllEvents`, for example, stands for kTrackPlot.
    static const std::vector<Enumeration> enumerations = {
        {"VornValuePairLabels",
         {{"vornVPLabelNone", vornVPLabelNone},
          {"vornVPLabelName", vornVPLabelName},
          {"vornVPLabelValue", vornVPLabelValue}}},
        {"VornValuePairLocations",
         {{"vornVPLocationValue", vornVPLocationValue},
          {"vornVPLocationIndex", vornVPLocationIndex}}},
        {"VornPlot3DStyles",
         {{"vornLine", vornLine},
          {"vornPoint", vornPoint},
          {"vornLinePoint", vornLinePoint},
          {"vornHiddenLine", vornHiddenLine},
          {"vornSurface", vornSurface},
          {"vornSurfaceLine", vornSurfaceLine},
          {"vornSurfaceNormal", vornSurfaceNormal},
          {"vornContourLine", vornContourLine},
          {"vornSurfaceContour", vornSurfaceContour}}},
        {"VornFillStyles", {{"vornFlat", vornFlat}, {"vornSmooth", vornSmooth}}},
        {"Vorn3DLineStyles",
         {{"vornLine3DSolid", vornLine3DSolid},
          {"vornLine3DDash", vornLine3DDash},
          {"vornLine3DDot", vornLine3DDot},
          {"vornLine3DDashDot", vornLine3DDashDot}}},
        {"Vorn3DPointStyles",
         {{"vornPoint3DEmptySquare", vornPoint3DEmptySquare},
          {"vornPoint3DSolidSquare", vornPoint3DSolidSquare},
          {"vornPoint3DAsterisk", vornPoint3DAsterisk},
          {"vornPoint3DSolidDiamond", vornPoint3DSolidDiamond},
          {"vornPoint3DEmptyCircle", vornPoint3DEmptyCircle},
          {"vornPoint3DSolidCircle", vornPoint3DSolidCircle},
          {"vornPoint3DBoldX", vornPoint3DBoldX},
          {"vornPoint3DWireframeSphere", vornPoint3DWireframeSphere},
          {"vornPoint3DSolidSphere", vornPoint3DSolidSphere},
          {"vornPoint3DWireframeCube", vornPoint3DWireframeCube},
          {"vornPoint3DSolidCube", vornPoint3DSolidCube}}},
        {"VornColorMapStyles",
         {{"vornNone", vornNone},
          {"vornShaded", vornShaded},
          {"vornColorSpectrum", vornColorSpectrum},
          {"vornGrayScale", vornGrayScale}}},
        {"VornCoordinateSystems",
         {{"vornCartesian", vornCartesian},
          {"vornCylindrical", vornCylindrical},
          {"vornSpherical", vornSpherical}}},
        {"VornBases",
         {{"vornZ", vornZ}, {"vornY", vornY}, {"vornX", vornX}, {"vornMagnitude", vornMagnitude}}},
        {"VornLightAttenuationStyles",
         {{"vornLightNone", CVornLight::kNone},
          {"vornLinear", CVornLight::kLinear},
          {"vornQuadratic", CVornLight::kQuadratic}}},
        {"VornKeyboardModes",
         {{"vornKeyboardNone", Frame::kKeyboardNone},
          {"vornKeyboardHandled", Frame::kKeyboardHandled}}},
        {"VornGraph3DProjectionStyles",
         {{"vornOrthographic", View::kOrthographic}, {"vornPerspective", View::kPerspective}}},
        {"VornGraph3DViewModes",
         {{"vornViewXYPlane", View::kViewXYPlane},
          {"vornViewXZPlane", View::kViewXZPlane},
          {"vornViewYZPlane", View::kViewYZPlane},
          {"vornViewUserDefined", View::kViewUserDefined}}},
        {"VornGraph3DTrackModes",
         {{"vornG3DTrackPlotAreaEvents", Frame::kTrackPlotArea},
          {"vornG3DTrackAllEvents", Frame::kTrackPlot},
          {"vornG3DTrackZoomPanRotate", Frame::kTrackZoomPanRotate}}},
    };
    return enumerations;
}

// The check works in both directions. Lookups by name show that the table's enumerations exist in
// the type library, and the equal counts show that the library has none beyond the table. A new
// enumeration or constant therefore has to be entered here as well.
TEST(EnumerationValuesTest, EveryTypeLibraryConstantIsItsCppValue) {
    const std::vector<Enumeration>& cpp = CppEnumerations();
    ASSERT_EQ(typelib::Enumerations().size(), cpp.size());
    for (const Enumeration& expected : cpp) {
        // Adds the enumeration's name to the failures below, which would otherwise name a constant
        // at most.
        SCOPED_TRACE(expected.name);
        const platform::EnumInfo* info = typelib::FindEnumeration(expected.name);
        // These two have to be ASSERT: the loop dereferences `info` and indexes both lists up to
        // the expected size, so a null or a shorter list must end the test. Later enumerations
        // then stay unchecked in that run.
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->constants.size(), expected.constants.size());
        // Order counts here: if the type library listed `vornSmooth` before `vornFlat`, both
        // positions would fail, even with the right values.
        for (size_t i = 0; i < expected.constants.size(); ++i) {
            EXPECT_EQ(info->constants[i].name, expected.constants[i].name);
            EXPECT_EQ(info->constants[i].value, expected.constants[i].value)
                << expected.constants[i].name;
        }
    }
}

} // namespace
} // namespace vorn
