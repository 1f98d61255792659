/*
 * Turns the grids of each plot kind into nodes: GetPoint picks a node's three values by the kind's
 * own rule and passes them through ToCartesian, while the magnitude comes from w, or from z
 * without it. GetRows and GetCols bound the indices that are valid for GetPoint. SpreadIndices and
 * PickNodes together build a coarser data set through that same view. DoPropExchange saves or
 * loads the kind's grids first and the optional w after them, so an object made by
 * CreateForPlotType can fill itself.
 */
#include "data/Plot3DData.h"

#include "core/ObjectExchangeContext.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorn {
namespace {

// The sample surface's constants as the design fixes them (not full-precision pi and 2 pi):
// 1/19 spaces twenty samples across each axis range.
constexpr int kSampleCount = 20;
// Twenty samples leave nineteen gaps, so index 19 lands on the end of the range, up to rounding.
constexpr double kOneNineteenth = 0.05263157894736842;
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kPhaseStep = 1.0471975511965965; // pi/3 per plot index

int LeastOf(int a, int b, int c) {
    return std::min({a, b, c});
}

} // namespace

// In the cylindrical system (0, 5, 2) becomes (2, 0, 5): angle 0, height 5, radius 2. In the
// spherical system (pi/2, 0, 3) becomes (3, 0, 0), up to rounding.
Vector3D ToCartesian(const Vector3D& point, int32_t coordinateSystem) {
    const double a = point.x;
    const double b = point.y;
    const double c = point.z;
    switch (coordinateSystem) {
    case vornCartesian:
        return point;
    case vornCylindrical:
        return {c * std::cos(a), c * std::sin(a), b};
    case vornSpherical:
        return {c * std::sin(a) * std::cos(b), c * std::sin(a) * std::sin(b), c * std::cos(a)};
    default:
        return point;
    }
}

// The limits are passed on because a grid may be larger than the node grid; values outside the
// nodes must not widen the range.
void Plot3DData::GetMagnitudeRange(double& min, double& max) const {
    const PlotDataMatrix& values = w_ ? *w_ : Z();
    values.GetRange(min, max, GetRows(), GetCols());
}

double Plot3DData::GetMagnitude(int i, int j) const {
    return w_ ? w_->At(i, j) : Z().At(i, j);
}

void Plot3DData::DoPropExchange(CObjectExchangeContext& context) {
    ExchangeGrids(context);
    bool hasW = w_.has_value();
    context.ExchangeBool("WDataExists", hasW);
    // Any w from before the load is dropped, so that a loaded flag of false leaves the data set
    // without one. When the flag is true, an empty grid is created below to load into; on saving,
    // w_ is already there and is kept.
    if (context.IsLoading())
        w_.reset();
    if (!hasW)
        return;
    if (!w_)
        w_.emplace();
    w_->DoPropExchange(context, "W");
}

std::unique_ptr<Plot3DData> Plot3DData::CreateForPlotType(int32_t plotType) {
    switch (plotType) {
    case 2:
        return std::make_unique<Plot3DDataCurve>();
    case 3:
        return std::make_unique<Plot3DDataSurface>();
    case 4:
        return std::make_unique<Plot3DDataSimpleSurface>();
    case 5:
        return std::make_unique<Plot3DDataParametric>();
    default:
        return nullptr;
    }
}

Plot3DDataXYZ::Plot3DDataXYZ(PlotDataMatrix x, PlotDataMatrix y, PlotDataMatrix z,
                             std::optional<PlotDataMatrix> w)
    : Plot3DData(std::move(w)), x_(std::move(x)), y_(std::move(y)), z_(std::move(z)) {}

int Plot3DDataXYZ::GetRows() const {
    return LeastOf(x_.Rows(), y_.Rows(), z_.Rows());
}

int Plot3DDataXYZ::GetCols() const {
    return LeastOf(x_.Cols(), y_.Cols(), z_.Cols());
}

std::vector<int> SpreadIndices(int count, int limit) {
    // A limit of at least 2 leaves room for the first and last index and keeps the divisor limit -
    // 1 from being zero.
    limit = std::max(limit, 2);
    // With few enough entries all indices are kept; a count of zero or less gives an empty list.
    if (count <= limit) {
        std::vector<int> all(static_cast<size_t>(std::max(count, 0)));
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    // The least step that reaches the last index within the limit.
    const int step = (count - 1 + limit - 2) / (limit - 1);
    std::vector<int> picked;
    // Stops short of the last index, which is added once afterwards, so it never appears twice
    // even when the step hits it exactly.
    for (int k = 0; k < count - 1; k += step)
        picked.push_back(k);
    picked.push_back(count - 1);
    return picked;
}

// The result is parametric whatever the source's kind, since every node's x and y are written out
// in full. A simple surface's row 6 thus keeps x = 6 in the copy, although it may have become row
// 2 there.
std::unique_ptr<Plot3DData> PickNodes(const Plot3DData& data, const std::vector<int>& rows,
                                      const std::vector<int>& cols) {
    const int n = static_cast<int>(rows.size());
    const int m = static_cast<int>(cols.size());
    PlotDataMatrix x(n, m);
    PlotDataMatrix y(n, m);
    PlotDataMatrix z(n, m);
    std::optional<PlotDataMatrix> w;
    if (data.HasW())
        w.emplace(n, m);
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < m; ++b) {
            // Cartesian reads the grids' values as they are.
            const Vector3D p = data.GetPoint(rows[a], cols[b], vornCartesian);
            x.At(a, b) = p.x;
            y.At(a, b) = p.y;
            z.At(a, b) = p.z;
            if (w)
                w->At(a, b) = data.W()->At(rows[a], cols[b]);
        }
    }
    return std::make_unique<Plot3DDataParametric>(std::move(x), std::move(y), std::move(z),
                                                  std::move(w));
}

