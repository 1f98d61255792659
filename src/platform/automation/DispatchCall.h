#pragma once
// The checks that every automation call passes before it reaches an object's member: the member
// exists, the kind of access suits it, the argument count fits, and each argument converts to
// its declared type. Failures raise automation errors that name the member, with the numbers
// that script languages know for them.
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// Errors of the dispatch layer (0x800A0000 plus the script error number).
constexpr HResult kScodeOverflowError = static_cast<HResult>(0x800A0006);       // 6
constexpr HResult kScodeTypeMismatchError = static_cast<HResult>(0x800A000D);   // 13
constexpr HResult kScodeSetNotSupported = static_cast<HResult>(0x800A017F);     // 383
constexpr HResult kScodeNoSuchMember = static_cast<HResult>(0x800A01B6);        // 438
constexpr HResult kScodeActionNotSupported = static_cast<HResult>(0x800A01BD);  // 445
constexpr HResult kScodeArgumentNotOptional = static_cast<HResult>(0x800A01C1); // 449
constexpr HResult kScodeWrongArgumentCount = static_cast<HResult>(0x800A01C2);  // 450

// What a checked call does with its member.
enum class MemberAccess { kGet, kPut, kCall };

struct PreparedCall {
    const MemberInfo* member = nullptr;
    MemberAccess access = MemberAccess::kGet;
    // For kPut the one value; for kCall one value per parameter, left-out optional ones as the
    // missing-argument marker; each converted to its declared type (variants pass unchanged).
    std::vector<Variant> values;
};

// Checks a call of member `id` of `object` and converts its arguments.
PreparedCall PrepareCall(const DispatchObject& object, DispatchId id, uint16_t kind,
                         const std::vector<Variant>& arguments);

// `value` converted to a declared type; `what` names the value in the error messages.
Variant ConvertToType(const Variant& value, const TypeInfo& type, std::string_view what);

// "VornPlot3D.Style".
std::string QualifiedName(const InterfaceInfo& interface, std::string_view member);

[[noreturn]] void ThrowNoSuchMember(const InterfaceInfo& interface, std::string_view name);
[[noreturn]] void ThrowNoSuchDispatchId(const InterfaceInfo& interface, DispatchId id);
// Raised by members whose model operation arrives later.
[[noreturn]] void ThrowNotAvailableYet(const InterfaceInfo& interface, const MemberInfo& member);
// Raises `scode` with `text` through the error helpers.
[[noreturn]] void ThrowDispatchError(HResult scode, const std::string& text);

} // namespace vorn::platform
