/*
 * Runs complete drawing passes into a real X11 window through the aggregate context and compares a
 * pixel read back from the X server with the colour cleared to. The fixture opens the window, or
 * skips the test when there is no display.
 */
#include "scene/WindowRenderContext.h"

#include "platform/gl/X11Window.h"
#include "scene/AggregateRenderContext.h"

#include <GL/gl.h>

#include <cstdlib>
#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vorn {
namespace {

// Needs an X server; CI has none, so these run only where DISPLAY is set.
class WindowRenderContextTest : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display";
        window = platform::X11Window::Open(48, 32, "vorn3d window target test");
        if (!window)
            GTEST_SKIP() << "cannot open a window on " << display;
    }

    // Built afresh for each pass, so it carries the window's size at that moment.
    RenderWindow View() const {
        return {window->NativeDisplay(), window->NativeWindow(), window->Width(), window->Height()};
    }

    // A failed read returns 0, which matches neither test colour. The comparison with 0xRRGGBB
    // relies on a visual with eight bits per channel and red on top.
    unsigned long PixelOnScreen(int x, int y) const {
        XImage* image = XGetImage(window->NativeDisplay(), window->NativeWindow(), 0, 0,
                                  window->Width(), window->Height(), AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, x, y) & 0xFFFFFF : 0;
        if (image)
            XDestroyImage(image);
        return pixel;
    }

    std::unique_ptr<platform::X11Window> window;
};

TEST_F(WindowRenderContextTest, PassDrawsIntoTheWindowAndSurvivesRecreation) {
    AggregateRenderContext aggregate;
    aggregate.Create(true, false);
    // The second colour differs from the first, so pixels left over from the earlier pass cannot
    // satisfy the check.
    for (const unsigned long colour : {0x4080C0ul, 0xC08040ul}) {
        // Reset for each pass: BeginDraw has to report a new target again after Recreate.
        bool initialized = false;
        ASSERT_TRUE(aggregate.BeginDraw(nullptr, View(), initialized));
        EXPECT_TRUE(initialized);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 48);
        EXPECT_EQ(viewport[3], 32);
        glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                     (colour & 0xFF) / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(aggregate.Present(nullptr));
        // Waits until GL has finished drawing, since the pixel is then read through X and not
        // through GL.
        glFinish();
        EXPECT_EQ(PixelOnScreen(5, 5), colour);
        EXPECT_TRUE(aggregate.Current()->HasPixelFormat());
        // A resized view gets a new target for the same window.
        aggregate.Recreate(true);
    }
}

} // namespace
} // namespace vorn
