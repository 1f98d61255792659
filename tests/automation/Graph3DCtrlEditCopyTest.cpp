// The control's side of the property pages: its members serve the edit copy while asked to, the
// showing page hears of edit-copy changes, applied stock properties follow the frame, and the
// preview paints the edit copy.
#include "automation/Graph3DCtrl.h"
#include "platform/gdi/ImageSurface.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Variant;
using testing::Get;
using testing::Put;

struct PageLog : PropertyPageLink {
    void OnEditCopyModified() override { ++modified; }
    void RefreshPreview() override { ++refreshed; }
    void OnControlGoing() override { ++going; }
    int modified = 0;
    int refreshed = 0;
    int going = 0;
};

class Graph3DCtrlEditCopyTest : public ::testing::Test {
protected:
    void SetUp() override { control.BeginEditCopy(); }
    CVornGraph3DFrame& EditFrame() const {
        return *dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
    }
    // Assigns a member of the control while it serves the edit copy.
    void PutOnEditCopy(std::string_view name, Variant value) {
        const bool previous = control.SetDispatchToEditCopy(true);
        Put(control, name, std::move(value));
        control.SetDispatchToEditCopy(previous);
    }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
};

TEST_F(Graph3DCtrlEditCopyTest, MembersServeTheEditCopyOnlyWhileAsked) {
    PutOnEditCopy("Lighting", Variant::Bool(true));
    PutOnEditCopy("Caption", Variant::String("Edited"));
    PutOnEditCopy("BackColor", Variant::UI4(0x00123456));
    EXPECT_TRUE(EditFrame().GetLighting());
    EXPECT_EQ(EditFrame().GetCaptionText(), "Edited");
    EXPECT_EQ(EditFrame().GetColor(kBackColor), 0x00123456u);
    EXPECT_FALSE(control.GetGraphFrame()->GetLighting());
    EXPECT_EQ(Get(control, "Caption").GetString(), "");
    EXPECT_FALSE(control.IsModified());

    control.ApplyEditCopy();
    EXPECT_TRUE(control.GetGraphFrame()->GetLighting());
    // The stock properties follow the applied frame.
    EXPECT_EQ(control.GetText(), "Edited");
    EXPECT_EQ(control.GetBackColor(), 0x00123456u);
}

TEST_F(Graph3DCtrlEditCopyTest, ErrorsOfTheEditCopyLeaveItsValue) {
    EXPECT_THROW(PutOnEditCopy("ViewMode", Variant::I4(9)), platform::AutomationError);
    EXPECT_EQ(EditFrame().GetViewMode(), control.GetGraphFrame()->GetViewMode());
    EXPECT_FALSE(control.IsEditCopyModified());
}

TEST_F(Graph3DCtrlEditCopyTest, TheShowingPageHearsOfEditCopyChangesOnly) {
    PageLog page;
    control.SetPropertyPage(&page);
    control.GetGraphFrame()->SetDither(true);
    EXPECT_EQ(page.modified, 0);
    EditFrame().SetDither(true);
    EXPECT_EQ(page.modified, 1);
    EXPECT_EQ(page.refreshed, 1);
    control.SetPropertyPage(nullptr);
}

TEST(Graph3DCtrlPageLinkTest, AGoingControlTellsItsPage) {
    PageLog page;
    {
        CGraph3DCtrl control;
        control.SetPropertyPage(&page);
    }
    EXPECT_EQ(page.going, 1);
}

TEST_F(Graph3DCtrlEditCopyTest, ThePreviewPaintsTheEditCopyAtItsOwnSize) {
    EditFrame().SetColor(kGraphFrameColor, 0x000000FF);
    platform::Bitmap image(60, 40);
    platform::ImageSurface surface(image);
    control.OnDrawEditCopy(surface, {0, 0, 60, 40});
    surface.Flush();
    EXPECT_EQ(EditFrame().GetBounds(), (platform::Rect{0, 0, 60, 40}));
    EXPECT_EQ(image.Pixel(1, 1), 0xFFFF0000u);
    // The live frame is neither laid out nor drawn for the preview.
    EXPECT_NE(control.GetGraphFrame()->GetBounds(), (platform::Rect{0, 0, 60, 40}));
}

} // namespace
} // namespace vorn
