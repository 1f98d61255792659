/*
 * Renders with legacy OpenGL calls into off-screen contexts and checks the pixels read back. Each
 * test creates a context, makes it current for a block with GlCurrentScope, draws, and calls
 * ReadPixels after the block has ended. The pixels arrive as RGBA bytes with the bottom row first.
 * Further tests cover buffer sizes, resizing, nested scopes and the report given when no context
 * can be made.
 */
#include "platform/gl/OffscreenGlContext.h"

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

using Rgba = std::array<int, 4>;

// Here y counts from the bottom, as in the data. In an image 7 wide, pixel (3, 2) starts at byte
// (2 * 7 + 3) * 4 = 68.
Rgba PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

void ExpectNear(const Rgba& actual, const Rgba& expected, int tolerance) {
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_LE(std::abs(actual[channel] - expected[channel]), tolerance)
            << "channel " << channel << " is " << actual[channel] << ", expected "
            << expected[channel];
}

// Makes one unit equal one pixel with the origin at the lower left, and needs a current context.
// It leaves the modelview matrix selected, so a later glTranslatef moves the drawing and not the
// projection.
void SetPixelMatrices(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST(OffscreenGlContextTest, OffersCompatibilityProfileWithRgba8DepthAndStencil) {
    auto context = OffscreenGlContext::Create(16, 8);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->IsCurrent());
    EXPECT_FALSE(context->Renderer().empty());

    const GlCurrentScope scope(*context);
    // Has to stop the test on failure: without a current context glGetString returns null, and a
    // string cannot be built from that.
    ASSERT_TRUE(scope.IsActive());
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("Compatibility"), std::string::npos) << version;
    GLint bits[6] = {};
    // The order matches the indices checked below: four colour channels, then depth, then stencil.
    const GLenum queries[6] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                               GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i)
        glGetIntegerv(queries[i], &bits[i]);
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
    EXPECT_EQ(bits[3], 8);
    EXPECT_GE(bits[4], 24);
    EXPECT_GE(bits[5], 8);
    EXPECT_EQ(context->PixelFormat().stencil, 8);
}

