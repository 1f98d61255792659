#pragma once

#include <memory>
#include <string>

namespace vorn::platform {

class EglDisplay;

// EGL's display, context and surface handles, which egl.h declares as void*; held as such so
// that this header needs no EGL header.
using EglHandle = void*;

// Bits per channel of the buffers a context draws into.
struct GlPixelFormat {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
};

// An OpenGL context made through EGL together with the surface it draws into: the platform half of
// a render target. Render targets own one each and make it current for their drawing passes.
class GlContext {
public:
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    // Makes no context current if this one is, then destroys the context and its surface.
    virtual ~GlContext();

    // Binds the context (and its drawing buffers) to the calling thread.
    bool MakeCurrent();
    bool IsCurrent() const;
    // Leaves the thread with no current context, if this one is current; otherwise does nothing.
    void ReleaseCurrent();

    int Width() const { return width_; }
    int Height() const { return height_; }
    const GlPixelFormat& PixelFormat() const { return format_; }
    // The GL_RENDERER string ("llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& Renderer() const { return renderer_; }

protected:
    GlContext(std::shared_ptr<EglDisplay> display, EglHandle context, EglHandle surface);

    // Runs after every successful bind; off-screen contexts bind their framebuffer here.
    virtual void OnMadeCurrent() {}

    EglHandle DisplayHandle() const;
    EglHandle Surface() const { return surface_; }
    void SetSize(int width, int height);
    void SetPixelFormat(const GlPixelFormat& format) { format_ = format; }
    // Reads GL_RENDERER; the context must be current.
    void QueryRenderer();

private:
    std::shared_ptr<EglDisplay> display_;
    EglHandle context_;
    EglHandle surface_;
    int width_ = 0;
    int height_ = 0;
    GlPixelFormat format_;
    std::string renderer_;
};

// Makes a context current for one scope and gives the thread back the context (or none) that was
// current before.
class GlCurrentScope {
public:
    explicit GlCurrentScope(GlContext& context);
    ~GlCurrentScope();
    GlCurrentScope(const GlCurrentScope&) = delete;
    GlCurrentScope& operator=(const GlCurrentScope&) = delete;

    // False when the context could not be made current; GL calls in the scope then must not run.
    bool IsActive() const { return active_; }

private:
    EglHandle previousDisplay_;
    EglHandle previousDraw_;
    EglHandle previousRead_;
    EglHandle previousContext_;
    bool active_;
};

// Leaves the calling thread with no current context, whichever one was current. Contexts stay
// current between passes; a thread that draws in turn with another one calls this when its turn
// ends, so that the other may bind the contexts it used.
void ReleaseThreadGlContext();

// Which kind of target a context was wanted for; each kind reports its first failure only.
enum class GlTargetKind { Offscreen, Window };

// The message for a context that could not be made: names EGL, the target, the cause and the
// renderer (the GL renderer when a context existed, else the EGL implementation, else "none").
std::string DescribeGlFailure(GlTargetKind kind, const std::string& cause,
                              const std::string& renderer);
// Writes DescribeGlFailure to stderr the first time a kind fails in this process; later failures of
// the same kind stay silent so that a repainting view does not flood the log. True when written.
bool ReportGlFailure(GlTargetKind kind, const std::string& cause, const std::string& renderer);

// Why the calling thread last failed to make a context or to make one current (as EGL said it),
// so that an error shown long after the log line can still name it; empty when it never failed.
std::string LastGlFailure();

} // namespace vorn::platform
