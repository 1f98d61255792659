#include "control/SettingsCommand.h"

#include "control/Graph3DCtrl.h"
#include "control/ScriptPath.h"
#include "platform/automation/AutomationError.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace vorn {
namespace {

struct SettingsRequest {
    std::vector<std::string> settings;
    std::vector<std::string> reads;
};

std::optional<SettingsRequest> ParseSettingsArguments(const std::vector<std::string>& arguments) {
    SettingsRequest request;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--set" && i + 1 < arguments.size()) {
            request.settings.push_back(arguments[++i]);
        } else if (argument.starts_with("--set=")) {
            request.settings.emplace_back(argument.substr(6));
        } else if (argument == "get" && i + 1 < arguments.size()) {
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
    std::snprintf(scode, sizeof scode, "0x%08X", static_cast<uint32_t>(error.Scode()));
    errors << "error " << scode;
    if (!error.Message().empty())
        errors << ": " << error.Message();
    errors << "\n";
}

// Runs `action`, turning the errors of a setting or a path into a message and status 2.
template <class Action> int Guarded(std::ostream& errors, Action action) {
    try {
        action();
        return 0;
    } catch (const platform::AutomationError& error) {
        PrintAutomationError(error, errors);
    } catch (const std::invalid_argument& error) {
        errors << "error: " << error.what() << "\n";
    }
    return kSettingsExitError;
}

} // namespace

bool IsSettingsCommand(std::string_view argument) {
    return argument == "--set" || argument.starts_with("--set=") || argument == "get";
}

int ApplySettings(CGraph3DCtrl& control, const std::vector<std::string>& settings,
                  std::ostream& errors) {
    return Guarded(errors, [&] {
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
        errors << "usage: vorn3d [--set PATH=VALUE]... [get PATH...]\n";
        return kSettingsExitError;
    }
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    if (const int status = ApplySettings(control, request->settings, errors))
        return status;
    return Guarded(errors, [&] {
        for (const std::string& read : request->reads)
            out << FormatScriptValue(ScriptPath::Parse(read).Get(control)) << "\n";
    });
}

} // namespace vorn
