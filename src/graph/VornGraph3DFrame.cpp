/*
 * Ties the plots, axes, lights and caption of a graph to one 3D view and to the control that hosts
 * them. SetBounds lays out the areas and places the view window; Draw then settles a pending
 * autoscale and paints frames, caption and scene into the rectangles SetBounds left. Setters of
 * viewing parameters go through ChangeView, which reports a change only when a compared value
 * differs. Mouse input either drags the view or is turned by picking into control events. The view
 * model converts between data and unit cube with copies of the axis ranges, so RefreshAxisMappings
 * has to run after an axis has changed.
 */
#include "graph/VornGraph3DFrame.h"

#include "core/ObjectExchangeContext.h"
#include "core/OwnerControl.h"
#include "core/VornFont.h"
#include "drawing/DCDrawManager.h"
#include "drawing/DCDrawable.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"
#include "platform/gdi/ImageSurface.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornGraph3DFrame, CVornGraphFrameBase)

namespace {

// Has to agree with the colours GetDefaultColor names: plot area, graph frame, background, grid
// frame and ambient light.
constexpr int32_t kFrameColorCount = 5;
constexpr int32_t kFrameColorsBefore11 = 2;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kDefaultFill = 0x0000C0;

// GetDefaultColor returns the same value for kBackColor, so a windowless control that keeps its
// default background leaves that background unpainted.
constexpr uint32_t kSystemWindow = 0x80000005;

// Fills the rectangle with a frame colour, except the window background of a windowless control.
void FillBackground(const CVornGraph3DFrame& frame, CDCDrawable& drawable,
                    const platform::Rect& rect, int32_t colorIndex) {
    // Both colours are resolved before they are compared, so a plain RGB value equal to the
    // current window colour is skipped too. Skipping leaves on the surface whatever is already
    // there.
    const uint32_t rgb = drawable.Resolve(frame.GetColor(colorIndex));
    if (frame.IsWindowless() && rgb == drawable.Resolve(kSystemWindow))
        return;
    drawable.Surface().FillRect(rect, rgb);
}

// The caption text's size, measured on a scratch surface in the font the caption draws with:
// the control's stock font.
platform::Size MeasureCaption(const CVornDrawObj* caption, const OwnerControl* control) {
    // A missing caption, one without a text image and an empty text all measure as an empty size.
    const CVornTextImage* text = caption ? caption->GetTextImage() : nullptr;
    if (!text || text->GetText().empty())
        return {};
    // One pixel is enough because nothing is drawn: the surface only gives the text something to
    // be measured on.
    platform::Bitmap scratch(1, 1);
    platform::ImageSurface surface(scratch);
    // The scope must stay alive until MeasureText has returned, or the text would be measured in
    // another font. A frame without a control measures in a default font description.
    const platform::FontScope font(
        surface, ToSurfaceFont(control ? control->GetControlFont() : FontDescription{}));
    return text->MeasureText(surface);
}

// Event ids of _DVornGraph3DEvents.
constexpr int32_t kEventPlotMouseDown = 1;
// Each kind of mouse event takes three consecutive ids for down, move and up: 1 to 3 for a plot
// and 4 to 6 for the plot area, which is why the single events begin at 7.
constexpr int32_t kEventPlotAreaMouseDown = 4;
constexpr int32_t kEventZoom = 7;
constexpr int32_t kEventPan = 8;
constexpr int32_t kEventRotate = 9;

// 0 for a button going down, 1 for a move, 2 for one going up (the order of each mouse event
// triple); none for double-clicks.
std::optional<int32_t> MouseEventOffset(uint32_t message) {
    switch (message) {
    case platform::kMsgLeftButtonDown:
    case platform::kMsgRightButtonDown:
    case platform::kMsgMiddleButtonDown:
        return 0;
    case platform::kMsgMouseMove:
        return 1;
    case platform::kMsgLeftButtonUp:
    case platform::kMsgRightButtonUp:
    case platform::kMsgMiddleButtonUp:
        return 2;
    default:
        return std::nullopt;
    }
}

// The Button and Shift arguments: the held buttons (1 left, 2 right, 16 middle) and the
// modifiers (1 Shift, 2 Ctrl, 4 Alt).
platform::Variant ButtonArgument(uint32_t keyState) {
    // The button bits of the key state already have the event's values, so masking is enough: left
    // and middle held together give 1 + 16 = 17.
    return platform::Variant::I2(static_cast<int16_t>(keyState & platform::kKeyStateButtons));
}

platform::Variant ShiftArgument(uint32_t keyState) {
    // Put together flag by flag: Shift and Alt held together give 1 | 4 = 5.
    const int16_t shift = ((keyState & platform::kKeyStateShift) ? 1 : 0) |
                          ((keyState & platform::kKeyStateControl) ? 2 : 0) |
                          ((keyState & platform::kKeyStateAlt) ? 4 : 0);
    return platform::Variant::I2(shift);
}

// Callers have no return statement after this call: they rely on the throw to keep the refused
// value from being stored.
void ThrowNotInEnumeration() {
    platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgValueNotInEnumeration);
}

