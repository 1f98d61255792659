#pragma once
// The data options of the command line and the viewer: `--simple Z`, `--surface X Y Z`,
// `--parametric X Y Z`, `--curve FILE` (columns x, y, z[, w]) or `--curve X Y Z`, each optionally
// followed by `--w W`. Each calls the graph's plot method of the same name with the files' arrays,
// so the graph's own choice of the target plot and the method's own errors apply.
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Variant.h"

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct DataStep {
    // The script name of the plot method: "Plot3DSimpleSurface", "Plot3DSurface",
    // "Plot3DParametricSurface" or "Plot3DCurve".
    std::string method;
    // The files of the arguments before w, in order; one file for a --curve table.
    std::vector<std::string> files;
    // The file of the magnitude; empty when none was given.
    std::string w;
};

// The data files read into the method's arguments, ready to call.
struct LoadedDataStep {
    std::string method;
    std::vector<platform::Variant> arguments;
};

// The option names, for help texts and option lists.
inline constexpr std::string_view kDataOptionNames[] = {"--simple", "--surface", "--parametric",
                                                        "--curve", "--w"};

// What a data option takes ("--surface takes the files X Y Z"), for an option given without all
// its values; nothing for other arguments.
std::optional<std::string> DataOptionUsage(std::string_view argument);

// The data option that arguments[i] starts, with its `--w W`, and `i` advanced past its last
// value; nullopt for any other argument or too few values.
std::optional<DataStep> ParseDataOption(const std::vector<std::string>& arguments, size_t& i);

// Raises DataFileError when the steps name standard input ("-") more than once: it can be read
// only once, and a second read would find it empty.
void CheckStandardInputReadOnce(const std::vector<const DataStep*>& steps);

// Reads the step's files. Raises DataFileError.
LoadedDataStep LoadDataStep(const DataStep& step, std::istream& standardInput);

// Calls the plot method on the graph. Raises the method's AutomationError.
void ApplyDataStep(platform::DispatchObject& graph, LoadedDataStep& step);

} // namespace vorn
