#pragma once
// The exception that carries an automation error to a script caller (scode, message, help file,
// help context), and the helpers through which every entry point of the component raises one.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn::platform {

using HResult = int32_t;

constexpr HResult kScodeFail = static_cast<HResult>(0x80004005);
constexpr HResult kScodeNotImplemented = static_cast<HResult>(0x80004001);
constexpr HResult kScodeOutOfMemory = static_cast<HResult>(0x8007000E);
constexpr HResult kScodeInvalidArgument = static_cast<HResult>(0x80070057);
constexpr HResult kScodeUnexpected = static_cast<HResult>(0x8000FFFF);
constexpr HResult kScodeParamNotFound = static_cast<HResult>(0x80020004);
constexpr HResult kScodeTypeMismatch = static_cast<HResult>(0x80020005);
constexpr HResult kScodeOverflow = static_cast<HResult>(0x8002000A);
constexpr HResult kScodeUnknownName = static_cast<HResult>(0x80020006);
constexpr HResult kScodeBadParamCount = static_cast<HResult>(0x8002000E);
constexpr HResult kScodeMemberNotFound = static_cast<HResult>(0x80020003);
// Control-facility errors: 0x800A0000 plus the error number.
constexpr HResult kScodeIllegalCall = static_cast<HResult>(0x800A0005);
constexpr HResult kScodeControlOutOfMemory = static_cast<HResult>(0x800A0007);
constexpr HResult kScodeLoadSave = static_cast<HResult>(0x800A0141);
constexpr HResult kScodeInvalidObject = static_cast<HResult>(0x800A017C);

constexpr std::string_view kHelpFile = "vorn3dgrph.hlp";
constexpr int32_t kDefaultHelpContext = 500;
// The code word that automation exceptions of this component carry.
constexpr uint16_t kExceptionCodeWord = 0x240;

class AutomationError : public std::runtime_error {
public:
    // A full automation exception with text, help file and help context.
    AutomationError(HResult scode, std::string message, int32_t helpContext);
    // A plain failure: an scode alone, no text and no help; what() names the scode with its
    // system description.
    static AutomationError PlainFailure(HResult scode);

    HResult Scode() const { return scode_; }
    const std::string& Message() const { return message_; }
    const std::string& HelpFile() const { return helpFile_; }
    int32_t HelpContext() const { return helpContext_; }
    uint16_t CodeWord() const { return codeWord_; }
    bool IsPlainFailure() const { return codeWord_ == 0; }

private:
    AutomationError(HResult scode, std::string message, std::string helpFile, int32_t helpContext,
                    uint16_t codeWord);

    HResult scode_;
    std::string message_;
    std::string helpFile_;
    int32_t helpContext_;
    uint16_t codeWord_;
};

// The system's description of a common failure scode without text of its own ("Type mismatch."
// for 0x80020005), as the platform's message table gives it; empty for other scodes.
std::string_view SystemErrorText(HResult scode);

// Raises `scode` with the message `stringId`; the help context is the string id when -1 is
// given. Does nothing for a non-negative scode.
void ThrowErrorById(HResult scode, uint32_t stringId, int32_t helpContext = -1);

// Raises `scode` with `text`; help context -1 becomes 500. Scodes outside the control (0xA) and
// interface (0x4) facilities raise a plain failure without text. Does nothing when scode >= 0.
void ThrowErrorText(HResult scode, std::string_view text = {}, int32_t helpContext = -1);

// Raises a family error number (negative): the message `stringId`, two line breaks, then the
// text stored for the number. Does nothing for a number that is not negative.
void ThrowNumberedError(int32_t number, uint32_t stringId);

// Raises the out-of-memory failure (also used when an object cannot be created).
[[noreturn]] void ThrowOutOfMemory();

// The scode under which a negative family error number is raised.
HResult ScodeForNumberedError(int32_t number);

// Text of the numbered error, or "No error text exists for this error number.".
std::string NumberedErrorText(int32_t number);

} // namespace vorn::platform
