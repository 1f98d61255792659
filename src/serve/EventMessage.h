#pragma once
// The graph's own events (Rotate, Zoom, Pan and the plot and plot-area mouse events) as the JSON
// text messages that the server sends to its pages:
//   {"type":"event","event":"Rotate","arguments":{"NewLatitude":20,"NewLongitude":-35}}
// The arguments are named as the event interface names them, in its order; numbers are JSON
// numbers (null for a value that is not finite or not a number).
#include "platform/automation/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Nothing for the stock events (MouseMove, Click, ...), which the page sees for itself.
std::optional<std::string> EventMessage(int32_t dispatchId,
                                        const std::vector<platform::Variant>& arguments);

// The shortest text that reads back as `value`, "null" when it is not finite.
std::string JsonNumber(double value);

} // namespace vorn