TEST(OffscreenGlContextTest, ClearColourReadsBackExactly) {
    // Width and height differ and are odd, so swapped sides or padded rows would show up.
    auto context = OffscreenGlContext::Create(7, 5);
    ASSERT_NE(context, nullptr);
    {
        const GlCurrentScope scope(*context);
        // An 8-bit channel stores n / 255 as exactly n, which is why the comparison needs no
        // tolerance.
        glClearColor(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The scope has already ended, so ReadPixels has to work without the caller keeping the
    // context current.
    const std::vector<uint8_t> pixels = context->ReadPixels();
    ASSERT_EQ(pixels.size(), 7u * 5u * 4u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(PixelAt(pixels, 7, x, y), (Rgba{0x12, 0x34, 0x56, 0x78}));
}

TEST(OffscreenGlContextTest, TriangleRendersWithBottomRowFirst) {
    constexpr int size = 32;
    auto context = OffscreenGlContext::Create(size, size);
    ASSERT_NE(context, nullptr);
    {
        const GlCurrentScope scope(*context);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SetPixelMatrices(size, size);
        // Covers the lower-left half of the target: right angle at the origin.
        glColor3ub(255, 0, 0);
        glBegin(GL_TRIANGLES);
        glVertex2i(0, 0);
        glVertex2i(size, 0);
        glVertex2i(0, size);
        glEnd();
    }
    const std::vector<uint8_t> pixels = context->ReadPixels();
    ExpectNear(PixelAt(pixels, size, 2, 2), {255, 0, 0, 255}, 0);
    ExpectNear(PixelAt(pixels, size, size - 3, size - 3), {0, 0, 0, 255}, 0);
    ExpectNear(PixelAt(pixels, size, 2, size - 8), {255, 0, 0, 255}, 0);
    // This sample settles the row order. The triangle covers x + y below 32, so (24, 2) is red;
    // with the top row first the same index would show height 29 and be black.
    ExpectNear(PixelAt(pixels, size, size - 8, 2), {255, 0, 0, 255}, 0);
}

TEST(OffscreenGlContextTest, DepthAndStencilTestsTakeEffect) {
    constexpr int size = 8;
    auto context = OffscreenGlContext::Create(size, size);
    ASSERT_NE(context, nullptr);
    {
        const GlCurrentScope scope(*context);
        glClearColor(0, 0, 0, 1);
        // Clear values are set before glClear, which uses them. Stencil 0 means unmarked, and
        // depth 1 is the farthest, so the first quad passes.
        glClearStencil(0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SetPixelMatrices(size, size);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_STENCIL_TEST);

        // Left half: a near green quad marks the stencil, then a far red quad fails the depth test.
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        // Writes the reference value 1 wherever a pixel passes both tests, which marks the left
        // half.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColor3ub(0, 255, 0);
        glRectf(0, 0, size / 2.0f, size);
        // Stops the marking, so that the red quad, which passes in the right half, does not extend
        // the mark.
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glTranslatef(0, 0, -0.5f);
        glColor3ub(255, 0, 0);
        glRectf(0, 0, size, size);

        // Everywhere outside the stencil mark: blue, with depth testing off.
        glDisable(GL_DEPTH_TEST);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glColor3ub(0, 0, 255);
        glRectf(0, 0, size, size);
    }
    const std::vector<uint8_t> pixels = context->ReadPixels();
    // The projection maps z = -0.5 to depth 0.75, behind the green quad at depth 0.5.
    ExpectNear(PixelAt(pixels, size, 1, 4), {0, 255, 0, 255}, 0);
    ExpectNear(PixelAt(pixels, size, 6, 4), {0, 0, 255, 255}, 0);
}

TEST(OffscreenGlContextTest, ResizeKeepsContextAndDisplayLists) {
    auto context = OffscreenGlContext::Create(4, 4);
    ASSERT_NE(context, nullptr);
    GLuint list = 0;
    {
        const GlCurrentScope scope(*context);
        // A display list belongs to its context. Finding it again after Resize shows that the
        // context itself was kept and not made anew.
        list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        // While a list is compiled with GL_COMPILE, commands are stored and not executed, so no
        // matching glBegin is needed.
        glEnd();
        glEndList();
    }
    ASSERT_TRUE(context->Resize(40, 20));
    EXPECT_EQ(context->Width(), 40);
    EXPECT_EQ(context->Height(), 20);
    // A refused size returns false and keeps the previous one.
    EXPECT_FALSE(context->Resize(0, 20));
    EXPECT_EQ(context->Width(), 40);
    {
        const GlCurrentScope scope(*context);
        EXPECT_TRUE(glIsList(list));
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const std::vector<uint8_t> pixels = context->ReadPixels();
    ASSERT_EQ(pixels.size(), 40u * 20u * 4u);
    // Checks the last pixel of the enlarged target, its top right corner, which did not exist at
    // the old size of 4 by 4.
    ExpectNear(PixelAt(pixels, 40, 39, 19), {255, 255, 255, 255}, 0);
}

TEST(OffscreenGlContextTest, ScopeRestoresThePreviousContext) {
    auto outer = OffscreenGlContext::Create(2, 2);
    auto inner = OffscreenGlContext::Create(2, 2);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    {
        const GlCurrentScope outerScope(*outer);
        {
            // Scopes nest like a stack. Ending the inner one makes the outer context current
            // again, and ending the outer one leaves neither current.
            const GlCurrentScope innerScope(*inner);
            EXPECT_TRUE(inner->IsCurrent());
        }
        EXPECT_TRUE(outer->IsCurrent());
    }
    EXPECT_FALSE(outer->IsCurrent());
    EXPECT_FALSE(inner->IsCurrent());
}

TEST(OffscreenGlContextTest, ImpossibleContextIsReportedOnceAndGivesNull) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(OffscreenGlContext::Create(0, 10), nullptr);
    EXPECT_EQ(OffscreenGlContext::Create(100000, 10), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    // Two creations fail, one for a zero width and one for a huge one, but together they may write
    // at most one line. No line at all is accepted too.
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 1);

    const std::string message =
        DescribeGlFailure(GlTargetKind::Offscreen, "eglInitialize failed", "Mesa Project EGL 1.5");
    EXPECT_NE(message.find("EGL"), std::string::npos);
    EXPECT_NE(message.find("off-screen"), std::string::npos);
    EXPECT_NE(message.find("eglInitialize failed"), std::string::npos);
    EXPECT_NE(message.find("renderer: Mesa Project EGL 1.5"), std::string::npos);
    // An empty renderer name is spelled out as none, so the message does not end in a blank.
    EXPECT_NE(DescribeGlFailure(GlTargetKind::Window, "x", "").find("renderer: none"),
              std::string::npos);
}

} // namespace
} // namespace vorn::platform
