/*
 * Prints the contour lines of one plot, as text or JSON, without a window. RunContoursCommand
 * parses the arguments, creates a graph control on a headless site, applies the state steps to it
 * and hands it to WriteTracedContours, which traces the plot if necessary and writes each line.
 * Every stage reports its own failure to the error stream and ends the command with a status.
 * Output for a file is first collected in memory.
 */
#include "commands/ContoursCommand.h"

#include "automation/Graph3DCtrl.h"
#include "commands/Suggestion.h"
#include "contours/ContourData.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/control/ControlSite.h"
#include "platform/files/AtomicFileWriter.h"
#include "plots/Plot3DSurface.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace vorn {

namespace {

// The shortest text that reads back as the same double, in the C locale.
std::string Number(double value, bool json) {
    // JSON has no notation for infinities or NaN, so they become null there; the text form spells
    // them out.
    if (!std::isfinite(value))
        return json ? "null" : (std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf"));
    // The shortest form of a double needs at most 24 characters, so 32 are enough and the error
    // result can go unused.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// Writes all points flat on one line: level 0.5 with two points may give "1 0.5 0 0 0.5 1 0 0.5".
void WriteTextLine(std::ostream& out, int32_t index, double level, const ContourLine& line) {
    out << index << ' ' << Number(level, false);
    for (const Vector3D& point : line.points)
        out << ' ' << Number(point.x, false) << ' ' << Number(point.y, false) << ' '
            << Number(point.z, false);
    out << '\n';
}

// The separator is written before the object rather than after it, so no comma follows the last
// one; the caller must pass first as true exactly once per array.
void WriteJsonLine(std::ostream& out, bool first, int32_t index, double level,
                   const ContourLine& line) {
    out << (first ? "\n" : ",\n") << "{\"level\": " << Number(level, true)
        << ", \"index\": " << index << ", \"points\": [";
    bool firstPoint = true;
    for (const Vector3D& point : line.points) {
        out << (firstPoint ? "" : ", ") << '[' << Number(point.x, true) << ", "
            << Number(point.y, true) << ", " << Number(point.z, true) << ']';
        firstPoint = false;
    }
    out << "]}";
}

std::vector<std::string_view> KnownContoursOptions() {
    std::vector<std::string_view> names(StateStepOptions().begin(), StateStepOptions().end());
    names.insert(names.end(), {"--plot", "--format", "-o"});
    return names;
}

// Accepts only a text that is a number from end to end: "2x", "+2", "0", an empty text and a value
// too large for 32 bits all give nullopt.
std::optional<int32_t> ParsePlotNumber(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ContoursOptions> ParseContoursArguments(const std::vector<std::string>& arguments,
                                                      std::ostream& errors) {
    ContoursOptions options;
    std::optional<bool> json;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An option without its value, such as a final --plot, matches none of the branches below
        // and is refused like an unknown argument.
        const bool hasValue = i + 1 < arguments.size();
        if (std::optional<StateStep> step = ParseStateStep(arguments, i)) {
            options.steps.push_back(std::move(*step));
        } else if (argument == "--plot" && hasValue) {
            const std::optional<int32_t> plot = ParsePlotNumber(arguments[++i]);
            if (!plot) {
                errors << "error: --plot takes a plot number from 1, not \"" << arguments[i]
                       << "\"\n";
                return std::nullopt;
            }
            options.plot = *plot;
        } else if (argument == "--format" && hasValue) {
            const std::string& format = arguments[++i];
            if (format != "text" && format != "json") {
                errors << "error: --format takes text or json, not \"" << format << "\"\n";
                return std::nullopt;
            }
            json = format == "json";
        } else if (argument == "-o" && hasValue) {
            options.output = arguments[++i];
        } else {
            errors << "error: " << RefusedArgumentMessage(argument, KnownContoursOptions()) << "\n";
            return std::nullopt;
        }
    }
    // Decided after the loop because -o and --format may come in either order. "-o lines.json"
    // alone selects JSON, while an explicit "--format text" keeps text even for that name.
    options.json = json.value_or(options.output.ends_with(".json"));
    return options;
}

int WriteTracedContours(CGraph3DCtrl& control, int32_t plot, bool json, std::ostream& out,
                        std::ostream& errors) {
    const CVornDataPlots& plots = *control.GetGraphFrame()->GetPlots();
    // Plot numbers count from 1 and GetAt from 0, so this check keeps plot - 1 inside the
    // collection; plot must be at least 1, as ParsePlotNumber ensures.
    if (plot > plots.GetCount()) {
        errors << "error: --plot " << plot << ": the graph has " << plots.GetCount()
               << (plots.GetCount() == 1 ? " plot" : " plots") << "\n";
        return kSettingsExitError;
    }
    Plot3DSurface& surface = *plots.GetAt<Plot3DSurface>(plot - 1);
    ContourData* contours = surface.GetContourModel();
    if (!surface.GetData() || !contours) {
        errors << "error: plot " << plot << " has no data\n";
        return kSettingsExitError;
    }
    // Contours that are already traced are reused; only an untraced model is traced here.
    if (!contours->IsTraced() &&
        !contours->Trace(*surface.GetData(), surface.GetCoordinateSystem())) {
        errors << "error: not enough memory to trace the contours of plot " << plot << "\n";
        return kSettingsExitError;
    }
    if (json)
        out << '[';
    // Shared by all contours, so commas also separate the lines of different levels.
    bool first = true;
    for (int32_t k = 0; k < contours->GetContourCount(); ++k) {
        const Contour& contour = *contours->GetContour(k);
        for (const ContourLine& line : contour.GetLines()) {
            if (json)
                WriteJsonLine(out, first, k + 1, contour.GetLevel(), line);
            else
                WriteTextLine(out, k + 1, contour.GetLevel(), line);
            first = false;
        }
    }
    // With no line written the result is "[]"; otherwise the bracket gets a line of its own.
    if (json)
        out << (first ? "]\n" : "\n]\n");
    return 0;
}

int RunContoursCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& errors) {
    const std::optional<ContoursOptions> options = ParseContoursArguments(arguments, errors);
    if (!options)
        return kSettingsExitError;
    // Declared before the control, which holds its address, so that it is destroyed after it.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    if (const int status = ApplyStateSteps(control, options->steps, errors))
        return status;
    if (options->output.empty())
        return WriteTracedContours(control, options->plot, options->json, out, errors);
    // Buffered so that a plot without data or a failed trace returns before the output file is
    // touched.
    std::ostringstream text;
    if (const int status = WriteTracedContours(control, options->plot, options->json, text, errors))
        return status;
    const std::string bytes = text.str();
    if (!platform::WriteFileAtomically(
            options->output, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})) {
        errors << "error: cannot write \"" << options->output << "\"\n";
        return 1;
    }
    return 0;
}

} // namespace vorn
