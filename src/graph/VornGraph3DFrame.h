#pragma once
// The root object of the 3D graph control: it owns the lights and the view with its viewing
// parameters besides what every graph frame owns, holds every graph-level setting, builds the
// default content and directs the graph's plot methods to their target plot.
#include "graph/GraphFrameLayout.h"
#include "graph/Plot3DView.h"
#include "graph/VornGraphFrameBase.h"
#include "render/Plot3DSurfacePicker.h"
#include "scene/SceneContext.h"
#include "scene/VornLight.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace vorn {

// Colour table of the 3D frame.
enum FrameColor : int32_t {
    kPlotAreaColor = 0,
    kGraphFrameColor = 1,
    kBackColor = 2,
    kGridFrameColor = 3,
    kAmbientLightColor = 4,
};

class CVornGraph3DFrame : public CVornGraphFrameBase, public SceneContext {
    VORN_DECLARE_CLASS(CVornGraph3DFrame)
public:
    enum Option : uint32_t {
        kOptionImmediateUpdates = 0x10,
        kOptionKeyboardMode = 0x20,
        kOptionWindowless = 0x4000,
    };
    // KeyboardMode: whether the arrow keys belong to the container or to the graph.
    enum KeyboardMode : int32_t { kKeyboardNone = 0, kKeyboardHandled = 1 };
    static constexpr int32_t kLightCount = 4;

    CVornGraph3DFrame();

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    void InitNew() override;
    void Refresh(bool full) override;
    uint32_t GetDefaultBackColor() const override { return GetColor(kBackColor); }
    uint32_t GetDefaultColor(int32_t index) const override;
    Plot3DSurface* AddPlot(int32_t index) override;
    CVornAxis* AddAxis(int32_t index, int32_t direction) override;
    void CreatePlotTemplate() override;
    void ClearData(bool onlySampleData) override;
    void FillDesignData() override;
    void SetTrackMode(int32_t mode) override;
    // Lays out the caption, the decorations and the view in rect.
    void SetBounds(const platform::Rect& rect) override;
    // Draws the decorations and then hands the drawable to the view.
    void Draw(CDCDrawable& drawable) override;
    // Mouse messages over the plot area: in TrackMode 20 they drive the view's drags; in modes
    // 0 and 1 they are reported as the plot-area events with the ray under the mouse in data
    // units, and in mode 1 as the plot events when a plot lies under the mouse.
    bool OnMouseMessage(uint32_t message, uint32_t keyState, platform::Point point) override;
    // The wheel zooms in every track mode.
    bool OnMouseWheel(int32_t rotation, uint32_t keyState, platform::Point point) override;
    // Arrow keys belong to the container unless KeyboardMode is 1.
    bool WantsKey(uint32_t keyCode) const override;
    bool OnKeyMessage(uint32_t message, uint32_t keyCode, uint32_t keyState) override;

    // The graph's events, fired when the control may fire events. The mouse events take their
    // member (Down, Move, Up) from the message; double-clicks fire none.
    void FireZoom(double distance);
    void FirePan(double x, double y, double z);
    void FireRotate(double latitude, double longitude);
    void FirePlotMouseEvent(uint32_t message, uint32_t keyState, const Vector3D& point,
                            int32_t plotNumber, int32_t i, int32_t j);
    void FirePlotAreaMouseEvent(uint32_t message, uint32_t keyState, const Point3D& nearPoint,
                                const Point3D& farPoint);

    // The graph's plot methods: each fills the target plot (ChooseTargetPlot); the last
    // argument may be missing. The script method "Plot3DSurface" is Plot3DSurfaceXY here.
    void Plot3DSimpleSurface(const platform::Variant& zMatrix, const platform::Variant& wMatrix);
    void Plot3DSurfaceXY(const platform::Variant& xVector, const platform::Variant& yVector,
                         const platform::Variant& zMatrix, const platform::Variant& wMatrix);
    void Plot3DParametricSurface(const platform::Variant& xMatrix, const platform::Variant& yMatrix,
                                 const platform::Variant& zMatrix,
                                 const platform::Variant& wMatrix);
    void Plot3DCurve(const platform::Variant& xVector, const platform::Variant& yVector,
                     const platform::Variant& zVector, const platform::Variant& wVector);

    // The plot that the graph's plot methods fill: the first with MultiPlot set, else a new one.
    Plot3DSurface* ChooseTargetPlot();
    // Axes must be autoscaled before the next draw.
    void RequestAutoScale() override { autoScalePending_ = true; }
    // With ImmediateUpdates on, asks the control to paint the changes now; an edit copy waits
    // for the preview's paint.
    void UpdateNow() override;
    // The first axis of each direction whose AutoScale is on takes the union of the extents of
    // every plot that has data and autoscales; then the three first axes rescale. Returns whether
    // any axis took a range (false, changing nothing, without axes or without such plots).
    bool AutoScaleAxes() override;
    bool IsAutoScalePending() const { return autoScalePending_; }

    // The scene's view of the frame.
    CVornAxis* GetSceneAxis(int32_t direction) const override { return GetAxis(0, direction); }
    int32_t GetSceneAxisDirection(const CVornAxis& axis) const override {
        return GetAxisDirection(axis);
    }
    uint32_t GetResolvedPlotAreaColor() const override;
    uint32_t GetResolvedGridFrameColor() const override;
    CVornControlObject& GetSceneObject() override { return *this; }
    void SetDefaultView();

