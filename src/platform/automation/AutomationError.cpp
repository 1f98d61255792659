/*
 * Turns failure codes into AutomationError exceptions with a message, help file and help context.
 * The throwing helpers return quietly for codes that mean success, so callers can pass a result on
 * untested. Texts come from the message table, from the numbered errors or, for failures without a
 * text of their own, from the short system descriptions.
 */
#include "platform/automation/AutomationError.h"

#include "platform/automation/MessageTable.h"

#include <cstdio>

namespace vorn::platform {
namespace {

// Messages loaded by id are cut to the size of the loader's buffer.
constexpr size_t kMaxLoadedMessage = 255;

std::string MessageText(uint32_t stringId) {
    std::string text(LoadMessage(stringId));
    if (text.size() > kMaxLoadedMessage)
        text.resize(kMaxLoadedMessage);
    return text;
}

// Sixteen bytes suffice: "0x", eight digits and the terminator take 11.
std::string DescribeScode(HResult scode) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<uint32_t>(scode));
    return buffer;
}

std::string PlainDescription(HResult scode) {
    std::string text = "automation error " + DescribeScode(scode);
    if (const std::string_view system = SystemErrorText(scode); !system.empty())
        text += ": " + std::string(system);
    return text;
}

} // namespace

// Codes not listed give an empty view, and PlainDescription then leaves the number standing alone.
std::string_view SystemErrorText(HResult scode) {
    switch (scode) {
    case kScodeFail:
        return "Unspecified error";
    case kScodeNotImplemented:
        return "Not implemented";
    case kScodeOutOfMemory:
        return "Not enough memory resources are available to complete this operation.";
    case kScodeInvalidArgument:
        return "The parameter is incorrect.";
    case kScodeUnexpected:
        return "Catastrophic failure";
    case kScodeMemberNotFound:
        return "Member not found.";
    case kScodeParamNotFound:
        return "Parameter not found.";
    case kScodeTypeMismatch:
        return "Type mismatch.";
    case kScodeUnknownName:
        return "Unknown name.";
    case kScodeOverflow:
        return "Out of present range.";
    case kScodeBadParamCount:
        return "Invalid number of parameters.";
    default:
        return {};
    }
}

AutomationError::AutomationError(HResult scode, std::string message, int32_t helpContext)
    : AutomationError(scode, std::move(message), std::string(kHelpFile), helpContext,
                      kExceptionCodeWord) {}

// what() falls back to a description of the code when the message is empty, while message_ stays
// empty. The base is initialised before message_, so `message` is read before it is moved from.
AutomationError::AutomationError(HResult scode, std::string message, std::string helpFile,
                                 int32_t helpContext, uint16_t codeWord)
    : std::runtime_error(message.empty() ? PlainDescription(scode) : message), scode_(scode),
      message_(std::move(message)), helpFile_(std::move(helpFile)), helpContext_(helpContext),
      codeWord_(codeWord) {}

AutomationError AutomationError::PlainFailure(HResult scode) {
    return AutomationError(scode, {}, {}, 0, 0);
}

void ThrowErrorById(HResult scode, uint32_t stringId, int32_t helpContext) {
    if (scode >= 0)
        return;
    // -1 means that none was given; the string id then serves as the help context.
    if (helpContext == -1)
        helpContext = static_cast<int32_t>(stringId);
    ThrowErrorText(scode, MessageText(stringId), helpContext);
}

void ThrowErrorText(HResult scode, std::string_view text, int32_t helpContext) {
    if (scode >= 0)
        return;
    if (helpContext == -1)
        helpContext = kDefaultHelpContext;
    // Bits 16 to 28 hold the facility. 0x800A03E9 gives 0xA and keeps its text; 0x80070057 gives
    // 7, so the text is dropped and a plain failure is thrown.
    const uint32_t facility = (static_cast<uint32_t>(scode) >> 16) & 0x1FFF;
    if (facility != 0xA && facility != 0x4)
        throw AutomationError::PlainFailure(scode);
    throw AutomationError(scode, std::string(text), helpContext);
}

void ThrowOutOfMemory() {
    throw AutomationError::PlainFailure(kScodeOutOfMemory);
}

// Numbers from -32766 to -1001 map into facility 0xA: -1001 becomes 0x800A03E9. Others share the
// code -30000.
HResult ScodeForNumberedError(int32_t number) {
    if (number >= -32766 && number <= -1001)
        return static_cast<HResult>(0x800A0000u + static_cast<uint32_t>(-number));
    return -30000;
}

std::string NumberedErrorText(int32_t number) {
    if (auto text = FindNumberedErrorText(number))
        return std::string(*text);
    return std::string(LoadMessage(kMsgNoErrorText));
}

void ThrowNumberedError(int32_t number, uint32_t stringId) {
    if (number >= 0)
        return;
    // The 255-byte cut applies to the first part alone, before the numbered text is added. The
    // error is thrown directly, without the facility test of ThrowErrorText, so the text survives
    // for -30000 too.
    const std::string text = MessageText(stringId) + "\n\n" + NumberedErrorText(number);
    throw AutomationError(ScodeForNumberedError(number), text, kDefaultHelpContext);
}

} // namespace vorn::platform
