#include "control/Graph3DCtrl.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

class Graph3DCtrlTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
};

TEST_F(Graph3DCtrlTest, EditCopyChangesNeverSetTheModifiedFlag) {
    control.BeginEditCopy();
    auto* copy = dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &frame);
    EXPECT_TRUE(copy->IsEditCopy());
    EXPECT_FALSE(control.IsEditCopyModified());
    copy->SetLighting(true);
    EXPECT_TRUE(control.IsEditCopyModified());
    EXPECT_FALSE(control.IsModified());
    EXPECT_FALSE(frame.GetLighting());
    control.ApplyEditCopy();
    EXPECT_TRUE(control.GetGraphFrame()->GetLighting());
    EXPECT_TRUE(control.IsModified());
    EXPECT_FALSE(control.GetGraphFrame()->IsEditCopy());
    control.EndEditCopy();
    EXPECT_EQ(control.GetEditCopy(), nullptr);
}

TEST_F(Graph3DCtrlTest, BatchedInvalidationsAreIssuedOnceAsTheirUnion) {
    frame.SetBounds({0, 0, 100, 100});
    control.SetControlSize({100, 100});
    const int before = site.invalidationCount;
    {
        InvalidationBatchScope batch(control);
        platform::Rect a{0, 0, 10, 10};
        platform::Rect b{50, 50, 60, 70};
        control.InvalidateRoot(&a);
        control.InvalidateRoot(&b);
        EXPECT_EQ(site.invalidationCount, before);
    }
    EXPECT_EQ(site.invalidationCount, before + 1);
    EXPECT_EQ(site.invalidatedRect, (platform::Rect{0, 0, 60, 70}));
}

TEST_F(Graph3DCtrlTest, FreezeNestingNeverDropsBelowZero) {
    control.OnEventAdvise(true);
    EXPECT_TRUE(control.CanFireEvents());
    control.OnFreezeEvents(true);
    EXPECT_FALSE(control.CanFireEvents());
    control.OnFreezeEvents(false);
    control.OnFreezeEvents(false);
    EXPECT_FALSE(control.EventsFrozen());
    EXPECT_TRUE(control.CanFireEvents());
    EXPECT_TRUE(control.SetEventFiring(false));
    EXPECT_FALSE(control.CanFireEvents());
}

TEST_F(Graph3DCtrlTest, SystemColoursResolveThroughTheClassicTable) {
    EXPECT_EQ(control.TranslateColor(0x8000000F), 0xC0C0C0u);
    EXPECT_EQ(control.TranslateColor(0x80000005), 0xFFFFFFu);
    EXPECT_EQ(control.TranslateColor(0x80000008), 0x000000u);
    EXPECT_EQ(control.TranslateColor(0x00123456), 0x123456u);
    EXPECT_EQ(control.TranslateColor(0x800000FF), 0x000000u);
}

} // namespace
} // namespace vorn
