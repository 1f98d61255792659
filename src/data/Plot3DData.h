#pragma once
// The data sets of a 3D plot. Every kind presents the same grid view: rows x columns of nodes,
// each with a point converted from the plot's coordinate system and a magnitude (w, or z when no
// w was given). Drawing, picking, contouring, autoscaling and the colour map read data only
// through that view.
#include "data/PlotDataMatrix.h"
#include "data/Vector3D.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorn {

class CObjectExchangeContext;

// The coordinate systems in which a plot's data are given.
enum VornCoordinateSystems : int32_t { vornCartesian = 0, vornCylindrical = 1, vornSpherical = 2 };

// The point (a, b, c) read from the grids, in Cartesian coordinates. Cylindrical reads
// (angle, height, radius), spherical (polar angle from +z, azimuth, radius), angles in radians;
// any other system leaves the point unchanged.
Vector3D ToCartesian(const Vector3D& point, int32_t coordinateSystem);

class Plot3DData {
public:
    virtual ~Plot3DData() = default;
    // The node grid that the plot uses: the least of the grids' sizes in each direction.
    virtual int GetRows() const = 0;
    virtual int GetCols() const = 0;
    // Finite range of w (or z) over GetRows() x GetCols(); min > max without finite values.
    virtual void GetMagnitudeRange(double& min, double& max) const;
    virtual Vector3D GetPoint(int i, int j, int32_t coordinateSystem) const = 0;
    // A deep copy, grids with their cached ranges.
    virtual std::unique_ptr<Plot3DData> Clone() const = 0;
    virtual double GetMagnitude(int i, int j) const;
    // The grids' keys, then "WDataExists" and the W grid when it is true.
    virtual void DoPropExchange(CObjectExchangeContext& context);

    bool HasW() const { return w_.has_value(); }
    const PlotDataMatrix* W() const { return w_ ? &*w_ : nullptr; }
    virtual const PlotDataMatrix& Z() const = 0;

    // An empty data set of the kind that a plot type code names (2 curve, 3 surface, 4 simple
    // surface, 5 parametric surface), ready to load itself; null for any other code.
    static std::unique_ptr<Plot3DData> CreateForPlotType(int32_t plotType);

protected:
    Plot3DData() = default;
    explicit Plot3DData(std::optional<PlotDataMatrix> w) : w_(std::move(w)) {}
    Plot3DData(const Plot3DData&) = default;
    Plot3DData& operator=(const Plot3DData&) = delete;

    // The kind's own grids, exchanged before w.
    virtual void ExchangeGrids(CObjectExchangeContext& context) = 0;

private:
    std::optional<PlotDataMatrix> w_;
};

// A data set of three grids x, y and z read node by node: (x(i, j), y(i, j), z(i, j)), with the
// least rows and columns of the three. The base of curves, parametric surfaces and surfaces.
class Plot3DDataXYZ : public Plot3DData {
public:
    int GetRows() const override;
    int GetCols() const override;
    Vector3D GetPoint(int i, int j, int32_t coordinateSystem) const override;

    const PlotDataMatrix& X() const { return x_; }
    const PlotDataMatrix& Y() const { return y_; }
    const PlotDataMatrix& Z() const override { return z_; }

protected:
    Plot3DDataXYZ() = default;
    Plot3DDataXYZ(PlotDataMatrix x, PlotDataMatrix y, PlotDataMatrix z,
                  std::optional<PlotDataMatrix> w);
    Plot3DDataXYZ(const Plot3DDataXYZ&) = default;

    void ExchangeGrids(CObjectExchangeContext& context) override;

private:
    PlotDataMatrix x_;
    PlotDataMatrix y_;
    PlotDataMatrix z_;
};

// A curve: x, y and z each n x 1 or 1 x n (plot type 2).
class Plot3DDataCurve final : public Plot3DDataXYZ {
public:
    Plot3DDataCurve() = default;
    Plot3DDataCurve(PlotDataMatrix x, PlotDataMatrix y, PlotDataMatrix z,
                    std::optional<PlotDataMatrix> w = std::nullopt)
        : Plot3DDataXYZ(std::move(x), std::move(y), std::move(z), std::move(w)) {}

    std::unique_ptr<Plot3DData> Clone() const override;
};

// A parametric surface: x, y and z each n x m (plot type 5).
class Plot3DDataParametric final : public Plot3DDataXYZ {
public:
    Plot3DDataParametric() = default;
    Plot3DDataParametric(PlotDataMatrix x, PlotDataMatrix y, PlotDataMatrix z,
                         std::optional<PlotDataMatrix> w = std::nullopt)
        : Plot3DDataXYZ(std::move(x), std::move(y), std::move(z), std::move(w)) {}

    std::unique_ptr<Plot3DData> Clone() const override;
};

// A surface over an n x 1 x vector and a 1 x m y vector: node (i, j) is (x(i, 0), y(0, j),
// z(i, j)) (plot type 3).
class Plot3DDataSurface final : public Plot3DDataXYZ {
public:
    Plot3DDataSurface() = default;
    Plot3DDataSurface(PlotDataMatrix x, PlotDataMatrix y, PlotDataMatrix z,
                      std::optional<PlotDataMatrix> w = std::nullopt)
        : Plot3DDataXYZ(std::move(x), std::move(y), std::move(z), std::move(w)) {}

    int GetRows() const override;
    int GetCols() const override;
    Vector3D GetPoint(int i, int j, int32_t coordinateSystem) const override;
    std::unique_ptr<Plot3DData> Clone() const override;

    // The design-time sample: a 20 x 20 wave over the given ranges, shifted in phase by
    // plotIndex x pi/3 so that the plots of one graph can be told apart.
    static std::unique_ptr<Plot3DDataSurface> MakeSampleSurface(double xmin, double xmax,
                                                                double ymin, double ymax,
                                                                double zmin, double zmax,
                                                                int plotIndex);
};

// A surface over the index grid: node (i, j) is (i, j, z(i, j)) (plot type 4).
class Plot3DDataSimpleSurface final : public Plot3DData {
public:
    Plot3DDataSimpleSurface() = default;
    explicit Plot3DDataSimpleSurface(PlotDataMatrix z,
                                     std::optional<PlotDataMatrix> w = std::nullopt)
        : Plot3DData(std::move(w)), z_(std::move(z)) {}

    int GetRows() const override { return z_.Rows(); }
    int GetCols() const override { return z_.Cols(); }
    Vector3D GetPoint(int i, int j, int32_t coordinateSystem) const override;
    std::unique_ptr<Plot3DData> Clone() const override;

    const PlotDataMatrix& Z() const override { return z_; }

protected:
    void ExchangeGrids(CObjectExchangeContext& context) override;

private:
    PlotDataMatrix z_;
};

// Indices 0, s, 2s, ... spread over `count` with the last index always included, at most `limit`
// of them (at least 2, or all when count is smaller): the rows or columns a coarser copy keeps.
std::vector<int> SpreadIndices(int count, int limit);

// The nodes of `data` at the given rows and columns (indices within its grid) as a parametric
// data set of the grids' own values, with w when the data set has it: a coarser copy of the same
// surface in any coordinate system.
std::unique_ptr<Plot3DData> PickNodes(const Plot3DData& data, const std::vector<int>& rows,
                                      const std::vector<int>& cols);

} // namespace vorn
