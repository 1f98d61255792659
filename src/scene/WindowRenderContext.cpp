/*
 * Draws into a window through an OpenGL context bound for one pass at a time. BeginDraw binds it,
 * and Present shows the result and unbinds it, so the two calls belong in pairs.
 */
#include "scene/WindowRenderContext.h"

#include "platform/gl/WindowGlContext.h"

#include <GL/gl.h>

namespace vorn {

void WindowRenderContext::Initialize(const RenderWindow& window) {
    window_ = window;
    width_ = window.width;
    height_ = window.height;
}

std::unique_ptr<platform::GlContext> WindowRenderContext::MakeGLContext() {
    auto context = platform::WindowGlContext::Create(window_.display, window_.window);
    // The window's visual fixes its format once; a replacement context reuses it.
    if (context)
        pixelFormatSet_ = true;
    return context;
}

bool WindowRenderContext::BeginDraw(RenderDevice* device) {
    CreateGLContext(device, false);
    if (!FontRenderContext::BeginDraw(device) || !MakeCurrent(device))
        return false;
    // The viewport belongs to the current context, so this must follow MakeCurrent.
    glViewport(0, 0, width_, height_);
    return true;
}

bool WindowRenderContext::Present(RenderDevice* device) {
    // The cast relies on MakeGLContext creating a WindowGlContext; without a context the swap is
    // skipped, but the pass still ends.
    if (auto* context = static_cast<platform::WindowGlContext*>(GLContext()))
        context->SwapBuffers();
    Unbind(device);
    return true;
}

} // namespace vorn
