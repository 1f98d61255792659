/*
 * Holds the data, the style and the derived drawing state of one 3D plot, which is a surface, a
 * parametric surface or a curve. The plotting calls check their arguments, read them into
 * matrices, choose the data class and end in SetData, which swaps the data, drops the caches and
 * refits the colour map. Setters that affect derived state mark it in stale_ or extentsStale_ and
 * raise dataVersion_, and extents are recomputed only when asked for. Requests to the frame do
 * nothing until BeginDraw has supplied one, and preparing the draw state needs data to be present.
 */
#include "plots/Plot3DSurface.h"

#include "contours/ContourData.h"
#include "core/ObjectExchangeContext.h"
#include "drawing/DCDrawable.h"
#include "platform/automation/MessageTable.h"
#include "platform/automation/Variant.h"
#include "scene/Plot3DViewModel.h"
#include "scene/SceneContext.h"

#include <algorithm>
#include <optional>

namespace vorn {

VORN_IMPLEMENT_CLASS(Plot3DSurface, CVornDataPlotBase)

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kDefaultFill = 0x0000C0;
constexpr int32_t kLargestFrequency = std::numeric_limits<int32_t>::max();
// The range a sample surface spans along an axis the plot is not attached to.
constexpr double kSampleRangeWithoutAxis[2] = {0.0, 1.0};

// The style setters call this before they touch a field, so a rejected value leaves the plot as it
// was.
void ThrowIllegal(uint32_t messageId) {
    platform::ThrowErrorById(platform::kScodeIllegalCall, messageId);
}

// Tests just for an argument that was left out; the content is looked at later, by the
// PlotDataMatrix readers.
void RequireArgument(const platform::Variant& argument, uint32_t messageId) {
    if (argument.IsMissing())
        ThrowIllegal(messageId);
}

// The styles a curve can be given by SetData without being reset. The range test relies on these
// enumerators being consecutive.
bool IsLineStyle(int32_t style) {
    return style >= vornLine && style <= vornLinePoint;
}

bool IsLine3DStyle(int32_t style) {
    switch (style) {
    case vornLine3DSolid:
    case vornLine3DDash:
    case vornLine3DDot:
    case vornLine3DDashDot:
        return true;
    default:
        return false;
    }
}

bool IsPoint3DStyle(int32_t style) {
    switch (style) {
    case vornPoint3DEmptySquare:
    case vornPoint3DSolidSquare:
    case vornPoint3DAsterisk:
    case vornPoint3DSolidDiamond:
    case vornPoint3DEmptyCircle:
    case vornPoint3DSolidCircle:
    case vornPoint3DBoldX:
    case vornPoint3DWireframeSphere:
    case vornPoint3DSolidSphere:
    case vornPoint3DWireframeCube:
    case vornPoint3DSolidCube:
        return true;
    default:
        return false;
    }
}

// The colour slot a style is shaded from, or -1 for black.
int32_t BaseColorSlot(int32_t style) {
    switch (style) {
    case vornLine:
    case vornLinePoint:
    case vornHiddenLine:
    case vornContourLine:
        return kLineColor;
    case vornPoint:
        return kPointColor;
    case vornSurface:
    case vornSurfaceLine:
    case vornSurfaceNormal:
    case vornSurfaceContour:
        return kFillColor;
    default:
        return -1;
    }
}

// Stores `value` when it differs; true when it did.
template <class T> bool Assign(T& field, T value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// The range [min, max] of an axis for the sample surface.
void SampleRange(const CVornAxis* axis, double& min, double& max) {
    min = axis ? axis->GetMinimum() : kSampleRangeWithoutAxis[0];
    max = axis ? axis->GetMaximum() : kSampleRangeWithoutAxis[1];
}

// nullopt tells the data classes that no w was given, as distinct from a matrix of values.
std::optional<PlotDataMatrix> ReadOptionalMatrix(const platform::Variant& w) {
    if (w.IsMissing())
        return std::nullopt;
    return PlotDataMatrix::ReadMatrix(w);
}

std::optional<PlotDataMatrix> ReadOptionalColumn(const platform::Variant& w) {
    if (w.IsMissing())
        return std::nullopt;
    // The same flag as Plot3DCurve passes for x, y and z, so that w gets the same layout as they
    // have.
    return PlotDataMatrix::ReadVector(w, true);
}

// A grid of the given shape with every element `value`.
PlotDataMatrix FilledGrid(int rows, int cols, double value) {
    PlotDataMatrix grid = PlotDataMatrix::Allocate(rows, cols);
    std::fill_n(grid.Data(), grid.ElementCount(), value);
    return grid;
}

} // namespace

// ComputeExtents keeps non-finite points away from here, as a single infinity would stretch the
// box without bound.
void Plot3DExtents::Include(const Vector3D& point) {
    xmin = std::min(xmin, point.x);
    xmax = std::max(xmax, point.x);
    ymin = std::min(ymin, point.y);
    ymax = std::max(ymax, point.y);
    zmin = std::min(zmin, point.z);
    zmax = std::max(zmax, point.z);
}

// The colours come first, because seeding the map reads the base colour from them.
Plot3DSurface::Plot3DSurface() {
    ApplyDefaultColors();
    ReseedColorMap();
}

uint32_t Plot3DSurface::GetDefaultColor(int32_t index) const {
    return index == kFillColor ? kDefaultFill : kBlack;
}

void Plot3DSurface::SetColor(int32_t index, uint32_t color) {
    if (GetColor(index) == color)
        return;
    // The map is shaded from the new colour before the change is announced, so that a redraw
    // triggered by the notification already sees it.
    const int32_t baseSlot = BaseColorSlot(style_);
    // The base class still holds the old colour at this point, so PlotBaseColor would give the old
    // one for the changed slot; the new colour is passed directly instead. For any other slot the
    // map's base is unchanged.
    colorMap_.SetMapStyle(colorMapStyle_, baseSlot == index ? Resolved(color) : PlotBaseColor());
    stale_.colors = true;
    ++dataVersion_;
    CVornDataPlotBase::SetColor(index, color);
}

// The colour the map is shaded from under the present style. A style without a slot gives black.
OxilColor Plot3DSurface::PlotBaseColor() const {
    const int32_t slot = BaseColorSlot(style_);
    return slot < 0 ? OxilColor(kBlack) : Resolved(GetColor(slot));
}

// Plot colours may be system colours (top bit set), which draw as the control resolves them.
OxilColor Plot3DSurface::Resolved(uint32_t oleColor) const {
    return OxilColor(ResolveColor(GetControl(), oleColor));
}

// Needed after each change of the plot style, the map style or the base colour, since the map
// keeps its own shading and does not look these up. It leaves the map's minimum and range to
// SetData and to loading.
void Plot3DSurface::ReseedColorMap() {
    colorMap_.SetMapStyle(colorMapStyle_, PlotBaseColor());
}

// Without a frame, before the first BeginDraw, there is nothing to scale and the request is
// dropped.
void Plot3DSurface::RequestFrameAutoScale() {
    if (frame_)
        frame_->RequestAutoScale();
}

// The stale flags return to their initial state together with the caches they describe. The
// version still goes up, so a reader comparing versions sees that its copy is out of date.
void Plot3DSurface::DropCaches() {
    vertexCache_.reset();
    normalMatrix_.reset();
    keptRecords_ = KeptRecords{};
    stale_ = StaleFlags{};
    ++dataVersion_;
}

// The base class holds the other axes; this class adds just Z and handles it here and in SetAxis.
CVornAxis* Plot3DSurface::GetAxis(int32_t direction) const {
    return direction == kAxisZ ? zAxis_.Get() : CVornDataPlotBase::GetAxis(direction);
}

void Plot3DSurface::SetAxis(int32_t direction, CVornAxis* axis) {
    if (direction == kAxisZ)
        SetObjectRef(zAxis_, axis);
    else
        CVornDataPlotBase::SetAxis(direction, axis);
}

// Empties the plot without telling the frame or announcing a change, so that CopyFrom and loading
// can use it in the middle of their work. ClearData is the form that announces.
void Plot3DSurface::DiscardData() {
    if (ContourData* contours = GetContourModel())
        contours->Reset();
    DropCaches();
    data_.reset();
    extentsStale_ = true;
    // Also ends curve mode, so SetStyle accepts surface styles again.
    plotType_ = kSimpleSurface;
}

void Plot3DSurface::ClearData() {
    DiscardData();
    RequestFrameAutoScale();
    Changed(true);
}

// The option bit is stored negated: it is set when autoscaling is off, so turning it on clears the
// bit.
void Plot3DSurface::SetAutoScale(bool on) {
    const uint32_t updated =
        on ? (options_ & ~kPlotOptionNoAutoScale) : (options_ | kPlotOptionNoAutoScale);
    if (updated == options_)
        return;
    options_ = updated;
    OnOptionsChanged(kPlotOptionNoAutoScale);
    RequestFrameAutoScale();
    Changed(true);
}

void Plot3DSurface::SetLineStyle(int32_t style) {
    if (!IsLine3DStyle(style))
        ThrowIllegal(platform::kMsgValueNotInEnumeration);
    SetLong(lineStyle_, style);
}

void Plot3DSurface::SetPointStyle(int32_t style) {
    if (!IsPoint3DStyle(style))
        ThrowIllegal(platform::kMsgValueNotInEnumeration);
    SetLong(pointStyle_, style);
}

void Plot3DSurface::SetStyle(int32_t style) {
    // Tested before the general range check, so a valid surface style on a curve gets the message
    // about curves and not the one about unknown values.
    if (plotType_ == kCurve && style >= vornHiddenLine && style <= vornSurfaceContour)
        ThrowIllegal(platform::kMsgSurfaceStyleForLine);
    if (style < vornLine || style > vornSurfaceContour)
        ThrowIllegal(platform::kMsgValueNotInEnumeration);
    // Setting the present style again costs no new shading and no redraw.
    if (!Assign(style_, style))
        return;
    // The style picks the colour slot the map is shaded from: going from vornSurface to vornLine
    // moves it from the fill colour to the line colour.
    ReseedColorMap();
    stale_.colors = true;
    ++dataVersion_;
    // Comes before Changed, so that contour lines are ready for a redraw the notification may
    // trigger.
    TraceContoursForStyle();
    Changed(true);
}

void Plot3DSurface::SetFillStyle(int32_t style) {
    SetLongInRange(fillStyle_, style, vornFlat, vornSmooth);
}

void Plot3DSurface::SetLineWidth(double width) {
    SetDoubleInRange(lineWidth_, width, 0.0, 100.0);
}

void Plot3DSurface::SetPointSize(double size) {
    SetDoubleInRange(pointSize_, size, 0.5, 100.0);
}

void Plot3DSurface::SetPointFrequency(int32_t frequency) {
    SetLongInRange(pointFrequency_, frequency, 1, kLargestFrequency, platform::kMsgValueOutOfRange);
}

void Plot3DSurface::SetColorMapStyle(int32_t style) {
    if (style < vornNone || style > vornGrayScale)
        ThrowIllegal(platform::kMsgValueOutOfRange);
    // Stored without a test for equality, so setting the same map style again reshades and
    // announces once more.
    colorMapStyle_ = style;
    ReseedColorMap();
    stale_.colors = true;
    ++dataVersion_;
    Changed(true);
}

void Plot3DSurface::SetCoordinateSystem(int32_t system) {
    if (system < vornCartesian || system > vornSpherical)
        ThrowIllegal(platform::kMsgValueNotInEnumeration);
    if (!Assign(coordinateSystem_, system))
        return;
    // Contour lines are traced in a given coordinate system, so those of the old system no longer
    // fit.
    if (ContourData* contours = GetContourModel())
        contours->Reset();
    // Node positions depend on the coordinate system, so vertices, normals and extents all have to
    // be made again. Colours are not marked: the magnitude range they are scaled by is taken from
    // the data without regard to the system.
    stale_.normalMatrix = true;
    stale_.normals = true;
    stale_.vertices = true;
    ++dataVersion_;
    extentsStale_ = true;
    RequestFrameAutoScale();
    Changed(true);
}

void Plot3DSurface::SetTransparency(int32_t percent) {
    SetLongInRange(transparency_, percent, 0, 100, platform::kMsgValueOutOfRange);
}

void Plot3DSurface::SetData(int32_t plotType, std::unique_ptr<Plot3DData> data) {
    // The product is formed in 64 bits, since a 50000 by 50000 grid has 2.5 billion nodes, more
    // than an int holds.
    if (!data || static_cast<int64_t>(data->GetRows()) * data->GetCols() == 0) {
        ClearData();
        return;
    }
    plotType_ = plotType;
    // A style outside the line range cannot draw a curve, so it falls back to vornLine. The field
    // is set directly and not through SetStyle, which would announce a change while the old data
    // are still in place.
    if (plotType == kCurve && !IsLineStyle(style_)) {
        style_ = vornLine;
        ReseedColorMap();
    }
    // Caches and contours were derived from the old data and go before the new data come in.
    DropCaches();
    if (ContourData* contours = GetContourModel())
        contours->Reset();
    data_ = std::move(data);
    double min = 0.0;
    double max = 0.0;
    // Fits the colour map to the data: magnitudes from 2 to 10 give a minimum of 2 and a range of
    // 8.
    data_->GetMagnitudeRange(min, max);
    colorMap_.SetColorMapMinValue(min);
    colorMap_.SetColorMapRange(max - min);
    extentsStale_ = true;
    RequestFrameAutoScale();
    // Needs both the new data and the reset above, because a model that counts as traced is left
    // alone.
    TraceContoursForStyle();
    Changed(true);
}

// The way in for data from the plotting calls, as opposed to sample data. The sample mark is
// cleared before SetData announces the change, so that listeners see the plot as holding user
// data.
void Plot3DSurface::StoreUserData(int32_t plotType, std::unique_ptr<Plot3DData> data) {
    sampleData_ = 0;
    SetData(plotType, std::move(data));
    // Brings the frame up to date at once, after the new data and the autoscale request are in
    // place.
    if (frame_)
        frame_->UpdateNow();
}

// Going from a surface to a curve without w values switches the colour map off. A plot that is
// already a curve keeps its map style, so repeated curve calls do not undo a style set in between.
void Plot3DSurface::StoreCurve(std::unique_ptr<Plot3DData> data, bool hasW) {
    if (plotType_ != kCurve) {
        plotType_ = kCurve;
        if (!hasW)
            colorMapStyle_ = vornNone;
    }
    StoreUserData(kCurve, std::move(data));
}

void Plot3DSurface::RequireSimpleSurfaceArguments(const platform::Variant& zMatrix) {
    RequireArgument(zMatrix, platform::kMsg2DArrayRequired);
}

// The checks run in parameter order, so when several arguments are missing the first one is
// reported. The message names the shape that argument should have.
void Plot3DSurface::RequireSurfaceArguments(const platform::Variant& xVector,
                                            const platform::Variant& yVector,
                                            const platform::Variant& zMatrix) {
    RequireArgument(xVector, platform::kMsgSingleValueOr1DRequired);
    RequireArgument(yVector, platform::kMsgSingleValueOr1DRequired);
    RequireArgument(zMatrix, platform::kMsg2DArrayRequired);
}

void Plot3DSurface::RequireParametricSurfaceArguments(const platform::Variant& xMatrix,
                                                      const platform::Variant& yMatrix,
                                                      const platform::Variant& zMatrix) {
    RequireArgument(xMatrix, platform::kMsg2DArrayRequired);
    RequireArgument(yMatrix, platform::kMsg2DArrayRequired);
    RequireArgument(zMatrix, platform::kMsg2DArrayRequired);
}

void Plot3DSurface::RequireCurveArguments(const platform::Variant& xVector,
                                          const platform::Variant& yVector,
                                          const platform::Variant& zVector) {
    RequireArgument(xVector, platform::kMsgSingleValueOr1DRequired);
    RequireArgument(yVector, platform::kMsgSingleValueOr1DRequired);
    RequireArgument(zVector, platform::kMsgSingleValueOr1DRequired);
}

void Plot3DSurface::Plot3DSimpleSurface(const platform::Variant& zMatrix,
                                        const platform::Variant& wMatrix) {
    RequireSimpleSurfaceArguments(zMatrix);
    // A true grid needs more than one row and more than one column; anything narrower is handled
    // as a curve below.
    if (PlotDataMatrix::ColCount(zMatrix) != 1 && PlotDataMatrix::RowCount(zMatrix) != 1) {
        PlotDataMatrix z = PlotDataMatrix::ReadMatrix(zMatrix);
        auto data =
            std::make_unique<Plot3DDataSimpleSurface>(std::move(z), ReadOptionalMatrix(wMatrix));
        StoreUserData(kSimpleSurface, std::move(data));
        return;
    }
    // A single row or column is a curve along it, placed at 1.0 across.
    PlotDataMatrix z = PlotDataMatrix::ReadMatrix(zMatrix);
    PlotDataMatrix x = PlotDataMatrix::Allocate(z.Rows(), z.Cols());
    PlotDataMatrix y = PlotDataMatrix::Allocate(z.Rows(), z.Cols());
    // The running index goes along the long side. A 4 by 1 matrix gives x = 0, 1, 2, 3 with y = 1,
    // and a 1 by 4 matrix gives x = 1 with y = 0, 1, 2, 3. A single element counts as a column.
    const bool alongRows = z.Cols() == 1;
    for (int k = 0; k < static_cast<int>(z.ElementCount()); ++k) {
        x.Data()[k] = alongRows ? k : 1.0;
        y.Data()[k] = alongRows ? 1.0 : k;
    }
    StoreCurve(std::make_unique<Plot3DDataCurve>(std::move(x), std::move(y), std::move(z)),
               !wMatrix.IsMissing());
}

void Plot3DSurface::Plot3DSurfaceXY(const platform::Variant& xVector,
                                    const platform::Variant& yVector,
                                    const platform::Variant& zMatrix,
                                    const platform::Variant& wMatrix) {
    // Comes first, because the shape tests below already look into the arguments.
    RequireSurfaceArguments(xVector, yVector, zMatrix);
    const bool hasW = !wMatrix.IsMissing();
    // One y value and a z of one column make a curve along x at constant y. With five x values, y
    // = 2.0 and a 5 by 1 z, the y column is filled with five times 2.0.
    if (PlotDataMatrix::VectorLength(yVector) == 1 && PlotDataMatrix::ColCount(zMatrix) == 1) {
        PlotDataMatrix x = PlotDataMatrix::ReadVector(xVector, true);
        PlotDataMatrix z = PlotDataMatrix::ReadMatrix(zMatrix);
        PlotDataMatrix y = FilledGrid(z.Rows(), 1, PlotDataMatrix::FirstElement(yVector));
        StoreCurve(std::make_unique<Plot3DDataCurve>(std::move(x), std::move(y), std::move(z),
                                                     ReadOptionalMatrix(wMatrix)),
                   hasW);
        return;
    }
    // The mirrored case: one x value and a z of one row make a curve along y at constant x. Here y
    // is read with the other flag, so that it lies along the row as z does.
    if (PlotDataMatrix::VectorLength(xVector) == 1 && PlotDataMatrix::RowCount(zMatrix) == 1) {
        PlotDataMatrix y = PlotDataMatrix::ReadVector(yVector, false);
        PlotDataMatrix z = PlotDataMatrix::ReadMatrix(zMatrix);
        PlotDataMatrix x = FilledGrid(1, z.Cols(), PlotDataMatrix::FirstElement(xVector));
        StoreCurve(std::make_unique<Plot3DDataCurve>(std::move(x), std::move(y), std::move(z),
                                                     ReadOptionalMatrix(wMatrix)),
                   hasW);
        return;
    }
    // As in the two curve cases above, x goes with the rows of z and y with its columns.
    PlotDataMatrix x = PlotDataMatrix::ReadVector(xVector, true);
    PlotDataMatrix y = PlotDataMatrix::ReadVector(yVector, false);
    PlotDataMatrix z = PlotDataMatrix::ReadMatrix(zMatrix);
    StoreUserData(kSurface,
                  std::make_unique<Plot3DDataSurface>(std::move(x), std::move(y), std::move(z),
                                                      ReadOptionalMatrix(wMatrix)));
}

void Plot3DSurface::Plot3DParametricSurface(const platform::Variant& xMatrix,
                                            const platform::Variant& yMatrix,
                                            const platform::Variant& zMatrix,
                                            const platform::Variant& wMatrix) {
    RequireParametricSurfaceArguments(xMatrix, yMatrix, zMatrix);
    using M = PlotDataMatrix;
    // All three matrices must be one column wide, or all three one row high. A mixture, such as a
    // column for x and a row for y, goes on to the parametric surface.
    const bool oneColumn =
        M::ColCount(xMatrix) == 1 && M::ColCount(yMatrix) == 1 && M::ColCount(zMatrix) == 1;
    const bool isCurve = oneColumn || (M::RowCount(xMatrix) == 1 && M::RowCount(yMatrix) == 1 &&
                                       M::RowCount(zMatrix) == 1);
    // Everything is read before anything is stored, so an argument whose reading throws leaves the
    // present plot untouched.
    PlotDataMatrix x = M::ReadMatrix(xMatrix);
    PlotDataMatrix y = M::ReadMatrix(yMatrix);
    PlotDataMatrix z = M::ReadMatrix(zMatrix);
    std::optional<PlotDataMatrix> w = ReadOptionalMatrix(wMatrix);
    if (isCurve) {
        StoreCurve(std::make_unique<Plot3DDataCurve>(std::move(x), std::move(y), std::move(z),
                                                     std::move(w)),
                   !wMatrix.IsMissing());
        return;
    }
    StoreUserData(kParametric, std::make_unique<Plot3DDataParametric>(std::move(x), std::move(y),
                                                                      std::move(z), std::move(w)));
}

void Plot3DSurface::Plot3DCurve(const platform::Variant& xVector, const platform::Variant& yVector,
                                const platform::Variant& zVector,
                                const platform::Variant& wVector) {
    RequireCurveArguments(xVector, yVector, zVector);
    // All the vectors are read with the same flag, so the curve's x, y and z share one layout.
    PlotDataMatrix x = PlotDataMatrix::ReadVector(xVector, true);
    PlotDataMatrix y = PlotDataMatrix::ReadVector(yVector, true);
    PlotDataMatrix z = PlotDataMatrix::ReadVector(zVector, true);
    StoreCurve(std::make_unique<Plot3DDataCurve>(std::move(x), std::move(y), std::move(z),
                                                 ReadOptionalColumn(wVector)),
               !wVector.IsMissing());
}

// Fills the plot with a made-up surface that spans the ranges of the attached axes. An axis that
// is not attached counts as running from 0 to 1.
void Plot3DSurface::MakeSampleData(int plotIndex) {
    double range[3][2];
    // The axis constants also index the range array, so they have to run from 0 for X to 2 for Z.
    for (int32_t direction = kAxisX; direction <= kAxisZ; ++direction)
        SampleRange(GetAxis(direction), range[direction][0], range[direction][1]);
    auto data = Plot3DDataSurface::MakeSampleSurface(
        range[0][0], range[0][1], range[1][0], range[1][1], range[2][0], range[2][1], plotIndex);
    // Marks the data as a sample, which DoPropExchange then leaves out of what it saves. SetData
    // is called directly because StoreUserData would clear the mark again.
    sampleData_ = 1;
    SetData(kSurface, std::move(data));
}

void Plot3DSurface::BeginDraw(SceneContext& frame, Plot3DViewModel& viewModel,
                              AggregateRenderContext* renderContext, bool fast,
                              int32_t dotsPerInch) {
    // Kept beyond this call: later setters ask this frame for autoscaling, and StoreUserData has
    // it update.
    frame_ = &frame;
    RefreshDrawState(frame, viewModel, renderContext, fast, dotsPerInch);
}

// Takes a snapshot of what drawing needs, with colours already resolved. It has to be taken again
// when a colour, the style, the transparency or the data change, and it reads data_ without a
// test, so the plot must not be empty.
void Plot3DSurface::RefreshDrawState(const SceneContext& frame, Plot3DViewModel& viewModel,
                                     AggregateRenderContext* renderContext, bool fast,
                                     int32_t dotsPerInch) {
    DrawState& state = drawState_;
    // The view model's mappings are what the scene mirrors: their inverted flags decide where a
    // projection must flatten to so that it lands on the box face the grid planes use.
    state.xInverted = viewModel.GetAxisMapping(kAxisX).inverted ? 1.0 : 0.0;
    state.yInverted = viewModel.GetAxisMapping(kAxisY).inverted ? 1.0 : 0.0;
    state.zInverted = viewModel.GetAxisMapping(kAxisZ).inverted ? 1.0 : 0.0;
    state.viewModel = &viewModel;
    state.renderContext = renderContext;
    state.plotAreaColor = OxilColor(frame.GetResolvedPlotAreaColor());
    // Turns the percentage into a factor: transparency 25 gives opacity 0.75, and 100 gives 0.
    state.opacity = (100 - transparency_) / 100.0;
    state.lighting = frame.GetLighting();
    // Lit surfaces need normals for shading, and the surface-normal style needs them even when
    // lighting is off.
    state.normalsNeeded = state.lighting || style_ == vornSurfaceNormal;
    state.colorMapActive = colorMapStyle_ != vornNone;
    state.fast = fast;
    state.dotsPerInch = dotsPerInch;
    state.rows = data_->GetRows();
    state.cols = data_->GetCols();
    state.fillColor = Resolved(GetColor(kFillColor));
    state.lineColor = Resolved(GetColor(kLineColor));
    state.pointColor = Resolved(GetColor(kPointColor));
}

// The view model is told as well, so that its grid planes make an exception for the same axis.
// Before the first draw there is no view model and just the index is kept.
void Plot3DSurface::SetProjectionIndex(int32_t index) {
    drawState_.projectionIndex = index;
    if (drawState_.viewModel)
        drawState_.viewModel->SetGridPlaneExceptionAxis(index);
}

void Plot3DSurface::InitNew() {
    CVornDataPlotBase::InitNew();
    AttachContourData();
}

// Gives null both when there is no contour object and when the held object is of another class, so
// callers test the result.
ContourData* Plot3DSurface::GetContourModel() const {
    return dynamic_cast<ContourData*>(contourData_.Get());
}

// Makes the contour object only when there is none, but sets its link back to this plot each time.
// Calling it repeatedly is therefore harmless, also after a load or a copy has brought in another
// object.
void Plot3DSurface::AttachContourData() {
    if (!contourData_)
        contourData_ = CreateChild<ContourData>(this);
    if (ContourData* contours = GetContourModel())
        contours->SetPlot(this);
}

void Plot3DSurface::CopyContourSettings(const Plot3DSurface& source) {
    const ContourData* settings = source.GetContourModel();
    if (!settings)
        return;
    // The copy is built up completely before it replaces the present model. Reset drops what came
    // along from the source's tracing, so that just the settings remain, and SetPlot ties the copy
    // to this plot.
    Ref<ContourData> contours = CreateChild<ContourData>(this);
    contours->CopyFrom(*settings, nullptr, nullptr);
    contours->Reset();
    contours->SetPlot(this);
    contourData_ = contours;
}

// Traces only when a contour style is shown and no lines are there yet, so other styles cost
// nothing. It may be called at any time; without data it does nothing.
void Plot3DSurface::TraceContoursForStyle() {
    ContourData* contours = GetContourModel();
    if (!data_ || !contours || contours->IsTraced() ||
        (style_ != vornContourLine && style_ != vornSurfaceContour))
        return;
    // A false result from Trace is raised as an out-of-memory error.
    if (!contours->Trace(*data_, coordinateSystem_))
        platform::ThrowErrorById(platform::kScodeControlOutOfMemory, platform::kMsgOutOfMemoryPlot);
}

// Visits each node in the current coordinate system. Without data, or when no node is finite, the
// result is a default Plot3DExtents.
Plot3DExtents Plot3DSurface::ComputeExtents() const {
    Plot3DExtents extents;
    if (!data_)
        return extents;
    const int rows = data_->GetRows();
    const int cols = data_->GetCols();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const Vector3D point = data_->GetPoint(i, j, coordinateSystem_);
            // Nodes with a missing or infinite coordinate are left out of the box.
            if (point.IsFinite())
                extents.Include(point);
        }
    }
    return extents;
}

