#include "graph/Plot3DView.h"

#include "core/OwnerControl.h"
#include "drawing/DCDrawable.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/gdi/ImageSurface.h"
#include "platform/gdi/VectorSurface.h"
#include "render/GridPlanes.h"
#include "render/PlotPainter.h"
#include "render/ScenePainter.h"
#include "scene/BandedRenderContext.h"
#include "scene/DIBRenderContext.h"
#include "scene/MetafileRenderContext.h"
#include "scene/VectorRenderContext.h"
#include "scene/VornLight.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace vorn {

namespace {

// The device rectangle as the render targets take it: relative to where the surface's logical
// origin lies on the device, because delivering the image adds that origin again.
platform::Rect RelativeToOrigin(const platform::Surface& surface, const platform::Rect& rect) {
    const platform::Rect origin = surface.LogicalToDevice({0, 0, 0, 0});
    return {rect.left - origin.left, rect.top - origin.top, rect.right - origin.left,
            rect.bottom - origin.top};
}

// Installs a target in the holder for one pass and puts the previous one back afterwards,
// destroying the temporary one.
class SwappedTarget {
public:
    SwappedTarget(AggregateRenderContext& holder, std::unique_ptr<RenderContext> target)
        : holder_(holder), previous_(holder.Swap(std::move(target))) {}
    ~SwappedTarget() { holder_.Swap(std::move(previous_)); }
    SwappedTarget(const SwappedTarget&) = delete;
    SwappedTarget& operator=(const SwappedTarget&) = delete;

private:
    AggregateRenderContext& holder_;
    std::unique_ptr<RenderContext> previous_;
};

// Printers and metafiles get unsmoothed grid lines: smoothing blends with whatever the band or
// bitmap holds, which does not survive scaling. The setting reads as before afterwards.
class GridSmoothingOff {
public:
    explicit GridSmoothingOff(CVornGraph3DFrame& frame)
        : frame_(frame), previous_(frame.SwapGridSmoothing(false)) {}
    ~GridSmoothingOff() { frame_.SwapGridSmoothing(previous_); }
    GridSmoothingOff(const GridSmoothingOff&) = delete;
    GridSmoothingOff& operator=(const GridSmoothingOff&) = delete;

private:
    CVornGraph3DFrame& frame_;
    bool previous_;
};

} // namespace

bool Plot3DView::UseWindowTarget() const {
    return frame_.GetAcceleration() && windowHasParent_;
}

void Plot3DView::CreateWindow(bool withParent) {
    if (hasWindow_)
        DestroyWindow();
    hasWindow_ = true;
    windowHasParent_ = withParent;
    holder_.Reset(UseWindowTarget());
}

void Plot3DView::AttachNativeWindow(_XDisplay* display, unsigned long window) {
    nativeWindow_ = {display, window, 0, 0};
    CreateWindow(true);
}

void Plot3DView::DetachNativeWindow() {
    nativeWindow_ = {};
    CreateWindow(false);
}

void Plot3DView::DestroyWindow() {
    holder_.Release();
    sceneNeedsRedraw_ = true;
    hasWindow_ = false;
    windowHasParent_ = false;
    // A new window starts with no size, so the next placement counts as a resize.
    windowRect_ = {};
}

void Plot3DView::SetAntialias(int samples) {
    if (samples == holder_.Antialias())
        return;
    holder_.SetAntialias(samples);
    if (holder_.Current())
        holder_.Recreate(UseWindowTarget());
    sceneNeedsRedraw_ = true;
}

void Plot3DView::PlaceWindow(const platform::Rect& windowRect, const platform::Rect& layoutRect) {
    const int width = windowRect.Width();
    const int height = windowRect.Height();
    if (width != windowRect_.Width() || height != windowRect_.Height()) {
        holder_.Recreate(UseWindowTarget());
        // A collapsed area keeps the last ratio: width / 0 would be stored and saved as infinite.
        if (width > 0 && height > 0)
            model_.SetAspectRatio(static_cast<double>(width) / static_cast<double>(height));
    }
    windowRect_ = windowRect;
    layoutRect_ = layoutRect;
}

