/*
 * Captures a scene pass as sorted vector primitives, one gl2ps page per layer. Each page is
 * written as PostScript into a memory stream, parsed when it ends and appended to the scene with
 * its layer's opacity. An open stream_ marks a page in progress; the first failure leaves it null
 * and sets failed_, so later layers are skipped and EndCapture reports the error.
 */
#include "scene/VectorRenderContext.h"

#include "platform/gl/OffscreenGlContext.h"

#include <GL/gl.h>
#include <gl2ps.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vorn {

namespace {

// Lines lie a little in front of the polygons they sit on, as the grid and wire lines on a
// surface do on screen; hidden polygons are left out; the 3D text comes as polygons already.
constexpr GLint kCaptureOptions = GL2PS_SILENT | GL2PS_USE_CURRENT_VIEWPORT | GL2PS_NO_TEXT |
                                  GL2PS_NO_PIXMAP | GL2PS_SIMPLE_LINE_OFFSET | GL2PS_OCCLUSION_CULL;

} // namespace

void VectorRenderContext::Initialize(const RenderWindow& window) {
    // The size must be stored first, because MakeGLContext creates the off-screen context from it.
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

void VectorRenderContext::BeginPlotLayer(double opacity) {
    if (!stream_)
        return;
    // A box that may lie in front of the plots is sorted together with the opaque ones.
    if (std::exchange(boxLayerOpen_, false) && !boxBehind_ && opacity >= 1)
        return;
    const bool ended = EndPage();
    // Set only after EndPage, which appends the finished layer with the old value. For plots of
    // opacity 1 and then 0.5 over a separate box, the box and first plot are appended with 1 and
    // the last layer with 0.5.
    layerOpacity_ = opacity;
    if (ended && !BeginPage(GL2PS_SIMPLE_SORT)) {
        failed_ = true;
        error_ = "the 3D scene could not be captured";
    }
}

bool VectorRenderContext::BeginCapture(int floats) {
    floats_ = floats;
    overflowed_ = false;
    failed_ = false;
    layerOpacity_ = 1;
    boxLayerOpen_ = true;
    error_.clear();
    scene_ = {};
    // boxBehind_ picks the sort here and is read again in BeginPlotLayer, so SetBoxBehindPlots
    // belongs before the capture starts.
    return BeginPage(boxBehind_ ? GL2PS_BSP_SORT : GL2PS_SIMPLE_SORT);
}

bool VectorRenderContext::BeginPage(int sort) {
    stream_ = open_memstream(&page_, &pageSize_);
    if (!stream_)
        return false;
    GLint viewport[4] = {0, 0, width_, height_};
    const GLint status =
        gl2psBeginPage("vorn3d", "vorn3d", viewport, GL2PS_EPS, sort, kCaptureOptions, GL_RGBA, 0,
                       nullptr, 0, 0, 0, floats_, stream_, "scene");
    if (status == GL2PS_SUCCESS)
        return true;
    // Closing the stream leaves its buffer to the caller, hence the separate free. The null
    // stream_ keeps EndCapture from ending a page that never began.
    std::fclose(stream_);
    stream_ = nullptr;
    std::free(page_);
    page_ = nullptr;
    return false;
}

bool VectorRenderContext::EndPage() {
    // gl2ps writes the page here, so the stream must still be open; closing it then brings page_
    // and pageSize_ up to date for the copy below.
    const GLint status = gl2psEndPage();
    std::fclose(stream_);
    stream_ = nullptr;
    const std::string page(page_ ? page_ : "", pageSize_);
    std::free(page_);
    page_ = nullptr;
    // A layer that drew nothing is no failure: there is nothing to append and the capture goes on.
    if (status == GL2PS_NO_FEEDBACK)
        return true;
    if (status != GL2PS_SUCCESS) {
        overflowed_ = status == GL2PS_OVERFLOW;
        failed_ = true;
        error_ = overflowed_ ? "the 3D scene did not fit the capture"
                             : "the 3D scene could not be captured";
        return false;
    }
    std::optional<platform::VectorScene> layer =
        platform::VectorScene::FromGl2psPostScript(page, error_);
    if (!layer) {
        failed_ = true;
        return false;
    }
    scene_.Append(std::move(*layer), layerOpacity_);
    return true;
}

std::optional<platform::VectorScene> VectorRenderContext::EndCapture(std::string& error) {
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // The result can be ignored because EndPage records its failures in failed_, which is tested
    // next and also covers earlier layers.
    if (stream_)
        EndPage();
    if (failed_) {
        error = error_;
        return std::nullopt;
    }
    scene_.SetBackground({clear[0], clear[1], clear[2]});
    return std::move(scene_);
}

} // namespace vorn
