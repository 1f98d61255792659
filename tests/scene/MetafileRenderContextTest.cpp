#include "scene/MetafileRenderContext.h"

#include "RenderTestScene.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Rect;
using platform::Size;

TEST(MetafileRenderContextTest, BitmapIsAtMost1200PixelsAcross) {
    const struct {
        Rect target;
        Size expected;
    } cases[] = {
        {{0, 0, 3000, 1500}, {1200, 600}}, {{0, 0, 1200, 10}, {1200, 10}},
        {{0, 0, 1201, 1000}, {1200, 999}}, {{50, 50, 850, 650}, {800, 600}},
        {{0, 0, 3600, 1}, {1200, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.Width() << " x " << c.target.Height());
        EXPECT_EQ(MetafileRenderContext::BitmapSizeFor(c.target), c.expected);
    }
}

TEST(MetafileRenderContextTest, RecordsOneScaledCopyIntoTheTarget) {
    MetafileRenderContext target;
    // Even a device that would take block copies gets a scaled one.
    render_test::RecordingDevice metafile(32, true);
    target.SetTarget(&metafile, Rect{0, 0, 3000, 1500});
    EXPECT_EQ(target.Width(), 1200);
    EXPECT_EQ(target.Height(), 600);
    ASSERT_TRUE(target.BeginDraw(&metafile));
    render_test::DrawTestScene();
    target.Present(&metafile);
    ASSERT_EQ(metafile.calls.size(), 1u);
    EXPECT_TRUE(metafile.calls[0].stretched);
    EXPECT_EQ(metafile.calls[0].source, (Rect{0, 0, 1200, 600}));
    EXPECT_EQ(metafile.calls[0].dest, (Rect{0, 0, 3000, 1500}));
    // The red triangle of the scene sits in the lower left of the image.
    EXPECT_EQ(target.Image().Pixel(20, 580), 0xFFFF0000u);
}

} // namespace
} // namespace vorn