// A view angle that cannot be stored (and saved, and dragged on) as whole degrees is refused.
void ThrowUnlessWholeDegrees(double degrees) {
    if (!Plot3DViewModel::WholeDegrees(degrees))
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgValueOutOfRange);
}

} // namespace

// Dither stays off by default: every display this component runs on has more than 8 bits per
// pixel, the depth at or below which dithering is switched on.
CVornGraph3DFrame::CVornGraph3DFrame()
    : CVornGraphFrameBase(kFrameColorCount, kFrameColorsBefore11), view_(*this) {
    // The keyboard bit stands for kKeyboardHandled, as in SetKeyboardMode, so a new graph takes
    // the arrow keys.
    options_ |= kOptionImmediateUpdates | kOptionKeyboardMode;
    ApplyDefaultColors();
}

// Values with the high bit set name a system colour. They are kept in that form and resolved only
// when a drawing needs RGB, so the graph follows the user's colour scheme.
uint32_t CVornGraph3DFrame::GetDefaultColor(int32_t index) const {
    switch (index) {
    case kPlotAreaColor:
    case kGraphFrameColor:
        return 0x8000000F; // system colour: button face
    case kBackColor:
        return 0x80000005; // system colour: window
    case kGridFrameColor:
        return kBlack;
    case kAmbientLightColor:
        return 0xFFFFFF;
    default:
        return kBlack;
    }
}

void CVornGraph3DFrame::InitNew() {
    CVornGraphFrameBase::InitNew();
    CreateLights();
    // The field is written directly instead of through SetTrackMode, so the view's matching flag
    // has to be set by hand as well.
    trackMode_ = kTrackZoomPanRotate;
    view_.SetZoomPanRotate(true);
    // Gives the view model the ranges of the axes that exist by now, so that it can convert
    // between data and unit cube before the first autoscale.
    RefreshAxisMappings();
}

// Starts a new array in which each light's index equals its position; AfterExchange restores that
// rule after a load or a copy.
void CVornGraph3DFrame::CreateLights() {
    lights_ = MakeArray<CVornLights, CVornGFLightArrayEditor>(this);
    for (int32_t i = 0; i < kLightCount; ++i) {
        Ref<CVornLight> light = CreateChild<CVornLight>(this);
        light->SetIndex(i);
        lights_->Append(light);
    }
}

// A full refresh drops the sample data, which also requests an autoscale; the other kind gives
// sample data to plots that have none. The scene is flagged in both cases, because the paint that
// Invalidate brings about would otherwise copy the kept image.
void CVornGraph3DFrame::Refresh(bool full) {
    view_.SetSceneNeedsRedraw(true);
    if (full)
        ClearData(true);
    else
        FillDesignData();
    Invalidate();
}

// Creates a plot at the clamped index and dresses it from the template if there is one. The local
// reference ends with the call, so the returned pointer lives only as long as the plots collection
// holds the plot.
Plot3DSurface* CVornGraph3DFrame::AddPlot(int32_t index) {
    Ref<Plot3DSurface> plot = CreateChild<Plot3DSurface>(this);
    plot->SetFrame(this);
    plot->InitNew();
    GetPlots()->Insert(GetPlots()->ClampIndex(index), plot);
    if (plotTemplate_) {
        plot->CopyFrom(*plotTemplate_, plotTemplate_.Get(), nullptr);
        // The copy shares the template's contour model; the plot gets its own with the same
        // contour settings.
        plot->CopyContourSettings(*plotTemplate_);
    }
    // The count is read after the insertion, so the first plot becomes "Plot-1". Naming follows
    // the copy from the template so that nothing copied can overwrite the name.
    plot->SetName("Plot-" + std::to_string(GetPlots()->GetCount()));
    // Outside user mode the new plot should show something at once, so it gets sample data if the
    // template brought none.
    if (!InUserMode())
        FillDesignData();
    return plot.Get();
}

// The direction is cast as it comes, so the caller must pass one of kAxisX to kAxisZ. As in
// AddPlot, the returned pointer is borrowed from the collection.
CVornAxis* CVornGraph3DFrame::AddAxis(int32_t index, int32_t direction) {
    Ref<CVornAxis3D> axis = CreateChild<CVornAxis3D>(this);
    axis->SetFrame(this);
    axis->SetDirection(static_cast<AxisDirection>(direction));
    axis->InitNew();
    GetAxes()->Insert(GetAxes()->ClampIndex(index), axis);
    return axis.Get();
}

// Builds the plot whose settings AddPlot copies into each new one. It is never inserted into the
// plots collection, so loops over the plots do not reach it. The member stays null until the
// template is complete, and AddPlot skips the copy while it is.
void CVornGraph3DFrame::CreatePlotTemplate() {
    plotTemplate_ = nullptr;
    Ref<Plot3DSurface> plotTemplate = CreateChild<Plot3DSurface>(this);
    plotTemplate->SetFrame(this);
    plotTemplate->InitNew();
    plotTemplate->SetName("[Template]");
    // The template refers to the first axis of each direction, so the axes must exist before this
    // call.
    for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction)
        plotTemplate->SetAxis(direction, GetAxis(0, direction));
    plotTemplate->SetColor(kLineColor, kBlack);
    plotTemplate->SetColor(kPointColor, kBlack);
    plotTemplate->SetColor(kFillColor, kDefaultFill);
    plotTemplate_ = plotTemplate;
}