void Plot3DView::Draw(CDCDrawable& drawable) {
    contextFailed_ = false;
    contextFailure_.clear();
    platform::Surface& surface = drawable.Surface();
    if (drawable.IsMemoryDevice() && !frame_.IsEditCopy()) {
        if (!windowShowsScene_)
            RenderPass(&surface, false);
        return;
    }
    if (drawable.IsMetafile()) {
        MetafilePass(drawable);
        return;
    }
    if (drawable.IsRasterPrinter()) {
        PrintPass(drawable);
        return;
    }
    if (auto* document = dynamic_cast<platform::VectorSurface*>(&surface)) {
        VectorPass(*document);
        return;
    }
    const platform::Rect mapped = surface.LogicalToDevice(layoutRect_);
    if (mapped != windowRect_)
        PlaceWindow(mapped, layoutRect_);
    // Controls draw through their container here and have no window of their own that could
    // show the view window, so the scene is rendered into the device.
    RenderPass(&surface, false);
}

void Plot3DView::NoteContextFailure(const RenderContext* target) {
    contextFailed_ = true;
    contextFailure_ = target ? target->GlFailure() : "";
}

std::string Plot3DView::ContextFailureText() const {
    return contextFailure_.empty() ? "no OpenGL context" : "no OpenGL context: " + contextFailure_;
}

void Plot3DView::RenderPass(platform::Surface* surface, bool windowPaint) {
    contextFailed_ = false;
    contextFailure_.clear();
    if (!surface && !windowPaint)
        return;
    if (surface && surface->ClipBox().IsEmpty())
        return;
    // An image too small for the plot area leaves the scene no pixels: nothing to draw, no fault.
    if (windowRect_.IsEmpty())
        return;
    std::optional<SurfaceRenderDevice> surfaceDevice;
    if (surface)
        surfaceDevice.emplace(*surface);
    RenderDevice* device = surfaceDevice ? &*surfaceDevice : nullptr;

    if (!windowPaint) {
        if (!dynamic_cast<DIBRenderContext*>(holder_.Current()))
            holder_.Recreate(false);
    } else if (auto* bitmap = dynamic_cast<DIBRenderContext*>(holder_.Current())) {
        if (frame_.GetAcceleration())
            holder_.Recreate(true);
        else
            bitmap->SetTargetRect({0, 0, windowRect_.Width(), windowRect_.Height()});
    }

    const RenderWindow window{nativeWindow_.display, nativeWindow_.window, windowRect_.Width(),
                              windowRect_.Height()};
    if (!holder_.BeginDraw(device, window, sceneNeedsRedraw_)) {
        NoteContextFailure(holder_.Current());
        // A context that was made current but could not draw still restores the environment.
        if (RenderContext* target = holder_.Current())
            target->Unbind(device);
        return;
    }
    if (!windowPaint)
        if (auto* bitmap = dynamic_cast<DIBRenderContext*>(holder_.Current()))
            bitmap->SetTargetRect(RelativeToOrigin(*surface, windowRect_));
    if (sceneNeedsRedraw_) {
        sceneNeedsRedraw_ = false;
        RenderScenePasses();
    }
    sceneNeedsRedraw_ = holder_.Present(device);
}

void Plot3DView::RenderScenePasses() {
    auto* bitmap = dynamic_cast<DIBRenderContext*>(holder_.Current());
    const int passes = bitmap ? bitmap->ScenePasses() : 1;
    for (int pass = 0; pass < passes; ++pass) {
        if (bitmap)
            bitmap->BeginScenePass(pass);
        RenderScene();
        if (bitmap)
            bitmap->EndScenePass(pass);
    }
}

void Plot3DView::SetUpSceneState() const {
    BeginScenePass(frame_.GetDither(), frame_.GetSmoothing(), frame_.GetResolvedPlotAreaColor());
}

void Plot3DView::SetUpLighting() const {
    if (!frame_.GetLighting())
        return;
    BeginLighting(ResolveColor(frame_.GetControl(), frame_.GetColor(kAmbientLightColor)));
    const CVornLights* lights = frame_.GetLights();
    for (int32_t i = 0; lights && i < lights->GetCount(); ++i)
        if (const auto* light = lights->GetAt<CVornLight>(i))
            SetUpLight(*light);
}

