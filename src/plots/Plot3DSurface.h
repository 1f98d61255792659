#pragma once
// A plot of the 3D graph: its data set, axes, appearance (style, colours, line and point
// attributes, fill, transparency, projections), colour map, data extents, the caches that the
// drawing fills and the state of the current draw. The graph's frame creates plots, attaches them
// to its axes, directs the plot methods to them and autoscales from their extents; the scene
// draws every visible plot once per pass.
#include "contours/ContourSource.h"
#include "data/Plot3DData.h"
#include "data/PlotVectorMatrix.h"
#include "plots/VornPlotBase.h"
#include "scene/OxilColorMap.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vorn::platform {
class Variant;
}

namespace vorn {

class AggregateRenderContext;
class ContourData;
class Plot3DViewModel;
class SceneContext;

enum VornPlot3DStyles : int32_t {
    vornLine = 1,
    vornPoint = 2,
    vornLinePoint = 3,
    vornHiddenLine = 4,
    vornSurface = 5,
    vornSurfaceLine = 6,
    vornSurfaceNormal = 7,
    vornContourLine = 8,
    vornSurfaceContour = 9,
};

enum VornFillStyles : int32_t { vornFlat = 0, vornSmooth = 1 };

enum Vorn3DLineStyles : int32_t {
    vornLine3DSolid = 1,
    vornLine3DDash = 4,
    vornLine3DDot = 5,
    vornLine3DDashDot = 6,
};

enum Vorn3DPointStyles : int32_t {
    vornPoint3DEmptySquare = 1,
    vornPoint3DSolidSquare = 2,
    vornPoint3DAsterisk = 3,
    vornPoint3DSolidDiamond = 6,
    vornPoint3DEmptyCircle = 9,
    vornPoint3DSolidCircle = 10,
    vornPoint3DBoldX = 14,
    vornPoint3DWireframeSphere = 30,
    vornPoint3DSolidSphere = 31,
    vornPoint3DWireframeCube = 32,
    vornPoint3DSolidCube = 33,
};

enum VornColorMapStyles : int32_t {
    vornNone = 0,
    vornShaded = 1,
    vornColorSpectrum = 2,
    vornGrayScale = 3,
};

// The data extents of a plot in data coordinates. Each pair starts at (+DBL_MAX, -DBL_MAX), so an
// axis without any finite point reports min > max.
struct Plot3DExtents {
    static constexpr double kLargest = std::numeric_limits<double>::max();

    double xmin = kLargest, xmax = -kLargest;
    double ymin = kLargest, ymax = -kLargest;
    double zmin = kLargest, zmax = -kLargest;

    void Include(const Vector3D& point);
};

class Plot3DSurface : public CVornDataPlotBase, public ContourSource {
    VORN_DECLARE_CLASS(Plot3DSurface)
public:
    // Kinds of data set (PlotType).
    enum PlotType : int32_t { kCurve = 2, kSurface = 3, kSimpleSurface = 4, kParametric = 5 };

    // Caches that the drawing rebuilds when their flag is set; it clears a flag once the cache
    // it covers is current again.
    struct StaleFlags {
        bool normalMatrix = true;
        bool colors = true;
        bool normals = true;
        bool vertices = true;
    };

    // One vertex of the vertex arrays, laid out as OpenGL reads them interleaved (stride 28):
    // position in plot coordinates (x NaN for an invalid point), colour-map colour with alpha,
    // unit vertex normal.
    struct VertexRecord {
        float position[3];
        uint8_t color[4];
        float normal[3];
    };

