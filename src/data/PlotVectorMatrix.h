#pragma once

#include "data/Matrix3D.h"
#include "data/Vector3D.h"

namespace vorn {

// A grid of vectors, one per plot node: the per-node normals and positions that the plot drawing
// code computes. Every element starts as (0, 0, 0).
class PlotVectorMatrix : public Matrix3D<Vector3D> {
public:
    using Matrix3D<Vector3D>::Matrix3D;
};

} // namespace vorn
