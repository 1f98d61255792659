#include "control/ControlStateFile.h"

#include "control/StyleFile.h"
#include "platform/automation/MessageTable.h"
#include "platform/control/BinaryPropertyStream.h"
#include "platform/control/PropertyBag.h"
#include "platform/files/AtomicFileWriter.h"

#include <cstring>
#include <filesystem>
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

// Whether `start`, the first bytes of a file, can begin a saved state: the named form's brace,
// or the sequential form's positive version followed by the extent and a stock-property mask of
// the eight stock properties. Too few bytes to tell are left to the loader.
bool MayBeSavedState(std::span<const uint8_t> start) {
    constexpr size_t kHeaderBytes = 16;
    if (LooksNamed(start) || start.size() < kHeaderBytes)
        return true;
    int32_t version = 0;
    uint32_t stockMask = 0;
    std::memcpy(&version, start.data(), sizeof version);
    std::memcpy(&stockMask, start.data() + 12, sizeof stockMask);
    return version > 0 && stockMask <= 0xFF;
}

// A file name in a message: quoted, an embedded NUL shown as "\0" so that the message keeps
// what follows it.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '\0' ? std::string("\\0") : std::string(1, c);
    return quoted + "\"";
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
        for (const auto& [key, value] : bag.Entries())
            if (const auto* text = std::get_if<std::string>(&value);
                text && !platform::IsValidUtf8(*text))
                throw ControlStateError("the graph cannot be saved as JSON: the text under \"" +
                                        key + "\" is not valid UTF-8 (the binary form keeps it)");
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
    if (!platform::IsUsableFilePath(path))
        throw ControlStateError("cannot open " + Quoted(path) +
                                ": a file name cannot be empty or hold a NUL character");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ControlStateError("cannot open " + Quoted(path));
    std::error_code unknown;
    if (std::filesystem::is_regular_file(path, unknown) &&
        std::filesystem::file_size(path, unknown) > kMaxStateFileBytes)
        throw ControlStateError("cannot load " + Quoted(path) + ": the file is too large");
    std::vector<uint8_t> bytes;
    char chunk[65536];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        // What the file begins with is known from its first chunk: a device or pipe that does
        // not start as a saved graph is not read on.
        if (bytes.size() == static_cast<size_t>(file.gcount()) && !MayBeSavedState(bytes))
            throw ControlStateError("cannot load " + Quoted(path) + ": it is not a saved graph");
        if (bytes.size() > kMaxStateFileBytes)
            throw ControlStateError("cannot load " + Quoted(path) + ": the file is too large");
    }
    if (file.bad())
        throw ControlStateError("cannot read " + Quoted(path));
    LoadControlState(control, bytes, Quoted(path));
}

} // namespace vorn