void CVornGraph3DFrame::ClearData(bool onlySampleData) {
    CVornGraphFrameBase::ClearData(onlySampleData);
    // Without the removed data the axis ranges may no longer fit. The autoscale is only requested
    // here; the next drawing or save carries it out.
    RequestAutoScale();
}

// Only plots without data are filled, so data the user supplied survives however often this is
// called.
void CVornGraph3DFrame::FillDesignData() {
    CVornDataPlots* plots = GetPlots();
    for (int32_t i = 0; i < plots->GetCount(); ++i)
        if (auto* plot = plots->GetAt<Plot3DSurface>(i); plot && !plot->HasData())
            plot->MakeSampleData(i);
}

void CVornGraph3DFrame::Plot3DSimpleSurface(const platform::Variant& zMatrix,
                                            const platform::Variant& wMatrix) {
    // The arguments are checked before a target is chosen, because choosing may add a plot and a
    // refused call must not leave an empty one behind. The three plotting methods below keep the
    // same order.
    Plot3DSurface::RequireSimpleSurfaceArguments(zMatrix);
    ChooseTargetPlot()->Plot3DSimpleSurface(zMatrix, wMatrix);
}

void CVornGraph3DFrame::Plot3DSurfaceXY(const platform::Variant& xVector,
                                        const platform::Variant& yVector,
                                        const platform::Variant& zMatrix,
                                        const platform::Variant& wMatrix) {
    Plot3DSurface::RequireSurfaceArguments(xVector, yVector, zMatrix);
    ChooseTargetPlot()->Plot3DSurfaceXY(xVector, yVector, zMatrix, wMatrix);
}

void CVornGraph3DFrame::Plot3DParametricSurface(const platform::Variant& xMatrix,
                                                const platform::Variant& yMatrix,
                                                const platform::Variant& zMatrix,
                                                const platform::Variant& wMatrix) {
    Plot3DSurface::RequireParametricSurfaceArguments(xMatrix, yMatrix, zMatrix);
    ChooseTargetPlot()->Plot3DParametricSurface(xMatrix, yMatrix, zMatrix, wMatrix);
}

void CVornGraph3DFrame::Plot3DCurve(const platform::Variant& xVector,
                                    const platform::Variant& yVector,
                                    const platform::Variant& zVector,
                                    const platform::Variant& wVector) {
    Plot3DSurface::RequireCurveArguments(xVector, yVector, zVector);
    ChooseTargetPlot()->Plot3DCurve(xVector, yVector, zVector, wVector);
}

// Takes the first plot that allows multiple plotting, else adds one and marks it so. On an empty
// graph the first plotting call therefore adds a plot, and a second call finds that plot and draws
// into it instead of adding another.
Plot3DSurface* CVornGraph3DFrame::ChooseTargetPlot() {
    CVornDataPlots* plots = GetPlots();
    for (int32_t i = 0; i < plots->GetCount(); ++i)
        if (auto* plot = plots->GetAt<Plot3DSurface>(i); plot && plot->GetMultiPlot())
            return plot;
    auto* added = dynamic_cast<Plot3DSurface*>(plots->EditorAdd(-1));
    // The cast gives null both when the collection added nothing and when it added something other
    // than a surface. Callers use the result without a test, so neither case may return.
    if (!added)
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgAddNotSupported);
    added->SetOption(kPlotOptionAddedByPlotMethod | kPlotOptionMultiPlot, true);
    return added;
}

void CVornGraph3DFrame::SetTrackMode(int32_t mode) {
    CVornGraphFrameBase::SetTrackMode(mode);
    // The view's flag is derived from trackMode_ once the base class has stored it. Code that
    // writes trackMode_ in another way has to update the flag too, as InitNew and DoPropExchange
    // do.
    view_.SetZoomPanRotate(trackMode_ == kTrackZoomPanRotate);
}