void Plot3DView::RenderScene() {
    ++scenePasses_;
    frame_.RefreshAxisMappings();
    fastDrawNow_ = frame_.GetFastDraw() && !frame_.GetShadedDrag() && dragInProgress_;
    SetUpSceneState();
    model_.SetupMatrices();
    DrawGridPlanes(GetGridPlanePass(), frame_, model_.GetViewMode());
    SetUpLighting();
    model_.ApplyAxisMirroring();
    DrawPlots();
    EndScenePass();
}

bool Plot3DView::AnyPlotTransparent() const {
    const CVornDataPlots* plots = frame_.GetPlots();
    for (int32_t i = 0; plots && i < plots->GetCount(); ++i) {
        const auto* plot = plots->GetAt<Plot3DSurface>(i);
        if (!plot)
            return false;
        if (plot->GetTransparency() != 0)
            return true;
    }
    return false;
}

// Every plot in index order, blended for all when one is transparent. Line widths and point
// sizes are measured at the screen's resolution, whatever the target, and in the window's
// pixels on a screen with more of them than the plot area has.
void Plot3DView::DrawPlots() {
    BeginPlots(AnyPlotTransparent());
    const double pixelRatio =
        layoutRect_.Width() > 0
            ? std::max(1.0, static_cast<double>(windowRect_.Width()) / layoutRect_.Width())
            : 1.0;
    const auto dotsPerInch =
        static_cast<int32_t>(std::lround(platform::ImageSurface::kScreenDpi * pixelRatio));
    const bool shadedDrag = dragInProgress_ && frame_.GetShadedDrag();
    CVornDataPlots* plots = frame_.GetPlots();
    RenderContext* target = holder_.Current();
    // Opaque plots share a layer; with transparency each plot has one, in drawing order.
    const bool transparent = AnyPlotTransparent();
    if (target && !transparent)
        target->BeginPlotLayer(1.0);
    for (int32_t i = 0; plots && i < plots->GetCount(); ++i)
        if (auto* plot = plots->GetAt<Plot3DSurface>(i)) {
            if (target && transparent)
                target->BeginPlotLayer((100 - plot->GetTransparency()) / 100.0);
            DrawPlot(shadedDrag ? DragStandIn(i, *plot) : *plot, frame_, model_, &holder_,
                     fastDrawNow_, dotsPerInch);
        }
    EndPlots();
}

Plot3DSurface& Plot3DView::DragStandIn(int32_t index, Plot3DSurface& plot) {
    if (!standInsMade_) {
        const CVornDataPlots* plots = frame_.GetPlots();
        for (int32_t i = 0; plots && i < plots->GetCount(); ++i) {
            const auto* each = plots->GetAt<Plot3DSurface>(i);
            dragStandIns_.push_back(
                each ? each->MakeDragStandIn(CVornGraph3DFrame::kShadedDragNodes) : nullptr);
        }
        standInsMade_ = true;
    }
    const auto slot = static_cast<size_t>(index);
    return slot < dragStandIns_.size() && dragStandIns_[slot] ? *dragStandIns_[slot] : plot;
}

void Plot3DView::DropDragStandIns() {
    dragStandIns_.clear();
    standInsMade_ = false;
}

bool Plot3DView::CaptureMatrices() {
    const RenderWindow window{nativeWindow_.display, nativeWindow_.window, windowRect_.Width(),
                              windowRect_.Height()};
    const bool bound = holder_.BeginDraw(nullptr, window, sceneNeedsRedraw_);
    if (bound) {
        model_.SetupMatrices();
        captured_.Capture();
    }
    if (RenderContext* target = holder_.Current())
        target->Unbind(nullptr);
    return bound;
}

void Plot3DView::RequestRedraw() {
    frame_.Invalidate();
}

void Plot3DView::OnLeftButtonDown(uint32_t keyState, platform::Point point) {
    cursorSaved_ = false;
    pressPoint_ = point;
    leftButtonDown_ = true;
}

