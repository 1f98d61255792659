#pragma once
// The command line's `render [--design] [--set PATH=VALUE | --load FILE]... [--size WxH]
// [--antialias N] [--print] -o FILE`: the graph, with the settings assigned and saved graphs
// loaded in order, drawn headless into the file in the format its extension names (PNG image;
// PDF, SVG or EPS vector document; with --print a PDF page through the printing path). With
// --design the graph is drawn as a container shows it at design time: plots without data show
// their sample surfaces.
#include "commands/SettingsCommand.h"
#include "control/ControlRendering.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Rect.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

class CGraph3DCtrl;

// Larger images than this many pixels a side are refused rather than attempted.
constexpr int kMaxRenderSide = 16384;

struct RenderOptions {
    // Assignments through the automation interface and loads of saved graphs, in order.
    std::vector<StateStep> steps;
    platform::Size size{640, 480};
    std::string output;
    bool designMode = false;
    int antialias = kDefaultAntialias;
    bool print = false;
};

// The options from the arguments after "render", or nothing after an error message on errors.
std::optional<RenderOptions> ParseRenderArguments(const std::vector<std::string>& arguments,
                                                  std::ostream& errors);

// The control drawn onto an image of `size` with `antialias` samples per pixel (1: the exact
// pixels), or nothing after an error message when the 3D scene could not be rendered (no OpenGL
// context).
std::optional<platform::Bitmap> RenderGraphImage(CGraph3DCtrl& control, platform::Size size,
                                                 std::ostream& errors, int antialias = 1);

// Draws the control into the options' file. Returns the exit status: 0, or 1 after an error
// message when the scene could not be rendered or the file not written.
int RenderControlToFile(CGraph3DCtrl& control, const RenderOptions& options, std::ostream& errors);

// What the command does once it is done: return to its caller, or end the process there, its
// output flushed and its file committed, without tearing the graph and its OpenGL context down
// (the kernel takes all of it back at once, faster). Builds that check for leaks always return,
// so that the teardown is still checked.
enum class AfterRender { Return, EndProcess };

// The whole command on the default graph: 0, 1 as above, or 2 for unusable arguments or a
// setting that fails.
int RunRenderCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& errors, AfterRender after = AfterRender::Return);

} // namespace vorn
