/*
 * Turns command-line arguments into an ordered list of steps, applies them to a graph control, and
 * then prints the values of the requested paths. The arguments are sorted into steps and paths
 * before the control is created, so an unknown option stops the run before any step takes effect.
 * Applying first loads the data of the plotting steps and then goes through the steps in the order
 * given, so each sees what the ones before it left. The errors expected from settings, paths and
 * files are caught here, printed, and turned into the exit status.
 */
#include "commands/SettingsCommand.h"

#include "automation/Graph3DCtrl.h"
#include "commands/ScriptPath.h"
#include "commands/Suggestion.h"
#include "control/ControlStateFile.h"
#include "control/StyleFile.h"
#include "data/DataFileError.h"
#include "platform/automation/AutomationError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace vorn {
namespace {

struct SettingsRequest {
    std::vector<StateStep> steps;
    std::vector<std::string> reads;
};

// Both the parser and the list of known option names read this table, so an added row serves both;
// ApplyStateSteps needs a branch for a new kind, since its final else treats the rest as
// assignments.
constexpr std::pair<std::string_view, StateStep::Kind> kStepOptions[] = {
    {"--set", StateStep::kSet},
    {"--load", StateStep::kLoad},
    {"--save", StateStep::kSave},
    {"--import-style", StateStep::kImportStyle},
    {"--export-style", StateStep::kExportStyle}};

// The option and its value joined by '=' in one argument.
bool IsJoinedOption(std::string_view argument, std::string_view option) {
    // The '=' must follow at once: `--set=A=1` matches `--set`, but `--settings=1` and a bare
    // `--set` do not.
    return argument.starts_with(option) && argument.substr(option.size()).starts_with('=');
}

std::optional<SettingsRequest> ParseSettingsArguments(const std::vector<std::string>& arguments,
                                                      std::ostream& errors) {
    SettingsRequest request;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (std::optional<StateStep> step = ParseStateStep(arguments, i)) {
            request.steps.push_back(std::move(*step));
        } else if (argument == "get" && i + 1 < arguments.size()) {
            // `get` ends the options: what follows is taken as paths, even a word such as `--set`.
            request.reads.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 arguments.end());
            return request;
        } else {
            errors << "error: "
                   << (argument == "get" ? "get needs a PATH"
                                         : RefusedArgumentMessage(argument, StateStepOptions()))
                   << "\n";
            return std::nullopt;
        }
    }
    return request;
}

void PrintAutomationError(const platform::AutomationError& error, std::ostream& errors) {
    char scode[16];
    // Through the unsigned cast a negative code prints as eight hex digits; with "0x" and the
    // terminator that takes 11 of the 16 characters.
    std::snprintf(scode, sizeof scode, "0x%08X", static_cast<uint32_t>(error.Scode()));
    errors << "error " << scode;
    if (!error.Message().empty())
        errors << ": " << error.Message();
    else if (const std::string_view system = platform::SystemErrorText(error.Scode());
             !system.empty())
        errors << ": " << system;
    errors << "\n";
}

// Runs `action`, turning the errors of a setting or a path into a message and status 2.
template <class Body> int Guarded(std::ostream& errors, Body action) {
    // Exceptions of other types pass through to the caller.
    try {
        action();
        return 0;
    } catch (const platform::AutomationError& error) {
        PrintAutomationError(error, errors);
    } catch (const std::invalid_argument& error) {
        errors << "error: " << error.what() << "\n";
    } catch (const ControlStateError& error) {
        errors << "error: " << error.what() << "\n";
    } catch (const DataFileError& error) {
        errors << "error: " << error.what() << "\n";
    }
    return kSettingsExitError;
}

} // namespace

std::span<const std::string_view> StateStepOptions() {
    // Built on the first call and then kept, so the returned span stays valid.
    static const auto names = [] {
        std::vector<std::string_view> all(std::begin(kDataOptionNames), std::end(kDataOptionNames));
        for (const auto& [option, kind] : kStepOptions)
            all.push_back(option);
        return all;
    }();
    return names;
}