    // What a draw takes from its caller, the frame and the plot's settings at its start. It
    // stays as the last draw left it, for the contour drawing and picking that follow it.
    struct DrawState {
        // 1.0 where the axis of that direction is inverted, else 0.0.
        double xInverted = 0.0;
        double yInverted = 0.0;
        double zInverted = 0.0;
        Plot3DViewModel* viewModel = nullptr;
        AggregateRenderContext* renderContext = nullptr;
        // 0 the plot itself, 1 its XY, 2 its XZ, 3 its YZ projection.
        int32_t projectionIndex = 0;
        OxilColor plotAreaColor;
        // (100 - Transparency) / 100.
        double opacity = 1.0;
        bool lighting = false;
        // Lighting, or the normals are drawn (vornSurfaceNormal).
        bool normalsNeeded = false;
        bool colorMapActive = false;
        // The user is dragging with FastDraw on: a sparse point cloud stands in for the style.
        bool fast = false;
        int32_t rows = 0;
        int32_t cols = 0;
        int32_t dotsPerInch = 96;
        OxilColor fillColor;
        OxilColor lineColor;
        OxilColor pointColor;
    };

    Plot3DSurface();

    // A new plot gets its contour model here (loading and copying bring their own).
    void InitNew() override;
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    uint32_t GetDefaultColor(int32_t index) const override;
    // Stores a colour slot (0 LineColor, 1 PointColor, 2 FillColor) and re-seeds the colour map.
    void SetColor(int32_t index, uint32_t color) override;
    CVornAxis* GetAxis(int32_t direction) const override;
    int32_t GetAxisCount() const override { return 3; }
    void SetAxis(int32_t direction, CVornAxis* axis) override;
    bool HasData() const override { return data_ != nullptr; }
    // Drops the data set with every cache; PlotType becomes 4.
    void DiscardData() override;
    // Sets the no-autoscale flag to the negation; a change asks the frame to autoscale.
    void SetAutoScale(bool on) override;
    // 1, 4, 5 or 6; else "Value not in enumeration." (8001).
    void SetLineStyle(int32_t style) override;
    // One of the Vorn3DPointStyles values; else 8001.
    void SetPointStyle(int32_t style) override;
    // DiscardData, then the frame is asked to autoscale and the change is notified.
    void ClearData() override;

    // The plot methods. Arguments are script variants; the last one is optional (missing when
    // it is the missing-argument marker). A failing call leaves the previous data in place.
    // Each first checks that its required arguments are there, in argument order: a missing
    // vector raises "Single value or 1D array required." (426), a missing matrix "2D Array
    // required." (428). The graph runs the same checks before it chooses its target plot.
    static void RequireSimpleSurfaceArguments(const platform::Variant& zMatrix);
    static void RequireSurfaceArguments(const platform::Variant& xVector,
                                        const platform::Variant& yVector,
                                        const platform::Variant& zMatrix);
    static void RequireParametricSurfaceArguments(const platform::Variant& xMatrix,
                                                  const platform::Variant& yMatrix,
                                                  const platform::Variant& zMatrix);
    static void RequireCurveArguments(const platform::Variant& xVector,
                                      const platform::Variant& yVector,
                                      const platform::Variant& zVector);
    void Plot3DSimpleSurface(const platform::Variant& zMatrix, const platform::Variant& wMatrix);
    // The script method "Plot3DSurface" (a member cannot carry the class's name).
    void Plot3DSurfaceXY(const platform::Variant& xVector, const platform::Variant& yVector,
                         const platform::Variant& zMatrix, const platform::Variant& wMatrix);
    void Plot3DParametricSurface(const platform::Variant& xMatrix, const platform::Variant& yMatrix,
                                 const platform::Variant& zMatrix,
                                 const platform::Variant& wMatrix);
    void Plot3DCurve(const platform::Variant& xVector, const platform::Variant& yVector,
                     const platform::Variant& zVector, const platform::Variant& wVector);

    // Attaches a data set of `plotType`; one without nodes clears the plot instead.
    void SetData(int32_t plotType, std::unique_ptr<Plot3DData> data);
    // The design-time sample surface over the plot's axis ranges, shifted in phase by the
    // plot's index; it is marked as sample data, so it is neither saved nor redrawn for.
    void MakeSampleData(int plotIndex);

    // Starts a draw in `frame`'s scene: the plot keeps the frame and takes the draw state from
    // the frame, the view model, the pass's target and its settings. `fast` (the user is dragging
    // with FastDraw on) asks for a sparse point cloud; `dotsPerInch` is the target's resolution,
    // for line widths and point sizes.
    void BeginDraw(SceneContext& frame, Plot3DViewModel& viewModel,
                   AggregateRenderContext* renderContext, bool fast, int32_t dotsPerInch);
    const DrawState& GetDrawState() const { return drawState_; }
    // Also written into the view model as its grid-plane exception axis.
    void SetProjectionIndex(int32_t index);