// Lays the control out anew: the caption is measured first because its size decides what is left
// for the rest, then the view window and the frames get their parts of the result.
void CVornGraph3DFrame::SetBounds(const platform::Rect& rect) {
    CVornGraphFrameBase::SetBounds(rect);
    CVornDrawObj* caption = GetCaption();
    const bool framed = GetGraphFrameVisible();
    // A frame counts in the layout only when it exists and the graph frame is visible, so hiding
    // the graph frame takes the plot frame out of the layout as well.
    layout_ = LayOutGraphFrame(rect, MeasureCaption(caption, GetControl()),
                               GetGraphFrame() && framed, GetPlotFrame() && framed);
    // A caption with kOptionNoScaleRects gets just its own strip; without the option it is given
    // the control's whole rectangle.
    if (caption)
        caption->SetBounds(caption->HasOption(kOptionNoScaleRects) ? layout_.caption : rect);
    // The first layout creates the window; until then OnMouseMessage passes nothing on to the
    // view.
    if (!view_.HasWindow())
        CreateViewWindow();
    // The view window lives on the screen: the mapping of a metafile or printer page being drawn
    // must not move it or set the scene's aspect ratio.
    const CDCDrawable* drawable = CDCDrawManager::ForThread().Current();
    const bool onScreen = drawable && drawable->Surface().Kind() == platform::DeviceKind::Raster;
    // With a mapping of two device pixels per unit, a plot area 100 units wide gives a window 200
    // pixels wide; ReportMouse scales mouse points by the same ratio. When no drawing is in
    // progress the area is used unmapped.
    const platform::Rect mapped =
        onScreen ? drawable->Surface().LogicalToDevice(layout_.plotArea) : layout_.plotArea;
    view_.PlaceWindow(mapped, layout_.plotArea);
    if (CVornDrawObj* graphFrame = GetGraphFrame())
        graphFrame->SetBounds(layout_.graphFrame);
    if (CVornDrawObj* plotFrame = GetPlotFrame())
        plotFrame->SetBounds(layout_.plotFrame);
    // Layout arithmetic may leave floating-point exception flags raised; clearing them keeps code
    // that tests the flags later from seeing them.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Paints from back to front: graph frame, caption, plot frame and finally the scene on top.
void CVornGraph3DFrame::Draw(CDCDrawable& drawable) {
    if (IsAutoScalePending()) {
        AutoScaleAxes();
        // AutoScaleAxes returns before clearing the flag when the graph has no axes; clearing it
        // here keeps every later paint from trying again.
        autoScalePending_ = false;
    }
    if (CVornDrawObj* graphFrame = GetGraphFrame()) {
        // A frame that uses the default back colour takes the graph's background; otherwise it has
        // a colour of its own.
        FillBackground(*this, drawable, graphFrame->GetBounds(),
                       graphFrame->UsesDefaultBackColor() ? kBackColor : kGraphFrameColor);
        graphFrame->Draw(drawable);
    }
    if (CVornDrawObj* caption = GetCaption(); caption && caption->GetBounds().Height() > 0) {
        // The strip covers the control's full width from its top edge down to the caption's
        // bottom, so the space beside a narrower caption is filled too.
        FillBackground(*this, drawable,
                       {bounds_.left, bounds_.top, bounds_.right, caption->GetBounds().bottom},
                       kBackColor);
        caption->Draw(drawable);
    }
    if (CVornDrawObj* plotFrame = GetPlotFrame()) {
        // A metafile replays drawing records that need not cover their whole rectangle, so the
        // plot area colour is laid under it; the other kinds of picture get no fill here.
        const auto* picture = dynamic_cast<const CVornPictImage*>(plotFrame->GetImage());
        if (picture && picture->GetPictureType() == kPictureTypeMetafile)
            FillBackground(*this, drawable, plotFrame->GetBounds(), kPlotAreaColor);
        plotFrame->Draw(drawable);
    }
    view_.Draw(drawable);
}

// Returns whether the message was consumed. A message goes either to the view, as a possible drag,
// or to ReportMouse, which fires mouse events; it never goes to both.
bool CVornGraph3DFrame::OnMouseMessage(uint32_t message, uint32_t keyState, platform::Point point) {
    const platform::Rect& area = layout_.plotArea;
    // The view keeps the mouse while its left button is down, wherever the pointer goes; a
    // property-page preview always drags.
    const bool toView =
        view_.IsLeftButtonDown() || trackMode_ == kTrackZoomPanRotate || IsEditCopy();
    if (!toView) {
        if (!area.Contains(point))
            return false;
        // The message counts as handled even when ReportMouse finds that no event can be fired.
        ReportMouse(message, keyState, point);
        return true;
    }
    // With the left button held, points outside the area are accepted as well, so that a drag goes
    // on beyond the edge and the release that ends it still arrives.
    if (!view_.HasWindow() || (!view_.IsLeftButtonDown() && !area.Contains(point)))
        return false;
    // During a drag the result can be negative or beyond the area: a pointer at x = 4 with the
    // area starting at 10 gives -6.
    const platform::Point local{point.x - area.left, point.y - area.top};
    switch (message) {
    case platform::kMsgLeftButtonDown:
        view_.OnLeftButtonDown(keyState, local);
        break;
    case platform::kMsgMouseMove:
        view_.OnMouseMove(keyState, local);
        break;
    case platform::kMsgLeftButtonUp:
        view_.OnLeftButtonUp(keyState, local);
        break;
    // The remaining messages, such as those of the right button, have no effect on the view but
    // are still reported as handled.
    default:
        break;
    }
    return true;
}

// Turns a mouse point into a ray through the scene and fires one event: a plot event when plots
// are tracked and the ray hits one, otherwise a plot area event with the ray's two ends.
void CVornGraph3DFrame::ReportMouse(uint32_t message, uint32_t keyState, platform::Point point) {
    // CaptureMatrices comes last because it needs a rendering context and is wasted if no event
    // can follow. It has to succeed before UnProjectRay and PickPlot, which both read the
    // projection it captures.
    if (!MouseEventOffset(message) || !MayFireEvents() || !view_.CaptureMatrices())
        return;
    const platform::Rect& area = layout_.plotArea;
    // The view's window may have more pixels than the plot area (a screen with denser pixels):
    // the point is scaled into it. OpenGL's window coordinates count y upwards from the bottom.
    const platform::Rect& window = view_.WindowRect();
    // For an area 200 wide shown in a window of 400 pixels, offset 50 becomes 50 * 400 / 200 =
    // 100. The product is formed in double so that it cannot overflow an int, and an empty area
    // leaves the offset as it is instead of dividing by zero.
    const auto scaled = [](int32_t offset, int32_t to, int32_t from) {
        return from > 0 ? static_cast<int32_t>(std::lround(static_cast<double>(offset) * to / from))
                        : offset;
    };
    PickRay ray;
    // With the same sizes vertically, offset 150 from the top scales to 300 and becomes 399 - 300
    // = 99 counted from the bottom; the top row becomes 399.
    ray.mouse = {scaled(point.x - area.left, window.Width(), area.Width()),
                 (window.Height() - 1) -
                     scaled(point.y - area.top, window.Height(), area.Height())};
    view_.UnProjectRay(ray.mouse.x, ray.mouse.y, ray.nearPoint, ray.farPoint);
    int32_t plotIndex = -1;
    PickRecord record;
    if (trackMode_ == kTrackPlot && PickPlot(ray, plotIndex, record)) {
        const auto* plot = GetPlots()->GetAt<Plot3DSurface>(plotIndex);
        // Clients count plots from 1, so the index is raised by one; i and j go out as the pick
        // found them.
        FirePlotMouseEvent(
            message, keyState,
            plot->GetData()->GetPoint(record.i, record.j, plot->GetCoordinateSystem()),
            plotIndex + 1, record.i, record.j);
        return;
    }
    const Plot3DViewModel& model = view_.Model();
    // Clients know axis values only, so the unit-cube ends of the ray are converted with the axis
    // mappings last stored in the model.
    const auto toData = [&model](const Vector3D& unit) {
        return model.ToData({unit.x, unit.y, unit.z}, true);
    };
    FirePlotAreaMouseEvent(message, keyState, toData(ray.nearPoint), toData(ray.farPoint));
}

// The pointer's position plays no part. The view's answer is passed on, so with Shift held the
// caller learns that the wheel was not used.
bool CVornGraph3DFrame::OnMouseWheel(int32_t rotation, uint32_t keyState, platform::Point point) {
    return view_.OnMouseWheel(rotation, keyState);
}

// The keyboard mode decides about the arrow keys alone; other keys are wanted in either mode.
bool CVornGraph3DFrame::WantsKey(uint32_t keyCode) const {
    return !platform::IsArrowKey(keyCode) || GetKeyboardMode() == kKeyboardHandled;
}

// Which key it was matters only for WantsKey: the view gets just the modifier state, for the
// cursor of a drag.
bool CVornGraph3DFrame::OnKeyMessage(uint32_t message, uint32_t keyCode, uint32_t keyState) {
    if (!WantsKey(keyCode))
        return false;
    view_.OnKeyMessage(keyState);
    return true;
}

// A true result also guarantees that there is a control, which FireIfAllowed relies on when it
// uses GetControl() without a test.
bool CVornGraph3DFrame::MayFireEvents() const {
    const OwnerControl* control = GetControl();
    return control && control->CanFireEvents();
}

void CVornGraph3DFrame::FireIfAllowed(int32_t event, const std::vector<platform::Variant>& values) {
    if (MayFireEvents())
        GetControl()->FireControlEvent(event, values);
}

void CVornGraph3DFrame::FireZoom(double distance) {
    FireIfAllowed(kEventZoom, {platform::Variant::R8(distance)});
}

void CVornGraph3DFrame::FirePan(double x, double y, double z) {
    FireIfAllowed(kEventPan,
                  {platform::Variant::R8(x), platform::Variant::R8(y), platform::Variant::R8(z)});
}

void CVornGraph3DFrame::FireRotate(double latitude, double longitude) {
    FireIfAllowed(kEventRotate,
                  {platform::Variant::R8(latitude), platform::Variant::R8(longitude)});
}

// Button and Shift come first, then the values of the event's kind.
void CVornGraph3DFrame::FireMouseEvent(int32_t downEvent, uint32_t message, uint32_t keyState,
                                       std::initializer_list<double> doubles,
                                       std::initializer_list<platform::Variant> rest) {
    const std::optional<int32_t> offset = MouseEventOffset(message);
    if (!offset)
        return;
    std::vector<platform::Variant> values{ButtonArgument(keyState), ShiftArgument(keyState)};
    for (const double value : doubles)
        values.push_back(platform::Variant::R8(value));
    // The order of the values is the event's signature: button, Shift state, the doubles, then the
    // rest.
    values.insert(values.end(), rest);
    // A button released over the plot area gives 4 + 2 = 6, the third id of that triple.
    FireIfAllowed(downEvent + *offset, values);
}

void CVornGraph3DFrame::FirePlotMouseEvent(uint32_t message, uint32_t keyState,
                                           const Vector3D& point, int32_t plotNumber, int32_t i,
                                           int32_t j) {
    // The event carries eight values: button, Shift state, x, y, z, plot number, i and j. The plot
    // number goes out as a short, the two indices as longs.
    FireMouseEvent(kEventPlotMouseDown, message, keyState, {point.x, point.y, point.z},
                   {platform::Variant::I2(static_cast<int16_t>(plotNumber)),
                    platform::Variant::I4(i), platform::Variant::I4(j)});
}

void CVornGraph3DFrame::FirePlotAreaMouseEvent(uint32_t message, uint32_t keyState,
                                               const Point3D& nearPoint, const Point3D& farPoint) {
    FireMouseEvent(kEventPlotAreaMouseDown, message, keyState,
                   {nearPoint.x, nearPoint.y, nearPoint.z, farPoint.x, farPoint.y, farPoint.z}, {});
}

// The window is created without a parent, so the view renders into memory even with Acceleration
// on, until a host window is attached.
void CVornGraph3DFrame::CreateViewWindow() {
    view_.CreateWindow(false);
}

// In user mode the control counts as windowless whatever its property says; the property decides
// only outside it. FillBackground leaves out the window colour on this answer.
bool CVornGraph3DFrame::IsWindowless() const {
    return InUserMode() || GetWindowless();
}

// Returns the previous setting, so a caller can change it for a while and then put it back.
bool CVornGraph3DFrame::SwapGridSmoothing(bool on) {
    return std::exchange(gridSmoothing_, on ? 1 : 0) != 0;
}

void CVornGraph3DFrame::SetKeyboardMode(int32_t mode) {
    if (mode != kKeyboardNone && mode != kKeyboardHandled)
        ThrowNotInEnumeration();
    SetOption(kOptionKeyboardMode, mode == kKeyboardHandled);
}

// Without a caption the getter reports a fixed system colour and the setter below does nothing.
uint32_t CVornGraph3DFrame::GetCaptionColor() const {
    return GetCaption() ? GetCaption()->GetColor(0) : 0x80000008;
}

void CVornGraph3DFrame::SetCaptionColor(uint32_t color) {
    if (GetCaption())
        GetCaption()->SetColor(0, color);
}

// A caption that is absent or has no text image reads as an empty string; SetCaptionText ignores
// the new text in the same cases.
std::string CVornGraph3DFrame::GetCaptionText() const {
    const CVornTextImage* text = GetCaption() ? GetCaption()->GetTextImage() : nullptr;
    return text ? text->GetText() : std::string();
}

void CVornGraph3DFrame::SetCaptionText(const std::string& text) {
    if (CVornTextImage* image = GetCaption() ? GetCaption()->GetTextImage() : nullptr)
        image->SetText(text);
}

// Runs the change on the model, compares the model with a copy made beforehand and calls Changed
// only if one of the listed values differs. Comparing all of them also catches a setter that
// alters more than its own value. A viewing parameter missing from the list would change without
// being reported, so a new one has to be added here.
template <class Change> void CVornGraph3DFrame::ChangeView(Change change) {
    Plot3DViewModel& model = view_.Model();
    const Plot3DViewModel before = model;
    change(model);
    // The doubles are compared exactly: a value the change did not touch is identical to its copy,
    // so no tolerance is needed.
    const bool changed = before.GetViewMode() != model.GetViewMode() ||
                         before.GetProjectionStyle() != model.GetProjectionStyle() ||
                         before.GetAutoDistance() != model.GetAutoDistance() ||
                         before.GetDistance() != model.GetDistance() ||
                         before.GetLatitude() != model.GetLatitude() ||
                         before.GetLongitude() != model.GetLongitude() ||
                         before.GetCenter().x != model.GetCenter().x ||
                         before.GetCenter().y != model.GetCenter().y ||
                         before.GetCenter().z != model.GetCenter().z;
    if (changed)
        Changed(true);
}

void CVornGraph3DFrame::SetProjectionStyle(int32_t style) {
    if (style != Plot3DViewModel::kOrthographic && style != Plot3DViewModel::kPerspective)
        ThrowNotInEnumeration();
    ChangeView([style](Plot3DViewModel& m) { m.SetProjectionStyle(style); });
}

void CVornGraph3DFrame::SetViewAutoDistance(bool on) {
    ChangeView([on](Plot3DViewModel& m) { m.SetAutoDistance(on); });
}

void CVornGraph3DFrame::SetViewDistance(double distance) {
    ChangeView([distance](Plot3DViewModel& m) { m.SetDistance(distance); });
}

void CVornGraph3DFrame::SetViewLatitude(double degrees) {
    // The check comes before ChangeView so that a refused angle leaves the model untouched.
    ThrowUnlessWholeDegrees(degrees);
    ChangeView([degrees](Plot3DViewModel& m) { m.SetLatitude(degrees); });
}

void CVornGraph3DFrame::SetViewLongitude(double degrees) {
    ThrowUnlessWholeDegrees(degrees);
    ChangeView([degrees](Plot3DViewModel& m) { m.SetLongitude(degrees); });
}

void CVornGraph3DFrame::SetViewMode(int32_t mode) {
    // Testing only the two ends takes the view modes to be consecutive numbers.
    if (mode < Plot3DViewModel::kViewXYPlane || mode > Plot3DViewModel::kViewUserDefined)
        ThrowNotInEnumeration();
    ChangeView([mode](Plot3DViewModel& m) { m.SetViewMode(mode); });
}

void CVornGraph3DFrame::UpdateNow() {
    // With immediate updates off the change waits for the next ordinary paint, and an edit copy
    // never forces the control to repaint.
    if (!GetImmediateUpdates() || IsEditCopy())
        return;
    if (OwnerControl* control = GetControl())
        control->UpdateNow();
}

// Does not go through ChangeView, so a change is reported even if the view already was the default
// one.
void CVornGraph3DFrame::SetDefaultView() {
    view_.Model().SetDefaultView();
    Changed(true);
}

// Copies scale type, direction and limits of the first axis in each direction into the view model,
// whose conversions work from these copies. A direction without an axis keeps its former mapping.
void CVornGraph3DFrame::RefreshAxisMappings() {
    for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction)
        if (const CVornAxis* axis = GetAxis(0, direction))
            view_.Model().UpdateAxisMapping(direction, axis->GetLog(), axis->GetInverted(),
                                            axis->GetMinimum(), axis->GetMaximum());
}