// Left = press.x - cx / 2, right = left + cx - 1, so the rectangle reaches one pixel less to the
// right and below the press point than to the left and above it.
bool Plot3DView::InsideDragThreshold(platform::Point point) const {
    const int32_t left = pressPoint_.x - kDoubleClickWidth / 2;
    const int32_t top = pressPoint_.y - kDoubleClickHeight / 2;
    return point.x >= left && point.x < left + kDoubleClickWidth - 1 && point.y >= top &&
           point.y < top + kDoubleClickHeight - 1;
}

void Plot3DView::BeginDrag(uint32_t keyState) {
    if (OwnerControl* control = frame_.GetControl())
        control->SetMouseCapture(true);
    dragInProgress_ = true;
    DropDragStandIns();
    cursorSaved_ = true;
    fastDrawn_ = false;
    lastPoint_ = pressPoint_;
    upAtDragStart_ = model_.UpVector();
    UpdateDragCursor(keyState);
}

void Plot3DView::UpdateDragCursor(uint32_t keyState) const {
    OwnerControl* control = frame_.GetControl();
    if (!dragInProgress_ || !control)
        return;
    const bool shift = (keyState & platform::kKeyStateShift) != 0;
    const bool alt = (keyState & platform::kKeyStateAlt) != 0;
    control->SetDragCursor(shift && !alt   ? platform::CursorShape::kPan
                           : alt && !shift ? platform::CursorShape::kZoom
                                           : platform::CursorShape::kRotate);
}

void Plot3DView::OnMouseMove(uint32_t keyState, platform::Point point) {
    if (!leftButtonDown_ || !(keyState & platform::kKeyStateLeftButton))
        return;
    if (!dragInProgress_) {
        if (InsideDragThreshold(point))
            return;
        BeginDrag(keyState);
    }
    if (point == lastPoint_)
        return;
    const double dx = lastPoint_.x - point.x;
    const double dy = lastPoint_.y - point.y;
    fastDrawn_ = true;
    const bool shift = (keyState & platform::kKeyStateShift) != 0;
    const bool alt = (keyState & platform::kKeyStateAlt) != 0;
    if (shift && !alt)
        PanBy(dx, dy);
    else if (alt && !shift)
        ZoomBy(dy);
    else
        RotateBy(dx, dy);
    lastPoint_ = point;
    frame_.Changed(true);
}

// Moving right lowers the longitude while the eye is above the XY plane, moving down lowers the
// latitude; neither angle is limited within the range it is stored in.
void Plot3DView::RotateBy(double dx, double dy) {
    const auto stepX = static_cast<int32_t>(dx);
    const auto stepY = static_cast<int32_t>(dy);
    // Summed as doubles: an angle that would leave the stored range stays where it is.
    const double turn = upAtDragStart_.z >= 0.0 ? stepX : -stepX;
    model_.SetLongitude(static_cast<double>(model_.GetLongitude()) + turn);
    model_.SetLatitude(static_cast<double>(model_.GetLatitude()) + stepY);
    model_.SetViewMode(Plot3DViewModel::kViewUserDefined);
    frame_.FireRotate(model_.GetLatitude(), model_.GetLongitude());
}

// 200 pixels move the centre by the eye's distance.
void Plot3DView::PanBy(double dx, double dy) {
    const double distance = model_.GetDistance();
    model_.Pan(dx / 200.0 * distance, dy / 200.0 * distance);
    frame_.FirePan(frame_.GetViewCenter(kAxisX), frame_.GetViewCenter(kAxisY),
                   frame_.GetViewCenter(kAxisZ));
}

// 24 pixels move the eye by one unit-cube unit.
void Plot3DView::ZoomBy(double dy) {
    model_.SetDistance(model_.GetDistance() + dy / 24.0);
    frame_.FireZoom(model_.GetDistance());
}

