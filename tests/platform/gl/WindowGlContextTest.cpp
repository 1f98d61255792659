#include "platform/gl/WindowGlContext.h"

#include "platform/gl/X11Window.h"

#include <GL/gl.h>

#include <cstdlib>
#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vorn::platform {
namespace {

// Needs an X server; CI has none, so these run only where DISPLAY is set (for example under
// "Xvfb :77 -screen 0 1024x768x24" with DISPLAY=:77).
class WindowGlContextTest : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display";
        window = X11Window::Open(64, 48, "vorn3d window context test");
        if (!window)
            GTEST_SKIP() << "cannot open a window on " << display;
    }

    std::unique_ptr<X11Window> window;
};

TEST_F(WindowGlContextTest, SwappedFrameReachesTheWindow) {
    auto context = WindowGlContext::Create(window->NativeDisplay(), window->NativeWindow());
    ASSERT_NE(context, nullptr);
    EXPECT_GE(context->PixelFormat().depth, 24);
    EXPECT_GE(context->PixelFormat().stencil, 8);
    {
        const GlCurrentScope scope(*context);
        ASSERT_TRUE(scope.IsActive());
        EXPECT_EQ(context->Width(), 64);
        EXPECT_EQ(context->Height(), 48);
        glViewport(0, 0, 64, 48);
        glClearColor(0x20 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(context->SwapBuffers());
        glFinish();
    }
    XImage* image = XGetImage(window->NativeDisplay(), window->NativeWindow(), 0, 0, 64, 48,
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long pixel = XGetPixel(image, 10, 10);
    XDestroyImage(image);
    EXPECT_EQ(pixel & 0xFFFFFF, 0x2080C0u);
}

TEST_F(WindowGlContextTest, MissingWindowIsRefused) {
    EXPECT_EQ(WindowGlContext::Create(nullptr, 0), nullptr);
}

} // namespace
} // namespace vorn::platform