    // The vertex records kept while CacheData is set (rows x cols, row-major), or null.
    const VertexRecord* GetVertexCache() const { return vertexCache_.get(); }
    // The vertex normals kept while CacheData is clear and normals are needed, or null.
    const PlotVectorMatrix* GetNormalMatrix() const { return normalMatrix_.get(); }

    // The extents of the data points in the plot's coordinate system, from scratch.
    Plot3DExtents ComputeExtents() const;
    // The cached extents, recomputed first when stale.
    const Plot3DExtents& GetExtents() const;
    bool ExtentsStale() const { return extentsStale_; }

    int32_t GetPlotType() const { return plotType_; }
    // The graph frame that holds the plot.
    SceneContext* GetFrame() const { return frame_; }
    void SetFrame(SceneContext* frame) { frame_ = frame; }
    const Plot3DData* GetData() const override { return data_.get(); }
    const OxilColorMap& GetColorMap() const { return colorMap_; }
    CVornObject* GetContourData() const { return contourData_.Get(); }
    // The plot's contour model: levels, contours and traced lines; null before InitNew, loading
    // or copying, or when something else was set.
    ContourData* GetContourModel() const;
    // A contour model of this plot's own with the contour settings of `source`'s.
    void CopyContourSettings(const Plot3DSurface& source);
    // The colour the colour map is shaded from: LineColor for styles 1, 3, 4, 8, PointColor for
    // 2, FillColor for 5, 6, 7, 9, black otherwise.
    OxilColor PlotBaseColor() const;
    OxilColor Resolved(uint32_t oleColor) const;

    const StaleFlags& GetStaleFlags() const { return stale_; }
    StaleFlags& GetStaleFlags() { return stale_; }

    // 1-9, while a curve is shown only 1-3: 1531 "Can't set a surface plot style for a line
    // plot." for 4-9 on a curve, else 8001 outside 1-9.
    void SetStyle(int32_t style);
    int32_t GetStyle() const { return style_; }
    void SetFillStyle(int32_t style);
    int32_t GetFillStyle() const { return fillStyle_; }
    uint32_t GetLineColor() const { return GetColor(kLineColor); }
    void SetLineColor(uint32_t color) { SetColor(kLineColor, color); }
    uint32_t GetPointColor() const { return GetColor(kPointColor); }
    void SetPointColor(uint32_t color) { SetColor(kPointColor, color); }
    uint32_t GetFillColor() const { return GetColor(kFillColor); }
    void SetFillColor(uint32_t color) { SetColor(kFillColor, color); }
    // 0.0-100.0 points; else "Value out of range." (8000).
    void SetLineWidth(double width);
    double GetLineWidth() const { return lineWidth_; }
    // 0.5-100.0 points; else 8000.
    void SetPointSize(double size);
    double GetPointSize() const { return pointSize_; }
    // 1 or more; else 8000.
    void SetPointFrequency(int32_t frequency);
    int32_t GetPointFrequency() const { return pointFrequency_; }
    // A copy of this plot for drawing while the user drags: the same settings over at most
    // `maxNodes` rows and columns of its nodes, the colour map kept. Null when the plot has no
    // more nodes than that in either direction, or is a curve: it is then drawn itself.
    Ref<Plot3DSurface> MakeDragStandIn(int maxNodes) const;
    void SetCacheData(bool on) { SetLong(cacheData_, on ? 1 : 0); }
    bool GetCacheData() const { return cacheData_ != 0; }
    // 0-3, else 8000. A valid value always re-seeds the map and notifies, even when unchanged.
    void SetColorMapStyle(int32_t style);
    int32_t GetColorMapStyle() const { return colorMapStyle_; }
    // 0-2, else 8001.
    void SetCoordinateSystem(int32_t system);
    int32_t GetCoordinateSystem() const override { return coordinateSystem_; }
    void SetProjectionXY(bool on) { SetLong(projectionXY_, on ? 1 : 0); }
    bool GetProjectionXY() const { return projectionXY_ != 0; }
    void SetProjectionXZ(bool on) { SetLong(projectionXZ_, on ? 1 : 0); }
    bool GetProjectionXZ() const { return projectionXZ_ != 0; }
    void SetProjectionYZ(bool on) { SetLong(projectionYZ_, on ? 1 : 0); }
    bool GetProjectionYZ() const { return projectionYZ_ != 0; }
    void SetShowProjectionsOnly(bool on) { SetLong(showProjectionsOnly_, on ? 1 : 0); }
    bool GetShowProjectionsOnly() const { return showProjectionsOnly_ != 0; }
    // Percent, 0-100; else 8000.
    void SetTransparency(int32_t percent);
    int32_t GetTransparency() const { return transparency_; }
    bool GetVisible() const { return HasOption(kOptionVisible); }
    void SetVisible(bool on) { SetOption(kOptionVisible, on); }
    bool GetEnabled() const { return HasOption(kOptionEnabled); }
    void SetEnabled(bool on) { SetOption(kOptionEnabled, on); }

private:
    friend class Plot3DSurfaceRenderer;