Ref<Plot3DSurface> Plot3DSurface::MakeDragStandIn(int maxNodes) const {
    if (!data_ || plotType_ == kCurve)
        return nullptr;
    const int rows = data_->GetRows();
    const int cols = data_->GetCols();
    if (rows <= maxNodes && cols <= maxNodes)
        return nullptr;
    Ref<Plot3DSurface> standIn = MakeRef<Plot3DSurface>();
    // With a clone map the copy gets a contour model of its own, so the reset inside SetData below
    // does not touch this plot's contour lines.
    CloneMap cloneMap;
    standIn->CopyFrom(*this, nullptr, &cloneMap);
    // Stored as parametric whatever the source's type. SetData also refits the colour map to the
    // nodes kept, which is why the map is put back afterwards.
    standIn->SetData(kParametric, PickNodes(*data_, SpreadIndices(rows, maxNodes),
                                            SpreadIndices(cols, maxNodes)));
    // Colours as the full plot shows them, not from the range of the nodes kept.
    standIn->colorMap_ = colorMap_;
    // The map was replaced after SetData had finished, so the colours must be marked again by
    // hand.
    standIn->stale_.colors = true;
    ++standIn->dataVersion_;
    return standIn;
}

// Works the box out on first use and keeps it until a change of data or coordinate system marks it
// stale. The returned reference shows the new values after a later recomputation.
const Plot3DExtents& Plot3DSurface::GetExtents() const {
    if (extentsStale_) {
        extents_ = ComputeExtents();
        extentsStale_ = false;
    }
    return extents_;
}