std::optional<StateStep> ParseStateStep(const std::vector<std::string>& arguments, size_t& i) {
    if (std::optional<DataStep> data = ParseDataOption(arguments, i))
        return StateStep{StateStep::kPlotData, {}, std::move(*data)};
    const std::string_view argument = arguments[i];
    for (const auto& [option, kind] : kStepOptions) {
        // A last `--set` without a value matches neither form and gives nullopt, which lets the
        // caller report what is lacking.
        if (argument == option && i + 1 < arguments.size())
            return StateStep{kind, arguments[++i], {}};
        // `i` stays put, as the value is in the same argument: `--set=A=1` gives `A=1`.
        if (IsJoinedOption(argument, option))
            return StateStep{kind, std::string(argument.substr(option.size() + 1)), {}};
    }
    return std::nullopt;
}

bool IsFileArgument(std::string_view argument) {
    return argument == "-" || (!argument.empty() && !argument.starts_with('-'));
}

StateStep FileArgumentStep(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    // Lower-casing makes `.JSON` load like `.json`. A lone "-" has no extension and so becomes a
    // data step.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".vorn" || extension == ".json")
        return StateStep{StateStep::kLoad, file, {}};
    return StateStep{StateStep::kPlotData, {}, DataStep{"Plot3DSimpleSurface", {file}, {}}};
}

int ApplyStateSteps(CGraph3DCtrl& control, const std::vector<StateStep>& steps,
                    std::ostream& errors) {
    return Guarded(errors, [&] {
        std::vector<const DataStep*> dataSteps;
        for (const StateStep& step : steps)
            if (step.kind == StateStep::kPlotData)
                dataSteps.push_back(&step.data);
        // Has to come before the loading loop, because standard input is used up by the first step
        // that reads it.
        CheckStandardInputReadOnce(dataSteps);
        std::vector<LoadedDataStep> data;
        for (const DataStep* step : dataSteps)
            data.push_back(LoadDataStep(*step, std::cin));
        // `data` has one entry for each plotting step, in the same order, so advancing once per
        // such step keeps the two lists matched. If a step fails, the earlier ones stay applied,
        // including files already saved.
        auto nextData = data.begin();
        for (const StateStep& step : steps) {
            if (step.kind == StateStep::kPlotData) {
                ApplyDataStep(control, *nextData++);
            } else if (step.kind == StateStep::kLoad) {
                LoadControlStateFile(control, step.argument);
            } else if (step.kind == StateStep::kSave) {
                SaveControlStateFile(control, step.argument);
            } else if (step.kind == StateStep::kImportStyle) {
                ImportStyleFile(control, step.argument);
            } else if (step.kind == StateStep::kExportStyle) {
                SaveStyle(control, step.argument, true);
            } else {
                ScriptPath::Assign(control, step.argument);
            }
        }
    });
}

// Every option of the settings form, `--w` too: one given without its values is refused by the
// settings parser with what it takes.
bool IsSettingsCommand(std::string_view argument) {
    for (const std::string_view option : StateStepOptions())
        if (argument == option || IsJoinedOption(argument, option))
            return true;
    return argument == "get";
}

int ApplySettings(CGraph3DCtrl& control, const std::vector<std::string>& settings,
                  std::ostream& errors) {
    std::vector<StateStep> steps;
    for (const std::string& setting : settings)
        steps.push_back({StateStep::kSet, setting, {}});
    return ApplyStateSteps(control, steps, errors);
}

int RunSettingsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& errors) {
    const std::optional<SettingsRequest> request = ParseSettingsArguments(arguments, errors);
    if (!request) {
        errors << "usage: vorn3d [DATA OPTION | --set PATH=VALUE | --load FILE | --save FILE |\n"
                  "               --import-style FILE | --export-style FILE]... [get PATH...]\n";
        return kSettingsExitError;
    }
    // Declared before the control, which is given its address, so that it is destroyed after the
    // control.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    // A failed step ends the run before any path is read.
    if (const int status = ApplyStateSteps(control, request->steps, errors))
        return status;
    return Guarded(errors, [&] {
        // Each path is parsed just before it is read, so values printed before a bad path stay
        // printed.
        for (const std::string& read : request->reads)
            out << FormatScriptValue(ScriptPath::Parse(read).Get(control)) << "\n";
    });
}

} // namespace vorn
