#pragma once
// Where the graph frame puts its parts: the caption centred at the top, the raised graph frame
// around the rest, the sunken plot frame inside it and the 3D area inside that.
#include "platform/gdi/Rect.h"

namespace vorn {

struct GraphFrameLayout {
    // The caption's text box, centred at the top.
    platform::Rect caption;
    // The graph frame decoration's bounds: everything below the caption.
    platform::Rect graphFrame;
    // The inner area of the graph frame (3 pixels in when it shows), the plot frame's bounds.
    platform::Rect plotFrame;
    // The area given to the view (a further pixel in when the plot frame shows).
    platform::Rect plotArea;

    friend bool operator==(const GraphFrameLayout&, const GraphFrameLayout&) = default;
};

// The layout of bounds with a caption text of captionText; each inset applies when that frame
// exists and GraphFrameVisible is on.
GraphFrameLayout LayOutGraphFrame(const platform::Rect& bounds, platform::Size captionText,
                                  bool graphFrameShown, bool plotFrameShown);

} // namespace vorn