void Plot3DSurface::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                             CloneMap* cloneMap) {
    CVornDataPlotBase::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const Plot3DSurface*>(&source);
    // A source of another class passes on just what the base class copies.
    if (!other)
        return;
    // Null when there is no earlier peer or it is of another class, in which case the references
    // are copied without one.
    const auto* previous = dynamic_cast<const Plot3DSurface*>(previousPeer);
    CopyRef(other->zAxis_, zAxis_, previous ? previous->zAxis_.Get() : nullptr, cloneMap);
    lineWidth_ = other->lineWidth_;
    style_ = other->style_;
    pointFrequency_ = other->pointFrequency_;
    pointSize_ = other->pointSize_;
    cacheData_ = other->cacheData_;
    colorMapStyle_ = other->colorMapStyle_;
    coordinateSystem_ = other->coordinateSystem_;
    fillStyle_ = other->fillStyle_;
    projectionXY_ = other->projectionXY_;
    projectionXZ_ = other->projectionXZ_;
    projectionYZ_ = other->projectionYZ_;
    showProjectionsOnly_ = other->showProjectionsOnly_;
    transparency_ = other->transparency_;
    colorMap_ = other->colorMap_;
    // Must come before the new data and the plot type are set, because it clears both.
    DiscardData();
    // The data are cloned, so a later change to one plot's data does not reach the other.
    if (other->data_)
        data_ = other->data_->Clone();
    plotType_ = other->plotType_;
    // The box and its flag are copied as a pair. The data and the coordinate system are the same
    // here, so a box that is current for the source is current for this plot too.
    extents_ = other->extents_;
    extentsStale_ = other->extentsStale_;
    // After the data: dropping the old data resets the contour model, and the copied model's
    // levels and lines belong to the copied data. A clone is this plot's own; without a clone
    // map the model is shared and stays the source's.
    CopyRef(other->contourData_, contourData_, previous ? previous->contourData_.Get() : nullptr,
            cloneMap);
    if (contourData_ != other->contourData_)
        AttachContourData();
}