uint32_t CVornGraph3DFrame::GetResolvedPlotAreaColor() const {
    return ResolveColor(GetControl(), GetColor(kPlotAreaColor));
}

uint32_t CVornGraph3DFrame::GetResolvedGridFrameColor() const {
    return ResolveColor(GetControl(), GetColor(kGridFrameColor));
}

// Gives each autoscaled axis the smallest range that holds the extents of all plots taking part: x
// extents of 0 to 5 and 3 to 9 give 0 to 9. Plots without data or with autoscale off are left out.
// Returns true only if some axis received a range.
bool CVornGraph3DFrame::AutoScaleAxes() {
    CVornAxes* axes = GetAxes();
    if (!axes || axes->GetCount() == 0)
        return false;
    // Cleared only once axes are known to exist, so a request that finds none is not lost by this
    // call.
    autoScalePending_ = false;
    bool changed = false;
    for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction) {
        CVornAxis* axis = GetAxis(0, direction);
        if (!axis || !axis->GetAutoScale())
            continue;
        // The limits start the wrong way round so that the first plot replaces both. If no plot
        // contributes, these start values must not reach the axis, which is what the flag below
        // prevents.
        double low = Plot3DExtents::kLargest;
        double high = -Plot3DExtents::kLargest;
        bool contributed = false;
        for (int32_t i = 0; i < GetPlots()->GetCount(); ++i) {
            const auto* plot = GetPlots()->GetAt<Plot3DSurface>(i);
            if (!plot || !plot->HasData() || !plot->GetAutoScale())
                continue;
            const Plot3DExtents& extents = plot->GetExtents();
            const double minimum = direction == kAxisX   ? extents.xmin
                                   : direction == kAxisY ? extents.ymin
                                                         : extents.zmin;
            const double maximum = direction == kAxisX   ? extents.xmax
                                   : direction == kAxisY ? extents.ymax
                                                         : extents.zmax;
            // Without a single finite point along this axis the plot has no extent to give.
            if (minimum > maximum)
                continue;
            low = std::min(low, minimum);
            high = std::max(high, maximum);
            contributed = true;
        }
        if (contributed) {
            axis->GetScale()->StoreRange(low, high);
            changed = true;
        }
    }
    // No plot had anything to give, so the axes keep their present ranges.
    if (!changed)
        return false;
    // All three directions are rescaled once every new range is stored. The mappings are refreshed
    // after that, so the view model gets the limits as Rescale leaves them.
    for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction)
        if (CVornAxis* axis = GetAxis(0, direction))
            axis->Rescale();
    RefreshAxisMappings();
    return true;
}

