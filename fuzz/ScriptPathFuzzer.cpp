// The script path and value parser of --set and get (`Plots(1).Style=4`): any text parses or is
// refused with std::invalid_argument, and what parses prints.
#include "commands/ScriptPath.h"

#include <stdexcept>
#include <string_view>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto [path, value] = ScriptPath::ParseAssignment(text);
        FormatScriptValue(value);
        for (const ScriptPath::Segment& segment : path.GetSegments())
            for (const platform::Variant& argument : segment.arguments)
                FormatScriptValue(argument);
    } catch (const std::invalid_argument&) {
    }
    try {
        ScriptPath::Parse(text);
    } catch (const std::invalid_argument&) {
    }
    try {
        FormatScriptValue(ScriptPath::ParseValue(text));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
