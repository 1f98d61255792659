/*
 * Pins down what a 3D graph frame promises to its callers, from its default content to copying and
 * saving. Most cases act on the frame of a control hosted on a headless site, then read back the
 * frame, its collections, or the site's invalidation count and the control's modified flag. A
 * recurring theme is sharing: plots and the plot template point at the frame's own axes, and that
 * must hold after an axis is removed, after a copy and after a load. The last part feeds arrays
 * through the plot methods and covers the sample data shown in design mode.
 */
#include "automation/Graph3DCtrl.h"
#include "core/ObjectExchangeContext.h"
#include "core/VornControlObjectStatic.h"

#include "platform/automation/AutomationError.h"
#include <functional>

#include <gtest/gtest.h>

namespace vorn {
namespace {

class GraphFrameTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
};

template <class T> T* ElementAt(CVornObjectArray* array, int32_t index) {
    return array->GetAt<T>(index);
}

TEST_F(GraphFrameTest, NewGraphHasTheDefaultContent) {
    ASSERT_EQ(frame.GetAxes()->GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ElementAt<CVornAxis>(frame.GetAxes(), i)->GetDirection(), i);
    ASSERT_EQ(frame.GetPlots()->GetCount(), 1);
    auto* plot = ElementAt<Plot3DSurface>(frame.GetPlots(), 0);
    EXPECT_EQ(plot->GetName(), "Plot-1");
    EXPECT_EQ(frame.GetPlotTemplate()->GetName(), "[Template]");
    for (int32_t direction = 0; direction < 3; ++direction) {
        // These compare pointers: the plot and the template refer to the very axes in the frame's
        // collection, not to equal copies.
        EXPECT_EQ(plot->GetAxis(direction), frame.GetAxis(0, direction));
        EXPECT_EQ(frame.GetPlotTemplate()->GetAxis(direction), frame.GetAxis(0, direction));
    }
    EXPECT_EQ(plot->GetColor(kFillColor), 0x0000C0u);
    ASSERT_EQ(frame.GetLights()->GetCount(), 4);
    // Light ids run with the index: 0x4002 at index 2 here, 0x4003 at index 3 in the loading test.
    EXPECT_EQ(ElementAt<CVornLight>(frame.GetLights(), 2)->GetLightId(), 0x4002);
    EXPECT_EQ(frame.GetCursors()->GetCount(), 0);
    EXPECT_EQ(frame.GetTrackMode(), 20);
    EXPECT_TRUE(frame.GetView().ZoomPanRotate());
    EXPECT_EQ(frame.GetColor(kPlotAreaColor), 0xFFFFFFu);
    EXPECT_EQ(frame.GetColor(kGraphFrameColor), 0x8000000Fu);
    EXPECT_EQ(frame.GetColor(kBackColor), 0x80000005u);
    EXPECT_EQ(frame.GetCaptionColor(), 0x80000008u);
    EXPECT_TRUE(frame.GetImmediateUpdates());
    EXPECT_EQ(frame.GetKeyboardMode(), 1);
    EXPECT_FALSE(frame.GetWindowless());
    // Building the default content must not count as a change, or a graph nobody touched would
    // report itself as modified.
    EXPECT_FALSE(control.IsModified());
}

TEST_F(GraphFrameTest, AssigningTheCurrentValueNotifiesNothing) {
    // Taken as a baseline because creating the control may already have invalidated the site; only
    // the difference matters.
    const int before = site.invalidationCount;
    frame.SetTrackMode(20);
    frame.SetGridXY(true);
    frame.SetColor(kGridFrameColor, 0x000000);
    // The fraction is dropped before the comparison: 45.7 becomes 45, which is the current
    // latitude, so this is no change.
    frame.SetViewLatitude(45.7);
    frame.SetViewMode(3);
    frame.GetPlotTemplate()->SetName("[Template]");
    EXPECT_FALSE(control.IsModified());
    EXPECT_EQ(site.invalidationCount, before);
    frame.SetGridXY(false);
    EXPECT_TRUE(control.IsModified());
    EXPECT_GT(site.invalidationCount, before);
    EXPECT_TRUE(frame.GetView().SceneNeedsRedraw());
}

TEST_F(GraphFrameTest, EnumerationPropertiesRefuseOtherValues) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<int32_t()> get;
        int32_t kept;
    };
    // Each row tries a value outside the enumeration and names the default that must survive it.
    // For TrackMode, 2 falls in the gap between the accepted values 1 and 20.
    const Case cases[] = {
        {"TrackMode", [&] { frame.SetTrackMode(2); }, [&] { return frame.GetTrackMode(); }, 20},
        {"KeyboardMode", [&] { frame.SetKeyboardMode(2); }, [&] { return frame.GetKeyboardMode(); },
         1},
        {"ProjectionStyle", [&] { frame.SetProjectionStyle(2); },
         [&] { return frame.GetProjectionStyle(); }, 0},
        {"ViewMode", [&] { frame.SetViewMode(4); }, [&] { return frame.GetViewMode(); }, 3},
    };
    for (const Case& c : cases) {
        try {
            c.set();
            ADD_FAILURE() << c.name << " accepted a value outside its enumeration";
        } catch (const platform::AutomationError& error) {
            EXPECT_EQ(static_cast<uint32_t>(error.Scode()), 0x800A0005u) << c.name;
            EXPECT_EQ(error.Message(), "Value not in enumeration.") << c.name;
        }
        // Read after the exception, so it shows that a setter refuses the value before storing it.
        EXPECT_EQ(c.get(), c.kept) << c.name;
    }
    EXPECT_FALSE(control.IsModified());
    // The order matters: 1 comes last, and the check below expects ZoomPanRotate to be off in that
    // mode, while it was on with the default of 20.
    for (int32_t mode : {0, 20, 1})
        EXPECT_NO_THROW(frame.SetTrackMode(mode));
    EXPECT_FALSE(frame.GetView().ZoomPanRotate());
}

