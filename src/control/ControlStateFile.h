#pragma once
// The whole state of a control (its stock properties and object tree) in a file, as a user
// saves and loads a graph: the named form as JSON text for file names ending in ".json", the
// sequential form otherwise; loading recognises either form by its content. A load runs as a
// style transfer, so a file that cannot be read leaves the control as it was.
#include "control/VornOleControl.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class StateForm { kNamed, kSequential };

// A save or load that failed; the message names the file and the reason.
class ControlStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest state file that is read.
constexpr size_t kMaxStateFileBytes = size_t{1} << 30;

StateForm StateFormForPath(std::string_view path);

std::vector<uint8_t> SaveControlState(CVornOleControl& control, StateForm form);
// Raises ControlStateError naming `source` when the state cannot be read; the control is then
// unchanged.
void LoadControlState(CVornOleControl& control, std::span<const uint8_t> bytes,
                      std::string_view source = "the data");

void SaveControlStateFile(CVornOleControl& control, const std::string& path);
void LoadControlStateFile(CVornOleControl& control, const std::string& path);

// Reads a style file into the live tree as ImportStyle does, and also raises ControlStateError
// when the file's tree could not be read (the control's Error event told so; the graph is
// unchanged), so that a caller without event handlers learns of it.
void ImportStyleFile(CVornOleControl& control, const std::string& path);

} // namespace vorn
