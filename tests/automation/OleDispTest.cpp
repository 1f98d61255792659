/*
 * Checks the ties between script wrappers and the model objects they stand for. One wrapper serves
 * an object for each kind of view of it, does not keep that object alive, and raises an error once
 * the object is gone. The tests follow wrappers through removal, the release of the control and
 * the round trip of an edit copy, which is begun, applied and ended in that order. The last ones
 * cover error numbers, redraw requests and the conversion of script arguments back into model
 * objects.
 */
#include "automation/OleDisp.h"
#include "automation/Graph3DCtrl.h"
#include "automation/OleFont.h"
#include "automation/OlePlot3D.h"
#include "platform/automation/EnumVariant.h"
#include "platform/automation/MessageTable.h"
#include "scene/VornLight.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

constexpr platform::HResult kIllegalCall = platform::kScodeIllegalCall;

class OleDispTest : public ::testing::Test {
protected:
    // The site is declared first because the control is built on it and must be gone before it.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();

    // Fetches the collection again on each call, so comparing two calls tests whether the control
    // hands out the same wrapper.
    DispatchRef Plots() { return GetObject(control, "Plots"); }
    DispatchRef Axes() { return GetObject(control, "Axes"); }
};

TEST_F(OleDispTest, TheSameObjectIsRepresentedByOneWrapperPerClass) {
    EXPECT_EQ(Item(*Plots(), Variant::I4(1)), Item(*Plots(), Variant::I4(1)));
    EXPECT_EQ(Plots(), Plots());
    EXPECT_EQ(GetObject(control, "PlotTemplate"), GetObject(control, "PlotTemplate"));
    // A lookup by name and one by number must end in the same wrapper, not just in wrappers of the
    // same plot.
    EXPECT_EQ(Item(*Plots(), Variant::String("Plot-1")), Item(*Plots(), Variant::I4(1)));
}