// The model keeps the centre in the unit cube, so the same centre reads as another data value once
// an axis range has changed; hence the refresh before the conversion.
double CVornGraph3DFrame::GetViewCenter(int32_t direction) {
    RefreshAxisMappings();
    const Point3D center = view_.Model().ToData(view_.Model().GetCenter(), true);
    return direction == kAxisX ? center.x : direction == kAxisY ? center.y : center.z;
}

void CVornGraph3DFrame::SetViewCenter(int32_t direction, double value) {
    RefreshAxisMappings();
    // One coordinate is replaced in data units and the whole point is converted back. The other
    // two make the round trip as well, so rounding may alter them slightly.
    ChangeView([direction, value](Plot3DViewModel& m) {
        Point3D center = m.ToData(m.GetCenter(), true);
        (direction == kAxisX ? center.x : direction == kAxisY ? center.y : center.z) = value;
        m.SetCenter(m.ToUnitCube(center, true));
    });
}

// The plot with the hit nearest to the viewer wins; equal depths never replace a hit, so the
// earlier plot keeps a tie.
bool CVornGraph3DFrame::PickPlot(const PickRay& ray, int32_t& plotIndex, PickRecord& record) {
    // Starts at the largest double so that a first hit at any ordinary depth is nearer.
    double best = std::numeric_limits<double>::max();
    plotIndex = -1;
    const CVornDataPlots* plots = GetPlots();
    for (int32_t k = 0; plots && k < plots->GetCount(); ++k) {
        // Each plot gets a fresh record, and the caller's record is written only on a hit, so a
        // failed test cannot spoil an earlier result.
        PickRecord candidate;
        const auto* plot = plots->GetAt<Plot3DSurface>(k);
        // The ray must come from the projection captured last, as ReportMouse arranges; otherwise
        // ray and plot would be compared under different views.
        if (plot && PickTest(*plot, view_.GetCapturedProjection(), ray, candidate, best)) {
            plotIndex = k;
            record = candidate;
        }
    }
    // On a miss the index is -1 and the caller's record is unchanged.
    return plotIndex >= 0;
}