void Plot3DView::OnLeftButtonUp(uint32_t keyState, platform::Point point) {
    leftButtonDown_ = false;
    if (!dragInProgress_)
        return;
    dragInProgress_ = false;
    DropDragStandIns();
    OwnerControl* control = frame_.GetControl();
    if (cursorSaved_ && control)
        control->SetDragCursor(platform::CursorShape::kDefault);
    // The drag was drawn coarsely: the final view is drawn in full.
    if (fastDrawn_)
        sceneNeedsRedraw_ = true;
    if (control)
        control->SetMouseCapture(false);
    RequestRedraw();
}

// 120 a notch: a notch away from the user moves the eye 0.06 further, 0.006 with Ctrl.
bool Plot3DView::OnMouseWheel(int32_t rotation, uint32_t keyState) {
    if (keyState & platform::kKeyStateShift)
        return false;
    const double divisor = (keyState & platform::kKeyStateControl) ? 20000.0 : 2000.0;
    // The rotation counts as a signed 16-bit value, as the platform's wheel messages carry it.
    const auto signedRotation = static_cast<int16_t>(rotation);
    model_.SetDistance(model_.GetDistance() + signedRotation / divisor);
    frame_.Changed(true);
    frame_.FireZoom(model_.GetDistance());
    return true;
}

void Plot3DView::OnKeyMessage(uint32_t keyState) {
    UpdateDragCursor(keyState);
}

void Plot3DView::PrintPass(CDCDrawable& drawable) {
    platform::Surface& surface = drawable.Surface();
    const GridSmoothingOff smoothingOff(frame_);
    const platform::Rect target = RelativeToOrigin(surface, surface.LogicalToDevice(layoutRect_));
    const platform::ClipScope clip(surface, layoutRect_);
    SurfaceRenderDevice device(surface);
    auto banded = std::make_unique<BandedRenderContext>();
    BandedRenderContext& bands = *banded;
    const SwappedTarget swapped(holder_, std::move(banded));
    bands.SetTarget(&device, target);
    int band = 0;
    for (; bands.BeginBand(&device, band); ++band) {
        RenderScene();
        bands.Present(&device);
    }
    // The bands stop early only when one could not be drawn.
    if (band < bands.BandCount())
        NoteContextFailure(&bands);
}

void Plot3DView::MetafilePass(CDCDrawable& drawable) {
    platform::Surface& surface = drawable.Surface();
    const GridSmoothingOff smoothingOff(frame_);
    const platform::Rect mapped = surface.LogicalToDevice(layoutRect_);
    const platform::ClipScope clip(surface, layoutRect_);
    SurfaceRenderDevice device(surface);
    auto metafile = std::make_unique<MetafileRenderContext>();
    MetafileRenderContext& image = *metafile;
    const SwappedTarget swapped(holder_, std::move(metafile));
    // The metafile records the image in its own logical units; the bitmap has the device size,
    // capped at 1200 pixels across.
    image.SetTarget(&device, layoutRect_, MetafileRenderContext::BitmapSizeFor(mapped));
    if (!image.BeginDraw(&device)) {
        NoteContextFailure(&image);
        image.Unbind(&device);
        return;
    }
    RenderScene();
    image.Present(&device);
}

void Plot3DView::VectorPass(platform::VectorSurface& document) {
    const platform::Rect mapped = document.LogicalToDevice(layoutRect_);
    if (mapped.IsEmpty())
        return;
    auto capture = std::make_unique<VectorRenderContext>();
    VectorRenderContext& target = *capture;
    const SwappedTarget swapped(holder_, std::move(capture));
    target.Initialize({nullptr, 0, mapped.Width(), mapped.Height()});
    // The grid planes lie at the low end of each axis of the unit cube.
    const Point3D eye = model_.EyePosition();
    target.SetBoxBehindPlots(eye.x > 0 && eye.y > 0 && eye.z > 0);
    if (!target.HasGLContext()) {
        NoteContextFailure(&target);
        return;
    }
    std::string error;
    const std::optional<platform::VectorScene> scene = CaptureVectorScene(
        target,
        [this] {
            model_.SetDepthFit(true);
            RenderScene();
            model_.SetDepthFit(false);
        },
        error);
    if (!scene) {
        document.Fail(error);
        return;
    }
    const platform::ClipScope clip(document, layoutRect_);
    document.DrawScene(*scene, mapped);
}

} // namespace vorn
