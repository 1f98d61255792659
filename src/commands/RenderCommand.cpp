/*
 * Turns the arguments of a render command into options, applies the state steps to a headless
 * control and writes the drawn result to a file. Parsing refuses unusable combinations before a
 * control exists, so a bad command line costs no drawing and touches no file. State steps run
 * before the drawing, and the first failing stage sets the exit status. Drawing to a bitmap in
 * memory is a separate entry point that shares the control but not the option parsing.
 */
#include "commands/RenderCommand.h"

#include "automation/Graph3DCtrl.h"
#include "commands/SettingsCommand.h"
#include "commands/Suggestion.h"
#include "control/ControlRendering.h"
#include "platform/control/ControlSite.h"
#include "platform/gdi/PdfSurface.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <unistd.h>

namespace vorn {

namespace {

// The whole text must be one number in range: "640" gives 640, while "", "640px", "0" and "16385"
// give nothing. TakeAntialias uses it as well, as a plain number parser.
std::optional<int> ParseSide(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > kMaxRenderSide)
        return std::nullopt;
    return value;
}

// Splits at the first 'x': "800x600" gives 800 by 600. In "800x600x2" the second part is "600x2",
// which ParseSide refuses because text is left after the number.
std::optional<platform::Size> ParseSize(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    const std::optional<int> width = ParseSide(std::string_view(text).substr(0, x));
    const std::optional<int> height = ParseSide(std::string_view(text).substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    return platform::Size{*width, *height};
}

bool TakeSize(RenderOptions& options, const std::string& value, std::ostream& errors) {
    const std::optional<platform::Size> size = ParseSize(value);
    if (!size)
        errors << "error: --size takes WIDTHxHEIGHT, each 1 to " << kMaxRenderSide
               << " pixels, not \"" << value << "\"\n";
    // A refused value leaves the earlier size in place.
    options.size = size.value_or(options.size);
    return size.has_value();
}

bool TakeAntialias(RenderOptions& options, const std::string& value, std::ostream& errors) {
    const std::optional<int> samples = ParseSide(value);
    if (!samples || !IsAntialiasChoice(*samples)) {
        errors << "error: --antialias takes 1, 2, 4 or 8 samples per pixel, not \"" << value
               << "\"\n";
        return false;
    }
    options.antialias = *samples;
    return true;
}

// The options of render besides the state steps. An option that takes no value gets an empty
// one.
struct RenderOption {
    std::string_view name;
    bool takesValue;
    // False after an error message.
    bool (*take)(RenderOptions& options, const std::string& value, std::ostream& errors);
};

// Adding an entry here is enough for the option to be parsed and to be listed among the known
// names in error messages.
constexpr RenderOption kRenderOptions[] = {
    {"--size", true, &TakeSize},
    {"--antialias", true, &TakeAntialias},
    {"--print", false,
     [](RenderOptions& options, const std::string&, std::ostream&) {
         // The assignment's own value, true, doubles as the report of success.
         return options.print = true;
     }},
    {"--design", false,
     [](RenderOptions& options, const std::string&, std::ostream&) {
         return options.designMode = true;
     }},
    {"-o", true,
     [](RenderOptions& options, const std::string& value, std::ostream&) {
         options.output = value;
         return true;
     }},
};

std::vector<std::string_view> KnownRenderOptions() {
    std::vector<std::string_view> names(StateStepOptions().begin(), StateStepOptions().end());
    for (const RenderOption& option : kRenderOptions)
        names.push_back(option.name);
    return names;
}

} // namespace

// Options may come in any order, since the checks that involve several of them wait until the loop
// has seen every argument. When an option is repeated, the later value replaces the earlier one.
std::optional<RenderOptions> ParseRenderArguments(const std::vector<std::string>& arguments,
                                                  std::ostream& errors) {
    RenderOptions options;
    bool antialiasGiven = false;
    // A FILE named without an option is opened first, as the viewer opens it.
    std::optional<StateStep> file;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // State steps are tried first; a parsed step moves i to its last argument, and the loop's
        // increment then goes on to the next one.
        if (std::optional<StateStep> step = ParseStateStep(arguments, i)) {
            options.steps.push_back(std::move(*step));
            continue;
        }
        // Only one bare file is taken. A second one falls through to the option table, matches
        // nothing there and is refused.
        if (!file && IsFileArgument(argument)) {
            // An image is what render writes, never what it reads: "-o" was left out.
            if (platform::ImageFileFormatOf(argument)) {
                errors << "error: \"" << argument << "\" is an image, not data or a saved graph: "
                       << "to write it, -o " << argument << "\n";
                return std::nullopt;
            }
            file = FileArgumentStep(argument);
            continue;
        }
        const auto option = std::ranges::find(kRenderOptions, argument, &RenderOption::name);
        // An option that needs a value but stands last gets the same refusal as an unknown one,
        // which also keeps the read of arguments[++i] below within bounds.
        if (option == std::end(kRenderOptions) ||
            (option->takesValue && i + 1 == arguments.size())) {
            errors << "error: " << RefusedArgumentMessage(argument, KnownRenderOptions()) << "\n";
            return std::nullopt;
        }
        if (!option->take(options, option->takesValue ? arguments[++i] : std::string(), errors))
            return std::nullopt;
        // The number alone cannot tell an explicit --antialias from the default, and only an
        // explicit one conflicts with vector or printed output.
        antialiasGiven = antialiasGiven || option->name == "--antialias";
    }
    // The file goes ahead of every other step wherever it was named, so settings given before it
    // on the command line still apply on top of it instead of being overwritten by the load.
    if (file)
        options.steps.insert(options.steps.begin(), std::move(*file));
    if (options.output.empty()) {
        errors << "error: render needs an output file: -o FILE\n";
        return std::nullopt;
    }
    if (!platform::ImageFileFormatOf(options.output)) {
        errors << "error: " << platform::UnsupportedImageFileMessage(options.output) << "\n";
        return std::nullopt;
    }
    if (options.print &&
        platform::ImageFileFormatOf(options.output) != platform::ImageFileFormat::Pdf) {
        errors << "error: --print writes PDF only: -o FILE.pdf\n";
        return std::nullopt;
    }
    // Vector graphics have no pixels to sample, and a printed page is drawn at the printer's.
    if (antialiasGiven && (options.print || platform::ImageFileFormatOf(options.output) !=
                                                platform::ImageFileFormat::Png)) {
        errors << "error: --antialias sets the samples per pixel of a PNG image only: -o "
                  "FILE.png\n";
        return std::nullopt;
    }
    return options;
}

