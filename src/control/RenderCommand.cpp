/*
 * Turns the arguments of a headless render into a drawn image or PDF file. ParseRenderArguments
 * goes through the whole list first, so unusable arguments end the command with status 2 before a
 * control exists. RunRenderCommand then builds a control on a headless site, applies the state
 * steps to it and hands it to RenderControlToFile, whose status becomes the command's.
 * RenderGraphImage instead returns the bitmap to its caller, or nothing when the 3D scene was not
 * drawn.
 */
#include "control/RenderCommand.h"

#include "control/ControlRendering.h"
#include "control/Graph3DCtrl.h"
#include "control/SettingsCommand.h"
#include "platform/control/ControlSite.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace vorn {

namespace {

// The number must fill the whole text: from_chars stops at the 'p' of "640px", and the end check
// then refuses it. An empty text, a leading plus or space and a value too large for int fail as
// well, and "-5" parses but is below 1.
std::optional<int> ParseSide(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > kMaxRenderSide)
        return std::nullopt;
    return value;
}

std::optional<platform::Size> ParseSize(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    // For "640x480" the 'x' is at 3, which leaves "640" and "480". A second 'x', as in "1x2x3",
    // lands in the height text "2x3" and fails there.
    const std::optional<int> width = ParseSide(std::string_view(text).substr(0, x));
    const std::optional<int> height = ParseSide(std::string_view(text).substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    return platform::Size{*width, *height};
}

} // namespace

std::optional<RenderOptions> ParseRenderArguments(const std::vector<std::string>& arguments,
                                                  std::ostream& errors) {
    RenderOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A --size, --antialias or -o that stands last has no value, so it matches no branch of
        // its own and is reported as unexpected.
        const bool hasValue = i + 1 < arguments.size();
        if (std::optional<StateStep> step = ParseStateStep(arguments, i)) {
            options.steps.push_back(std::move(*step));
        } else if (argument == "--size" && hasValue) {
            // The increment consumes the value, so the message below quotes the value and the loop
            // goes on after it.
            const std::optional<platform::Size> size = ParseSize(arguments[++i]);
            if (!size) {
                errors << "error: --size takes WIDTHxHEIGHT, each 1 to " << kMaxRenderSide
                       << " pixels, not \"" << arguments[i] << "\"\n";
                return std::nullopt;
            }
            options.size = *size;
        } else if (argument == "--antialias" && hasValue) {
            const std::optional<int> samples = ParseSide(arguments[++i]);
            if (!samples || !IsAntialiasChoice(*samples)) {
                errors << "error: --antialias takes 1, 2, 4 or 8 samples per pixel, not \""
                       << arguments[i] << "\"\n";
                return std::nullopt;
            }
            options.antialias = *samples;
        } else if (argument == "--print") {
            options.print = true;
        } else if (argument == "--design") {
            options.designMode = true;
        } else if (argument == "-o" && hasValue) {
            options.output = arguments[++i];
        } else {
            errors << "error: unexpected argument \"" << argument << "\"\n";
            return std::nullopt;
        }
    }
    // The checks on the output wait for the end of the loop because options may come in any order,
    // --print before -o for instance.
    if (options.output.empty()) {
        errors << "error: render needs an output file: -o FILE\n";
        return std::nullopt;
    }
    if (!platform::ImageFileFormatOf(options.output)) {
        errors << "error: " << platform::UnsupportedImageFileMessage(options.output) << "\n";
        return std::nullopt;
    }
    if (options.print && platform::ImageFileFormatOf(options.output) != platform::ImageFileFormat::Pdf) {
        errors << "error: --print writes PDF only: -o FILE.pdf\n";
        return std::nullopt;
    }
    return options;
}

std::optional<platform::Bitmap> RenderGraphImage(CGraph3DCtrl& control, platform::Size size,
                                                 int antialias, std::ostream& errors) {
    // RenderControlImage returns a bitmap in either case, so the view's count of scene passes
    // tells whether the 3D scene was drawn; if it has not moved, the image is dropped.
    const int passesBefore = control.GetGraphFrame()->GetView().ScenePassCount();
    platform::Bitmap image = RenderControlImage(control, size, antialias);
    if (control.GetGraphFrame()->GetView().ScenePassCount() != passesBefore)
        return image;
    errors << "error: the 3D scene could not be rendered (no OpenGL context)\n";
    return std::nullopt;
}

int RenderControlToFile(CGraph3DCtrl& control, const RenderOptions& options, std::ostream& errors) {
    std::string error;
    if (WriteControlImageFile(control, options.output, {options.size, options.antialias, options.print},
                              error))
        return 0;
    errors << "error: " << error << "\n";
    return 1;
}

int RunRenderCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& errors) {
    const std::optional<RenderOptions> options = ParseRenderArguments(arguments, errors);
    if (!options)
        return 2;
    // The control is given the site's address, so the site is declared first and destroyed last.
    platform::HeadlessControlSite site;
    site.userMode = !options->designMode;
    CGraph3DCtrl control(&site);
    if (const int status = ApplyStateSteps(control, options->steps, errors))
        return status;
    const int status = RenderControlToFile(control, *options, errors);
    if (status == 0)
        out << options->output << "\n";
    return status;
}

} // namespace vorn
