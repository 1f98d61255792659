/*
 * Takes an AggregateRenderContext through creating, drawing, swapping and recreating its target,
 * and checks which concrete context it holds after each step. Create and Recreate choose between a
 * window target and a bitmap target, and a dynamic_cast on Current() tells them apart. The tests
 * use null device and window handles, so they need no real window.
 */
#include "scene/AggregateRenderContext.h"

#include "scene/BandedRenderContext.h"
#include "scene/DIBRenderContext.h"
#include "scene/WindowRenderContext.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(AggregateRenderContextTest, FreshTargetIsInitialisedOnItsFirstPass) {
    AggregateRenderContext aggregate;
    bool initialized = false;
    // Before Create there is no target, so a pass cannot begin and there is no font to hand out.
    EXPECT_FALSE(aggregate.BeginDraw(nullptr, {}, initialized));
    EXPECT_EQ(aggregate.GetFont3D(), nullptr);

    aggregate.Create(false, false);
    ASSERT_NE(dynamic_cast<DIBRenderContext*>(aggregate.Current()), nullptr);
    EXPECT_TRUE(aggregate.NeedsInitialize());
    EXPECT_NE(aggregate.GetFont3D(), nullptr);

    const RenderWindow window{nullptr, 0, 32, 24};
    ASSERT_TRUE(aggregate.BeginDraw(nullptr, window, initialized));
    EXPECT_TRUE(initialized);
    EXPECT_FALSE(aggregate.Present(nullptr));
    const auto* bitmapTarget = static_cast<DIBRenderContext*>(aggregate.Current());
    EXPECT_EQ(bitmapTarget->Width(), 32);
    EXPECT_EQ(bitmapTarget->Height(), 24);

    // BeginDraw reports initialisation through this flag, so it is cleared to show that the second
    // pass leaves it alone. The 64 x 64 window is ignored as well: the bitmap keeps the 32 columns
    // of its first pass.
    initialized = false;
    ASSERT_TRUE(aggregate.BeginDraw(nullptr, {nullptr, 0, 64, 64}, initialized));
    EXPECT_FALSE(initialized);
    aggregate.Present(nullptr);
    EXPECT_EQ(bitmapTarget->Width(), 32);
}

TEST(AggregateRenderContextTest, SwapInstallsATemporaryTargetAndGivesTheOldBack) {
    AggregateRenderContext aggregate;
    aggregate.Create(false, false);
    RenderContext* const original = aggregate.Current();

    auto banded = std::make_unique<BandedRenderContext>();
    // The raw pointer is taken before the move empties banded, so that identity can still be
    // compared after the swap.
    BandedRenderContext* const printing = banded.get();
    std::unique_ptr<RenderContext> previous = aggregate.Swap(std::move(banded));
    EXPECT_EQ(previous.get(), original);
    EXPECT_EQ(aggregate.Current(), printing);
    EXPECT_EQ(aggregate.GetFont3D(), printing->GetFont3D());

    std::unique_ptr<RenderContext> temporary = aggregate.Swap(std::move(previous));
    EXPECT_EQ(temporary.get(), printing);
    EXPECT_EQ(aggregate.Current(), original);
}

TEST(AggregateRenderContextTest, RecreatePassesThePixelFormatFlagOn) {
    AggregateRenderContext aggregate;
    aggregate.Create(true, true);
    ASSERT_NE(dynamic_cast<WindowRenderContext*>(aggregate.Current()), nullptr);
    EXPECT_TRUE(aggregate.Current()->HasPixelFormat());

    aggregate.Recreate(true);
    ASSERT_NE(dynamic_cast<WindowRenderContext*>(aggregate.Current()), nullptr);
    EXPECT_TRUE(aggregate.Current()->HasPixelFormat());
    EXPECT_TRUE(aggregate.NeedsInitialize());

    // Reset(true) is the step that clears the pixel format flag; Recreate(true) above carried it
    // over to the new window target.
    aggregate.Reset(true);
    EXPECT_FALSE(aggregate.Current()->HasPixelFormat());

    aggregate.Recreate(false);
    EXPECT_NE(dynamic_cast<DIBRenderContext*>(aggregate.Current()), nullptr);
    aggregate.Release();
    EXPECT_EQ(aggregate.Current(), nullptr);
}

} // namespace
} // namespace vorn
