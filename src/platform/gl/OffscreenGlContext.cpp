/*
 * Creates a surfaceless EGL context, gives it a framebuffer object with a colour and a combined
 * depth-stencil renderbuffer, and reads the image back from there. Create obtains display, config,
 * context and buffers in that order and reports the step that fails. AllocateBuffers serves both
 * Create and Resize and needs the context current, which a GlCurrentScope in the caller provides.
 * The framebuffer calls go through the function table returned by Fbo, which must be complete
 * before any buffer is made.
 */
#include "platform/gl/OffscreenGlContext.h"

#include "platform/gl/EglDisplay.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <utility>

namespace vorn::platform {
namespace {

// Framebuffer-object entry points. The library links only libOpenGL's GL 1.x ABI, so the newer
// calls are looked up through EGL; the pointers do not depend on the context.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    // Fractional viewports (OpenGL 4.1); null where the driver lacks them.
    PFNGLVIEWPORTINDEXEDFPROC viewportIndexedf = nullptr;

    // viewportIndexedf is not counted here, since SetSubpixelViewport checks it by itself and the
    // other methods work without it.
    bool Complete() const {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer &&
               framebufferRenderbuffer && checkFramebufferStatus && genRenderbuffers &&
               deleteRenderbuffers && bindRenderbuffer && renderbufferStorage;
    }
};

template <typename Function> void Load(Function& function, const char* name) {
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
}

// The table is filled on the first call; C++ lets one thread run the initialiser while others
// wait, and later calls return the same table.
const FramebufferCalls& Fbo() {
    static const FramebufferCalls calls = [] {
        FramebufferCalls loaded;
        Load(loaded.genFramebuffers, "glGenFramebuffers");
        Load(loaded.deleteFramebuffers, "glDeleteFramebuffers");
        Load(loaded.bindFramebuffer, "glBindFramebuffer");
        Load(loaded.framebufferRenderbuffer, "glFramebufferRenderbuffer");
        Load(loaded.checkFramebufferStatus, "glCheckFramebufferStatus");
        Load(loaded.genRenderbuffers, "glGenRenderbuffers");
        Load(loaded.deleteRenderbuffers, "glDeleteRenderbuffers");
        Load(loaded.bindRenderbuffer, "glBindRenderbuffer");
        Load(loaded.renderbufferStorage, "glRenderbufferStorage");
        Load(loaded.viewportIndexedf, "glViewportIndexedf");
        return loaded;
    }();
    return calls;
}

std::unique_ptr<OffscreenGlContext> Fail(const std::string& cause, const std::string& renderer) {
    ReportGlFailure(GlTargetKind::Offscreen, cause, renderer);
    return nullptr;
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Restores the pixel-store state that a read-back changes.
class PixelStoreScope {
public:
    PixelStoreScope() { glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT); }
    ~PixelStoreScope() { glPopClientAttrib(); }
    PixelStoreScope(const PixelStoreScope&) = delete;
    PixelStoreScope& operator=(const PixelStoreScope&) = delete;
};

} // namespace

// Without a surface, MakeCurrent binds the context surfaceless and the base destructor has only
// the context to destroy.
OffscreenGlContext::OffscreenGlContext(std::shared_ptr<EglDisplay> display, EGLContext context)
    : GlContext(std::move(display), context, EGL_NO_SURFACE) {}

std::unique_ptr<OffscreenGlContext> OffscreenGlContext::Create(int width, int height) {
    if (width <= 0 || height <= 0)
        return Fail("the size " + SizeText(width, height) + " is empty", "");

    std::string error;
    std::shared_ptr<EglDisplay> display = EglDisplay::Surfaceless(error);
    if (!display)
        return Fail(error, "");
    const std::string implementation = display->Description();
    const EGLConfig config = display->ChooseConfig(EGL_PBUFFER_BIT, 8, 0);
    if (!config)
        return Fail("no config with 8-bit RGBA, 24-bit depth and 8-bit stencil", implementation);
    const EGLContext context = display->CreateContext(config);
    if (context == EGL_NO_CONTEXT)
        return Fail("eglCreateContext failed (" + EglErrorName(eglGetError()) + ")",
                    implementation);

    // From here target owns the context, so each failing return below destroys it. scope is
    // declared after target and therefore ends first, giving the thread its earlier context back
    // before target's destructor runs.
    std::unique_ptr<OffscreenGlContext> target(new OffscreenGlContext(std::move(display), context));
    const GlCurrentScope scope(*target);
    if (!scope.IsActive())
        return Fail("eglMakeCurrent failed (" + EglErrorName(eglGetError()) + ")", implementation);
    target->QueryRenderer();
    if (!Fbo().Complete())
        return Fail("the framebuffer-object calls are missing", target->Renderer());
    if (!target->AllocateBuffers(width, height, error))
        return Fail(error, target->Renderer());
    // These depths mirror GL_RGBA8 and GL_DEPTH24_STENCIL8 in AllocateBuffers and must change
    // together with them.
    target->SetPixelFormat({8, 8, 8, 8, 24, 8});
    return target;
}

