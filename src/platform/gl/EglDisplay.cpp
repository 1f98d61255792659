/*
 * Opens EGL display connections, counts their users across the process, and chooses configs and
 * creates contexts on them. Both factories lead to Open, which initialises a handle for its first
 * user and adds one to its count for each object it returns; the destructor takes that one back
 * and ends the connection at zero. The registry and its mutex are shared by all objects, so
 * opening and closing are serialised. Open reports failure through the error string, while
 * ChooseConfig and CreateContext only return null.
 */
#include "platform/gl/EglDisplay.h"

#include <EGL/eglext.h>

#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

namespace vorn::platform {
namespace {

// How many live EglDisplay objects use each initialised display. Mesa hands out one handle per
// native display, so the count (not the objects) decides when eglTerminate may run; the mutex makes
// initialise and terminate atomic with the count.
// Mesa's displays do not survive fork(): the child has none of the driver's threads, and the
// first context it made would wait for them for ever. `process` is the one that initialised the
// displays in use.
struct DisplayRegistry {
    std::mutex mutex;
    std::map<EGLDisplay, int> users;
    pid_t process = 0;
};

// Created on first use, which C++ makes safe even when several threads arrive at once.
DisplayRegistry& Registry() {
    static DisplayRegistry registry;
    return registry;
}

EGLint ConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute) {
    // Stays 0 when the query fails, so a failed query does not match a wanted size of 8.
    EGLint value = 0;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
}

} // namespace

std::shared_ptr<EglDisplay> EglDisplay::Surfaceless(std::string& error) {
    return Open(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, error);
}

std::shared_ptr<EglDisplay> EglDisplay::ForX11(void* xDisplay, std::string& error) {
    return Open(EGL_PLATFORM_X11_KHR, xDisplay, error);
}

std::shared_ptr<EglDisplay> EglDisplay::Open(EGLenum platform, void* nativeDisplay,
                                             std::string& error) {
    DisplayRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    // An empty map means no connection is open, so a forked child may then initialise its own;
    // only connections inherited from the parent are refused.
    if (!registry.users.empty() && registry.process != getpid()) {
        error = "the EGL display was opened before this process was forked, and Mesa cannot "
                "draw in a forked copy of it (start worker processes with \"spawn\", not \"fork\")";
        return nullptr;
    }
    const EGLDisplay handle = eglGetPlatformDisplay(platform, nativeDisplay, nullptr);
    if (handle == EGL_NO_DISPLAY) {
        error = "no EGL display for the platform (" + EglErrorName(eglGetError()) + ")";
        return nullptr;
    }
    // Creates the entry with a count of 0 when the handle is new. References into a std::map stay
    // valid while other entries come and go, so this one can be used until the entry itself is
    // erased.
    int& users = registry.users[handle];
    if (users == 0) {
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(handle, &major, &minor)) {
            error = "eglInitialize failed (" + EglErrorName(eglGetError()) + ")";
            // A leftover entry with count 0 would make the map look in use and trip the fork check
            // above. The reference `users` is dead from here on.
            registry.users.erase(handle);
            return nullptr;
        }
        registry.process = getpid();
    }
    ++users;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<EglDisplay>(new EglDisplay(handle));
}

EglDisplay::~EglDisplay() {
    DisplayRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    if (--registry.users[handle_] > 0)
        return;
    registry.users.erase(handle_);
    // Still under the lock: otherwise another thread could open the same handle between the erase
    // and this call and have its fresh connection ended.
    eglTerminate(handle_);
}

std::string EglDisplay::Description() const {
    // eglQueryString returns null on failure, and building a std::string from null is undefined,
    // hence the fallbacks below.
    const char* vendor = eglQueryString(handle_, EGL_VENDOR);
    const char* version = eglQueryString(handle_, EGL_VERSION);
    return std::string(vendor ? vendor : "unknown vendor") + " EGL " +
           (version ? version : "unknown version");
}

EGLConfig EglDisplay::ChooseConfig(EGLint surfaceType, EGLint alphaBits, EGLint visualId) const {
    // The sizes here are minimums, so EGL may also return configs with more bits than asked for.
    const EGLint wanted[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
                             EGL_BLUE_SIZE,    8,           EGL_ALPHA_SIZE,      alphaBits,
                             EGL_DEPTH_SIZE,   24,          EGL_STENCIL_SIZE,    8,
                             EGL_NONE};
    EGLint count = 0;
    // With no array to fill, the call only reports how many configs match, which sizes the vector
    // for the second call.
    if (!eglChooseConfig(handle_, wanted, nullptr, 0, &count) || count <= 0)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(handle_, wanted, configs.data(), count, &count);
    for (const EGLConfig config : configs) {
        // Rejects what the minimums let through: a config with 10 bits of red, or one with 8 bits
        // of alpha when alphaBits is 0.
        const bool exactColour = ConfigAttrib(handle_, config, EGL_RED_SIZE) == 8 &&
                                 ConfigAttrib(handle_, config, EGL_GREEN_SIZE) == 8 &&
                                 ConfigAttrib(handle_, config, EGL_BLUE_SIZE) == 8 &&
                                 ConfigAttrib(handle_, config, EGL_ALPHA_SIZE) == alphaBits;
        if (!exactColour)
            continue;
        if (visualId != 0 && ConfigAttrib(handle_, config, EGL_NATIVE_VISUAL_ID) != visualId)
            continue;
        return config;
    }
    return nullptr;
}

EGLContext EglDisplay::CreateContext(EGLConfig config) const {
    // EGL creates contexts for the API bound to the calling thread, which is OpenGL ES by default.
    // Without this call the context would not be a desktop OpenGL one.
    if (!eglBindAPI(EGL_OPENGL_API))
        return EGL_NO_CONTEXT;
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    // The EGL_NO_CONTEXT argument means that the new context shares no textures or other objects
    // with another.
    return eglCreateContext(handle_, config, EGL_NO_CONTEXT, attributes);
}

// Takes the code as an argument because eglGetError resets the error when it is read, so a caller
// should fetch it once, right after the failed call. Codes without a case come out as a decimal
// number.
std::string EglErrorName(EGLint code) {
    switch (code) {
    case EGL_SUCCESS:
        return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
        return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
        return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
        return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
        return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONTEXT:
        return "EGL_BAD_CONTEXT";
    case EGL_BAD_CONFIG:
        return "EGL_BAD_CONFIG";
    case EGL_BAD_CURRENT_SURFACE:
        return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY:
        return "EGL_BAD_DISPLAY";
    case EGL_BAD_SURFACE:
        return "EGL_BAD_SURFACE";
    case EGL_BAD_MATCH:
        return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER:
        return "EGL_BAD_PARAMETER";
    case EGL_BAD_NATIVE_PIXMAP:
        return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW:
        return "EGL_BAD_NATIVE_WINDOW";
    case EGL_CONTEXT_LOST:
        return "EGL_CONTEXT_LOST";
    default:
        return "EGL error " + std::to_string(code);
    }
}

} // namespace vorn::platform
