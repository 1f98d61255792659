#include "control/ControlStateFile.h"

#include "control/StyleFile.h"
#include "platform/automation/MessageTable.h"
#include "platform/control/BinaryPropertyStream.h"
#include "platform/control/PropertyBag.h"
#include "platform/files/AtomicFileWriter.h"

#include <fstream>
#include <optional>

namespace vorn {
namespace {

// The named form starts with the JSON object's brace; the sequential form with its version.
bool LooksNamed(std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) {
        if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n')
            continue;
        return byte == '{';
    }
    return false;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Why the control refused the data, from the Error event it fired.
std::string LoadFailure(std::optional<CVornOleControl::FiredError> fired) {
    const std::string_view newer = platform::LoadMessage(platform::kMsgNewerVersionNeeded);
    if (fired && fired->text == newer)
        return "it was written by a newer version of the graph";
    return "its data are damaged or incomplete";
}

} // namespace

StateForm StateFormForPath(std::string_view path) {
    return path.ends_with(".json") ? StateForm::kNamed : StateForm::kSequential;
}

std::vector<uint8_t> SaveControlState(CVornOleControl& control, StateForm form) {
    const StyleTransferScope transfer(control);
    if (form == StateForm::kNamed) {
        platform::PropertyBag bag;
        if (!control.DoPropExchange(bag))
            throw ControlStateError("the graph cannot be saved");
        const std::string text = bag.ToJson();
        return {text.begin(), text.end()};
    }
    platform::BinaryPropertyWriter writer;
    if (!control.DoPropExchange(writer))
        throw ControlStateError("the graph cannot be saved");
    return writer.Bytes();
}

void LoadControlState(CVornOleControl& control, std::span<const uint8_t> bytes,
                      std::string_view source) {
    const StyleTransferScope transfer(control);
    control.TakeFiredError();
    bool loaded = false;
    if (LooksNamed(bytes)) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::optional<platform::PropertyBag> bag = platform::PropertyBag::FromJson(text);
        if (!bag)
            throw ControlStateError("cannot load " + std::string(source) +
                                    ": it is not a valid JSON object of graph values");
        loaded = control.DoPropExchange(*bag);
    } else {
        platform::BinaryPropertyReader reader({bytes.begin(), bytes.end()});
        loaded = control.DoPropExchange(reader);
    }
    if (!loaded)
        throw ControlStateError("cannot load " + std::string(source) + ": " +
                                LoadFailure(control.TakeFiredError()) + "; the graph is unchanged");
}

void SaveControlStateFile(CVornOleControl& control, const std::string& path) {
    const std::vector<uint8_t> bytes = SaveControlState(control, StateFormForPath(path));
    if (!platform::WriteFileAtomically(path, bytes))
        throw ControlStateError("cannot write " + Quoted(path));
}

void ImportStyleFile(CVornOleControl& control, const std::string& path) {
    control.TakeFiredError();
    LoadStyle(control, path, true);
    if (std::optional<CVornOleControl::FiredError> fired = control.TakeFiredError())
        throw ControlStateError("cannot load the style " + Quoted(path) + ": " +
                                LoadFailure(std::move(fired)) + "; the graph is unchanged");
}

void LoadControlStateFile(CVornOleControl& control, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ControlStateError("cannot open " + Quoted(path));
    std::vector<uint8_t> bytes;
    char chunk[65536];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        if (bytes.size() > kMaxStateFileBytes)
            throw ControlStateError("cannot load " + Quoted(path) + ": the file is too large");
    }
    if (file.bad())
        throw ControlStateError("cannot read " + Quoted(path));
    LoadControlState(control, bytes, Quoted(path));
}

} // namespace vorn