    void RefreshDrawState(const SceneContext& frame, Plot3DViewModel& viewModel,
                          AggregateRenderContext* renderContext, bool fast, int32_t dotsPerInch);
    // Attaches a curve: the plot becomes a line plot first (without w its colour map style
    // becomes none), then the sample flag is cleared and the data are stored.
    void StoreCurve(std::unique_ptr<Plot3DData> data, bool hasW);
    void StoreUserData(int32_t plotType, std::unique_ptr<Plot3DData> data);
    void DropCaches();
    // Makes a contour model when there is none and points it back at this plot.
    void AttachContourData();
    // The contour styles show traced lines: they are traced when the data or style arrive.
    // Raises out of memory (423) when the grid is too large to trace; the draws then show no
    // contours.
    void TraceContoursForStyle();
    void ReseedColorMap();
    void RequestFrameAutoScale();

    SceneContext* frame_ = nullptr;
    Ref<CVornAxis> zAxis_;
    int32_t plotType_ = kSurface;
    std::unique_ptr<Plot3DData> data_;
    Ref<CVornObject> contourData_;
    mutable bool extentsStale_ = true;
    mutable Plot3DExtents extents_;
    StaleFlags stale_;
    // Rows x cols vertex records kept between draws while CacheData is set.
    std::unique_ptr<VertexRecord[]> vertexCache_;
    // Per-vertex normals when CacheData is clear.
    std::unique_ptr<PlotVectorMatrix> normalMatrix_;
    // Counts every change that makes the caches above stale.
    uint64_t dataVersion_ = 0;
    // The records a draw computes afresh (without CacheData, and for the mesh and the normals),
    // kept for the next draw as long as what they were computed from stays the same: a
    // rotation or a zoom changes none of it.
    struct KeptRecords {
        std::unique_ptr<VertexRecord[]> records;
        size_t count = 0;
        // What they were computed from, as the renderer lists it.
        std::vector<double> source;
    };
    KeptRecords keptRecords_;
    int32_t style_ = vornSurface;
    int32_t coordinateSystem_ = vornCartesian;
    double lineWidth_ = 1.0;
    int32_t pointFrequency_ = 1;
    double pointSize_ = 3.0;
    OxilColorMap colorMap_;
    int32_t projectionXY_ = 0;
    int32_t projectionXZ_ = 0;
    int32_t projectionYZ_ = 0;
    int32_t showProjectionsOnly_ = 0;
    int32_t fillStyle_ = vornSmooth;
    int32_t transparency_ = 0;
    int32_t colorMapStyle_ = vornShaded;
    int32_t cacheData_ = 0;
    DrawState drawState_;
};

static_assert(sizeof(Plot3DSurface::VertexRecord) == 28, "OpenGL reads the records with stride 28");

} // namespace vorn
