/*
 * Holds the constant tables that describe the control to scripts: interfaces, members, parameters,
 * value types, help texts and named constants. The tables build on one another, parameter lists
 * going into members, members into interfaces and constants into enumerations, and two arrays
 * gather the interfaces and enumerations for listing and for search by name. Wrapper classes
 * return one of these interfaces from GetInterfaceInfo and bind their code to the same dispatch
 * ids, so an id changed here has to change there as well. The data is static and read-only, which
 * keeps the pointers handed out valid for the whole run.
 */
#include "automation/TypeLibrary.h"

#include <algorithm>
#include <array>

namespace vorn::typelib {
namespace {

using platform::EnumConstant;
using platform::EnumInfo;
using platform::InterfaceInfo;
using platform::MemberInfo;
using platform::ParameterInfo;
using platform::TypeInfo;
using platform::ValueType;

// As a return type this means that a method gives nothing back, as with ClearData or Swap.
constexpr TypeInfo kNone{ValueType::kNone};
constexpr TypeInfo kBool{ValueType::kBool};
// A 16-bit integer, used for Count among others, so a count reported through it can be at most
// 32767.
constexpr TypeInfo kShort{ValueType::kShort};
// A 32-bit integer, used where 16 bits may be too few, such as PointFrequency or the Scode of the
// Error event.
constexpr TypeInfo kLong{ValueType::kLong};
constexpr TypeInfo kDouble{ValueType::kDouble};
constexpr TypeInfo kText{ValueType::kText};
// Used where the table leaves the type of the value open: data arrays, axis limits, element keys
// and the value of a pair.
constexpr TypeInfo kVariant{ValueType::kVariant};
// Kept apart from kLong so that the tables can tell a color from an ordinary number.
constexpr TypeInfo kColor{ValueType::kColor};
// Named kFontObject because the interface kFont is defined further down in the enclosing
// namespace; the same name here would make plain uses of it ambiguous. kPictureObject is named
// apart from kPicture for the same reason.
constexpr TypeInfo kFontObject{ValueType::kFont};
constexpr TypeInfo kPictureObject{ValueType::kPicture};
// The result of _NewEnum, which is how For Each loops in script languages get at the elements of a
// collection.
constexpr TypeInfo kEnumerator{ValueType::kEnumerator};
// Ties a member to another interface by name alone. The compiler does not check the text, so it
// must match the name of an InterfaceInfo below: Object("VornTicks3D") leads to kVornTicks3D
// through FindInterface, whereas a misspelled name would find null. The view is stored as it is,
// so pass a string literal, which lives as long as the program.
constexpr TypeInfo Object(std::string_view interface) {
    return {ValueType::kObject, interface};
}
// Works like Object, but the name is that of an EnumInfo and is found with FindEnumeration. A
// member typed this way accepts a number whose named values are listed in that enumeration.
constexpr TypeInfo Enumeration(std::string_view name) {
    return {ValueType::kEnumeration, name};
}

// For members a script can both read and assign; the matching binding therefore needs a getter and
// a setter.
constexpr auto kProperty = platform::MemberKind::kProperty;
// For members without assignment. Where such a member returns an object, as XAxis does, the
// object's own properties can still be assigned; it is just the reference that cannot be replaced.
constexpr auto kReadOnly = platform::MemberKind::kReadOnlyProperty;
constexpr auto kMethod = platform::MemberKind::kMethod;
// Marks the underscore twin of a property, such as _Name or _Value, placed at id 0. Automation
// uses id 0 when an object is used without naming a member, so a plot in a text expression gives
// its name.
constexpr auto kDefault = platform::MemberKind::kDefaultMember;

// Parameter lists shared by several members.
constexpr ParameterInfo kItemParameters[] = {{"Item", kVariant}};
// Used by Remove. The key is a variant, as in kItemParameters, so the table does not settle how an
// element is named.
constexpr ParameterInfo kElementParameters[] = {{"Element", kVariant}};
// Shared by the control's ImportStyle and ExportStyle and by the picture's SaveAs.
constexpr ParameterInfo kFileNameParameters[] = {{"FileName", kText}};
// The true on wMatrix makes it optional, which is the "one (or two)" of the help text. This list
// and the three after it serve both VornPlot3D (ids 24 to 27) and the control (ids 30 to 33), so
// an edit changes both interfaces.
constexpr ParameterInfo kSimpleSurfaceParameters[] = {{"zMatrix", kVariant},
                                                      {"wMatrix", kVariant, true}};
// The order is the calling order: OlePlot3D.cpp passes a[0] to a[3] to the plot by position, so
// moving an entry would exchange the data sets without any error from the compiler. An optional
// parameter has to stay last.
constexpr ParameterInfo kSurfaceParameters[] = {{"xVector", kVariant},
                                                {"yVector", kVariant},
                                                {"zMatrix", kVariant},
                                                {"wMatrix", kVariant, true}};
// Here x and y are matrices as well, unlike in kSurfaceParameters, because each node of a
// parametric surface has its own x and y. A grid of 20 by 30 nodes thus needs 600 x values, where
// a plain surface needs one vector along each side.
constexpr ParameterInfo kParametricSurfaceParameters[] = {{"xMatrix", kVariant},
                                                          {"yMatrix", kVariant},
                                                          {"zMatrix", kVariant},
                                                          {"wMatrix", kVariant, true}};
// A curve has one index, so its coordinates are vectors: point n takes its x, y and z from element
// n of each.
constexpr ParameterInfo kCurveParameters[] = {{"xVector", kVariant},
                                              {"yVector", kVariant},
                                              {"zVector", kVariant},
                                              {"wVector", kVariant, true}};

// The help texts from here on are named because several tables use them, so that the same member
// reads the same in each collection.
constexpr std::string_view kItemHelp = "Returns the specified object from the collection.";
constexpr std::string_view kNewEnumHelp = "Returns an enumerator over the collection.";
constexpr std::string_view kCountHelp = "Returns the number of objects in the collection.";
constexpr std::string_view kRemoveHelp = "Removes the specified item from the collection.";
constexpr std::string_view kRemoveAllHelp = "Removes all objects from the collection.";
// Fits an Add that returns the new object, as for plots and value pairs. The contours' Add returns
// nothing and has its own text.
constexpr std::string_view kAddHelp =
    "Adds an object to the collection and returns the new object.";
// This text and the three below are shared by the plot's methods and the control's methods of the
// same names.
constexpr std::string_view kSimpleSurfaceHelp =
    "Plots one (or two) 2D array(s) of data as a surface.";
constexpr std::string_view kSurfaceHelp =
    "Plots two 1D arrays and one (or two) 2D array(s) of data as a surface.";
constexpr std::string_view kParametricSurfaceHelp =
    "Plots three (or four) 2D arrays of data as a parametric surface.";
constexpr std::string_view kCurveHelp =
    "Plots three (or four) 1D arrays of data as a parametric curve.";

// --- Axes -------------------------------------------------------------------------------------

constexpr MemberInfo kAxes3DMembers[] = {
    {"Item", 0, kMethod, Object("VornAxis3D"), kItemParameters, kItemHelp},
    {"_NewEnum", -4, kMethod, kEnumerator, {}, kNewEnumHelp},
    {"Count", 256, kReadOnly, kShort, {}, kCountHelp},
};

// Takes both limits in one call. Moving an axis from 0..10 to 20..30 through the single properties
// would pass through a state with minimum 20 and maximum 10, or need the maximum to be set first.
constexpr ParameterInfo kSetMinMaxParameters[] = {{"Minimum", kVariant}, {"Maximum", kVariant}};

// The ids 0 to 18 are all taken, so a new member starts at 19. Rows do not follow id order, and an
// existing id must not be given to another member: programs built against the interface call by
// number, not by name. Maximum and Minimum are variants, whereas Log, Inverted and AutoScale are
// plain switches. _Name repeats Name (5) at id 0, so both must lead to the same accessors. Ticks,
// Labels and ValuePairs are read-only because each hands out an object that is then edited itself.
constexpr MemberInfo kAxis3DMembers[] = {
    {"SetMinMax", 16, kMethod, kNone, kSetMinMaxParameters,
     "Sets both the minimum and the maximum values of the axis at the same time."},
    {"ValuePairs",
     17,
     kReadOnly,
     Object("VornValuePairs"),
     {},
     "Returns a VornValuePairs collection of VornValuePair objects, which specify labels for "
     "particular points on the axis."},
    {"AutoScaleNow", 18, kMethod, kNone, {}, "Causes the axis to rescale immediately."},
    {"Log", 1, kProperty, kBool, {}, "Specifies whether the axis has a Log10 scale."},
    {"Maximum", 2, kProperty, kVariant, {}, "Specifies the maximum value of the axis."},
    {"Minimum", 3, kProperty, kVariant, {}, "Specifies the minimum value of the axis."},
    {"Inverted",
     4,
     kProperty,
     kBool,
     {},
     "Specifies whether the direction of an axis is inverted."},
    {"Name", 5, kProperty, kText, {}, "Specifies the name of the axis."},
    {"AutoScale",
     6,
     kProperty,
     kBool,
     {},
     "Determines if the minimum and maximum limits of the axis are automatically set."},
    {"Ticks",
     7,
     kReadOnly,
     Object("VornTicks3D"),
     {},
     "Returns a VornTicks3D object, which specifies how divisions and ticks appear on this axis."},
    {"FormatString",
     8,
     kProperty,
     kText,
     {},
     "Specifies the format string for formatting the labels on this axis."},
    {"Labels",
     9,
     kReadOnly,
     Object("VornLabels3D"),
     {},
     "Returns a VornLabels3D object, which specifies how labels appear on the axis."},
    {"Visible", 10, kProperty, kBool, {}, "Specifies whether the axis is visible or hidden."},
    {"Caption", 11, kProperty, kText, {}, "Specifies the title for the axis."},
    {"CaptionColor", 12, kProperty, kColor, {}, "Specifies the color of the axis caption."},
    {"CaptionNormal",
     13,
     kProperty,
     kBool,
     {},
     "Draws the axis caption at the normal position when set to true."},
    {"CaptionOpposite",
     14,
     kProperty,
     kBool,
     {},
     "Draws the axis caption at the opposite position when set to true."},
    {"CaptionFont", 15, kProperty, kFontObject, {}, "Specifies the font of the axis caption."},
    {"_Name", 0, kDefault, kText, {}, "same as Name"},
};

// Divisions can be described in two ways: by number (MajorDivisions, MinorDivisions) or by
// distance in axis units (the Interval and Base members). The minor number counts within one major
// division, so 5 major and 4 minor divisions make 20 small steps along the axis. Inside, Outside,
// Normal and Opposite are four independent switches, not one choice, so ticks can appear on both
// sides and at both positions. Grid lines and ticks have separate visibility and color members for
// major and minor.
constexpr MemberInfo kTicks3DMembers[] = {
    {"Inside",
     1,
     kProperty,
     kBool,
     {},
     "Specifies whether ticks are draw on the inside of the axis plane."},
    {"Outside",
     2,
     kProperty,
     kBool,
     {},
     "Specifies whether ticks are draw on the outside of the axis plane."},
    {"Normal",
     3,
     kProperty,
     kBool,
     {},
     "Specifies whether tick marks are drawn at the normal axis position."},
    {"Opposite",
     4,
     kProperty,
     kBool,
     {},
     "Specifies whether tick marks are drawn at the opposite axis position."},
    {"MajorDivisions", 5, kProperty, kVariant, {}, "Specifies the number of major divisions."},
    {"MinorDivisions",
     6,
     kProperty,
     kVariant,
     {},
     "Specifies the number of minor divisions for each major division."},
    {"AutoDivisions",
     7,
     kProperty,
     kBool,
     {},
     "Specifies if divisions are automatically calculated."},
    {"MajorUnitsInterval",
     8,
     kProperty,
     kVariant,
     {},
     "Specifies the number of units between major divisions."},
    {"MajorUnitsBase",
     9,
     kProperty,
     kVariant,
     {},
     "Specifies the base number for calculating ticks."},
    {"MinorUnitsInterval",
     10,
     kProperty,
     kVariant,
     {},
     "Specifies the number of units between minor divisions."},
    {"MajorGrid", 11, kProperty, kBool, {}, "Specifies if major grid lines are drawn."},
    {"MinorGrid", 12, kProperty, kBool, {}, "Specifies whether minor grid lines are drawn."},
    {"MajorGridColor", 13, kProperty, kColor, {}, "Specifies the color of major grid lines."},
    {"MinorGridColor", 14, kProperty, kColor, {}, "Specifies the color of minor grid lines."},
    {"MajorTicks", 15, kProperty, kBool, {}, "Specifies whether major ticks are drawn."},
    {"MinorTicks", 16, kProperty, kBool, {}, "Specifies whether minor ticks are drawn."},
    {"MajorTickColor", 17, kProperty, kColor, {}, "Specifies the color of major ticks."},
    {"MinorTickColor", 18, kProperty, kColor, {}, "Specifies the color of minor ticks."},
};

// Normal and Opposite are independent here as well: labels may appear at both positions, at one or
// at neither. The same pair of names is used in kTicks3DMembers with ids 3 and 4 instead of 1 and
// 2, so an id means something only together with its interface.
constexpr MemberInfo kLabels3DMembers[] = {
    {"Normal",
     1,
     kProperty,
     kBool,
     {},
     "Specifies whether labels appear at the normal axis position."},
    {"Opposite",
     2,
     kProperty,
     kBool,
     {},
     "Specifies whether labels appear at the opposite axis position."},
    {"Color", 3, kProperty, kColor, {}, "Specifies the color of the labels."},
    {"Font", 4, kProperty, kFontObject, {}, "Specifies the font of the labels."},
};

// --- Value pairs ------------------------------------------------------------------------------

constexpr ParameterInfo kSwapParameters[] = {{"element1", kVariant}, {"element2", kVariant}};

// Combines two groups of ids. Those from kCollectionDispatchMembers (0, -4, 256, 257, 259) and Add
// (258) are served by the collection base class, while 1 to 5 are served by the bindings in
// OleValuePairs.cpp. A new setting needs an id outside the first group, or COleValuePairs would
// send it to the base class and never reach its binding. Add takes no parameters: the script gets
// an empty pair object back and fills in its Name and Value afterwards.
constexpr MemberInfo kValuePairsMembers[] = {
    {"Item", 0, kMethod, Object("VornValuePair"), kItemParameters, kItemHelp},
    {"_NewEnum", -4, kMethod, kEnumerator, {}, kNewEnumHelp},
    {"Remove", 257, kMethod, kNone, kElementParameters, kRemoveHelp},
    {"RemoveAll", 259, kMethod, kNone, {}, kRemoveAllHelp},
    {"Add", 258, kMethod, Object("VornValuePair"), {}, kAddHelp},
    {"Swap", 5, kMethod, kNone, kSwapParameters,
     "Swaps two VornValuePair elements, altering their indices."},
    {"Count", 256, kReadOnly, kShort, {}, kCountHelp},
    {"LabelType",
     1,
     kProperty,
     Enumeration("VornValuePairLabels"),
     {},
     "Specifies the type of labels to draw for the value pairs."},
    {"Location",
     2,
     kProperty,
     Enumeration("VornValuePairLocations"),
     {},
     "Specifies whether VornValuePairs are placed on the axis by their value or by their index."},
    {"MajorTicks",
     3,
     kProperty,
     kBool,
     {},
     "Specifies whether major ticks are placed at the location of ValuePairs."},
    {"GridLines",
     4,
     kProperty,
     kBool,
     {},
     "Specifies whether grid lines are drawn at value pair locations."},
};

// _Value at id 0 makes the pair stand for its value, not for its name, unlike plots and axes,
// whose default member is the name. The type is a variant since a pair's value is stored as the
// script gave it.
constexpr MemberInfo kValuePairMembers[] = {
    {"Name", 1, kProperty, kText, {}, "Name of this value pair."},
    {"Value", 2, kProperty, kVariant, {}, "Value of this value pair."},
    {"_Value", 0, kDefault, kVariant, {}, "same as Value"},
};

// --- Plots ------------------------------------------------------------------------------------

constexpr MemberInfo kPlots3DMembers[] = {
    {"Item", 0, kMethod, Object("VornPlot3D"), kItemParameters, kItemHelp},
    {"_NewEnum", -4, kMethod, kEnumerator, {}, kNewEnumHelp},
    {"Remove", 257, kMethod, kNone, kElementParameters, kRemoveHelp},
    {"RemoveAll", 259, kMethod, kNone, {}, kRemoveAllHelp},
    {"Add", 258, kMethod, Object("VornPlot3D"), {}, kAddHelp},
    {"Count", 256, kReadOnly, kShort, {}, kCountHelp},
};

// The rows match kBindings in OlePlot3D.cpp one for one: 23 to 27 are methods, 28 to 31 read-only
// objects and the rest properties. Ids 0 to 31 are all in use, so a new member starts at 32 and
// needs a binding there. Enabled has the platform's standard negative id, the same one that the
// control uses. Ranges such as 0 to 100 for LineWidth and PointSize stand in the help text alone;
// the type is a plain kDouble and carries no limit.
constexpr MemberInfo kPlot3DMembers[] = {
    {"ClearData", 23, kMethod, kNone, {}, "Clears the data currently displayed in the plot."},
    {"Plot3DSimpleSurface", 24, kMethod, kNone, kSimpleSurfaceParameters, kSimpleSurfaceHelp},
    {"Plot3DSurface", 25, kMethod, kNone, kSurfaceParameters, kSurfaceHelp},
    {"Plot3DParametricSurface", 26, kMethod, kNone, kParametricSurfaceParameters,
     kParametricSurfaceHelp},
    {"Plot3DCurve", 27, kMethod, kNone, kCurveParameters, kCurveHelp},
    {"Contours",
     28,
     kReadOnly,
     Object("VornContours"),
     {},
     "Specifies a collection of VornContour objects."},
    {"XAxis",
     29,
     kReadOnly,
     Object("VornAxis3D"),
     {},
     "Specifies the X axis for a plot. This is a read-only property."},
    {"YAxis",
     30,
     kReadOnly,
     Object("VornAxis3D"),
     {},
     "Specifies the Y axis for a plot. This is a read-only property."},
    {"ZAxis",
     31,
     kReadOnly,
     Object("VornAxis3D"),
     {},
     "Specifies the Z axis for a plot. This is a read-only property."},
    {"Enabled",
     -514,
     kProperty,
     kBool,
     {},
     "Specifies whether the plot generates mouse events when VornGraph3D.TrackMode = "
     "vornGTrackAllEvents and the plot is visible."},
    {"_Name", 0, kDefault, kText, {}, "same as Name"},
    {"Name", 1, kProperty, kText, {}, "Specifies the name of the plot."},
    {"Visible", 2, kProperty, kBool, {}, "Specifies whether the plot is visible or hidden."},
    {"MultiPlot",
     3,
     kProperty,
     kBool,
     {},
     "Determines if the VornGraph3D plot methods can use this plot."},
    {"AutoScale",
     4,
     kProperty,
     kBool,
     {},
     "Specifies if the extents of the data in the plot affect the extents of an autoscaling "
     "axis."},
    {"Style",
     5,
     kProperty,
     Enumeration("VornPlot3DStyles"),
     {},
     "Specifies the style of the plot."},
    {"FillStyle",
     6,
     kProperty,
     Enumeration("VornFillStyles"),
     {},
     "Specifies the fill style of the plot."},
    {"FillColor",
     7,
     kProperty,
     kColor,
     {},
     "Specifies the color to use for drawing the plot surface."},
    {"LineStyle",
     8,
     kProperty,
     Enumeration("Vorn3DLineStyles"),
     {},
     "Specifies the style of lines for connecting points on a plot."},
    {"LineColor",
     9,
     kProperty,
     kColor,
     {},
     "Specifies the color of lines for connecting points in the plot."},
    {"LineWidth",
     10,
     kProperty,
     kDouble,
     {},
     "Specifies the width of the plotting line. The width range is from 0 to 100."},
    {"PointStyle",
     11,
     kProperty,
     Enumeration("Vorn3DPointStyles"),
     {},
     "Specifies the image drawn at each point on a plot."},
    {"PointColor", 12, kProperty, kColor, {}, "Specifies the color for points on a plot."},
    {"PointSize",
     13,
     kProperty,
     kDouble,
     {},
     "Specifies the size of the plot points in points.  (Valid range: 0-100)"},
    {"PointFrequency", 14, kProperty, kLong, {}, "Specifies the frequency of points in the plot."},
    {"CacheData",
     15,
     kProperty,
     kBool,
     {},
     "Improves drawing performance by caching intermediate calculations when set to true."},
    {"ColorMapStyle",
     16,
     kProperty,
     Enumeration("VornColorMapStyles"),
     {},
     "Specifies the color map used by the plot."},
    {"CoordinateSystem",
     17,
     kProperty,
     Enumeration("VornCoordinateSystems"),
     {},
     "Specifies the coordinate system of the plot."},
    {"ProjectionXY",
     18,
     kProperty,
     kBool,
     {},
     "Draws the X-Y plane projection of the plot when true."},
    {"ProjectionXZ",
     19,
     kProperty,
     kBool,
     {},
     "Draws the X-Z plane projection of the plot when true."},
    {"ProjectionYZ",
     20,
     kProperty,
     kBool,
     {},
     "Draws the Y-Z plane projection of the plot when true."},
    {"ShowProjectionsOnly", 21, kProperty, kBool, {}, "Defines the show projections only mode."},
    {"Transparency",
     22,
     kProperty,
     kLong,
     {},
     "Indicates the percentage of transparency.  A value of 0 specifies opaque and 100 specifies "
     "completely transparent."},
};

// --- Contours ---------------------------------------------------------------------------------

constexpr ParameterInfo kLineColorParameters[] = {{"LineColor", kColor}};
// Refers to the enumeration that the LineStyle property of a single contour uses, so the same
// named constants work for one contour and for the whole collection.
constexpr ParameterInfo kLineStyleParameters[] = {{"LineStyle", Enumeration("Vorn3DLineStyles")}};
constexpr ParameterInfo kLineWidthParameters[] = {{"LineWidth", kDouble}};
// Holds the format string for SetLabelFormat, not a finished label; the parameter is named Label
// all the same, which matters to scripts that pass arguments by name.
constexpr ParameterInfo kLabelParameters[] = {{"Label", kText}};
constexpr ParameterInfo kLabelColorParameters[] = {{"LabelColor", kColor}};
constexpr ParameterInfo kLabelFontParameters[] = {{"LabelFont", kFontObject}};
constexpr ParameterInfo kLabelVisibleParameters[] = {{"LabelVisible", kBool}};
// The position of the new contour, in the units of the data chosen by Basis: with vornZ a level of
// 2.5 lies at z = 2.5, with vornX at x = 2.5.
constexpr ParameterInfo kLevelParameters[] = {{"Level", kDouble}};

// Add differs from that of the other collections: it has id 14 instead of 258, takes the level and
// returns nothing, so code that looks for Add under 258 does not find it here. The members 7 to 13
// are methods because they write one value to all the contours; to read a color or width back, a
// script asks a single contour. Interval, Levels and LevelList describe the same set of levels by
// distance, by number and by explicit positions. With levels from 0 to 10, an interval of 2
// corresponds to the six levels 0, 2, 4, 6, 8 and 10.
constexpr MemberInfo kContoursMembers[] = {
    {"Item", 0, kMethod, Object("VornContour"), kItemParameters, kItemHelp},
    {"_NewEnum", -4, kMethod, kEnumerator, {}, kNewEnumHelp},
    {"Remove", 257, kMethod, kNone, kElementParameters, kRemoveHelp},
    {"RemoveAll", 259, kMethod, kNone, {}, kRemoveAllHelp},
    {"SetLineColor", 7, kMethod, kNone, kLineColorParameters,
     "Sets the line color for all contours in the collection."},
    {"SetLineStyle", 8, kMethod, kNone, kLineStyleParameters,
     "Sets the line style for all contours in the collection."},
    {"SetLineWidth", 9, kMethod, kNone, kLineWidthParameters,
     "Sets the line width for all contours in the collection."},
    {"SetLabelFormat", 10, kMethod, kNone, kLabelParameters,
     "Sets the label format string for all contours in the collection."},
    {"SetLabelColor", 11, kMethod, kNone, kLabelColorParameters,
     "Sets the label color for all contours in the collection."},
    {"SetLabelFont", 12, kMethod, kNone, kLabelFontParameters,
     "Sets the label font for all contours in the collection."},
    {"SetLabelVisible", 13, kMethod, kNone, kLabelVisibleParameters,
     "Sets the label visibility for all contours in the collection."},
    {"Add", 14, kMethod, kNone, kLevelParameters, "Adds a contour at the specified level."},
    {"Count", 256, kReadOnly, kShort, {}, kCountHelp},
    {"AnchorEnabled", 1, kProperty, kBool, {}, "Enables the contour anchor if true."},
    {"Anchor",
     2,
     kProperty,
     kDouble,
     {},
     "Specifies the value of the contour anchor. Defines a value that a contour is guaranteed to "
     "pass through."},
    {"Basis",
     3,
     kProperty,
     Enumeration("VornBases"),
     {},
     "Specifies the basis of the plot contours. Contour levels can be based on the X, Y, Z, or "
     "magnitude data."},
    {"Interval",
     4,
     kProperty,
     kDouble,
     {},
     "Specifies the distance between each contour level.  When this value is set, the number of "
     "levels adjusts to accommodate the new interval."},
    {"LevelList",
     5,
     kProperty,
     kVariant,
     {},
     "A vector that specifies the contour levels of the plot. Each element of the vector contains "
     "the position of a contour."},
    {"Levels", 6, kProperty, kLong, {}, "Specifies the number of contour levels for the plot."},
};

// The properties 2 to 8 are the single-contour counterparts of the collection's methods 7 to 13,
// in the same order: LineColor (2) goes with SetLineColor (7), LabelVisible (8) with
// SetLabelVisible (13). A new appearance property usually needs a row in both tables. There is no
// member at id 0, so a contour has no default value.
constexpr MemberInfo kContourMembers[] = {
    {"Level",
     1,
     kProperty,
     kDouble,
     {},
     "Specifies the position of the contour. Contour levels can be based on the X, Y, Z, or "
     "magnitude data."},
    {"LineColor", 2, kProperty, kColor, {}, "Specifies the color of the contour line."},
    {"LineStyle",
     3,
     kProperty,
     Enumeration("Vorn3DLineStyles"),
     {},
     "Specifies the style of the contour line."},
    {"LineWidth",
     4,
     kProperty,
     kDouble,
     {},
     "Specifies the width of the contour line in points. The valid range is 0.0 to 100.0."},
    {"LabelFormat",
     5,
     kProperty,
     kText,
     {},
     "Specifies the format string for formatting the label on this contour."},
    {"LabelColor", 6, kProperty, kColor, {}, "Specifies the color of the contour label."},
    {"LabelFont", 7, kProperty, kFontObject, {}, "Specifies the contour label font."},
    {"LabelVisible", 8, kProperty, kBool, {}, "Specifies whether the contour line has a label."},
};

// --- Lights -----------------------------------------------------------------------------------

constexpr MemberInfo kLightsMembers[] = {
    {"Item", 0, kMethod, Object("VornLight"), kItemParameters, kItemHelp},
    {"_NewEnum", -4, kMethod, kEnumerator, {}, kNewEnumHelp},
    {"Count", 256, kReadOnly, kShort, {}, kCountHelp},
};

// Latitude, Longitude and Distance place the light in spherical form around the origin of the
// graph, so moving it nearer changes one number and keeps its direction. Each light has its own
// Enabled at the ordinary id 1, not the standard negative id that the plot and the control use.
constexpr MemberInfo kLightMembers[] = {
    {"Enabled", 1, kProperty, kBool, {}, "Enables lighting when set to true."},
    {"Attenuation",
     2,
     kProperty,
     Enumeration("VornLightAttenuationStyles"),
     {},
     "Specifies the attenuation style of the light source."},
    {"Latitude",
     3,
     kProperty,
     kDouble,
     {},
     "Specifies the latitudinal position of the light source."},
    {"Longitude",
     4,
     kProperty,
     kDouble,
     {},
     "Specifies the longitudinal position of the light source."},
    {"Distance",
     5,
     kProperty,
     kDouble,
     {},
     "Specifies the distance of the light source from the origin of the graph."},
    {"Color", 6, kProperty, kColor, {}, "Specifies the color of the light source."},
};

// --- The control ------------------------------------------------------------------------------

constexpr MemberInfo kGraph3DMembers[] = {
    {"ImportStyle", 514, kMethod, kNone, kFileNameParameters,
     "Imports a previously exported style."},
    {"ExportStyle", 513, kMethod, kNone, kFileNameParameters,
     "Exports the style of the Vorn control to a file."},
    {"Plots",
     25,
     kReadOnly,
     Object("VornPlots3D"),
     {},
     "Specifies a collection of VornPlot3D objects."},
    {"Axes",
     26,
     kReadOnly,
     Object("VornAxes3D"),
     {},
     "Specifies a collection of VornAxis3D objects."},
    {"ClearData", 27, kMethod, kNone, {}, "Clears data in all plots."},
    {"ControlImage", 28, kMethod, kPictureObject, {}, "Returns an image of the entire control."},
    {"Lights", 29, kReadOnly, Object("VornLights"), {}, "Specifies a collection of VornLights."},
    {"Plot3DSimpleSurface", 30, kMethod, kNone, kSimpleSurfaceParameters, kSimpleSurfaceHelp},
    {"Plot3DSurface", 31, kMethod, kNone, kSurfaceParameters, kSurfaceHelp},
    {"Plot3DParametricSurface", 32, kMethod, kNone, kParametricSurfaceParameters,
     kParametricSurfaceHelp},
    {"Plot3DCurve", 33, kMethod, kNone, kCurveParameters, kCurveHelp},
    {"AboutBox", -552, kMethod, kNone, {}, "Displays the About Box for the control."},
    {"SetDefaultView", 37, kMethod, kNone, {}, "Restores the default viewing parameters."},
    {"Enabled", -514, kProperty, kBool, {}, "Specifies whether the graph generates any events."},
    {"Font", -512, kProperty, kFontObject, {}, "Specifies the font for the caption."},
    {"Caption",
     -518,
     kProperty,
     kText,
     {},
     "Specifies the caption to be drawn on the VornGraph3D."},
    {"BackColor",
     -501,
     kProperty,
     kColor,
     {},
     "Specifies the color for the background of the caption."},
    {"ReadyState", -525, kReadOnly, kLong, {}, "Returns the ready state."},
    {"PlotAreaColor", 1, kProperty, kColor, {}, "Specifies the background color of the plot area."},
    {"GraphFrameColor", 2, kProperty, kColor, {}, "Specifies the color for the graph frame."},
    {"TrackMode",
     3,
     kProperty,
     Enumeration("VornGraph3DTrackModes"),
     {},
     "Determines how the mouse interacts with the graph."},
    {"PlotTemplate",
     4,
     kReadOnly,
     Object("VornPlot3D"),
     {},
     "Returns the VornPlot3D object to use as a template for new plots."},
    {"ImmediateUpdates",
     5,
     kProperty,
     kBool,
     {},
     "Specifies if the graph draws new data as soon as it is available, or if the form refreshes "
     "the graph when it draws other controls."},
    {"Windowless", 6, kProperty, kBool, {}, "Specifies if the control has a window."},
    {"CaptionColor", 7, kProperty, kColor, {}, "Specifies the color of the caption."},
    {"KeyboardMode",
     8,
     kProperty,
     Enumeration("VornKeyboardModes"),
     {},
     "Specifies how the control handles keyboard input from the user."},
    {"GraphFrameVisible", 9, kProperty, kBool, {}, "Specifies whether the graph frame is visible."},
    {"Dither", 10, kProperty, kBool, {}, "Specifies the dither mode of the graph."},
    {"FastDraw",
     11,
     kProperty,
     kBool,
     {},
     "Specifies how the graph is drawn during interactive operations such as rotating, zooming, "
     "and panning."},
    {"ShadedDrag",
     38,
     kProperty,
     kBool,
     {},
     "Draws each plot as a shaded surface of at most 250 x 250 nodes in its own style while the "
     "user drags, instead of the points of FastDraw; the full plot is drawn when the drag ends."},
    {"GridFrameColor", 12, kProperty, kColor, {}, "Specifies the color of the grid frame."},
    {"GridSmoothing", 13, kProperty, kBool, {}, "Specifies the smoothing mode for grid lines."},
    {"GridXY", 14, kProperty, kBool, {}, "Draws the X-Y grid plane when true."},
    {"GridXZ", 15, kProperty, kBool, {}, "Draws the X-Z grid plane when true."},
    {"GridYZ", 16, kProperty, kBool, {}, "Draws the Y-Z grid plane when true."},
    {"Lighting", 17, kProperty, kBool, {}, "Enables graph lighting when true."},
    {"AmbientLightColor",
     18,
     kProperty,
     kColor,
     {},
     "Specifies the ambient light color for the graph when lighting is enabled."},
    {"ProjectionStyle",
     19,
     kProperty,
     Enumeration("VornGraph3DProjectionStyles"),
     {},
     "Specifies the projection style of the graph."},
    {"ViewAutoDistance", 20, kProperty, kBool, {}, "Specifies how the viewing distance is set."},
    {"ViewDistance",
     21,
     kProperty,
     kDouble,
     {},
     "Specifies the distance of the viewing position from the center of the view as defined by "
     "ViewXCenter, ViewYCenter, and ViewZCenter."},
    {"ViewLatitude", 22, kProperty, kDouble, {}, "Specifies the latitude of the viewing position."},
    {"ViewLongitude",
     23,
     kProperty,
     kDouble,
     {},
     "Specifies the longitude of the viewing position."},
    {"ViewMode",
     24,
     kProperty,
     Enumeration("VornGraph3DViewModes"),
     {},
     "Specifies the viewing position of the graph."},
    {"ViewXCenter",
     34,
     kProperty,
     kDouble,
     {},
     "Specifies the X coordinate of the center of the view."},
    {"ViewYCenter",
     35,
     kProperty,
     kDouble,
     {},
     "Specifies the Y coordinate of the center of the view."},
    {"ViewZCenter",
     36,
     kProperty,
     kDouble,
     {},
     "Specifies the Z coordinate of the center of the view."},
};

// Event arguments, all by reference: B a 16-bit integer, C a 32-bit integer, L a variant.
constexpr TypeInfo kShortReference{ValueType::kShort, {}, true};
// The second field is the empty interface name, given so that the third, the by-reference flag,
// can be set.
constexpr TypeInfo kLongReference{ValueType::kLong, {}, true};
// Used for coordinates in the control's own events, where the variant leaves the type of the data
// open.
constexpr TypeInfo kVariantReference{ValueType::kVariant, {}, true};

constexpr ParameterInfo kPlotMouseParameters[] = {
    {"Button", kShortReference},  {"Shift", kShortReference},   {"XData", kVariantReference},
    {"YData", kVariantReference}, {"ZData", kVariantReference}, {"PlotIndex", kShortReference},
    {"PointI", kLongReference},   {"PointJ", kLongReference},
};
// A mouse position is one point on a flat screen but a line through a three-dimensional plot area.
// The event therefore gives two points, near and far, in place of the single data point of
// kPlotMouseParameters; the positions under the mouse lie between them.
constexpr ParameterInfo kPlotAreaMouseParameters[] = {
    {"Button", kShortReference},  {"Shift", kShortReference},   {"XNear", kVariantReference},
    {"YNear", kVariantReference}, {"ZNear", kVariantReference}, {"XFar", kVariantReference},
    {"YFar", kVariantReference},  {"ZFar", kVariantReference},
};
// Carries the new distance itself, not the change: going from 4 to 3 reports 3.
constexpr ParameterInfo kZoomParameters[] = {{"NewDistance", kVariantReference}};
// The three values belong to the control's ViewXCenter, ViewYCenter and ViewZCenter, in the same
// order.
constexpr ParameterInfo kPanParameters[] = {{"NewXCenter", kVariantReference},
                                            {"NewYCenter", kVariantReference},
                                            {"NewZCenter", kVariantReference}};
// Latitude comes first, as in the control's ids 22 and 23. Both are sent even if a drag changes
// just one of them.
constexpr ParameterInfo kRotateParameters[] = {{"NewLatitude", kVariantReference},
                                               {"NewLongitude", kVariantReference}};

// The stock events keep the platform's signatures: by value, except what a handler may change.
constexpr TypeInfo kTextReference{ValueType::kText, {}, true};
// Used for CancelDisplay, through which a handler of the Error event tells the control not to show
// its own message.
constexpr TypeInfo kBoolReference{ValueType::kBool, {}, true};
// X and Y are 32-bit integers by value, unlike the variants by reference of the plot events: these
// are positions in the window, not in the data.
constexpr ParameterInfo kStockMouseParameters[] = {
    {"Button", kShort}, {"Shift", kShort}, {"X", kLong}, {"Y", kLong}};
// KeyCode is by reference so that a handler can replace the key, whereas Shift is just information
// and goes by value.
constexpr ParameterInfo kStockKeyParameters[] = {{"KeyCode", kShortReference}, {"Shift", kShort}};
// A handler can change the character before it is used; by platform custom, setting it to 0
// discards the keystroke.
constexpr ParameterInfo kStockKeyPressParameters[] = {{"KeyAscii", kShortReference}};
// Seven parameters, of which Description and CancelDisplay can be changed by the handler. Scode
// needs the 32 bits of kLong: a code such as 0x800A004B does not fit the 16 bits of Number.
constexpr ParameterInfo kStockErrorParameters[] = {
    {"Number", kShort},  {"Description", kTextReference}, {"Scode", kLong},
    {"Source", kText},   {"HelpFile", kText},             {"HelpContext", kLong},
    {"CancelDisplay", kBoolReference}};
// Carries the same value as the control's ReadyState property, and with the same type.
constexpr ParameterInfo kReadyStateChangeParameters[] = {{"ReadyState", kLong}};

// Event ids form their own number space: 1 is PlotMouseDown here and PlotAreaColor in the
// control's table, without conflict, because the two belong to different interfaces. Ids 1 to 9
// are the control's own events, while -600 to -609 are the platform's stock events, whose numbers
// and parameters containers already know and which must therefore stay fixed. All are methods
// without a result, so a handler can answer only through its by-reference arguments. The help text
// is left out and takes its default.
constexpr MemberInfo kGraph3DEventMembers[] = {
    {"PlotMouseDown", 1, kMethod, kNone, kPlotMouseParameters},
    {"PlotMouseMove", 2, kMethod, kNone, kPlotMouseParameters},
    {"PlotMouseUp", 3, kMethod, kNone, kPlotMouseParameters},
    {"PlotAreaMouseDown", 4, kMethod, kNone, kPlotAreaMouseParameters},
    {"PlotAreaMouseMove", 5, kMethod, kNone, kPlotAreaMouseParameters},
    {"PlotAreaMouseUp", 6, kMethod, kNone, kPlotAreaMouseParameters},
    {"Zoom", 7, kMethod, kNone, kZoomParameters},
    {"Pan", 8, kMethod, kNone, kPanParameters},
    {"Rotate", 9, kMethod, kNone, kRotateParameters},
    {"Click", -600, kMethod, kNone, {}},
    {"DblClick", -601, kMethod, kNone, {}},
    {"KeyDown", -602, kMethod, kNone, kStockKeyParameters},
    {"KeyPress", -603, kMethod, kNone, kStockKeyPressParameters},
    {"KeyUp", -604, kMethod, kNone, kStockKeyParameters},
    {"MouseDown", -605, kMethod, kNone, kStockMouseParameters},
    {"MouseMove", -606, kMethod, kNone, kStockMouseParameters},
    {"MouseUp", -607, kMethod, kNone, kStockMouseParameters},
    {"Error", -608, kMethod, kNone, kStockErrorParameters},
    {"ReadyStateChange", -609, kMethod, kNone, kReadyStateChangeParameters},
};

// --- Dispatch maps outside the library --------------------------------------------------------

constexpr MemberInfo kCollectionDispatchMembers[] = {
    {"Item", 0, kMethod, kVariant, kItemParameters, kItemHelp},
    {"_NewEnum", -4, kMethod, kEnumerator, {}, kNewEnumHelp},
    {"Count", 256, kReadOnly, kShort, {}, kCountHelp},
    {"Remove", 257, kMethod, kNone, kElementParameters, kRemoveHelp},
    {"RemoveAll", 259, kMethod, kNone, {}, kRemoveAllHelp},
};

// Name is at id 0, so a font used without a member gives its face name. Id 1 has no member. Bold
// and Weight describe the same quality at two levels of detail: the weights 400 and 700 are the
// two that Bold can tell apart, while Weight can also name those in between. Size is a kDouble, so
// half points such as 8.5 can be given.
constexpr MemberInfo kFontMembers[] = {
    {"Name", 0, kProperty, kText, {}, "The face name of the font."},
    {"Size", 2, kProperty, kDouble, {}, "The size of the font in points."},
    {"Bold", 3, kProperty, kBool, {}, "Whether the font is bold."},
    {"Italic", 4, kProperty, kBool, {}, "Whether the font is italic."},
    {"Underline", 5, kProperty, kBool, {}, "Whether the font is underlined."},
    {"Strikethrough", 6, kProperty, kBool, {}, "Whether the font is struck through."},
    {"Weight", 7, kProperty, kShort, {}, "The weight of the font: 400 normal, 700 bold."},
    {"Charset", 8, kProperty, kShort, {}, "The character set of the font."},
};

// The ids are repeated as PictureMember in OlePicture.cpp, where Invoke chooses by them. Id 0 is
// Handle, so a picture used without a member gives its handle. Width and Height are physical, not
// pixels: 2540 units are 25.4 mm, or one inch, whatever the resolution. The file types in the
// SaveAs text are those tested in COlePicture::SaveAs, so a new format has to be added in both
// places.
constexpr MemberInfo kPictureMembers[] = {
    {"Handle", 0, kReadOnly, kLong, {}, "The handle of the picture's metafile."},
    {"Type", 3, kReadOnly, kShort, {}, "The kind of picture: 2, a Windows metafile."},
    {"Width", 4, kReadOnly, kLong, {}, "The width of the picture in HIMETRIC units (0.01 mm)."},
    {"Height", 5, kReadOnly, kLong, {}, "The height of the picture in HIMETRIC units (0.01 mm)."},
    {"SaveAs", 7, kMethod, kNone, kFileNameParameters,
     "Writes the picture to a file: a Windows metafile (.wmf), PNG (.png) or SVG (.svg), as the "
     "file name's extension says."},
};

// --- Enumerations -----------------------------------------------------------------------------

constexpr EnumConstant kValuePairLabelsConstants[] = {
    {"vornVPLabelNone", 0, "Axis does not draw the value pair."},
    {"vornVPLabelName", 1, "Axis draws the name of the value pair."},
    {"vornVPLabelValue", 2, "Axis draws the value of the value pair."},
};
// For pairs at 10, 20 and 500, placement by value leaves a wide gap before the last one, while
// placement by index spaces all three evenly.
constexpr EnumConstant kValuePairLocationsConstants[] = {
    {"vornVPLocationValue", 0, "Axis draws the value pairs at their value on the axis."},
    {"vornVPLocationIndex", 1, "Axis draws the value pairs at their index on the axis."},
};
// These are plain codes and not flags, although the first three look like it: vornLinePoint (3)
// happens to equal line plus point, but vornSurface (5) is not hidden line plus line. The numbers
// begin at 1, so 0 names no style and a check of the range has to exclude it.
constexpr EnumConstant kPlot3DStylesConstants[] = {
    {"vornLine", 1, "Line"},
    {"vornPoint", 2, "Point"},
    {"vornLinePoint", 3, "Line-Point"},
    {"vornHiddenLine", 4, "Hidden line"},
    {"vornSurface", 5, "Surface"},
    {"vornSurfaceLine", 6, "Surface-Line"},
    {"vornSurfaceNormal", 7, "Surface-Normal"},
    {"vornContourLine", 8, "Contour"},
    {"vornSurfaceContour", 9, "Surface-Contour"},
};
// Two values, but an enumeration and not a boolean; script languages often use -1 for True, which
// is neither of them.
constexpr EnumConstant kFillStylesConstants[] = {{"vornFlat", 0, "Flat"},
                                                 {"vornSmooth", 1, "Smooth"}};
// The values jump from 1 to 4, so 2 and 3 have no name. Do not use a value as an index into this
// array, and do not test it by range alone: 3 lies between the first and the last but is no listed
// style.
constexpr EnumConstant kLineStylesConstants[] = {
    {"vornLine3DSolid", 1, "Solid line"},
    {"vornLine3DDash", 4, "Dashed line"},
    {"vornLine3DDot", 5, "Dotted line"},
    {"vornLine3DDashDot", 6, "Dash-dot line"},
};
// The values have gaps as well, for example between 3 and 6 and between 14 and 30. Those from 30
// on are solid bodies or their wireframes, the lower ones flat marks. Saved graphs and scripts may
// hold the numbers, so a new style should take a free one and leave the others alone.
constexpr EnumConstant kPointStylesConstants[] = {
    {"vornPoint3DEmptySquare", 1, "Empty square"},
    {"vornPoint3DSolidSquare", 2, "Solid square"},
    {"vornPoint3DAsterisk", 3, "Asterisk"},
    {"vornPoint3DSolidDiamond", 6, "Solid diamond"},
    {"vornPoint3DEmptyCircle", 9, "Empty circle"},
    {"vornPoint3DSolidCircle", 10, "Solid circle"},
    {"vornPoint3DBoldX", 14, "Bold X"},
    {"vornPoint3DWireframeSphere", 30, "Wireframe sphere"},
    {"vornPoint3DSolidSphere", 31, "Solid sphere"},
    {"vornPoint3DWireframeCube", 32, "Wireframe cube"},
    {"vornPoint3DSolidCube", 33, "Solid cube"},
};
// vornNone (0) means no color map. Constant names share one space across all the enumerations,
// because FindEnumConstant takes no enumeration name; the light's value is therefore vornLightNone
// and cannot be mistaken for this one.
constexpr EnumConstant kColorMapStylesConstants[] = {
    {"vornNone", 0, "None"},
    {"vornShaded", 1, "Shaded"},
    {"vornColorSpectrum", 2, "Color spectrum"},
    {"vornGrayScale", 3, "Grayscale"},
};
constexpr EnumConstant kCoordinateSystemsConstants[] = {
    {"vornCartesian", 0, "Cartesian"},
    {"vornCylindrical", 1, "Cylindrical"},
    {"vornSpherical", 2, "Spherical"},
};
// The order runs backwards, Z, Y, X, with Z as 0. Code that numbers axes from X = 0 must
// translate: X is 2 here, and just Y keeps the same number.
constexpr EnumConstant kBasesConstants[] = {
    {"vornZ", 0, "Contour levels are based on the plot's Z data."},
    {"vornY", 1, "Contour levels are based on the plot's Y data."},
    {"vornX", 2, "Contour levels are based on the plot's X data."},
    {"vornMagnitude", 3, "Contour levels are based on the plot's magnitude (W) data."},
};
// The names are those of falloff with distance. With the usual formulas, a light twice as far away
// is half as strong under linear and a quarter as strong under quadratic attenuation.
constexpr EnumConstant kLightAttenuationConstants[] = {
    {"vornLightNone", 0, "None"},
    {"vornLinear", 1, "Linear"},
    {"vornQuadratic", 2, "Quadratic"},
};
// Stated as an enumeration though it has two values, so a script assigns a named constant.
constexpr EnumConstant kKeyboardModesConstants[] = {
    {"vornKeyboardNone", 0, "Keystrokes are ignored by the control."},
    {"vornKeyboardHandled", 1, "Keystrokes are processed by the control."},
};
constexpr EnumConstant kProjectionStylesConstants[] = {
    {"vornOrthographic", 0, "Orthographic"},
    {"vornPerspective", 1, "Perspective"},
};
// The first three values name a fixed plane each; vornViewUserDefined covers any other position,
// such as one given by ViewLatitude and ViewLongitude.
constexpr EnumConstant kViewModesConstants[] = {
    {"vornViewXYPlane", 0, "View XY Plane"},
    {"vornViewXZPlane", 1, "View XZ Plane"},
    {"vornViewYZPlane", 2, "View YZ Plane"},
    {"vornViewUserDefined", 3, "View User Defined"},
};
// The third value is 20, not 2, so this list cannot be indexed by value either. The modes are
// alternatives and not flags: a graph has one of them at a time.
constexpr EnumConstant kTrackModesConstants[] = {
    {"vornG3DTrackPlotAreaEvents", 0, "Fires mouse events only for the plot area."},
    {"vornG3DTrackAllEvents", 1, "Fires mouse events for plots and the plot area."},
    {"vornG3DTrackZoomPanRotate", 20, "Fire Zoom, Pan, and Rotate events."},
};

// The first text must be exactly the one given to Enumeration() in the member tables, since the
// name is the sole link between the two. An EnumInfo also has to be entered in kEnumerations; one
// that is missing there compiles without complaint but cannot be found by FindEnumeration.
constexpr EnumInfo kValuePairLabels{
    "VornValuePairLabels", 11056, "VornValuePairLabels specify how value pairs appear on an axis.",
    kValuePairLabelsConstants};
constexpr EnumInfo kValuePairLocations{
    "VornValuePairLocations", 11057,
    "VornValuePairLocations specify where value pairs appear on an axis.",
    kValuePairLocationsConstants};
constexpr EnumInfo kPlot3DStyles{
    "VornPlot3DStyles", 11050,
    "VornPlot3DStyles are the constants for the VornPlot3D.Style property.",
    kPlot3DStylesConstants};
constexpr EnumInfo kFillStyles{
    "VornFillStyles", 11047,
    "VornFillStyles are the constants for the VornPlot3D.FillStyle property.",
    kFillStylesConstants};
// Used in three places: the LineStyle of a plot, the LineStyle of a contour and the parameter of
// SetLineStyle. A constant added for one of them is offered for all.
constexpr EnumInfo kLineStyles{"Vorn3DLineStyles", 11044,
                               "Vorn3DLineStyles are the constants for the VornPlot3D.LineStyle "
                               "and VornContour.LineStyle properties.",
                               kLineStylesConstants};
constexpr EnumInfo kPointStyles{
    "Vorn3DPointStyles", 11043,
    "Vorn3DPointStyles are the constants for the VornPlot3D.PointStyle property.",
    kPointStylesConstants};
constexpr EnumInfo kColorMapStyles{
    "VornColorMapStyles", 11049,
    "VornColorMapStyles are the constants for the VornPlot3D.ColorMapStyle property.",
    kColorMapStylesConstants};
constexpr EnumInfo kCoordinateSystems{
    "VornCoordinateSystems", 11048,
    "VornCoordinateSystems are the constants for the VornPlot3D.CoordinateSystem property.",
    kCoordinateSystemsConstants};
// The name does not contain the property's name in the singular, Basis, so it has to be looked up
// as "VornBases".
constexpr EnumInfo kBases{"VornBases", 11041,
                          "VornBases are the constants for the VornContours.Basis property.",
                          kBasesConstants};
constexpr EnumInfo kLightAttenuationStyles{
    "VornLightAttenuationStyles", 11052,
    "VornLightAttenuationStyles are the constants for the VornLight.Attenuation property.",
    kLightAttenuationConstants};
constexpr EnumInfo kKeyboardModes{
    "VornKeyboardModes", 11055, "Constants that specify how a control responds to keyboard input.",
    kKeyboardModesConstants};
constexpr EnumInfo kProjectionStyles{
    "VornGraph3DProjectionStyles", 11042,
    "VornGraph3DProjectionStyles are the constants for the VornGraph3D.ProjectionStyle property.",
    kProjectionStylesConstants};
constexpr EnumInfo kViewModes{
    "VornGraph3DViewModes", 11046,
    "VornGraph3DViewModes are the constants for the VornGraph3D.ViewMode property.",
    kViewModesConstants};
constexpr EnumInfo kTrackModes{
    "VornGraph3DTrackModes", 11045,
    "VornGraph3DTrackModes are the constants for the VornGraph3D.TrackMode property.",
    kTrackModesConstants};

// The size has to equal the number of entries. Too small a number does not compile, but too large
// a one fills the rest with null pointers, which FindEnumeration and FindEnumConstant would then
// dereference. When adding an enumeration, add the entry and raise the 14 together.
constexpr std::array<const EnumInfo*, 14> kEnumerations = {
    &kValuePairLabels, &kValuePairLocations,
    &kPlot3DStyles,    &kFillStyles,
    &kLineStyles,      &kPointStyles,
    &kColorMapStyles,  &kCoordinateSystems,
    &kBases,           &kLightAttenuationStyles,
    &kKeyboardModes,   &kProjectionStyles,
    &kViewModes,       &kTrackModes};

} // namespace

// The interfaces stand outside the unnamed namespace because other files use them, as
// OlePicture.cpp uses kPicture. A const object at namespace scope is private to its file unless it
// was declared extern before, so the include of the header is needed for linking, not just for the
// types. The axes' table has no Add or Remove: scripts can reach the axes but not change which
// ones exist.
const InterfaceInfo kVornAxes3D{"VornAxes3D", 11028, "A collection of VornAxis3D objects.",
                                kAxes3DMembers};
const InterfaceInfo kVornAxis3D{"VornAxis3D", 11029, "Defines an axis for the VornGraph3D.",
                                kAxis3DMembers};
const InterfaceInfo kVornTicks3D{"VornTicks3D", 11034,
                                 "Controls placement of tick marks on an axis or grid lines on an "
                                 "axis plane.",
                                 kTicks3DMembers};
const InterfaceInfo kVornLabels3D{"VornLabels3D", 11031, "Controls placement of labels on an axis.",
                                  kLabels3DMembers};
// COleValuePairs passes this interface to SetCollection in its constructor, in contrast to
// COleValuePair, which returns its interface from an override.
const InterfaceInfo kVornValuePairs{"VornValuePairs", 11024,
                                    "A collection of VornValuePair objects for an axis.",
                                    kValuePairsMembers};
const InterfaceInfo kVornValuePair{"VornValuePair", 11023, "Configures an individual value pair.",
                                   kValuePairMembers};
const InterfaceInfo kVornPlots3D{"VornPlots3D", 11033, "A collection of VornPlot3D objects.",
                                 kPlots3DMembers};
// Describes both the plots of the collection and the control's PlotTemplate, so a template is set
// up with the same members as a plot.
const InterfaceInfo kVornPlot3D{"VornPlot3D", 11032, "Defines the plot for the VornGraph3D.",
                                kPlot3DMembers};
const InterfaceInfo kVornContours{
    "VornContours", 11038, "A collection of VornContours for a VornPlot3D.", kContoursMembers};
const InterfaceInfo kVornContour{"VornContour", 11039, "Defines a single contour for a VornPlot3D.",
                                 kContourMembers};
// As with the axes, there is no Add or Remove, so a script can switch a light off through its
// Enabled but cannot take it out of the collection.
const InterfaceInfo kVornLights{"VornLights", 11037, "A Collection of VornLight objects.",
                                kLightsMembers};
const InterfaceInfo kVornLight{"VornLight", 11040, "Defines a light for the VornGraph3D.",
                               kLightMembers};
// The control's own interface. Its members use the ids 1 to 38 without a gap, although not in
// order (ShadedDrag, 38, stands next to FastDraw, 11), so the next free one is 39. ExportStyle and
// ImportStyle lie apart at 513 and 514. The negative ids are the platform's standard ones, such as
// -518 for Caption and -501 for BackColor, by which containers recognize a member whatever its
// name; they must not be renumbered.
const InterfaceInfo kDVornGraph3D{"_DVornGraph3D", 11030, "VornGraph3D Control.", kGraph3DMembers};
// The direction is reversed here: the control calls these members and the container implements
// them. The number 11030 is the same as that of kDVornGraph3D, so it cannot serve as a key for an
// interface; use the name.
const InterfaceInfo kDVornGraph3DEvents{
    "_DVornGraph3DEvents", 11030, "Event interface for VornGraph3D Control", kGraph3DEventMembers};
// Lists what the collections have in common, with Item typed as a variant since the element class
// differs. OleValuePairs.cpp uses it to decide by id whether a call belongs to the base class, so
// the ids here must agree with those in each collection's table. Remove and RemoveAll are listed
// although axes and lights do not offer them, and Add is not listed, because the contours have a
// different one.
const InterfaceInfo kCollectionDispatch{"Collection", 0, "Members of every collection.",
                                        kCollectionDispatchMembers};
const InterfaceInfo kFont{"Font", 0, "A font: face name, size, weight and slant.", kFontMembers};
// This interface, kFont and kCollectionDispatch carry 0 as their number and are left out of
// kInterfaces, so FindInterface("Picture") gives null. Code that needs them names the object
// directly, as COlePicture does.
const InterfaceInfo kPicture{"Picture", 0,
                             "A picture of the metafile kind: a drawing with its physical size.",
                             kPictureMembers};

namespace {

// Stands after the interfaces because it takes their addresses, which are constants even though
// the objects are declared const and not constexpr. As in kEnumerations, the size must match the
// entries, or null pointers would follow the last one.
constexpr std::array<const InterfaceInfo*, 14> kInterfaces = {
    &kVornAxes3D,    &kVornAxis3D,  &kVornTicks3D,  &kVornLabels3D,      &kVornValuePairs,
    &kVornValuePair, &kVornPlots3D, &kVornPlot3D,   &kVornContours,      &kVornContour,
    &kVornLights,    &kVornLight,   &kDVornGraph3D, &kDVornGraph3DEvents};

} // namespace

// Returns a view and not a copy, so calling it costs nothing and the result may be kept. The order
// is that of the array, with the control and its events last.
std::span<const InterfaceInfo* const> Interfaces() {
    return kInterfaces;
}

std::span<const EnumInfo* const> Enumerations() {
    return kEnumerations;
}

// Goes through the array in order and compares with NamesEqual. The iterator points to an element
// that is itself a pointer, so one dereference gives the interface. The end must be tested first,
// as an unknown name has no element to read; the caller gets null and has to check for it.
// "VornPlot3D" gives the address of kVornPlot3D.
const InterfaceInfo* FindInterface(std::string_view name) {
    const auto found = std::find_if(kInterfaces.begin(), kInterfaces.end(), [name](auto* i) {
        return platform::NamesEqual(i->name, name);
    });
    return found == kInterfaces.end() ? nullptr : *found;
}

// Works as FindInterface does, over the enumerations, and is the way from a type made by
// Enumeration("VornBases") to the list of its constants.
const EnumInfo* FindEnumeration(std::string_view name) {
    const auto found = std::find_if(kEnumerations.begin(), kEnumerations.end(), [name](auto* e) {
        return platform::NamesEqual(e->name, name);
    });
    return found == kEnumerations.end() ? nullptr : *found;
}

// Searches the constants of all enumerations, without being told which one, and returns the first
// match in the order of kEnumerations; two constants with the same name would hide the second.
// "vornLinear" passes through the earlier lists and is found in VornLightAttenuationStyles with
// the value 1. The result does not say which enumeration it came from. The loop variable has to
// stay a reference: with a copy, the returned address would point to a local that is gone.
const EnumConstant* FindEnumConstant(std::string_view name) {
    for (const EnumInfo* enumeration : kEnumerations)
        for (const EnumConstant& constant : enumeration->constants)
            if (platform::NamesEqual(constant.name, name))
                return &constant;
    return nullptr;
}

} // namespace vorn::typelib
