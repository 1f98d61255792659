/*
 * Registers or unregisters the module in this user's component registry and reports the outcome.
 * The registry path has to be found first, because the module object is built on it; a nonzero
 * result code then becomes an error line and a failing exit status.
 */
#include "commands/RegisterCommand.h"

#include "automation/3DGraphApp.h"
#include "automation/OleObjectFactory.h"
#include "automation/TypeLibrary.h"

#include <cstdio>
#include <string>

namespace vorn {

namespace {

constexpr int kRegisterExitError = 2;

// The cast prints a negative code as its bit pattern: -1 gives 0xFFFFFFFF, ten characters that fit
// the buffer with their terminator.
std::string Hex(platform::HResult code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

} // namespace

bool IsRegisterCommand(std::string_view argument) {
    return argument == "register" || argument == "unregister";
}

int RunRegisterCommand(std::string_view command, std::ostream& out, std::ostream& errors) {
    const auto path = ComponentRegistry::DefaultPath();
    if (!path) {
        errors << "error " << Hex(C3DGraphApp::kTypeLibraryFailure)
               << ": no home folder for the component registry (set HOME or XDG_DATA_HOME)\n";
        return kRegisterExitError;
    }
    const C3DGraphApp module(*path, C3DGraphApp::ModulePath());
    // Any word but "register" unregisters, so check it with IsRegisterCommand first.
    const bool registering = command == "register";
    const C3DGraphApp::Result result =
        registering ? module.RegisterServer() : module.UnregisterServer();
    if (result.code) {
        errors << "error " << Hex(result.code) << ": " << result.message << "\n";
        return kRegisterExitError;
    }
    out << (registering ? "Registered " : "Unregistered ") << typelib::kLibraryName << " "
        << typelib::kLibraryVersion << " and " << ClassFactories().size() << " classes "
        << (registering ? "in " : "from ") << path->string() << "\n";
    return 0;
}

} // namespace vorn
