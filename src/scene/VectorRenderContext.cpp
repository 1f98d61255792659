#include "scene/VectorRenderContext.h"

#include "platform/gl/OffscreenGlContext.h"

#include <GL/gl.h>
#include <gl2ps.h>

#include <cstdio>
#include <cstdlib>

namespace vorn {

namespace {

// Lines lie a little in front of the polygons they sit on, as the grid and wire lines on a
// surface do on screen; hidden polygons are left out; the 3D text comes as polygons already.
constexpr GLint kCaptureOptions = GL2PS_SILENT | GL2PS_USE_CURRENT_VIEWPORT | GL2PS_NO_TEXT |
                                  GL2PS_NO_PIXMAP | GL2PS_SIMPLE_LINE_OFFSET |
                                  GL2PS_OCCLUSION_CULL;


} // namespace

void VectorRenderContext::Initialize(const RenderWindow& window) {
    width_ = window.width;
    height_ = window.height;
    CreateGLContext(nullptr, true);
}

std::unique_ptr<platform::GlContext> VectorRenderContext::MakeGLContext() {
    return platform::OffscreenGlContext::Create(width_, height_);
}

bool VectorRenderContext::BeginDraw(RenderDevice* device) {
    if (!FontRenderContext::BeginDraw(device) || !MakeCurrent(device))
        return false;
    glViewport(0, 0, width_, height_);
    return true;
}

bool VectorRenderContext::Present(RenderDevice* device) {
    Unbind(device);
    return false;
}

bool VectorRenderContext::BeginCapture(int floats) {
    overflowed_ = false;
    stream_ = open_memstream(&page_, &pageSize_);
    if (!stream_)
        return false;
    GLint viewport[4] = {0, 0, width_, height_};
    const GLint status =
        gl2psBeginPage("vorn3d", "vorn3d", viewport, GL2PS_EPS, GL2PS_BSP_SORT, kCaptureOptions,
                       GL_RGBA, 0, nullptr, 0, 0, 0, floats, stream_, "scene");
    if (status == GL2PS_SUCCESS)
        return true;
    std::fclose(stream_);
    stream_ = nullptr;
    std::free(page_);
    page_ = nullptr;
    return false;
}

std::optional<platform::VectorScene> VectorRenderContext::EndCapture(std::string& error) {
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLint status = gl2psEndPage();
    std::fclose(stream_);
    stream_ = nullptr;
    const std::string page(page_ ? page_ : "", pageSize_);
    std::free(page_);
    page_ = nullptr;
    overflowed_ = status == GL2PS_OVERFLOW;
    if (status != GL2PS_SUCCESS && status != GL2PS_NO_FEEDBACK) {
        error = overflowed_ ? "the 3D scene did not fit the capture"
                            : "the 3D scene could not be captured";
        return std::nullopt;
    }
    std::optional<platform::VectorScene> scene =
        status == GL2PS_NO_FEEDBACK ? platform::VectorScene{}
                                    : platform::VectorScene::FromGl2psPostScript(page, error);
    if (scene)
        scene->SetBackground({clear[0], clear[1], clear[2]});
    return scene;
}

} // namespace vorn
