#pragma once

#include <EGL/egl.h>

#include <memory>
#include <string>

namespace vorn::platform {

// One initialised EGL display connection, shared by every context made on it and terminated when
// the last of them goes (eglTerminate ends the connection for all its users at once). Used only
// inside the GL layer.
class EglDisplay {
public:
    // Off-screen rendering without any window system (Mesa's surfaceless platform).
    static std::shared_ptr<EglDisplay> Surfaceless(std::string& error);
    // Rendering into windows of an open X11 connection (a Display*).
    static std::shared_ptr<EglDisplay> ForX11(void* xDisplay, std::string& error);

    EglDisplay(const EglDisplay&) = delete;
    EglDisplay& operator=(const EglDisplay&) = delete;
    ~EglDisplay();

    EGLDisplay Handle() const { return handle_; }
    // Vendor and version, naming the implementation in failure reports ("Mesa Project EGL 1.5").
    std::string Description() const;

    // The first config that renders with desktop OpenGL into surfaceType and has 8 bits of red,
    // green and blue, alphaBits of alpha, 24 or more bits of depth and 8 or more of stencil; with
    // visualId other than 0 it must also use that X visual. EGL lists deeper colour formats first,
    // so the list is walked rather than taking its head. Null when none qualifies.
    EGLConfig ChooseConfig(EGLint surfaceType, EGLint alphaBits, EGLint visualId) const;
    // A compatibility-profile context (the fixed-function pipeline stays available); null on
    // failure.
    EGLContext CreateContext(EGLConfig config) const;

private:
    explicit EglDisplay(EGLDisplay handle) : handle_(handle) {}
    static std::shared_ptr<EglDisplay> Open(EGLenum platform, void* nativeDisplay,
                                            std::string& error);

    EGLDisplay handle_;
};

// "EGL_BAD_MATCH" and friends, for messages.
std::string EglErrorName(EGLint code);

} // namespace vorn::platform