TEST_F(OleDispTest, AnAxisItsTicksAndItsLabelsAreThreeObjects) {
    // Axis, ticks and labels are separate script objects, and asking for the ticks twice must give
    // the same one.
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
    // The script's reference is taken before the removal, and the watcher is attached while the
    // plot can still be reached through the frame.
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

// Each object counts the references its wrappers hold, so that a release need not look through
// every wrapper. In every order of adding, looking up, removing, dropping and editing, each
// plot's count is what the wrappers hold, and a removed plot is freed once only wrappers hold it.
TEST(OleDispReferenceTest, WrapperReferenceCountsStayTrueInEveryOrder) {
    using Kept = std::vector<DispatchRef>;
    using Action = std::function<void(CGraph3DCtrl&, Kept&)>;
    // Keeps the returned wrapper, so a plot added here still has a script reference when a later
    // step removes it.
    const Action add = [](CGraph3DCtrl& graph, Kept& kept) {
        kept.push_back(Object(Call(*GetObject(graph, "Plots"), "Add")));
    };
    const auto remove = [](int index) -> Action {
        return [index](CGraph3DCtrl& graph, Kept&) {
            Call(*GetObject(graph, "Plots"), "Remove", {Variant::I4(index)});
        };
    };
    // Looks the plot up twice and expects one wrapper, so the second lookup must not add to the
    // plot's count as a second holder would.
    const auto look = [](int index) -> Action {
        return [index](CGraph3DCtrl& graph, Kept& kept) {
            const DispatchRef plots = GetObject(graph, "Plots");
            const DispatchRef first = Item(*plots, Variant::I4(index));
            EXPECT_EQ(Item(*plots, Variant::I4(index)), first);
            kept.push_back(first);
        };
    };
    const Action drop = [](CGraph3DCtrl&, Kept& kept) { kept.clear(); };
    // Applies the copy but leaves it open, so a following step runs while the live graph and the
    // copy exist side by side. A separate step closes it.
    const Action edit = [](CGraph3DCtrl& graph, Kept&) {
        graph.BeginEditCopy();
        graph.ApplyEditCopy();
    };
    const Action endEdit = [](CGraph3DCtrl& graph, Kept&) { graph.EndEditCopy(); };
    struct Step {
        const char* what;
        Action apply;
    };
    // The graph starts with one plot, and the removals are chosen to hit existing ones. In the
    // first order two additions make three plots, "remove 2" leaves two and "remove 1" leaves one.
    // The fifth order removes a plot while the copy is open and another after it is closed.
    const std::vector<std::vector<Step>> orders = {
        {{"add", add}, {"add", add}, {"remove 2", remove(2)}, {"remove 1", remove(1)}},
        {{"add", add}, {"drop", drop}, {"remove 2", remove(2)}},
        {{"add", add}, {"look 1", look(1)}, {"look 2", look(2)}, {"remove 1", remove(1)}},
        {{"look 1", look(1)}, {"drop", drop}, {"look 1", look(1)}, {"remove 1", remove(1)}},
        {{"add", add},
         {"edit", edit},
         {"remove 1", remove(1)},
         {"end edit", endEdit},
         {"remove 1", remove(1)}},
        {{"add", add}, {"edit", edit}, {"end edit", endEdit}, {"drop", drop}, {"edit", edit}},
    };
    for (const std::vector<Step>& order : orders) {
        // Every plot the order made, watched so that a freed one is seen; the watchers outlive
        // the graph.
        std::vector<std::unique_ptr<ObjectWatcher>> watchers;
        platform::HeadlessControlSite site;
        CGraph3DCtrl graph(&site);
        Kept kept;
        std::string trace;
        for (const Step& step : order) {
            // The trace grows with each step, so a failure message shows the whole sequence that
            // led to it, such as " add drop remove 2".
            trace += std::string(" ") + step.what;
            SCOPED_TRACE(trace);
            step.apply(graph, kept);
            CVornObjectArray& plots = *graph.GetGraphFrame()->GetPlots();
            for (int32_t k = 0; k < plots.GetCount(); ++k) {
                auto* plot = plots.GetAt<Plot3DSurface>(k);
                // A plot gets only one watcher. The watcher of a freed plot holds null, so a new
                // plot that happens to get the same address is not mistaken for one already
                // watched.
                if (std::none_of(watchers.begin(), watchers.end(),
                                 [plot](const auto& w) { return w->object == plot; })) {
                    watchers.push_back(std::make_unique<ObjectWatcher>());
                    plot->AddWatcher(*watchers.back());
                }
            }
            for (const auto& watcher : watchers) {
                CVornControlObject* plot = watcher->object;
                if (!plot)
                    continue;
                // Counts the slow way, by asking each wrapper registered with the graph. The
                // number stored on the plot must equal this sum after each step, otherwise a
                // release could free the plot too early or not at all.
                int32_t held = 0;
                for (const AutomationWrapper* wrapper : graph.GetAutomationWrappers())
                    held += wrapper->CountReferencesTo(plot);
                EXPECT_EQ(plot->WrapperReferenceCount(), held);
                // Outside the tree (and any edit copy) only wrappers could hold it.
                if (!graph.GetEditCopy()) {
                    EXPECT_GE(plots.IndexOf(plot), 0) << "a removed plot is still alive";
                }
            }
        }
        // Closes a copy that an order left open, such as the last one. It also runs for orders
        // that never opened one.
        graph.EndEditCopy();
    }
}

TEST_F(OleDispTest, WrappersOutlivingTheirControlRaiseCantAccessItem) {
    // The control is created on the heap so that Release can end it here, while the wrappers taken
    // below are still held. A local object would live until the end of the test.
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
    // The two names are captured through initializers because a structured binding could not be
    // captured directly before C++20.
    for (const auto& [object, member] : kept)
        EXPECT_EQ(Capture([&object = object, &member = member] { Get(*object, member); }).message,
                  "Can't access item")
            << object->GetInterfaceInfo().name;
    // The enumerator reports the lost control through its return value, whereas the wrappers above
    // raise an error.
    Variant value;
    uint32_t fetched = 0;
    EXPECT_EQ(static_cast<platform::EnumVariant&>(*enumerator).Next(1, &value, &fetched),
              platform::kScodeUnexpected);
}

TEST_F(OleDispTest, WrappersFollowTheAppliedEditCopy) {
    // The wrapper is taken before editing starts. It must ignore the change of name until the copy
    // is applied, then show it without being fetched again.
    const DispatchRef plot = Item(*Plots(), Variant::I4(1));
    control.BeginEditCopy();
    auto* copy = dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
    copy->GetPlots()->GetAt<Plot3DSurface>(0)->SetName("Edited");
    EXPECT_EQ(Get(*plot, "Name").GetString(), "Plot-1") << "the live plot is unchanged";
    control.ApplyEditCopy();
    EXPECT_EQ(Get(*plot, "Name").GetString(), "Edited");
    auto* wrapper = dynamic_cast<COleDisp*>(plot.Get());
    // The wrapper's target must be the plot now in the live tree. If it still pointed into the old
    // tree or the copy, later writes would be lost.
    EXPECT_EQ(wrapper->GetTarget(), control.GetGraphFrame()->GetPlots()->GetAt(0));
    control.EndEditCopy();
    // With no copy open, the peer used for editing is the target itself, so the assignment below
    // reaches the live plot.
    EXPECT_EQ(wrapper->GetEditPeer(), wrapper->GetTarget());
    Put(*plot, "Name", Variant::String("Again"));
    EXPECT_EQ(control.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(0)->GetName(), "Again");
}

TEST_F(OleDispTest, AnObjectInAChangeOfStateRaisesItsNumberedError) {
    const DispatchRef plot = Item(*Plots(), Variant::I4(1));
    // The error code is made from this value: 30002 is 0x7532, and added to 0x800A0000 it gives
    // the 0x800A7532 expected below.
    frame.GetPlots()->GetAt<Plot3DSurface>(0)->SetContextWord(-30002);
    const Raised raised = Capture([&] { Get(*plot, "Style"); });
    EXPECT_EQ(static_cast<uint32_t>(raised.scode), 0x800A7532u);
    EXPECT_EQ(raised.message, "\n\nYou have passed an invalid value for one of the parameters to "
                              "the function, method or property.");
}

TEST_F(OleDispTest, EachCallInvalidatesAtMostOnce) {
    // Creating the control may already have caused redraws, so the checks count from here instead
    // of from zero.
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
    // This plot has the right class but belongs to another control, so only a conversion that
    // knows the own control can refuse it.
    const Variant foreignPlot = Call(*GetObject(other, "Plots"), "Item", {Variant::I4(1)});
    const Variant light = Call(*GetObject(control, "Lights"), "Item", {Variant::I4(1)});
    // A font object is a valid script object but stands for no model object, so it cannot be
    // converted.
    const Ref<COleFont> font = MakeRef<COleFont>();
    const Variant notAWrapper = Variant::Dispatch(font.Get());
    const RuntimeClass* plotClass = &Plot3DSurface::kRuntimeClass;
    CVornControlObject* firstPlot = frame.GetPlots()->GetAt<Plot3DSurface>(0);

    EXPECT_EQ(DispatchToObject(plot, plotClass, true), firstPlot);
    EXPECT_EQ(DispatchToOwnObject(control, plot, plotClass, true), firstPlot);
    // When the argument is not required, a missing one and one from another control both give null
    // instead of an error.
    EXPECT_EQ(DispatchToObject(Variant::Missing(), plotClass, false), nullptr);
    EXPECT_EQ(DispatchToOwnObject(control, foreignPlot, plotClass, false), nullptr);

    struct Case {
        const char* what;
        std::function<void()> action;
    };
    // The flag does not excuse everything: an object of the wrong class and one that is no wrapper
    // raise even when the argument is optional. A missing argument and a foreign plot raise only
    // when it is required.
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
