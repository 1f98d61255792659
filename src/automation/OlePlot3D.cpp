/*
 * Connects the dispatch ids of the plot's scripting interface to the methods of Plot3DSurface.
 * InvokeMember passes a prepared call to InvokeBinding together with the binding table, the
 * control and the plot behind the wrapper; the entry for the id then reads, writes or calls the
 * model. Members that return objects, the axes and the contours, answer with wrappers of the
 * model's own objects, so a script's change to them reaches the plot.
 */
#include "automation/OlePlot3D.h"

#include "automation/MemberBinding.h"
#include "automation/OleAxis3D.h"
#include "automation/OleContours.h"
#include "plots/Plot3DSurface.h"

namespace vorn {
namespace {

using platform::Variant;
using P = Plot3DSurface;
using Arguments = std::span<const Variant>;

// The local Ref keeps the wrapper alive until the variant has been made from it.
Variant AxisOf(CVornOleControl& control, P& plot, int32_t direction) {
    const Ref<COleAxis3D> axis = GetWrapper<COleAxis3D>(&control, plot.GetAxis(direction));
    return Variant::Dispatch(axis.Get());
}

Variant ContoursOf(CVornOleControl& control, P& plot) {
    return Variant::Dispatch(GetContoursWrapper(control, plot).Get());
}

// Each row starts with a dispatch id that must match kPlot3DMembers in TypeLibrary.cpp. After it
// come the getter, the setter and the method, and slots left out at the end are null: 28 to 31
// have a getter alone and so are read-only, while 23 to 27 have a method alone. The plotting rows
// read the optional last argument without a test, for example a[1] for id 24, so the argument list
// must have an entry for it even when the script leaves it out. Ids 0 and 1 share the name's
// accessors.
constexpr MemberBinding<P> kBindings[] = {
    {23, nullptr, nullptr,
     [](CVornOleControl&, P& plot, Arguments) {
         plot.ClearData();
         return Variant();
     }},
    {24, nullptr, nullptr,
     [](CVornOleControl&, P& plot, Arguments a) {
         plot.Plot3DSimpleSurface(a[0], a[1]);
         return Variant();
     }},
    {25, nullptr, nullptr,
     [](CVornOleControl&, P& plot, Arguments a) {
         plot.Plot3DSurfaceXY(a[0], a[1], a[2], a[3]);
         return Variant();
     }},
    {26, nullptr, nullptr,
     [](CVornOleControl&, P& plot, Arguments a) {
         plot.Plot3DParametricSurface(a[0], a[1], a[2], a[3]);
         return Variant();
     }},
    {27, nullptr, nullptr,
     [](CVornOleControl&, P& plot, Arguments a) {
         plot.Plot3DCurve(a[0], a[1], a[2], a[3]);
         return Variant();
     }},
    {28, &ContoursOf},
    {29, [](CVornOleControl& c, P& plot) { return AxisOf(c, plot, kAxisX); }},
    {30, [](CVornOleControl& c, P& plot) { return AxisOf(c, plot, kAxisY); }},
    {31, [](CVornOleControl& c, P& plot) { return AxisOf(c, plot, kAxisZ); }},
    Property<P, &P::GetEnabled, &P::SetEnabled>(-514),
    Property<P, &P::GetName, &P::SetName>(0),
    Property<P, &P::GetName, &P::SetName>(1),
    Property<P, &P::GetVisible, &P::SetVisible>(2),
    Property<P, &P::GetMultiPlot, &P::SetMultiPlot>(3),
    Property<P, &P::GetAutoScale, &P::SetAutoScale>(4),
    Property<P, &P::GetStyle, &P::SetStyle>(5),
    Property<P, &P::GetFillStyle, &P::SetFillStyle>(6),
    Property<P, &P::GetFillColor, &P::SetFillColor>(7),
    Property<P, &P::GetLineStyle, &P::SetLineStyle>(8),
    Property<P, &P::GetLineColor, &P::SetLineColor>(9),
    Property<P, &P::GetLineWidth, &P::SetLineWidth>(10),
    Property<P, &P::GetPointStyle, &P::SetPointStyle>(11),
    Property<P, &P::GetPointColor, &P::SetPointColor>(12),
    Property<P, &P::GetPointSize, &P::SetPointSize>(13),
    Property<P, &P::GetPointFrequency, &P::SetPointFrequency>(14),
    Property<P, &P::GetCacheData, &P::SetCacheData>(15),
    Property<P, &P::GetColorMapStyle, &P::SetColorMapStyle>(16),
    Property<P, &P::GetCoordinateSystem, &P::SetCoordinateSystem>(17),
    Property<P, &P::GetProjectionXY, &P::SetProjectionXY>(18),
    Property<P, &P::GetProjectionXZ, &P::SetProjectionXZ>(19),
    Property<P, &P::GetProjectionYZ, &P::SetProjectionYZ>(20),
    Property<P, &P::GetShowProjectionsOnly, &P::SetShowProjectionsOnly>(21),
    Property<P, &P::GetTransparency, &P::SetTransparency>(22),
};

} // namespace

Variant COlePlot3D::InvokeMember(CVornControlObject& object, const platform::PreparedCall& call) {
    return InvokeBinding<P>(kBindings, GetInterfaceInfo(), call, GetControl(), ObjectAs<P>(object));
}

} // namespace vorn