    CVornLights* GetLights() const { return lights_.Get(); }
    // Creates the view window anew. Controls here have no window of their own to hold it, so
    // it is always a window of the view's own, without a parent.
    void CreateViewWindow();
    // The rectangles of the last layout.
    const GraphFrameLayout& GetLayout() const { return layout_; }
    // Without a window of its own the control is drawn by its container, which shows through
    // wherever the window background colour would be filled; in design mode only when the
    // Windowless option asks for it.
    bool IsWindowless() const;
    // Grid smoothing for one printing or metafile pass, switched without notification; returns
    // the previous setting.
    bool SwapGridSmoothing(bool on);
    Plot3DView& GetView() { return view_; }
    const Plot3DView& GetView() const { return view_; }

    bool GetDither() const { return dither_ != 0; }
    void SetDither(bool on) { SetLong(dither_, on); }
    bool GetSmoothing() const { return smoothing_ != 0; }
    void SetSmoothing(bool on) { SetLong(smoothing_, on); }
    bool GetFastDraw() const { return fastDraw_ != 0; }
    void SetFastDraw(bool on) { SetLong(fastDraw_, on); }
    // While the user drags, a surface of at most kShadedDragNodes nodes across in each plot's
    // own style stands in for the plot (instead of FastDraw's points); the full grid is drawn
    // when the drag ends. Off by default; saved in the named form only.
    bool GetShadedDrag() const { return shadedDrag_ != 0; }
    void SetShadedDrag(bool on) { SetLong(shadedDrag_, on); }
    static constexpr int32_t kShadedDragNodes = 250;
    bool GetLighting() const override { return lighting_ != 0; }
    void SetLighting(bool on) { SetLong(lighting_, on); }
    bool GetGridXY() const override { return gridXY_ != 0; }
    void SetGridXY(bool on) { SetLong(gridXY_, on); }
    bool GetGridXZ() const override { return gridXZ_ != 0; }
    void SetGridXZ(bool on) { SetLong(gridXZ_, on); }
    bool GetGridYZ() const override { return gridYZ_ != 0; }
    void SetGridYZ(bool on) { SetLong(gridYZ_, on); }
    bool GetGridSmoothing() const override { return gridSmoothing_ != 0; }
    void SetGridSmoothing(bool on) { SetLong(gridSmoothing_, on); }
    bool GetAcceleration() const { return acceleration_ != 0; }
    void SetAcceleration(bool on) { SetLong(acceleration_, on); }
    bool GetGraphFrameVisible() const { return graphFrameVisible_ != 0; }
    void SetGraphFrameVisible(bool on) { SetLong(graphFrameVisible_, on); }

    bool GetImmediateUpdates() const { return HasOption(kOptionImmediateUpdates); }
    void SetImmediateUpdates(bool on) { SetOption(kOptionImmediateUpdates, on); }
    bool GetWindowless() const { return HasOption(kOptionWindowless); }
    void SetWindowless(bool on) { SetOption(kOptionWindowless, on); }
    int32_t GetKeyboardMode() const {
        return HasOption(kOptionKeyboardMode) ? kKeyboardHandled : kKeyboardNone;
    }
    void SetKeyboardMode(int32_t mode);

    uint32_t GetCaptionColor() const;
    void SetCaptionColor(uint32_t color);
    std::string GetCaptionText() const;
    void SetCaptionText(const std::string& text);

    int32_t GetProjectionStyle() const { return view_.Model().GetProjectionStyle(); }
    void SetProjectionStyle(int32_t style);
    bool GetViewAutoDistance() const { return view_.Model().GetAutoDistance(); }
    void SetViewAutoDistance(bool on);
    double GetViewDistance() const { return view_.Model().GetDistance(); }
    void SetViewDistance(double distance);
    double GetViewLatitude() const { return view_.Model().GetLatitude(); }
    void SetViewLatitude(double degrees);
    double GetViewLongitude() const { return view_.Model().GetLongitude(); }
    void SetViewLongitude(double degrees);
    int32_t GetViewMode() const { return view_.Model().GetViewMode(); }
    void SetViewMode(int32_t mode);
    // The view centre in data units, per direction (0 X, 1 Y, 2 Z).
    double GetViewCenter(int32_t direction);
    void SetViewCenter(int32_t direction, double value);

    // The view model's mappings follow the first axis of each direction.
    void RefreshAxisMappings();

    // The plot whose data lie under the ray (from the view's captured matrices) nearest to the
    // viewer: its 0-based index in the plot collection and where it was hit. False, with index
    // -1, when no plot was hit.
    bool PickPlot(const PickRay& ray, int32_t& plotIndex, PickRecord& record);

private:
    // Applies a change to the view model and notifies when anything changed.
    template <class Change> void ChangeView(Change change);
    void CreateLights();
    void AfterExchange(bool loading);
    // Reports a mouse message over the plot area in track modes 0 and 1.
    void ReportMouse(uint32_t message, uint32_t keyState, platform::Point point);
    bool MayFireEvents() const;
    void FireIfAllowed(int32_t event, const std::vector<platform::Variant>& values);
    void FireMouseEvent(int32_t downEvent, uint32_t message, uint32_t keyState,
                        std::initializer_list<double> doubles,
                        std::initializer_list<platform::Variant> rest);

    Plot3DView view_;
    GraphFrameLayout layout_;
    bool autoScalePending_ = false;
    Ref<CVornLights> lights_;
    int32_t graphFrameVisible_ = 1;
    int32_t dither_ = 0;
    int32_t smoothing_ = 0;
    int32_t fastDraw_ = 1;
    int32_t shadedDrag_ = 0;
    int32_t acceleration_ = 0;
    int32_t lighting_ = 0;
    int32_t gridXY_ = 1;
    int32_t gridXZ_ = 1;
    int32_t gridYZ_ = 1;
    int32_t gridSmoothing_ = 1;
};

} // namespace vorn
