/*
 * Makes an EGL window surface and a context for an existing X11 window and keeps the recorded size
 * in step with the surface. Create goes from the window's visual to a matching config, then to the
 * surface, the context and a first bind, and reports the step that fails. UpdateSize runs after
 * each successful MakeCurrent and after each swap, so a resized window is noticed at the next of
 * these.
 */
#include "platform/gl/WindowGlContext.h"

#include "platform/gl/EglDisplay.h"

#include <X11/Xlib.h>

#include <utility>

namespace vorn::platform {
namespace {

std::unique_ptr<WindowGlContext> Fail(const std::string& cause, const std::string& renderer) {
    ReportGlFailure(GlTargetKind::Window, cause, renderer);
    return nullptr;
}

// The config for the window's own visual: a window surface needs a matching visual. A 24-bit
// visual has no alpha channel, so one without alpha is taken when no RGBA config matches.
EGLConfig ConfigForVisual(const EglDisplay& display, EGLint visualId) {
    if (const EGLConfig rgba = display.ChooseConfig(EGL_WINDOW_BIT, 8, visualId))
        return rgba;
    return display.ChooseConfig(EGL_WINDOW_BIT, 0, visualId);
}

EGLint ConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute) {
    // The value stays 0 when EGL rejects the query.
    EGLint value = 0;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
}

} // namespace

std::unique_ptr<WindowGlContext> WindowGlContext::Create(_XDisplay* xDisplay,
                                                         unsigned long window) {
    XWindowAttributes attributes{};
    // The tests run from left to right, so Xlib is asked only with a connection and a non-zero
    // window. The call also fills in the visual that the config must match.
    if (!xDisplay || window == 0 || !XGetWindowAttributes(xDisplay, window, &attributes))
        return Fail("there is no X11 window to draw into", "");

    std::string error;
    std::shared_ptr<EglDisplay> display = EglDisplay::ForX11(xDisplay, error);
    if (!display)
        return Fail(error, "");
    const std::string implementation = display->Description();
    const auto visualId = static_cast<EGLint>(XVisualIDFromVisual(attributes.visual));
    const EGLConfig config = ConfigForVisual(*display, visualId);
    if (!config)
        return Fail("no config with 8-bit RGB, 24-bit depth and 8-bit stencil for the window's "
                    "visual",
                    implementation);
    // On the X11 platform this EGL call takes a pointer to the window id, not the id itself as
    // eglCreateWindowSurface does.
    Window nativeWindow = window;
    const EGLSurface surface =
        eglCreatePlatformWindowSurface(display->Handle(), config, &nativeWindow, nullptr);
    if (surface == EGL_NO_SURFACE)
        return Fail("eglCreatePlatformWindowSurface failed (" + EglErrorName(eglGetError()) + ")",
                    implementation);
    const EGLContext context = display->CreateContext(config);
    if (context == EGL_NO_CONTEXT) {
        eglDestroySurface(display->Handle(), surface);
        return Fail("eglCreateContext failed (" + EglErrorName(eglGetError()) + ")",
                    implementation);
    }

    // Read before the move below empties display, because the attribute queries still need the
    // handle.
    const EGLDisplay handle = display->Handle();
    // From here target owns the surface and the context, so a failed bind below destroys both.
    // Until this line no object owned them.
    std::unique_ptr<WindowGlContext> target(
        new WindowGlContext(std::move(display), context, surface));
    target->SetPixelFormat(
        {ConfigAttrib(handle, config, EGL_RED_SIZE), ConfigAttrib(handle, config, EGL_GREEN_SIZE),
         ConfigAttrib(handle, config, EGL_BLUE_SIZE), ConfigAttrib(handle, config, EGL_ALPHA_SIZE),
         ConfigAttrib(handle, config, EGL_DEPTH_SIZE),
         ConfigAttrib(handle, config, EGL_STENCIL_SIZE)});
    // This bind also runs OnMadeCurrent, so the target has its size when Create returns; scope
    // then gives the thread its earlier context back.
    const GlCurrentScope scope(*target);
    if (!scope.IsActive())
        return Fail("eglMakeCurrent failed (" + EglErrorName(eglGetError()) + ")", implementation);
    target->QueryRenderer();
    return target;
}

bool WindowGlContext::SwapBuffers() {
    const bool swapped = eglSwapBuffers(DisplayHandle(), Surface());
    UpdateSize();
    return swapped;
}

void WindowGlContext::OnMadeCurrent() {
    UpdateSize();
}

void WindowGlContext::UpdateSize() {
    // Both start at 0, so a failed query records 0 and not the previous size.
    EGLint width = 0;
    EGLint height = 0;
    eglQuerySurface(DisplayHandle(), Surface(), EGL_WIDTH, &width);
    eglQuerySurface(DisplayHandle(), Surface(), EGL_HEIGHT, &height);
    SetSize(width, height);
}

} // namespace vorn::platform
