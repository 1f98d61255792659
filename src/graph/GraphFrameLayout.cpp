/*
 * Splits a rectangle into nested boxes from the outside in, each computed from the one before,
 * using nothing but its arguments.
 */
#include "graph/GraphFrameLayout.h"

namespace vorn {

namespace {

constexpr int kGraphFrameBorder = 3;
constexpr int kPlotFrameBorder = 1;

// Nothing is clamped: a rectangle 4 wide inset by 3 ends with its right edge 2 left of its left
// edge.
platform::Rect Inset(const platform::Rect& rect, int d) {
    return {rect.left + d, rect.top + d, rect.right - d, rect.bottom - d};
}

} // namespace

GraphFrameLayout LayOutGraphFrame(const platform::Rect& bounds, platform::Size captionText,
                                  bool graphFrameShown, bool plotFrameShown) {
    GraphFrameLayout layout;
    // Integer division truncating towards zero, also when the text is wider than the bounds.
    const int left = bounds.left + (bounds.right - captionText.cx - bounds.left) / 2;
    // Bounds {0, 0, 200, 100} with a 50 by 12 text give {75, 0, 125, 12}; with both frames shown
    // the plot area becomes {4, 16, 196, 96}.
    layout.caption = {left, bounds.top, left + captionText.cx, bounds.top + captionText.cy};
    layout.graphFrame = {bounds.left, bounds.top + captionText.cy, bounds.right, bounds.bottom};
    layout.plotFrame =
        graphFrameShown ? Inset(layout.graphFrame, kGraphFrameBorder) : layout.graphFrame;
    layout.plotArea = plotFrameShown ? Inset(layout.plotFrame, kPlotFrameBorder) : layout.plotFrame;
    return layout;
}

} // namespace vorn
