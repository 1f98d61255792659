// ImmediateUpdates, seen from a container that counts its paints: new plot data are drawn before
// the plot call returns when it is on, and wait for the container's next paint when it is off.
#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "platform/automation/Variant.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

// A container that paints the control whenever it is asked to bring what is invalid up to date,
// and otherwise only when the test paints it.
class PaintCountingSite : public platform::HeadlessControlSite {
public:
    void InvalidateControl(const platform::Rect* rect) override {
        HeadlessControlSite::InvalidateControl(rect);
        invalid = true;
    }
    void UpdateNow() override {
        if (invalid)
            Paint();
    }
    void Paint() {
        ++paints;
        RenderControlImage(*control, {160, 120});
        invalid = false;
    }

    CGraph3DCtrl* control = nullptr;
    bool invalid = false;
    int paints = 0;
};

Variant Grid() {
    auto array = platform::SafeArray::Create(platform::VT_R8, {{3, 0}, {2, 0}});
    for (size_t k = 0; k < 6; ++k)
        array->Elements<double>()[k] = static_cast<double>(k);
    return Variant::Array(array);
}

class ImmediateUpdatesTest : public ::testing::Test {
protected:
    ImmediateUpdatesTest() {
        site.control = &control;
        site.Paint();
        site.paints = 0;
    }

    PaintCountingSite site;
    CGraph3DCtrl control{&site};
};

TEST_F(ImmediateUpdatesTest, NewDataAreDrawnAtOnceOnlyWhenItIsOn) {
    struct Case {
        const char* name;
        std::function<void(CGraph3DCtrl&)> plot;
    };
    const Case calls[] = {
        {"graph method", [](CGraph3DCtrl& c) { Call(c, "Plot3DSimpleSurface", {Grid()}); }},
        {"plot method",
         [](CGraph3DCtrl& c) {
             Call(*Item(*GetObject(c, "Plots"), Variant::I4(1)), "Plot3DSimpleSurface", {Grid()});
         }},
    };
    for (const bool immediate : {true, false}) {
        for (const Case& call : calls) {
            SCOPED_TRACE(::testing::Message() << call.name << (immediate ? ", on" : ", off"));
            Put(control, "ImmediateUpdates", Variant::Bool(immediate));
            site.Paint();
            site.paints = 0;
            call.plot(control);
            EXPECT_EQ(site.paints, immediate ? 1 : 0);
            EXPECT_EQ(site.invalid, !immediate);
            const int passes = control.GetGraphFrame()->GetView().ScenePassCount();
            site.Paint();
            // The paint that shows the data draws them once, whenever it comes.
            EXPECT_EQ(control.GetGraphFrame()->GetView().ScenePassCount(),
                      passes + (immediate ? 0 : 1));
        }
    }
}

TEST_F(ImmediateUpdatesTest, OtherChangesWaitForThePaint) {
    Put(control, "ViewLatitude", Variant::R8(20));
    Put(*Item(*GetObject(control, "Plots"), Variant::I4(1)), "Style", Variant::I4(4));
    EXPECT_EQ(site.paints, 0);
    EXPECT_TRUE(site.invalid);
}

TEST_F(ImmediateUpdatesTest, NothingIsDrawnAtOnceWhileThePropertyPagesEditACopy) {
    control.BeginEditCopy();
    Call(control, "Plot3DSimpleSurface", {Grid()});
    EXPECT_EQ(site.paints, 0);
    control.EndEditCopy();
}

} // namespace
} // namespace vorn
