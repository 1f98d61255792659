#pragma once

#include "platform/gl/GlContext.h"

#include <memory>

struct _XDisplay;

namespace vorn::platform {

// An on-screen, double-buffered OpenGL target: an EGL window surface on an X11 window. The window
// render target draws into it and shows each finished frame with SwapBuffers.
class WindowGlContext : public GlContext {
public:
    // xDisplay is the open connection the window belongs to (a Display*); it must outlive the
    // context. Null after a report on stderr when EGL cannot make the surface or the context.
    static std::unique_ptr<WindowGlContext> Create(_XDisplay* xDisplay, unsigned long window);

    // Shows the back buffer; the context must be current. Also refreshes Width() and Height()
    // from the surface, which follows the window's size.
    bool SwapBuffers();

private:
    using GlContext::GlContext;
    void OnMadeCurrent() override;
    void UpdateSize();
};

} // namespace vorn::platform
