#include "control/Graph3DCtrl.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

class OleAxis3DTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    const DispatchRef axis = Item(*GetObject(control, "Axes"), Variant::I4(2));
    CVornAxis& model = *control.GetGraphFrame()->GetAxes()->GetAt<CVornAxis>(1);
};

TEST_F(OleAxis3DTest, ColoursOfTheAxisAndItsTicksAndLabelsShareTheAxisColourTable) {
    const DispatchRef ticks = GetObject(*axis, "Ticks");
    const DispatchRef labels = GetObject(*axis, "Labels");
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
        const uint32_t colour = 0x010101u * static_cast<uint32_t>(c.index + 1);
        Put(c.object, c.name, Variant::UI4(colour));
        EXPECT_EQ(model.GetColor(c.index), colour) << c.name;
        EXPECT_EQ(Get(c.object, c.name).GetUI4(), colour) << c.name;
    }
}

TEST_F(OleAxis3DTest, NameAutoScaleVisibleAndTheRangeReachTheAxis) {
    Put(*axis, "Name", Variant::String("Depth"));
    std::vector<Variant> none;
    EXPECT_EQ(axis->Invoke(platform::kDispidValue, platform::kInvokePropertyGet, none).GetString(),
              "Depth");
    Put(*axis, "AutoScale", Variant::Bool(false));
    EXPECT_FALSE(model.GetAutoScale());
    Put(*axis, "Visible", Variant::Bool(false));
    EXPECT_FALSE(model.HasOption(kOptionVisible));
    EXPECT_EQ(Get(*axis, "Minimum").GetR8(), model.GetMinimum());
    EXPECT_EQ(Get(*axis, "Maximum").GetR8(), model.GetMaximum());
}

} // namespace
} // namespace vorn
