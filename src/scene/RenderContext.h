#pragma once

#include "platform/gl/GlContext.h"
#include "scene/Font3D.h"
#include "scene/RenderDevice.h"

#include <cfenv>
#include <memory>
#include <string>

namespace vorn {

// A target the graph's OpenGL scene is drawn into: it owns the OpenGL context, binds it for one
// drawing pass and delivers the finished image. One pass is BeginDraw -> OpenGL calls -> Present.
// During a pass every floating-point exception is masked; the caller's environment comes back when
// the pass ends. The context stays current between passes.
class RenderContext {
public:
    RenderContext() = default;
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;
    // Ends a pass still open (restores the floating-point environment) and deletes the context,
    // first making no context current if it is.
    virtual ~RenderContext();

    // Takes the size (and, for the window target, the handle) of the view's window.
    virtual void Initialize(const RenderWindow& window) = 0;
    // Starts a pass. False when there is no context to draw with: the scene must then issue no
    // OpenGL calls, which would go to whatever context happens to be current.
    virtual bool BeginDraw(RenderDevice* device);
    // Ends a pass: clears pending floating-point exceptions and restores the environment saved when
    // the context was made current.
    virtual void Unbind(RenderDevice* device);
    // Delivers the image and ends the pass; true when it went straight to the screen.
    virtual bool Present(RenderDevice* device) = 0;
    // The scene pass has drawn the box (grid planes, axes) and goes on to plots drawn with
    // `opacity` (1 opaque; a transparent plot starts a layer of its own): targets that keep
    // layers apart start the next one here.
    virtual void BeginPlotLayer(double opacity) {}
    // Whether the window's pixel format has been set (window target only).
    virtual bool HasPixelFormat() const { return false; }
    // Masks all floating-point exceptions (remembering the environment in force, unless a pass is
    // already open) and makes the context current.
    virtual bool MakeCurrent(RenderDevice* device);
    // Recreate deletes the context first; then a context is made if there is none.
    virtual bool CreateGLContext(RenderDevice* device, bool recreate);

    // The 3D font cache of the context, null for targets without one.
    virtual Font3D* GetFont3D() { return nullptr; }
    bool HasGLContext() const { return glContext_ != nullptr; }
    // Why the context could not be made or made current the last time that failed; empty when
    // it has not failed since it was made.
    const std::string& GlFailure() const { return glFailure_; }

protected:
    // Makes the platform context of the concrete target; null (reported once by the GL layer)
    // when it cannot be made.
    virtual std::unique_ptr<platform::GlContext> MakeGLContext() = 0;
    platform::GlContext* GLContext() const { return glContext_.get(); }

private:
    std::fenv_t savedEnvironment_{};
    bool environmentSaved_ = false;
    std::unique_ptr<platform::GlContext> glContext_;
    std::string glFailure_;
};

// A render target with a 3D font cache whose display lists live in the target's context.
class FontRenderContext : public RenderContext {
public:
    // Also closes the face the cache reads outlines from.
    void Unbind(RenderDevice* device) override;
    // On recreate the cache's display lists are deleted in the old context before it goes.
    bool CreateGLContext(RenderDevice* device, bool recreate) override;
    Font3D* GetFont3D() override { return &font3D_; }

private:
    Font3D font3D_;
};

} // namespace vorn