TEST_F(GraphFrameTest, ViewPropertiesFollowTheirRules) {
    frame.SetViewLatitude(30.9);
    EXPECT_EQ(frame.GetViewLatitude(), 30.0);
    EXPECT_EQ(frame.GetViewMode(), 3);
    // A distance below the lower limit is raised to 0.01 instead of being refused, and setting one
    // by hand switches the automatic distance off.
    frame.SetViewDistance(-5.0);
    EXPECT_EQ(frame.GetViewDistance(), 0.01);
    EXPECT_FALSE(frame.GetViewAutoDistance());
    // With the automatic distance off, a new projection leaves the distance alone. Once it is on
    // again, the distance follows the projection at once: 2.8 for style 1, 1.1 for style 0.
    frame.SetProjectionStyle(1);
    EXPECT_EQ(frame.GetViewDistance(), 0.01);
    frame.SetViewAutoDistance(true);
    EXPECT_EQ(frame.GetViewDistance(), 2.8);
    frame.SetProjectionStyle(0);
    EXPECT_EQ(frame.GetViewDistance(), 1.1);
    frame.SetViewMode(0);
    EXPECT_EQ(frame.GetViewLatitude(), 0.0);
    EXPECT_EQ(frame.GetViewLongitude(), -90.0);
    // The X axis starts with the range 0 to 10, so its middle is 5.
    EXPECT_DOUBLE_EQ(frame.GetViewCenter(kAxisX), 5.0);
    frame.SetViewCenter(kAxisZ, 2.5);
    EXPECT_DOUBLE_EQ(frame.GetViewCenter(kAxisZ), 2.5);
    // The frame takes the centre in axis units, while the model holds it as a fraction of the axis
    // range: 2.5 on 0 to 10 is 0.25.
    EXPECT_DOUBLE_EQ(frame.GetView().Model().GetCenter().z, 0.25);
}

TEST_F(GraphFrameTest, RemovingTheOnlyAxisOfADirectionDoesNothing) {
    CVornAxes* axes = frame.GetAxes();
    // Index 0 is the only X axis. A direction must keep at least one axis for its plots, so both
    // removals are ignored without an error.
    axes->EditorRemove(0);
    axes->EditorRemoveAll();
    EXPECT_EQ(axes->GetCount(), 3);
}

TEST_F(GraphFrameTest, RemovingOneOfTwoXAxesMovesItsPlotsToTheOther) {
    CVornAxis* second = frame.AddAxis(-1, kAxisX);
    auto* plot = ElementAt<Plot3DSurface>(frame.GetPlots(), 0);
    CVornAxis* first = plot->GetAxis(kAxisX);
    // Keeps the axis alive past its removal from the collection, so that `first` does not dangle.
    const Ref<CVornAxis> keep(first);
    frame.GetAxes()->EditorRemove(frame.GetAxes()->IndexOf(first));
    EXPECT_EQ(frame.GetAxes()->GetCount(), 3);
    EXPECT_EQ(plot->GetAxis(kAxisX), second);
    // The template has to move too: new plots copy it and would otherwise refer to the removed
    // axis.
    EXPECT_EQ(frame.GetPlotTemplate()->GetAxis(kAxisX), second);
}

TEST_F(GraphFrameTest, LightsCannotBeAddedOrRemoved) {
    CVornLights* lights = frame.GetLights();
    // Adding is refused with a null result, not an exception, so callers have to check for it.
    EXPECT_EQ(lights->EditorAdd(-1), nullptr);
    lights->EditorRemoveAll();
    lights->EditorRemove(0);
    EXPECT_EQ(lights->GetCount(), 4);
}