void CVornGraph3DFrame::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                                 CloneMap* cloneMap) {
    CVornGraphFrameBase::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornGraph3DFrame*>(&source);
    // A source of another class has given its base state by now, and nothing more can be taken
    // from it.
    if (!other)
        return;
    const auto* previous = dynamic_cast<const CVornGraph3DFrame*>(previousPeer);
    CopyRef(other->lights_, lights_, previous ? previous->lights_.Get() : nullptr, cloneMap);
    // A copy made before the source was drawn inherits the open request and scales its own axes at
    // its first drawing.
    autoScalePending_ = other->autoScalePending_;
    graphFrameVisible_ = other->graphFrameVisible_;
    dither_ = other->dither_;
    smoothing_ = other->smoothing_;
    fastDraw_ = other->fastDraw_;
    shadedDrag_ = other->shadedDrag_;
    acceleration_ = other->acceleration_;
    lighting_ = other->lighting_;
    gridXY_ = other->gridXY_;
    gridXZ_ = other->gridXZ_;
    gridYZ_ = other->gridYZ_;
    gridSmoothing_ = other->gridSmoothing_;
    view_.Model().CopyFrom(other->view_.Model());
    view_.SetZoomPanRotate(other->view_.ZoomPanRotate());
    // The kept image still shows the graph as it was before the copy.
    view_.SetSceneNeedsRedraw(true);
    // Passing false restores the links without adding sample data, so plots that are empty in the
    // source stay empty here.
    AfterExchange(false);
}

