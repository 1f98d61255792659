#pragma once
// The command line's settings: `--set PATH=VALUE`, `--load FILE`, `--save FILE`,
// `--import-style FILE` and `--export-style FILE` (repeatable, applied in order) and `get PATH...`
// (printing each value afterwards), through the graph's automation interface and its saved state.
// Automation errors are printed as "error 0x800A0005: Value not in enumeration.".
#include "commands/DataOptions.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class CGraph3DCtrl;

constexpr int kSettingsExitError = 2;

// One step of the graph's state, applied in order with the others: `--set PATH=VALUE`,
// `--load FILE`, `--save FILE`, `--import-style FILE` or `--export-style FILE` (each also as
// `--set=PATH=VALUE` and so on), or a data option (`--simple Z` and the others).
struct StateStep {
    enum Kind { kSet, kLoad, kSave, kImportStyle, kExportStyle, kPlotData };
    Kind kind;
    std::string argument;
    DataStep data; // of kPlotData
};

// The options that start a step, "--set" and so on.
std::span<const std::string_view> StateStepOptions();

// The step that arguments[i] starts, with `i` advanced past its value; nullopt for any other
// argument.
std::optional<StateStep> ParseStateStep(const std::vector<std::string>& arguments, size_t& i);

// Whether an argument names a FILE rather than an option: a lone "-" (the standard input) or any
// non-empty word that does not start with '-'.
bool IsFileArgument(std::string_view argument);

// The step of a FILE named without an option, as the viewer opens it: a saved graph (.vorn,
// .json) is loaded, any other file is plotted as a simple surface.
StateStep FileArgumentStep(const std::string& file);

// Reads the files of every data step first, so that a file that cannot be read stops the steps
// before any of them changes or saves the graph; then applies the steps in order. Returns 0, or 2
// after printing the error of the first that fails.
int ApplyStateSteps(CGraph3DCtrl& control, const std::vector<StateStep>& steps,
                    std::ostream& errors);

// Whether a command line starting with `argument` is a settings command.
bool IsSettingsCommand(std::string_view argument);

// Assigns each "PATH=VALUE" in order. Returns 0, or 2 after printing the error of the first
// setting that fails.
int ApplySettings(CGraph3DCtrl& control, const std::vector<std::string>& settings,
                  std::ostream& errors);

// `[--set PATH=VALUE | --load FILE | --save FILE | --import-style FILE | --export-style FILE]...
// [get PATH...]` on the default graph: 0, or 2 after an error message.
int RunSettingsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& errors);

} // namespace vorn