TEST_F(GraphFrameTest, AddedPlotsCopyTheTemplateAndCountTheirNames) {
    frame.GetPlotTemplate()->SetColor(kLineColor, 0x00FF00);
    Plot3DSurface* plot = frame.AddPlot(-1);
    EXPECT_EQ(plot->GetName(), "Plot-2");
    EXPECT_EQ(plot->GetColor(kLineColor), 0x00FF00u);
    EXPECT_EQ(plot->GetFrame(), &frame);
    // Lookup returns a zero-based index, but a number passed to it counts from one: 2 finds the
    // plot at index 1, the same one as the name "Plot-2".
    EXPECT_EQ(frame.GetPlots()->Lookup(platform::Variant::String("Plot-2")), 1);
    EXPECT_EQ(frame.GetPlots()->Lookup(platform::Variant::I4(2)), 1);
}

TEST_F(GraphFrameTest, TargetPlotIsTheFirstMultiPlotOrANewOne) {
    auto* first = ElementAt<Plot3DSurface>(frame.GetPlots(), 0);
    EXPECT_EQ(frame.ChooseTargetPlot(), first);
    first->SetMultiPlot(false);
    // No plot has MultiPlot on any more, so a new one is added. It has MultiPlot on itself, which
    // is why the next call returns it again and the count stays at 2.
    Plot3DSurface* added = frame.ChooseTargetPlot();
    EXPECT_NE(added, first);
    EXPECT_EQ(frame.GetPlots()->GetCount(), 2);
    EXPECT_TRUE(added->GetMultiPlot());
    EXPECT_TRUE(added->HasOption(kPlotOptionAddedByPlotMethod));
    EXPECT_EQ(frame.ChooseTargetPlot(), added);
    EXPECT_EQ(frame.GetPlots()->GetCount(), 2);
}

TEST_F(GraphFrameTest, CopyKeepsAnAxisSharedByTwoPlots) {
    Plot3DSurface* second = frame.AddPlot(-1);
    CVornAxis* sharedZ = frame.GetAxis(0, kAxisZ);
    EXPECT_EQ(second->GetAxis(kAxisZ), sharedZ);
    Ref<CVornGraph3DFrame> copy;
    {
        // One map serves the whole copy. That is how an axis reached through two plots and the
        // axis collection becomes one new axis instead of three.
        CloneMap cloneMap;
        CopyRef(Ref<CVornGraph3DFrame>(&frame), copy, static_cast<CVornGraph3DFrame*>(nullptr),
                &cloneMap);
    }
    ASSERT_TRUE(copy);
    auto* copy1 = ElementAt<Plot3DSurface>(copy->GetPlots(), 0);
    auto* copy2 = ElementAt<Plot3DSurface>(copy->GetPlots(), 1);
    ASSERT_TRUE(copy1 && copy2);
    EXPECT_NE(copy1->GetAxis(kAxisZ), sharedZ);
    EXPECT_EQ(copy1->GetAxis(kAxisZ), copy2->GetAxis(kAxisZ));
    EXPECT_EQ(copy1->GetAxis(kAxisZ), copy->GetAxis(0, kAxisZ));
    EXPECT_EQ(copy->GetLights()->GetCount(), 4);
    EXPECT_EQ(copy1->GetFrame(), copy.Get());
    // The copy's editors act on the copy.
    Plot3DSurface* added = dynamic_cast<Plot3DSurface*>(copy->GetPlots()->EditorAdd(-1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetFrame(), copy.Get());
    EXPECT_EQ(frame.GetPlots()->GetCount(), 2);
    // The copy has a single X axis of its own, so the rule that a direction keeps one axis holds
    // there as well.
    EXPECT_FALSE(copy->GetAxes()->EditorCanRemove(0));
}

TEST_F(GraphFrameTest, SavedTreeLoadsWithItsSettingsAndSharing) {
    frame.SetLighting(true);
    frame.SetViewLatitude(20);
    frame.SetColor(kAmbientLightColor, 0x123456);
    // Angles of a light wrap into a full turn: -30 is read back as 330 after loading.
    ElementAt<CVornLight>(frame.GetLights(), 1)->SetLatitude(-30);
    frame.AddPlot(-1)->SetName("Second");
    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        Ref<CVornObject> root(&frame);
        context.ExchangeObjectRef("Graph3D", root, &CVornGraph3DFrame::kRuntimeClass);
    }
    // The same store is now read from the start of the tree written above; the saving context has
    // ended by then.
    store.SetLoading(true);
    Ref<CVornObject> loaded;
    {
        // Loading creates the objects of the tree, so the control they are created for must be set
        // before the exchange runs.
        const CreationContextScope creation(&control, false);
        CObjectExchangeContext context(store, kVersion20);
        context.ExchangeObjectRef("Graph3D", loaded, &CVornGraph3DFrame::kRuntimeClass);
    }
    auto* copy = dynamic_cast<CVornGraph3DFrame*>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetLighting());
    EXPECT_EQ(copy->GetViewLatitude(), 20.0);
    EXPECT_EQ(copy->GetColor(kAmbientLightColor), 0x123456u);
    EXPECT_EQ(ElementAt<CVornLight>(copy->GetLights(), 1)->GetLatitude(), 330);
    EXPECT_EQ(ElementAt<CVornLight>(copy->GetLights(), 3)->GetLightId(), 0x4003);
    ASSERT_EQ(copy->GetPlots()->GetCount(), 2);
    auto* plot1 = ElementAt<Plot3DSurface>(copy->GetPlots(), 0);
    auto* plot2 = ElementAt<Plot3DSurface>(copy->GetPlots(), 1);
    EXPECT_EQ(plot2->GetName(), "Second");
    // Sharing survives the store: both plots come back with the one Y axis that is also in the
    // loaded frame's collection.
    EXPECT_EQ(plot1->GetAxis(kAxisY), plot2->GetAxis(kAxisY));
    EXPECT_EQ(plot1->GetAxis(kAxisY), copy->GetAxis(0, kAxisY));
    EXPECT_EQ(copy->GetPlotTemplate()->GetName(), "[Template]");
    EXPECT_EQ(copy->GetTrackMode(), 20);
    EXPECT_EQ(copy->GetCaptionColor(), 0x80000008u);
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