void CVornGraph3DFrame::DoPropExchange(CObjectExchangeContext& context) {
    // The stream has no place for a pending autoscale: the axes are saved with the ranges the
    // next drawing would give them.
    if (!context.IsLoading() && IsAutoScalePending())
        AutoScaleAxes();
    // The sequential form knows values by their position alone, so these calls must keep their
    // order, and a new value belongs in the named form only, as with ShadedDrag below.
    CVornGraphFrameBase::DoPropExchange(context);
    context.ExchangeObjectRef("Lights", lights_);
    context.ExchangeBool("GraphFrameVisible", graphFrameVisible_);
    context.ExchangeBool("Dither", dither_);
    context.ExchangeBool("FastDraw", fastDraw_);
    context.ExchangeBool("GridSmoothing", gridSmoothing_);
    context.ExchangeBool("GridXY", gridXY_);
    context.ExchangeBool("GridXZ", gridXZ_);
    context.ExchangeBool("GridYZ", gridYZ_);
    context.ExchangeBool("Lighting", lighting_);
    // Written from the view model; the value read is discarded because the view model's own
    // key governs.
    auto projectionStyle = static_cast<int16_t>(view_.Model().GetProjectionStyle());
    context.ExchangeShort("ProjectionStyle", projectionStyle);
    context.ExchangeLong("Smoothing", smoothing_);
    context.ExchangeLong("Acceleration", acceleration_);
    view_.Model().DoPropExchange(context);
    // Not part of the sequential stream, whose layout is fixed: only the named form keeps it,
    // and a graph read from a sequential stream has it off.
    if (context.IsNamedForm())
        context.ExchangeBool("ShadedDrag", shadedDrag_, false);
    else if (context.IsLoading())
        shadedDrag_ = 0;
    // Loading can replace trackMode_ without going through SetTrackMode, so the view's flag is
    // derived again; when saving this changes nothing that matters.
    view_.SetZoomPanRotate(trackMode_ == kTrackZoomPanRotate);
    if (context.IsLoading())
        AfterExchange(true);
}

// Sets up again what depends on this particular frame: the frame pointer in axes, template and
// plots, and the index of each light. Any of the collections may be null and is then skipped.
void CVornGraph3DFrame::AfterExchange(bool loading) {
    if (CVornAxes* axes = GetAxes())
        for (int32_t i = 0; i < axes->GetCount(); ++i)
            if (auto* axis = axes->GetAt<CVornAxis3D>(i))
                axis->SetFrame(this);
    if (lights_)
        for (int32_t i = 0; i < lights_->GetCount(); ++i)
            if (auto* light = lights_->GetAt<CVornLight>(i))
                light->SetIndex(i);
    // The template is not among the plots, so the loop below would miss it.
    if (plotTemplate_)
        plotTemplate_->SetFrame(this);
    if (CVornDataPlots* plots = GetPlots())
        for (int32_t i = 0; i < plots->GetCount(); ++i)
            if (auto* plot = plots->GetAt<Plot3DSurface>(i))
                plot->SetFrame(this);
    // Only a load outside user mode fills empty plots with sample data. It comes last so that the
    // plots already have their frame when the data is made.
    if (loading && !InUserMode())
        FillDesignData();
}

} // namespace vorn
