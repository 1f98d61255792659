#pragma once
// The help of each command of the vorn3d command line: what it does, every option with what it
// takes and an example, and whole command lines as examples. `vorn3d help COMMAND` and
// `vorn3d COMMAND --help` print it; the man page says the same.
#include <span>
#include <string>
#include <string_view>

namespace vorn {

struct HelpOption {
    std::string_view synopsis; // "--size WxH"
    std::string_view description;
    std::string_view example; // the option as it is written on a command line
};

struct CommandHelp {
    // "render", "contours", "format", "settings" (the form without a command word), ...
    std::string_view command;
    std::string_view usage;
    std::string_view summary;
    // "Options", or "Arguments" for a command that takes no options.
    std::string_view optionsHeading;
    std::span<const HelpOption> options;
    // The command also takes the state and data options of the settings form.
    bool takesStateOptions;
    std::span<const std::string_view> examples;
};

std::span<const CommandHelp> CommandHelps();
// The help of `command`, or null when there is no such command.
const CommandHelp* FindCommandHelp(std::string_view command);
// The help as printed: usage, summary, options (with the state and data options where the
// command takes them) and examples.
std::string HelpText(const CommandHelp& help);

} // namespace vorn
