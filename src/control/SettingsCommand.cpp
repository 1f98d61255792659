/*
 * Runs state-changing options and `get` reads against one fresh control on a headless site. The
 * arguments are first parsed in full into a list of actions and a list of reads, so a malformed
 * line is answered with the usage text before anything runs. The actions then run in the order
 * given, which lets a --save record what earlier options did, and the reads come last. Guarded
 * turns the expected exceptions into a message and an exit status, and the first failure ends the
 * run.
 */
#include "control/SettingsCommand.h"

#include "control/ControlStateFile.h"
#include "control/Graph3DCtrl.h"
#include "control/ScriptPath.h"
#include "platform/automation/AutomationError.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace vorn {
namespace {

enum class ActionKind { kSet, kLoad, kSave };

// The argument is a PATH=VALUE assignment for kSet and a file name for kLoad and kSave.
struct Action {
    ActionKind kind;
    std::string argument;
};

struct SettingsRequest {
    std::vector<Action> actions;
    std::vector<std::string> reads;
};

// ParseAction and IsSettingsCommand both match against this table, so they accept the same
// options; a new kind also needs its branch in RunSettingsCommand.
constexpr std::pair<std::string_view, ActionKind> kActionOptions[] = {
    {"--set", ActionKind::kSet}, {"--load", ActionKind::kLoad}, {"--save", ActionKind::kSave}};

// "--set VALUE" or "--set=VALUE" and the others alike; advances `i` past what it took.
std::optional<Action> ParseAction(const std::vector<std::string>& arguments, size_t& i) {
    const std::string_view argument = arguments[i];
    for (const auto& [option, kind] : kActionOptions) {
        if (argument == option && i + 1 < arguments.size())
            return Action{kind, arguments[++i]};
        // Requiring '=' right after the name keeps "--settings" from passing as "--set". Only that
        // first '=' is cut off: "--set=A=1" yields "A=1".
        if (argument.starts_with(option) && argument.substr(option.size()).starts_with('='))
            return Action{kind, std::string(argument.substr(option.size() + 1))};
    }
    return std::nullopt;
}

std::optional<SettingsRequest> ParseSettingsArguments(const std::vector<std::string>& arguments) {
    SettingsRequest request;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (std::optional<Action> action = ParseAction(arguments, i)) {
            request.actions.push_back(std::move(*action));
        } else if (argument == "get" && i + 1 < arguments.size()) {
            // Everything after "get" is taken as a path, even text that looks like an option. With
            // "get" at index 2, the reads start at index 3.
            request.reads.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 arguments.end());
            return request;
        } else {
            return std::nullopt;
        }
    }
    return request;
}

void PrintAutomationError(const platform::AutomationError& error, std::ostream& errors) {
    char scode[16];
    // "0x", eight digits and the terminator take 11 of the 16 characters.
    std::snprintf(scode, sizeof scode, "0x%08X", static_cast<uint32_t>(error.Scode()));
    errors << "error " << scode;
    if (!error.Message().empty())
        errors << ": " << error.Message();
    errors << "\n";
}

// Runs `action`, turning the errors of a setting or a path into a message and status 2.
template <class Body> int Guarded(std::ostream& errors, Body action) {
    try {
        action();
        return 0;
    } catch (const platform::AutomationError& error) {
        PrintAutomationError(error, errors);
    } catch (const std::invalid_argument& error) {
        errors << "error: " << error.what() << "\n";
    } catch (const ControlStateError& error) {
        errors << "error: " << error.what() << "\n";
    }
    // Reached from the three handlers above; an exception of another type passes through to the
    // caller.
    return kSettingsExitError;
}

} // namespace

bool IsSettingsCommand(std::string_view argument) {
    for (const auto& [option, kind] : kActionOptions)
        if (argument == option ||
            (argument.starts_with(option) && argument.substr(option.size()).starts_with('=')))
            return true;
    return argument == "get";
}

int ApplySettings(CGraph3DCtrl& control, const std::vector<std::string>& settings,
                  std::ostream& errors) {
    return Guarded(errors, [&] {
        // The loop stops at the first setting that fails, and the settings before it stay applied.
        for (const std::string& setting : settings) {
            const auto [path, value] = ScriptPath::ParseAssignment(setting);
            path.Set(control, value);
        }
    });
}

int RunSettingsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& errors) {
    const std::optional<SettingsRequest> request = ParseSettingsArguments(arguments);
    if (!request) {
        errors << "usage: vorn3d [--set PATH=VALUE | --load FILE | --save FILE]... [get PATH...]\n";
        return kSettingsExitError;
    }
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    for (const Action& action : request->actions) {
        const int status = Guarded(errors, [&] {
            if (action.kind == ActionKind::kLoad)
                LoadControlStateFile(control, action.argument);
            else if (action.kind == ActionKind::kSave)
                SaveControlStateFile(control, action.argument);
        });
        if (status)
            return status;
        // For kSet the guarded body above does nothing and gives 0; the work is done here because
        // ApplySettings has its own guard.
        if (action.kind == ActionKind::kSet)
            if (const int failed = ApplySettings(control, {action.argument}, errors))
                return failed;
    }
    return Guarded(errors, [&] {
        // Values are written as they are read, so a failing path leaves the output of the earlier
        // ones in place.
        for (const std::string& read : request->reads)
            out << FormatScriptValue(ScriptPath::Parse(read).Get(control)) << "\n";
    });
}

} // namespace vorn
