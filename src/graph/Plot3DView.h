#pragma once
// The graph's view: the window in which the 3D scene shows, with the viewing parameters, the
// render target and the flags that decide when the scene is rendered again. The frame owns one
// and hands it the control's surface at every paint; the view chooses how the scene reaches that
// surface (its kept off-screen image, printer bands or a metafile image) and runs the scene pass.
#include "data/Vector3D.h"
#include "platform/control/InputCodes.h"
#include "platform/gdi/Rect.h"
#include "plots/Plot3DSurface.h"
#include "render/GridPlanes.h"
#include "scene/AggregateRenderContext.h"
#include "scene/CapturedProjection.h"
#include "scene/Plot3DViewModel.h"

#include <cstdint>
#include <vector>

namespace vorn {

class CDCDrawable;
class CVornGraph3DFrame;

namespace platform {
class Surface;
class VectorSurface;
} // namespace platform

class Plot3DView {
public:
    explicit Plot3DView(CVornGraph3DFrame& frame) : frame_(frame) {}
    Plot3DView(const Plot3DView&) = delete;
    Plot3DView& operator=(const Plot3DView&) = delete;

    Plot3DViewModel& Model() { return model_; }
    const Plot3DViewModel& Model() const { return model_; }
    AggregateRenderContext& RenderContextHolder() { return holder_; }

    bool SceneNeedsRedraw() const { return sceneNeedsRedraw_; }
    void SetSceneNeedsRedraw(bool on) { sceneNeedsRedraw_ = on; }
    bool ZoomPanRotate() const { return zoomPanRotate_; }
    void SetZoomPanRotate(bool on) { zoomPanRotate_ = on; }
    // Set for every scene pass: FastDraw is on and a mouse drag is in progress.
    bool FastDrawNow() const { return fastDrawNow_; }
    // The grid-plane pass of the view's model and target as they are now.
    GridPlanePass GetGridPlanePass() { return {model_, holder_.GetFont3D(), fastDrawNow_}; }
    // The mouse interaction reports drags through it.
    void SetDragInProgress(bool on) { dragInProgress_ = on; }
    // Samples per pixel of the images the view renders into memory (1: the exact pixels);
    // a change recreates the render target and asks for a new scene pass.
    void SetAntialias(int samples);
    int Antialias() const { return holder_.Antialias(); }
    // How many scene passes have run: a paint that only copied the kept image adds none.
    int ScenePassCount() const { return scenePasses_; }
    // True when the last drawing could not reach its target because the render target had no
    // OpenGL context to draw with. Presenting the kept image of an unchanged scene is a success.
    bool ContextFailed() const { return contextFailed_; }
    // What the last drawing lacked, for error messages: "no OpenGL context", followed by EGL's
    // reason when the target knows it.
    std::string ContextFailureText() const;

    // The 3D area in the frame's coordinates, as last laid out.
    const platform::Rect& LayoutRect() const { return layoutRect_; }
    // Where the view window was last placed, in device coordinates of the surface drawn on.
    const platform::Rect& WindowRect() const { return windowRect_; }

    // The view window's life: creating it gives the view a fresh render target (a window target
    // only when Acceleration is on and the window has a parent); destroying it releases the
    // target and asks for a new scene pass.
    bool HasWindow() const { return hasWindow_; }
    void CreateWindow(bool withParent);
    void DestroyWindow();
    // A host window (an X11 window of the control's own window, placed over the 3D area) that
    // becomes the view window's parent: with Acceleration on the scene is drawn into it by a
    // window pass. Detaching goes back to a view window without a parent.
    void AttachNativeWindow(_XDisplay* display, unsigned long window);
    void DetachNativeWindow();
    bool HasNativeWindow() const { return nativeWindow_.window != 0; }
    // While set, drawing on a memory device leaves the 3D area alone: the host shows the scene
    // through the window pass instead. Only the host's screen drawing sets it.
    void SetWindowShowsScene(bool on) { windowShowsScene_ = on; }
    // The view window paints itself: the scene goes into the window target.
    void WindowPass() { RenderPass(nullptr, true); }
    // Moves the view window; a new size recreates the render target and sets the aspect ratio.
    void PlaceWindow(const platform::Rect& windowRect, const platform::Rect& layoutRect);

