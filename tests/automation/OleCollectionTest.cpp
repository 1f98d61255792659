/*
 * Drives the plot, axis and light collections of a graph control as a script would, by member name
 * and variant arguments. The fixture gives each test a fresh control on a headless site, starting
 * with one plot, three axes and four lights. Successful calls are checked by reading the
 * collections again, refused ones by capturing the raised error and comparing its text. Two tests
 * wrap an array themselves instead of asking the control for its collection.
 */
#include "automation/OleCollection.h"
#include "automation/Graph3DCtrl.h"
#include "automation/OleWrapperFactory.h"
#include "automation/TypeLibrary.h"
#include "scene/VornLight.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

class OleCollectionTest : public ::testing::Test {
protected:
    // Declaration order matters: the control is built on the site and the three collections are
    // fetched from the control, so the references go first on teardown and the site last.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    const DispatchRef plots = GetObject(control, "Plots");
    const DispatchRef axes = GetObject(control, "Axes");
    const DispatchRef lights = GetObject(control, "Lights");
};

TEST_F(OleCollectionTest, ItemFindsElementsByNumberNameAndObject) {
    // Together with the plot the control starts with, this makes two, so a lookup that picks the
    // wrong element shows up as a wrong name.
    Call(*plots, "Add");
    EXPECT_EQ(Get(*plots, "Count").Type(), platform::VT_I2);
    EXPECT_EQ(Get(*plots, "Count").GetI2(), 2);
    EXPECT_EQ(Get(*Item(*plots, Variant::I4(2)), "Name").GetString(), "Plot-2");
    EXPECT_EQ(Get(*Item(*plots, Variant::String("Plot-2")), "Name").GetString(), "Plot-2");
    EXPECT_EQ(Get(*Item(*plots, Variant::R8(1.0)), "Name").GetString(), "Plot-1");
    const DispatchRef second = Item(*plots, Variant::I4(2));
    EXPECT_EQ(Item(*plots, Variant::Dispatch(second.Get())), second);
    EXPECT_EQ(Get(*Item(*lights, Variant::I4(4)), "Enabled").GetBool(), false);
    EXPECT_EQ(Get(*axes, "Count").GetI2(), 3);
}

TEST_F(OleCollectionTest, RefusedAccessesRaiseTheCollectionErrors) {
    // A collection over another graph's axes that, unlike the graph's own, lets scripts try to
    // remove them.
    CGraph3DCtrl other(&site);
    const Ref<COleCollection> editableAxes = GetCollectionWrapper<COleCollection>(
        &other, other.GetGraphFrame()->GetAxes(), typelib::kVornAxes3D, &WrapTreeObject);
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    // The control has a single plot here, so index 2 is one past the end. "plot-1" fails although
    // "Plot-1" exists, because element names are matched with their case.
    const Case cases[] = {
        {"Item(0)", [&] { Item(*plots, Variant::I4(0)); }, "Invalid index"},
        {"Item(Count + 1)", [&] { Item(*plots, Variant::I4(2)); }, "Invalid index"},
        {"Item(-1)", [&] { Item(*plots, Variant::I4(-1)); }, "Invalid index"},
        {"Item of an unknown name", [&] { Item(*plots, Variant::String("plot-1")); },
         "Invalid index"},
        {"Remove(0)", [&] { Call(*plots, "Remove", {Variant::I4(0)}); }, "Invalid index"},
        {"Axes.Remove(1)", [&] { Call(*axes, "Remove", {Variant::I4(1)}); },
         "Remove not uspported"},
        {"Axes.RemoveAll", [&] { Call(*axes, "RemoveAll"); }, "Remove not uspported"},
        {"Lights.RemoveAll", [&] { Call(*lights, "RemoveAll"); }, "Remove not uspported"},
        {"Lights.Remove(1)", [&] { Call(*lights, "Remove", {Variant::I4(1)}); },
         "Remove not uspported"},
        {"removing the only X axis", [&] { Call(*editableAxes, "Remove", {Variant::I4(1)}); },
         "Can't remove item"},
    };
    for (const Case& c : cases) {
        const Raised raised = Capture(c.action);
        EXPECT_EQ(raised.scode, platform::kScodeIllegalCall) << c.what;
        EXPECT_EQ(raised.message, c.message) << c.what;
    }
    // A refused call must leave its collection as it was, so the starting counts still hold.
    EXPECT_EQ(Get(*axes, "Count").GetI2(), 3);
    EXPECT_EQ(Get(*lights, "Count").GetI2(), 4);
    EXPECT_EQ(Get(*plots, "Count").GetI2(), 1);
}

TEST_F(OleCollectionTest, CollectionsWithoutAnEditorRefuseChanges) {
    // The array gets one element so that index 1 exists, and Remove is then refused for lack of
    // support and not for its index.
    Ref<CVornObjectArray> bare = CreateChild<CVornObjectArray>(&frame);
    bare->Append(CreateChild<CVornLight>(&frame));
    const Ref<COleCollectionAdd> collection = GetCollectionWrapper<COleCollectionAdd>(
        &control, bare.Get(), typelib::kVornPlots3D, &WrapTreeObject);
    EXPECT_EQ(Capture([&] { Call(*collection, "Add"); }).message, "Add not supported");
    EXPECT_EQ(Capture([&] { Call(*collection, "Remove", {Variant::I4(1)}); }).message,
              "Remove not uspported");
    EXPECT_EQ(Capture([&] { Call(*collection, "RemoveAll"); }).message, "RemoveAll not supported");
}

TEST_F(OleCollectionTest, AddAndRemoveGoThroughTheEditor) {
    // Add returns the new plot's wrapper, and passing that wrapper back to Remove selects the plot
    // by identity instead of by number.
    const DispatchRef added = Object(Call(*plots, "Add"));
    EXPECT_EQ(Get(*added, "Name").GetString(), "Plot-2");
    Call(*plots, "Remove", {Variant::Dispatch(added.Get())});
    EXPECT_EQ(Get(*plots, "Count").GetI2(), 1);
    Call(*plots, "RemoveAll");
    EXPECT_EQ(Get(*plots, "Count").GetI2(), 0);
    EXPECT_EQ(frame.GetPlots()->GetCount(), 0);
}

TEST_F(OleCollectionTest, FixedCollectionsDispatchButDoNotDescribeRemove) {
    // Remove still resolves to an id on a fixed collection, so a call reaches the code that raises
    // the refusal, while the interface description omits it. Add on the lights has no id at all.
    // Member names, unlike element names, resolve in upper or lower case.
    EXPECT_NE(axes->GetIDsOfNames("remove"), platform::kDispidNotFound);
    EXPECT_EQ(platform::FindMemberByName(axes->GetInterfaceInfo(), "Remove"), nullptr);
    EXPECT_EQ(lights->GetIDsOfNames("Add"), platform::kDispidNotFound);
    EXPECT_EQ(plots->GetIDsOfNames("ADD"), 258);
}

} // namespace
} // namespace vorn
