/*
 * Reads the arguments after `serve` into an ordered list of graph steps plus an address and a
 * port, then runs the command with them. Parsing ends at the first argument it cannot use, so a
 * bad command line creates no control. After that a control in a headless site takes the steps,
 * and the server is built on the prepared graph. Site, control and server are locals declared in
 * that order, so the server is destroyed first and the site last.
 */
#include "serve/ServeCommand.h"

#include "automation/Graph3DCtrl.h"
#include "commands/Suggestion.h"
#include "platform/control/ControlSite.h"
#include "serve/GraphServer.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace vorn {

namespace {

constexpr std::string_view kServeOptions[] = {"--port", "--bind"};

// The whole text must be digits: `80x` stops the parser early, and `-1` fails because an unsigned
// target takes no sign. 65536 parses but fails the range test, which keeps the narrowing cast
// exact.
std::optional<uint16_t> ReadPort(const std::string& value) {
    unsigned port = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || port > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(port);
}

} // namespace

std::optional<ServeOptions> ParseServeArguments(const std::vector<std::string>& arguments,
                                                std::ostream& errors) {
    ServeOptions options;
    // A FILE named without an option is opened first, as the viewer opens it.
    std::optional<StateStep> file;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (std::optional<StateStep> step = ParseStateStep(arguments, i)) {
            options.steps.push_back(std::move(*step));
            continue;
        }
        // One file is taken here; a second one falls through to the refusal below.
        if (!file && IsFileArgument(arguments[i])) {
            file = FileArgumentStep(arguments[i]);
            continue;
        }
        const std::string& argument = arguments[i];
        const bool known = argument == "--port" || argument == "--bind";
        // Both options need a value, so one standing last is refused like an unknown argument.
        if (!known || i + 1 == arguments.size()) {
            std::vector<std::string_view> names(StateStepOptions().begin(),
                                                StateStepOptions().end());
            names.insert(names.end(), std::begin(kServeOptions), std::end(kServeOptions));
            errors << "error: " << RefusedArgumentMessage(argument, names) << "\n";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        if (argument == "--bind") {
            options.bind = value;
            continue;
        }
        const std::optional<uint16_t> port = ReadPort(value);
        if (!port) {
            errors << "error: --port takes a number from 0 (any free port) to 65535, not '" << value
                   << "'\n";
            return std::nullopt;
        }
        options.port = *port;
    }
    if (file)
        options.steps.insert(options.steps.begin(), std::move(*file));
    return options;
}

int RunServeCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& errors) {
    const std::optional<ServeOptions> options = ParseServeArguments(arguments, errors);
    if (!options)
        return 2;
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    if (const int status = ApplyStateSteps(control, options->steps, errors))
        return status;
    // An optional lets the constructor throw inside the try while the server lives on after it.
    std::optional<GraphServer> server;
    try {
        server.emplace(control, ServerOptions{options->bind, options->port});
    } catch (const std::exception& error) {
        errors << "error: " << error.what() << "\n";
        return 1;
    }
    // SIGINT and SIGTERM are taken before the address goes out: a script that reads it may stop
    // the server at once.
    server->StopOnSignals();
    // endl also flushes, so a reader on a pipe has the address before Run is entered.
    out << server->Url() << std::endl;
    server->Run(errors);
    return 0;
}

} // namespace vorn