    // Brings the scene onto the drawable: a memory image gets a pass through the view's render
    // target, printers get bands, metafiles one image, exported documents vector primitives.
    void Draw(CDCDrawable& drawable);
    // One pass through the current render target into surface (null when the view window paints
    // itself): the scene is rendered only when it needs to be, else the kept image is copied.
    void RenderPass(platform::Surface* surface, bool windowPaint);
    // The OpenGL scene; the render target's context must be current.
    void RenderScene();
    void PrintPass(CDCDrawable& drawable);
    void MetafilePass(CDCDrawable& drawable);
    // The scene captured as vector primitives and drawn into an exported document.
    void VectorPass(platform::VectorSurface& document);

    // Picking: captures the matrices of the current view parameters as a scene pass sets them up
    // (without the mirroring of inverted axes) and the viewport. False when the render target
    // has no context to ask, e.g. before the view was first laid out at a positive size.
    bool CaptureMatrices();
    const CapturedProjection& GetCapturedProjection() const { return captured_; }
    // The captured projection's mappings between window and unit-cube points.
    void UnProjectRay(int32_t x, int32_t y, Vector3D& nearPoint, Vector3D& farPoint) const {
        captured_.UnProjectRay(x, y, nearPoint, farPoint);
    }
    Vector3D ProjectPoint(const Vector3D& point) const { return captured_.ProjectPoint(point); }

    // Mouse interaction, at points relative to the view's top-left corner. Once the pointer
    // leaves the double-click rectangle around the press point with the left button held, each
    // move drags the view: it rotates, pans with Shift, or zooms with Alt, and the frame fires
    // Rotate, Pan or Zoom. The wheel zooms.
    void OnLeftButtonDown(uint32_t keyState, platform::Point point);
    void OnMouseMove(uint32_t keyState, platform::Point point);
    void OnLeftButtonUp(uint32_t keyState, platform::Point point);
    // False, changing nothing, while Shift is held.
    bool OnMouseWheel(int32_t rotation, uint32_t keyState);
    // A key went down or up: during a drag the cursor follows the modifier keys.
    void OnKeyMessage(uint32_t keyState);
    bool IsLeftButtonDown() const { return leftButtonDown_; }
    bool IsDragging() const { return dragInProgress_; }
    // Brings the view on screen: the view has no window that could show by itself, so the
    // control is invalidated.
    void RequestRedraw();

    // The platform's double-click rectangle, which a press must leave to start a drag.
    static constexpr int32_t kDoubleClickWidth = 4;
    static constexpr int32_t kDoubleClickHeight = 4;

private:
    // Marks the drawing as failed, keeping the reason `target` gives (none without a target).
    void NoteContextFailure(const RenderContext* target);
    void RenderScenePasses();
    void SetUpSceneState() const;
    void SetUpLighting() const;
    bool AnyPlotTransparent() const;
    void DrawPlots();
    bool UseWindowTarget() const;
    bool InsideDragThreshold(platform::Point point) const;
    void BeginDrag(uint32_t keyState);
    void UpdateDragCursor(uint32_t keyState) const;
    void RotateBy(double dx, double dy);
    void PanBy(double dx, double dy);
    void ZoomBy(double dy);
    // What stands in for plot `index` in a shaded drag frame: its coarse copy, or the plot.
    Plot3DSurface& DragStandIn(int32_t index, Plot3DSurface& plot);
    void DropDragStandIns();

    CVornGraph3DFrame& frame_;
    bool sceneNeedsRedraw_ = true;
    bool fastDrawNow_ = false;
    // The coarse copies of the plots (null: the plot itself) drawn during a shaded drag, made
    // at its first frame and dropped when it ends.
    std::vector<Ref<Plot3DSurface>> dragStandIns_;
    bool standInsMade_ = false;
    bool zoomPanRotate_ = true;
    Plot3DViewModel model_;
    AggregateRenderContext holder_;
    platform::Rect layoutRect_;
    platform::Rect windowRect_;
    bool hasWindow_ = false;
    bool windowHasParent_ = false;
    // The attached host window; its size is the view window's.
    RenderWindow nativeWindow_;
    bool windowShowsScene_ = false;
    bool dragInProgress_ = false;
    int scenePasses_ = 0;
    bool contextFailed_ = false;
    std::string contextFailure_;
    platform::Point pressPoint_;
    platform::Point lastPoint_;
    bool leftButtonDown_ = false;
    bool fastDrawn_ = false;
    bool cursorSaved_ = false;
    Point3D upAtDragStart_;
    CapturedProjection captured_;
};

} // namespace vorn
