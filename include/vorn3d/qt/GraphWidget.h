#pragma once
// The Qt 6 widget that shows a graph in an application's window (vorn::GraphWidget), with the
// rest of the public interface. Link with vorn3d::qt (CMake) or vorn3d-qt (pkg-config).
#include "hosts/qt/GraphWidget.h"

#include <vorn3d/vorn3d.h>
