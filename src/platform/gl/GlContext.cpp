#include "platform/gl/GlContext.h"

#include "platform/gl/EglDisplay.h"

#include <GL/gl.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace vorn::platform {

GlContext::GlContext(std::shared_ptr<EglDisplay> display, EGLContext context, EGLSurface surface)
    : m_display(std::move(display)), m_context(context), m_surface(surface) {}

GlContext::~GlContext() {
    ReleaseCurrent();
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display->Handle(), m_surface);
    eglDestroyContext(m_display->Handle(), m_context);
}

bool GlContext::MakeCurrent() {
    if (!eglMakeCurrent(m_display->Handle(), m_surface, m_surface, m_context))
        return false;
    OnMadeCurrent();
    return true;
}

bool GlContext::IsCurrent() const {
    return eglGetCurrentContext() == m_context;
}

void GlContext::ReleaseCurrent() {
    if (IsCurrent())
        eglMakeCurrent(m_display->Handle(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

EGLDisplay GlContext::DisplayHandle() const {
    return m_display->Handle();
}

void GlContext::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
}

void GlContext::QueryRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_renderer = renderer ? renderer : "";
}

GlCurrentScope::GlCurrentScope(GlContext& context)
    : m_previousDisplay(eglGetCurrentDisplay()), m_previousDraw(eglGetCurrentSurface(EGL_DRAW)),
      m_previousRead(eglGetCurrentSurface(EGL_READ)), m_previousContext(eglGetCurrentContext()),
      m_active(context.MakeCurrent()) {}

GlCurrentScope::~GlCurrentScope() {
    if (m_previousContext == EGL_NO_CONTEXT) {
        const EGLDisplay current = eglGetCurrentDisplay();
        if (current != EGL_NO_DISPLAY)
            eglMakeCurrent(current, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        return;
    }
    eglMakeCurrent(m_previousDisplay, m_previousDraw, m_previousRead, m_previousContext);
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
    static std::atomic<bool> reported[2];
    if (reported[static_cast<int>(kind)].exchange(true))
        return false;
    std::fprintf(stderr, "%s\n", DescribeGlFailure(kind, cause, renderer).c_str());
    return true;
}

} // namespace vorn::platform