using platform::SafeArray;
using platform::Variant;

Variant DoubleVector(std::initializer_list<double> values) {
    auto array = SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(values.size()));
    std::copy(values.begin(), values.end(), array->Elements<double>().begin());
    return Variant::Array(array);
}

Variant DoubleGrid(uint32_t rows, uint32_t cols) {
    // Each pair is a dimension's length and its lower bound, so both indices start at 0.
    auto array = SafeArray::Create(platform::VT_R8, {{rows, 0}, {cols, 0}});
    auto elements = array->Elements<double>();
    // Numbers the elements in storage order; a grid of 4 by 5 holds 0 to 19.
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i] = static_cast<double>(i);
    return Variant::Array(array);
}

TEST_F(GraphFrameTest, PlotMethodsFillTheTargetPlotAndClearDataEmptiesAll) {
    auto* first = ElementAt<Plot3DSurface>(frame.GetPlots(), 0);
    // Forces the curve below into a new plot, since the default one no longer accepts data from
    // the frame's plot methods.
    first->SetMultiPlot(false);
    frame.Plot3DCurve(DoubleVector({1, 2, 3}), DoubleVector({4, 5, 6}), DoubleVector({7, 8, 9}),
                      Variant::Missing());
    ASSERT_EQ(frame.GetPlots()->GetCount(), 2);
    auto* second = ElementAt<Plot3DSurface>(frame.GetPlots(), 1);
    EXPECT_TRUE(second->HasData());
    EXPECT_EQ(second->GetPlotType(), Plot3DSurface::kCurve);
    // The plot added for the curve has MultiPlot on, so it is the target again: its curve gives
    // way to the surface and no third plot appears.
    frame.Plot3DSimpleSurface(DoubleGrid(4, 5), Variant::Missing());
    EXPECT_EQ(frame.GetPlots()->GetCount(), 2);
    EXPECT_EQ(second->GetPlotType(), Plot3DSurface::kSimpleSurface);
    EXPECT_FALSE(first->HasData());
    EXPECT_TRUE(frame.IsAutoScalePending());
    frame.ClearData(false);
    EXPECT_FALSE(second->HasData());
}

TEST(GraphFrameDesignModeTest, PlotsShowSampleDataUntilRefreshedFully) {
    platform::HeadlessControlSite site;
    // Must come before the control is built, because the default plot gets its sample data then.
    // The fixture above would build the control too early, hence a plain TEST.
    site.userMode = false;
    CGraph3DCtrl control(&site);
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    auto* plot = frame.GetPlots()->GetAt<Plot3DSurface>(0);
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->HasData());
    EXPECT_TRUE(plot->HasSampleData());
    Plot3DSurface* added = frame.AddPlot(-1);
    EXPECT_TRUE(added->HasSampleData());
    // A full refresh drops the sample data from the default plot and the added one, and puts
    // nothing in its place.
    frame.Refresh(true);
    EXPECT_FALSE(plot->HasData());
    EXPECT_FALSE(added->HasData());
}

} // namespace
} // namespace vorn
