#include "automation/OleDisp.h"
#include "automation/Graph3DCtrl.h"
#include "automation/OleFont.h"
#include "automation/OlePlot3D.h"
#include "platform/automation/EnumVariant.h"
#include "platform/automation/MessageTable.h"
#include "scene/VornLight.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

constexpr platform::HResult kIllegalCall = platform::kScodeIllegalCall;

class OleDispTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();

    DispatchRef Plots() { return GetObject(control, "Plots"); }
    DispatchRef Axes() { return GetObject(control, "Axes"); }
};

TEST_F(OleDispTest, TheSameObjectIsRepresentedByOneWrapperPerClass) {
    EXPECT_EQ(Item(*Plots(), Variant::I4(1)), Item(*Plots(), Variant::I4(1)));
    EXPECT_EQ(Plots(), Plots());
    EXPECT_EQ(GetObject(control, "PlotTemplate"), GetObject(control, "PlotTemplate"));
    EXPECT_EQ(Item(*Plots(), Variant::String("Plot-1")), Item(*Plots(), Variant::I4(1)));
}

TEST_F(OleDispTest, AnAxisItsTicksAndItsLabelsAreThreeObjects) {
    const DispatchRef axis = Item(*Axes(), Variant::I4(1));
    const DispatchRef ticks = GetObject(*axis, "Ticks");
    const DispatchRef labels = GetObject(*axis, "Labels");
    EXPECT_NE(axis, ticks);
    EXPECT_NE(axis, labels);
    EXPECT_NE(ticks, labels);
    EXPECT_EQ(ticks, GetObject(*axis, "Ticks"));
    // The plot's X axis is the collection's first axis, in the same wrapper.
    EXPECT_EQ(GetObject(*Item(*Plots(), Variant::I4(1)), "XAxis"), axis);
}

TEST_F(OleDispTest, APlotKeptAfterItsRemovalIsFreedAndRaisesCantAccessItem) {
    const DispatchRef kept = Item(*Plots(), Variant::I4(1));
    ObjectWatcher watcher;
    frame.GetPlots()->GetAt<Plot3DSurface>(0)->AddWatcher(watcher);
    Call(*Plots(), "Remove", {Variant::I4(1)});
    EXPECT_EQ(watcher.object, nullptr) << "the script's wrapper must not keep the plot alive";
    const Raised raised = Capture([&] { Get(*kept, "Name"); });
    EXPECT_EQ(raised.scode, kIllegalCall);
    EXPECT_EQ(raised.message, "Can't access item");
    EXPECT_EQ(raised.helpContext, 8019);
}

TEST_F(OleDispTest, WrappersOutlivingTheirControlRaiseCantAccessItem) {
    auto* owned = new CGraph3DCtrl(&site);
    const DispatchRef plots = GetObject(*owned, "Plots");
    const DispatchRef plot = Item(*plots, Variant::I4(1));
    const DispatchRef axis = GetObject(*plot, "XAxis");
    const DispatchRef ticks = GetObject(*axis, "Ticks");
    const DispatchRef light = Item(*GetObject(*owned, "Lights"), Variant::I4(2));
    const DispatchRef enumerator = Object(Call(*plots, "_NewEnum"));
    owned->Release();

    const std::pair<DispatchRef, const char*> kept[] = {{plots, "Count"},
                                                        {plot, "Name"},
                                                        {axis, "Name"},
                                                        {ticks, "MajorTickColor"},
                                                        {light, "Enabled"}};
    for (const auto& [object, member] : kept)
        EXPECT_EQ(Capture([&object = object, &member = member] { Get(*object, member); }).message,
                  "Can't access item")
            << object->GetInterfaceInfo().name;
    Variant value;
    uint32_t fetched = 0;
    EXPECT_EQ(static_cast<platform::EnumVariant&>(*enumerator).Next(1, &value, &fetched),
              platform::kScodeUnexpected);
}

