#include "data/Matrix3D.h"

namespace vorn {

// The two grids the engine uses are instantiated once here.
template class Matrix3D<double>;
template class Matrix3D<Vector3D>;

} // namespace vorn