OffscreenGlContext::~OffscreenGlContext() {
    // Zero means that AllocateBuffers never got as far as making its objects, so there is nothing
    // to delete.
    if (framebuffer_ == 0)
        return;
    // The buffers must go now, while the context can still be bound; the base destructor destroys
    // it after this body.
    const GlCurrentScope scope(*this);
    if (!scope.IsActive())
        return;
    Fbo().bindFramebuffer(GL_FRAMEBUFFER, 0);
    Fbo().deleteFramebuffers(1, &framebuffer_);
    const GLuint buffers[] = {colourBuffer_, depthStencilBuffer_};
    Fbo().deleteRenderbuffers(2, buffers);
}

// During the first bind in Create framebuffer_ is still 0 and the calls are not yet checked, so
// nothing is bound; AllocateBuffers binds the new framebuffer itself. Later binds bring drawing
// back to it even if other code had bound another one.
void OffscreenGlContext::OnMadeCurrent() {
    if (framebuffer_ != 0)
        Fbo().bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

bool OffscreenGlContext::SetSubpixelViewport(double x, double y) {
    if (!Fbo().viewportIndexedf)
        return false;
    // glViewport takes whole numbers only, while this call sets viewport 0 with fractions. In a
    // 640 x 480 target, x 0.25 and y 0.5 give a viewport from (0.25, 0.5) to (640.25, 480.5), so
    // its size is unchanged.
    Fbo().viewportIndexedf(0, static_cast<GLfloat>(x), static_cast<GLfloat>(y),
                           static_cast<GLfloat>(Width()), static_cast<GLfloat>(Height()));
    return true;
}

bool OffscreenGlContext::AllocateBuffers(int width, int height, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Tested before any storage call, so a refused size has changed nothing when this call
    // returns. With a limit of 16384, a request for 20000 x 100 fails on its width alone.
    if (width > maxSize || height > maxSize) {
        error = "the size " + SizeText(width, height) + " exceeds the renderer's limit of " +
                std::to_string(maxSize);
        return false;
    }
    const FramebufferCalls& fbo = Fbo();
    // The object names are made on the first call only; a resize gives the same renderbuffers new
    // storage.
    if (framebuffer_ == 0) {
        fbo.genFramebuffers(1, &framebuffer_);
        fbo.genRenderbuffers(1, &colourBuffer_);
        fbo.genRenderbuffers(1, &depthStencilBuffer_);
    }
    fbo.bindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
    fbo.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
    fbo.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, 0);

    fbo.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                colourBuffer_);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depthStencilBuffer_);
    const GLenum status = fbo.checkFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        error = "the framebuffer of " + SizeText(width, height) + " is incomplete";
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The size is recorded only once the framebuffer is complete, so a failed call leaves Width()
    // and Height() at their old values.
    SetSize(width, height);
    return true;
}

bool OffscreenGlContext::Resize(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    // An unchanged size returns before any reallocation, so the image is kept in this case.
    if (width == Width() && height == Height())
        return true;
    const GlCurrentScope scope(*this);
    if (!scope.IsActive())
        return false;
    const int oldWidth = Width();
    const int oldHeight = Height();
    std::string error;
    if (AllocateBuffers(width, height, error))
        return true;
    // The failed attempt may already have replaced the storage, so the old size is allocated
    // again. The earlier image does not survive this.
    AllocateBuffers(oldWidth, oldHeight, error);
    return false;
}

std::vector<uint8_t> OffscreenGlContext::ReadPixels() {
    // The cast makes the whole product a size_t: 30000 x 20000 x 4 is 2400000000, more than a
    // 32-bit int holds. The bytes start at zero, and the caller gets them like that when the bind
    // fails.
    std::vector<uint8_t> pixels(static_cast<size_t>(Width()) * Height() * 4);
    const GlCurrentScope scope(*this);
    if (!scope.IsActive())
        return pixels;
    // Declared after scope so that it ends first: the pop must reach the same context as the push.
    const PixelStoreScope pixelStore;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A row length of 0 means rows of Width() pixels. A larger value left by other code would make
    // glReadPixels write past the end of the vector.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace vorn::platform
