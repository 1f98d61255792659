/*
 * Turns a fired event into JSON text. EventMessage looks the dispatch id up in the type library,
 * which supplies the event and parameter names, and NumberOf and JsonNumber write each argument's
 * value.
 */
#include "serve/EventMessage.h"

#include "automation/TypeLibrary.h"

#include <charconv>
#include <cmath>

namespace vorn {

namespace {

// The graph's own events have the positive dispatch ids; the stock ones the negative.
bool IsGraphEvent(const platform::MemberInfo& event) {
    return event.id > 0;
}

std::string NumberOf(const platform::Variant& value) {
    platform::Variant number;
    // A nonzero result means the value has no conversion to a double.
    if (value.Dereferenced().ChangeType(number, platform::VT_R8) != 0)
        return "null";
    return JsonNumber(number.GetR8());
}

} // namespace

std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the end pointer; 32
    // characters hold any double's shortest form.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, error == std::errc() ? end : text);
}

std::optional<std::string> EventMessage(int32_t dispatchId,
                                        const std::vector<platform::Variant>& arguments) {
    const platform::MemberInfo* event =
        platform::FindMemberById(typelib::kDVornGraph3DEvents, dispatchId);
    // The counts must match because the loop below pairs names and values by index.
    if (!event || !IsGraphEvent(*event) || event->parameters.size() != arguments.size())
        return std::nullopt;
    std::string message =
        R"({"type":"event","event":")" + std::string(event->name) + R"(","arguments":{)";
    for (size_t i = 0; i < arguments.size(); ++i)
        message += (i ? ",\"" : "\"") + std::string(event->parameters[i].name) +
                   "\":" + NumberOf(arguments[i]);
    return message + "}}";
}

} // namespace vorn
