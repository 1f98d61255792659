/*
 * Binds EGL contexts to threads, unbinds and destroys them, and records why a bind or a creation
 * failed. MakeCurrent runs OnMadeCurrent after a successful bind, and GlCurrentScope places that
 * call between saving and restoring what the thread had current. Failure texts go into a
 * per-thread string, while the flags that limit printing are shared by all threads.
 */
#include "platform/gl/GlContext.h"

#include "platform/gl/EglDisplay.h"

#include <EGL/egl.h>
#include <GL/gl.h>

#include <atomic>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace vorn::platform {

static_assert(std::is_same_v<EglHandle, EGLDisplay> && std::is_same_v<EglHandle, EGLContext> &&
              std::is_same_v<EglHandle, EGLSurface>);

GlContext::GlContext(std::shared_ptr<EglDisplay> display, EGLContext context, EGLSurface surface)
    : display_(std::move(display)), context_(context), surface_(surface) {}

// Unbinding comes first because EGL defers the destruction of a context or surface that is still
// current. The display_ member outlives this body, so both calls can still use it.
GlContext::~GlContext() {
    ReleaseCurrent();
    if (surface_ != EGL_NO_SURFACE)
        eglDestroySurface(display_->Handle(), surface_);
    eglDestroyContext(display_->Handle(), context_);
}

namespace {

std::string& ThreadGlFailure() {
    thread_local std::string cause;
    return cause;
}

} // namespace

std::string LastGlFailure() {
    return ThreadGlFailure();
}

bool GlContext::MakeCurrent() {
    if (!eglMakeCurrent(display_->Handle(), surface_, surface_, context_)) {
        ThreadGlFailure() = "eglMakeCurrent failed (" + EglErrorName(eglGetError()) + ")";
        return false;
    }
    OnMadeCurrent();
    return true;
}

void ReleaseThreadGlContext() {
    eglReleaseThread();
}

bool GlContext::IsCurrent() const {
    return eglGetCurrentContext() == context_;
}

void GlContext::ReleaseCurrent() {
    if (IsCurrent())
        eglMakeCurrent(display_->Handle(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

EGLDisplay GlContext::DisplayHandle() const {
    return display_->Handle();
}

void GlContext::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void GlContext::QueryRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = renderer ? renderer : "";
}

// Members are initialised in declaration order, so the old handles are read before active_ calls
// MakeCurrent. With active_ declared first, the scope would save its own context as the previous
// one.
GlCurrentScope::GlCurrentScope(GlContext& context)
    : previousDisplay_(eglGetCurrentDisplay()), previousDraw_(eglGetCurrentSurface(EGL_DRAW)),
      previousRead_(eglGetCurrentSurface(EGL_READ)), previousContext_(eglGetCurrentContext()),
      active_(context.MakeCurrent()) {}

GlCurrentScope::~GlCurrentScope() {
    // With no earlier context, previousDisplay_ cannot serve for the unbind, so the display
    // current now is asked for. If the bind failed there is none, and nothing to undo.
    if (previousContext_ == EGL_NO_CONTEXT) {
        const EGLDisplay current = eglGetCurrentDisplay();
        if (current != EGL_NO_DISPLAY)
            eglMakeCurrent(current, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        return;
    }
    // This goes to EGL directly, so OnMadeCurrent does not run for the restored context.
    eglMakeCurrent(previousDisplay_, previousDraw_, previousRead_, previousContext_);
}

namespace {

const char* TargetName(GlTargetKind kind) {
    return kind == GlTargetKind::Window ? "window" : "off-screen";
}

} // namespace

std::string DescribeGlFailure(GlTargetKind kind, const std::string& cause,
                              const std::string& renderer) {
    return std::string("vorn3d: EGL could not make an OpenGL context for the ") + TargetName(kind) +
           " target: " + cause + "; renderer: " + (renderer.empty() ? "none" : renderer) +
           ". 3D drawing into this target is skipped.";
}

bool ReportGlFailure(GlTargetKind kind, const std::string& cause, const std::string& renderer) {
    // Stored before the once-only check, so LastGlFailure also knows of failures that are not
    // printed.
    ThreadGlFailure() = cause;
    static std::atomic<bool> reported[2];
    // exchange sets the flag and returns its old value in one step, so of two threads failing
    // together only one prints.
    if (reported[static_cast<int>(kind)].exchange(true))
        return false;
    std::fprintf(stderr, "%s\n", DescribeGlFailure(kind, cause, renderer).c_str());
    return true;
}

} // namespace vorn::platform