TEST_F(OleDispTest, WrappersFollowTheAppliedEditCopy) {
    const DispatchRef plot = Item(*Plots(), Variant::I4(1));
    control.BeginEditCopy();
    auto* copy = dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
    copy->GetPlots()->GetAt<Plot3DSurface>(0)->SetName("Edited");
    EXPECT_EQ(Get(*plot, "Name").GetString(), "Plot-1") << "the live plot is unchanged";
    control.ApplyEditCopy();
    EXPECT_EQ(Get(*plot, "Name").GetString(), "Edited");
    auto* wrapper = dynamic_cast<COleDisp*>(plot.Get());
    EXPECT_EQ(wrapper->GetTarget(), control.GetGraphFrame()->GetPlots()->GetAt(0));
    control.EndEditCopy();
    EXPECT_EQ(wrapper->GetEditPeer(), wrapper->GetTarget());
    Put(*plot, "Name", Variant::String("Again"));
    EXPECT_EQ(control.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(0)->GetName(), "Again");
}

TEST_F(OleDispTest, AnObjectInAChangeOfStateRaisesItsNumberedError) {
    const DispatchRef plot = Item(*Plots(), Variant::I4(1));
    frame.GetPlots()->GetAt<Plot3DSurface>(0)->SetContextWord(-30002);
    const Raised raised = Capture([&] { Get(*plot, "Style"); });
    EXPECT_EQ(static_cast<uint32_t>(raised.scode), 0x800A7532u);
    EXPECT_EQ(raised.message, "\n\nYou have passed an invalid value for one of the parameters to "
                              "the function, method or property.");
}

TEST_F(OleDispTest, EachCallInvalidatesAtMostOnce) {
    const int before = site.invalidationCount;
    Call(*Plots(), "Add");
    EXPECT_EQ(site.invalidationCount, before + 1) << "adding a plot changes several objects";
    Put(control, "Lighting", Variant::Bool(false));
    EXPECT_EQ(site.invalidationCount, before + 1) << "setting the current value changes nothing";
}

TEST_F(OleDispTest, ObjectArgumentsConvertToTheirModelObjects) {
    platform::HeadlessControlSite otherSite;
    CGraph3DCtrl other(&otherSite);
    const Variant plot = Call(*Plots(), "Item", {Variant::I4(1)});
    const Variant foreignPlot = Call(*GetObject(other, "Plots"), "Item", {Variant::I4(1)});
    const Variant light = Call(*GetObject(control, "Lights"), "Item", {Variant::I4(1)});
    const Ref<COleFont> font = MakeRef<COleFont>();
    const Variant notAWrapper = Variant::Dispatch(font.Get());
    const RuntimeClass* plotClass = &Plot3DSurface::kRuntimeClass;
    CVornControlObject* firstPlot = frame.GetPlots()->GetAt<Plot3DSurface>(0);

    EXPECT_EQ(DispatchToObject(plot, plotClass, true), firstPlot);
    EXPECT_EQ(DispatchToOwnObject(control, plot, plotClass, true), firstPlot);
    EXPECT_EQ(DispatchToObject(Variant::Missing(), plotClass, false), nullptr);
    EXPECT_EQ(DispatchToOwnObject(control, foreignPlot, plotClass, false), nullptr);

    struct Case {
        const char* what;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"wrong class", [&] { DispatchToObject(light, plotClass, false); }},
        {"not a wrapper", [&] { DispatchToObject(notAWrapper, plotClass, false); }},
        {"required but missing", [&] { DispatchToObject(Variant::Missing(), plotClass, true); }},
        {"foreign control", [&] { DispatchToOwnObject(control, foreignPlot, plotClass, true); }},
    };
    for (const Case& c : cases) {
        const Raised raised = Capture(c.action);
        EXPECT_EQ(raised.scode, platform::kScodeInvalidObject) << c.what;
        EXPECT_EQ(raised.helpContext, 8002) << c.what;
    }
}

} // namespace
} // namespace vorn
