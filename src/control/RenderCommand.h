#pragma once
// The command line's `render [--set PATH=VALUE]... [--size WxH] -o FILE`: the graph, with the
// settings assigned in order, drawn headless into a PNG image, or through the printing path into
// a PDF page when FILE ends in ".pdf".
#include "platform/gdi/Rect.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

class CGraph3DCtrl;

struct RenderOptions {
    // "PATH=VALUE" assignments through the automation interface.
    std::vector<std::string> settings;
    platform::Size size{640, 480};
    std::string output;
};

// The options from the arguments after "render", or nothing after an error message on errors.
std::optional<RenderOptions> ParseRenderArguments(const std::vector<std::string>& arguments,
                                                  std::ostream& errors);

// Draws the control into the options' file. Returns the exit status: 0, or 1 after an error
// message when the scene could not be rendered or the file not written.
int RenderControlToFile(CGraph3DCtrl& control, const RenderOptions& options, std::ostream& errors);

// The whole command on the default graph: 0, 1 as above, or 2 for unusable arguments or a
// setting that fails.
int RunRenderCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& errors);

} // namespace vorn
