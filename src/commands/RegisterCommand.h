#pragma once
// The command line's `register` and `unregister`: the module's registration in the component
// registry of this user, as DllRegisterServer and DllUnregisterServer make it.
#include <ostream>
#include <string_view>

namespace vorn {

// Whether `argument` names one of the two commands.
bool IsRegisterCommand(std::string_view argument);

// Registers ("register") or unregisters ("unregister") the module: 0 after telling where, or 2
// after an error message such as "error 0x80040200: cannot write the component registry ...".
int RunRegisterCommand(std::string_view command, std::ostream& out, std::ostream& errors);

} // namespace vorn
