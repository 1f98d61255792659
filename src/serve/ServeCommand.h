#pragma once
// The command line's `serve [DATA OPTION | --set PATH=VALUE | --load FILE | --import-style
// FILE]... [--port N] [--bind ADDR]`: the graph, prepared as for render, served to web pages
// until interrupted. The page's address, with its access token, is printed first.
#include "commands/SettingsCommand.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

struct ServeOptions {
    std::vector<StateStep> steps;
    // 0: a free port, chosen by the system.
    uint16_t port = 0;
    // Only this machine can connect unless another address is asked for.
    std::string bind = "127.0.0.1";
};

// The options from the arguments after "serve", or nothing after an error message on errors.
std::optional<ServeOptions> ParseServeArguments(const std::vector<std::string>& arguments,
                                                std::ostream& errors);

// The whole command: 0 after an interruption, 1 when it cannot listen, 2 for unusable arguments
// or a setting that fails.
int RunServeCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& errors);

} // namespace vorn