// Serves both loading and saving, with the context deciding the direction. Loading writes the
// fields directly and not through the setters, so the derived state has to be rebuilt explicitly
// further down.
void Plot3DSurface::DoPropExchange(CObjectExchangeContext& context) {
    CVornDataPlotBase::DoPropExchange(context);
    const bool loading = context.IsLoading();
    context.ExchangeObjectRef("Z", zAxis_, &CVornAxis3D::kRuntimeClass);
    context.ExchangeObjectRef("ContourData", contourData_, &ContourData::kRuntimeClass);
    context.ExchangeDouble("LineWidth", lineWidth_);
    context.ExchangeLong("Style", style_);
    context.ExchangeLong("PointFrequency", pointFrequency_);
    context.ExchangeDouble("PointSize", pointSize_);
    context.ExchangeBool("CacheData", cacheData_);
    context.ExchangeLong("ColorMapStyle", colorMapStyle_);
    context.ExchangeLong("CoordinateSystem", coordinateSystem_);
    context.ExchangeLong("FillStyle", fillStyle_);
    context.ExchangeBool("ProjectionXY", projectionXY_);
    context.ExchangeBool("ProjectionXZ", projectionXZ_);
    context.ExchangeBool("ProjectionYZ", projectionYZ_);
    context.ExchangeBool("ShowProjectionsOnly", showProjectionsOnly_);
    context.ExchangeLong("Transparency", transparency_);
    // Exchanged before the data, because a load needs the type to create the right data class.
    context.ExchangeLong("PlotType", plotType_);
    // Sample data count as no data when saving. When loading, the value read replaces this one.
    bool dataExists = data_ && !HasSampleData();
    context.ExchangeBool("DataExists", dataExists);
    if (loading) {
        // The loaded state is all there is: data held before the load do not survive it.
        DropCaches();
        data_.reset();
        extentsStale_ = true;
        if (dataExists)
            data_ = Plot3DData::CreateForPlotType(plotType_);
    }
    // Both tests are needed: a saved sample has data but must not be written, and a load may
    // announce data for which no object was created.
    if (dataExists && data_)
        data_->DoPropExchange(context);
    // A loaded data set without nodes leaves the plot empty, as storing one would.
    if (loading && data_ && static_cast<int64_t>(data_->GetRows()) * data_->GetCols() == 0)
        DiscardData();
    // A load can leave the plot without a contour object, so one is attached before
    // GetContourModel is dereferenced without a test.
    if (loading) {
        AttachContourData();
        GetContourModel()->RebuildAfterLoad();
    }
    // The map's scale is loaded and not computed, since loading fills data_ without going through
    // SetData. When saving, the same values are simply set back.
    double range = colorMap_.ColorMapRange();
    double minValue = colorMap_.ColorMapMinValue();
    context.ExchangeDouble("ColorMapRange", range);
    context.ExchangeDouble("ColorMapMinValue", minValue);
    colorMap_.SetColorMapRange(range);
    colorMap_.SetColorMapMinValue(minValue);
    // Comes last, when the colours, the plot style and the map style have all been loaded.
    ReseedColorMap();
}

} // namespace vorn
