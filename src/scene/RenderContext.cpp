/*
 * Owns one OpenGL context and brackets each drawing pass with a saved floating-point environment:
 * MakeCurrent saves it, Unbind puts it back. The font variant ties its 3D font to the same cycle,
 * releasing the device font when a pass ends and dropping the cache before the context is
 * replaced.
 */
#include "scene/RenderContext.h"

namespace vorn {

RenderContext::~RenderContext() {
    RenderContext::Unbind(nullptr);
}

bool RenderContext::BeginDraw(RenderDevice* device) {
    return HasGLContext();
}

void RenderContext::Unbind(RenderDevice* device) {
    std::feclearexcept(FE_ALL_EXCEPT);
    if (!environmentSaved_)
        return;
    std::fesetenv(&savedEnvironment_);
    environmentSaved_ = false;
}

bool RenderContext::MakeCurrent(RenderDevice* device) {
    // Saved once per pass, since a second call would store the already masked environment over the
    // caller's. It stays saved when binding fails, so Unbind must follow a false result too.
    if (!environmentSaved_) {
        // Saves the environment, clears the flags and masks every exception.
        std::feholdexcept(&savedEnvironment_);
        environmentSaved_ = true;
    }
    if (glContext_ && glContext_->MakeCurrent())
        return true;
    if (glContext_)
        glFailure_ = platform::LastGlFailure();
    return false;
}

bool RenderContext::CreateGLContext(RenderDevice* device, bool recreate) {
    if (recreate)
        glContext_.reset();
    if (!glContext_) {
        glContext_ = MakeGLContext();
        glFailure_ = glContext_ ? "" : platform::LastGlFailure();
    }
    return glContext_ != nullptr;
}

void FontRenderContext::Unbind(RenderDevice* device) {
    RenderContext::Unbind(device);
    font3D_.ReleaseDeviceFont();
}

bool FontRenderContext::CreateGLContext(RenderDevice* device, bool recreate) {
    if (recreate && GLContext()) {
        const platform::GlCurrentScope scope(*GLContext());
        if (scope.IsActive())
            font3D_.ClearCache();
        else
            font3D_.ForgetCache();
    }
    return RenderContext::CreateGLContext(device, recreate);
}

} // namespace vorn
