/*
 * Writes a control's state to a style file and reads it back, reporting failures as
 * AutomationErrors. SaveStyle serialises the state into memory, then writes the identifying fields
 * and the body and commits the archive. LoadStyle checks the same fields in the same order before
 * the body reaches the control's DoPropExchange. In both, a StyleTransferScope surrounds the
 * exchange and is given the choice between live tree and edit copy.
 */
#include "control/StyleFile.h"

#include "control/ControlStateFile.h"
#include "platform/automation/AutomationError.h"
#include "platform/control/BinaryPropertyStream.h"
#include "platform/control/FileArchive.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <vector>

namespace vorn {

namespace {

using Bytes = std::span<const uint8_t>;

// Never returns, so callers can use a value right after the check that calls this, such as an
// opened archive.
[[noreturn]] void Fail(std::string_view message) {
    throw platform::AutomationError(platform::kScodeIllegalCall, std::string(message),
                                    platform::kDefaultHelpContext);
}

std::optional<uint8_t> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

Bytes AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Whether the next bytes of the archive are `expected`; a short read is a difference.
bool ReadMatches(platform::FileArchive& archive, Bytes expected) {
    // Reads exactly as many bytes as expected, which leaves the archive at the next field after a
    // match; the checks must therefore follow the file's order.
    std::vector<uint8_t> read(expected.size());
    // The buffer starts zeroed, so the count is compared too: otherwise a file that ends early
    // could match expected zero bytes.
    return archive.Read(read) == read.size() && std::ranges::equal(read, expected);
}

} // namespace

std::array<uint8_t, 16> GuidBytes(std::string_view braced) {
    // The text's digit pairs in order, and where each byte goes in the layout: the first three
    // fields are little-endian, the last eight bytes keep their order.
    constexpr size_t kTextLength = 38;
    // The first digit pair goes to index 3, the second to 2 and so on: a text starting
    // "{00112233-" gives the bytes 33 22 11 00.
    constexpr size_t kPlacement[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::array<uint8_t, 16> bytes{};
    if (braced.size() != kTextLength || braced.front() != '{' || braced.back() != '}')
        return {};
    size_t byte = 0;
    // The 36 characters between the braces are 4 dashes and 32 digits, so `byte` ends at 16 and
    // stays inside kPlacement.
    for (size_t i = 1; i + 1 < braced.size(); ++i) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (braced[i] != '-')
                return {};
            continue;
        }
        const std::optional<uint8_t> high = HexDigit(braced[i]);
        // Takes the second digit of the pair. The groups have 8, 4, 4, 4 and 12 digits, all even,
        // so a pair does not straddle a dash.
        const std::optional<uint8_t> low = HexDigit(braced[++i]);
        if (!high || !low)
            return {};
        bytes[kPlacement[byte++]] = static_cast<uint8_t>(*high << 4 | *low);
    }
    return bytes;
}

void SaveStyle(CVornOleControl& control, const std::string& fileName, bool toLiveTree) {
    // The state is collected before the file is opened, so a failed exchange does not touch a file
    // of that name.
    std::vector<uint8_t> body;
    try {
        const StyleTransferScope transfer(control, !toLiveTree);
        platform::BinaryPropertyWriter writer;
        if (!control.DoPropExchange(writer))
            Fail(kStyleSaveFailed);
        body = writer.Bytes();
    } catch (const platform::AutomationError&) {
        // Keeps the error's own message, including that of the Fail above; the handler below
        // replaces other exceptions with the general save message.
        throw;
    } catch (const std::exception&) {
        Fail(kStyleSaveFailed);
    }
    std::optional<platform::FileArchive> archive = platform::FileArchive::OpenForWriting(fileName);
    if (!archive)
        Fail(kStyleSaveFailed);
    const std::array<uint8_t, 16> formatId = GuidBytes(kStyleFormatId);
    const std::array<uint8_t, 16> classId = GuidBytes(control.GetClassId());
    // The chain stops at the first failed write, so Commit is reached after all four parts were
    // written.
    if (!archive->Write(AsBytes(kStyleHeaderText)) || !archive->Write(formatId) ||
        !archive->Write(classId) || !archive->Write(body) || !archive->Commit())
        Fail(kStyleSaveFailed);
}

void LoadStyle(CVornOleControl& control, const std::string& fileName, bool toLiveTree) {
    std::optional<platform::FileArchive> archive = platform::FileArchive::OpenForReading(fileName);
    if (!archive)
        Fail(kStyleFileNotFound);
    if (!ReadMatches(*archive, AsBytes(kStyleHeaderText)) ||
        !ReadMatches(*archive, GuidBytes(kStyleFormatId)))
        Fail(kStyleUnrecognized);
    if (!ReadMatches(*archive, GuidBytes(control.GetClassId())))
        Fail(kStyleWrongControl);
    // Without an edit copy the pages have nothing that could take the style.
    std::vector<uint8_t> body;
    // The edit copy is tested first, so the body is not read when nothing could take it.
    if ((!toLiveTree && !control.GetEditCopy()) || !archive->ReadToEnd(body, kMaxStateFileBytes))
        Fail(kStyleLoadFailed);
    try {
        const StyleTransferScope transfer(control, !toLiveTree);
        platform::BinaryPropertyReader reader(std::move(body));
        // A tree that cannot be read has been reported by the Error event and left in place.
        control.DoPropExchange(reader);
    } catch (const std::exception&) {
        Fail(kStyleLoadFailed);
    }
}

} // namespace vorn