namespace {

// True in builds that check the process for leaks at its exit: AddressSanitizer, and clang's
// LeakSanitizer alone.
constexpr bool LeaksChecked() {
#if defined(__SANITIZE_ADDRESS__)
    // GCC announces AddressSanitizer with this macro, clang through __has_feature. The feature
    // test sits in a nested #if because a compiler without __has_feature could not parse it in the
    // same condition.
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Ends the process with `status` once everything written so far has reached its file or pipe.
[[noreturn]] void EndProcess(int status, std::ostream& out, std::ostream& errors) {
    // _exit runs no destructors or exit handlers and flushes no buffers, so the C++ streams and
    // then all C output streams are flushed first; text still buffered would otherwise be lost.
    out.flush();
    errors.flush();
    std::fflush(nullptr);
    _exit(status);
}

// True when the view could draw; else says why not. An unchanged graph draws its kept image.
bool SceneRendered(CGraph3DCtrl& control, std::ostream& errors) {
    // The answer is about drawing already attempted, so call this after rendering.
    const Plot3DView& view = control.GetGraphFrame()->GetView();
    if (!view.ContextFailed())
        return true;
    errors << "error: the 3D scene could not be rendered (" << view.ContextFailureText() << ")\n";
    return false;
}

} // namespace

std::optional<platform::Bitmap> RenderGraphImage(CGraph3DCtrl& control, platform::Size size,
                                                 std::ostream& errors, int antialias) {
    // The image is drawn before the check, and dropped if the scene failed, so a caller never gets
    // a picture that lacks its 3D scene.
    platform::Bitmap image = RenderControlImage(control, size, antialias);
    if (!SceneRendered(control, errors))
        return std::nullopt;
    return image;
}

int RenderControlToFile(CGraph3DCtrl& control, const RenderOptions& options, std::ostream& errors) {
    if (options.print) {
        // A lower resolution is only noted; the page is still printed and the status is
        // unaffected.
        if (const double dpi = PdfResolutionFor(options.size);
            dpi < platform::PdfSurface::kDefaultDpi)
            errors << "note: the page is printed at " << dpi << " dpi instead of "
                   << platform::PdfSurface::kDefaultDpi << ": at that resolution it would be wider "
                   << "than the renderer's " << kMaxPrintedSide << " pixels\n";
    }
    std::string error;
    if (WriteControlImageFile(control, options.output,
                              {options.size, options.antialias, options.print}, error))
        return 0;
    errors << "error: " << error << "\n";
    return 1;
}

int RunRenderCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& errors, AfterRender after) {
    const std::optional<RenderOptions> options = ParseRenderArguments(arguments, errors);
    if (!options)
        return 2;
    // The site is declared before the control that holds a pointer to it, so it is destroyed after
    // the control. Its mode is set before the control is built on it.
    platform::HeadlessControlSite site;
    site.userMode = !options->designMode;
    CGraph3DCtrl control(&site);
    int status = ApplyStateSteps(control, options->steps, errors);
    // A failed step skips the drawing, so no file is written from a half-configured graph, and the
    // step's own status is returned.
    if (status == 0)
        status = RenderControlToFile(control, *options, errors);
    // The path is printed only on success, so a script can take any output line as a written file.
    if (status == 0)
        out << options->output << "\n";
    // The control is still alive here, which is what makes ending the process skip its teardown;
    // after this function returns it would already be destroyed.
    if (after == AfterRender::EndProcess && !LeaksChecked())
        EndProcess(status, out, errors);
    return status;
}

} // namespace vorn