Vector3D Plot3DDataXYZ::GetPoint(int i, int j, int32_t coordinateSystem) const {
    return ToCartesian({x_.At(i, j), y_.At(i, j), z_.At(i, j)}, coordinateSystem);
}

// The order and the key prefixes are the same for loading and saving. Curves, parametric surfaces
// and surfaces share them.
void Plot3DDataXYZ::ExchangeGrids(CObjectExchangeContext& context) {
    x_.DoPropExchange(context, "X");
    y_.DoPropExchange(context, "Y");
    z_.DoPropExchange(context, "Z");
}

// Each concrete class makes its own copy, so the caller gets the same kind back through the base
// pointer.
std::unique_ptr<Plot3DData> Plot3DDataCurve::Clone() const {
    return std::make_unique<Plot3DDataCurve>(*this);
}

std::unique_ptr<Plot3DData> Plot3DDataParametric::Clone() const {
    return std::make_unique<Plot3DDataParametric>(*this);
}

// Node (i, j) takes x from column 0 of row i and y from row 0 of column j: without that column
// or row there are no nodes.
int Plot3DDataSurface::GetRows() const {
    // The base class's rule does not fit here: with x 5 x 1, y 1 x 7 and z 5 x 7 it would give 1 x
    // 1, whereas this takes the rows from x and z and the columns from y and z, giving 5 x 7.
    return X().Cols() > 0 && Y().Rows() > 0 ? std::min(X().Rows(), Z().Rows()) : 0;
}

int Plot3DDataSurface::GetCols() const {
    return X().Cols() > 0 && Y().Rows() > 0 ? std::min(Y().Cols(), Z().Cols()) : 0;
}

Vector3D Plot3DDataSurface::GetPoint(int i, int j, int32_t coordinateSystem) const {
    return ToCartesian({X().At(i, 0), Y().At(0, j), Z().At(i, j)}, coordinateSystem);
}

std::unique_ptr<Plot3DData> Plot3DDataSurface::Clone() const {
    return std::make_unique<Plot3DDataSurface>(*this);
}

std::unique_ptr<Plot3DDataSurface> Plot3DDataSurface::MakeSampleSurface(double xmin, double xmax,
                                                                        double ymin, double ymax,
                                                                        double zmin, double zmax,
                                                                        int plotIndex) {
    PlotDataMatrix x(kSampleCount, 1);
    PlotDataMatrix y(1, kSampleCount);
    PlotDataMatrix z(kSampleCount, kSampleCount);
    for (int i = 0; i < kSampleCount; ++i) {
        x.At(i, 0) = (xmax - xmin) * kOneNineteenth * i + xmin;
        y.At(0, i) = (ymax - ymin) * kOneNineteenth * i + ymin;
    }
    // Six steps make a full turn, so plot index 6 repeats the shape of index 0, up to rounding.
    const double phase = plotIndex * kPhaseStep;
    for (int i = 0; i < kSampleCount; ++i) {
        // The angle covers one full period along the rows, from phase - pi to phase + pi; the
        // cosine below does the same along the columns.
        const double wave = std::sin(phase - (kPi - i * kTwoPi * kOneNineteenth));
        for (int j = 0; j < kSampleCount; ++j) {
            // The product lies between -1 and 1; adding 1 and halving maps it to 0 to 1, then to
            // the z range. For z from 0 to 10 a product of 0 gives 5.
            z.At(i, j) =
                (wave * std::cos(j * kTwoPi * kOneNineteenth - kPi) + 1) * 0.5 * (zmax - zmin) +
                zmin;
        }
    }
    return std::make_unique<Plot3DDataSurface>(std::move(x), std::move(y), std::move(z));
}

Vector3D Plot3DDataSimpleSurface::GetPoint(int i, int j, int32_t coordinateSystem) const {
    return ToCartesian({static_cast<double>(i), static_cast<double>(j), z_.At(i, j)},
                       coordinateSystem);
}

std::unique_ptr<Plot3DData> Plot3DDataSimpleSurface::Clone() const {
    return std::make_unique<Plot3DDataSimpleSurface>(*this);
}

// x and y are the node's indices, so only z needs to be stored.
void Plot3DDataSimpleSurface::ExchangeGrids(CObjectExchangeContext& context) {
    z_.DoPropExchange(context, "Z");
}

} // namespace vorn
