#pragma once
// The command line's `format FORMAT VALUE...`: one formatted text per value, as axis and contour
// labels would show them.
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

// Values are numbers or date/time texts (days since 30 December 1899). Returns the exit status:
// 0, or 2 after an error message on `errors` when a value is neither.
int RunFormatCommand(const std::string& format, const std::vector<std::string>& values,
                     std::ostream& out, std::ostream& errors);

} // namespace vorn
