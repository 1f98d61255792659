/*
 * Turns a dispatch id, invocation flags and a list of variants into a checked PreparedCall, or
 * raises an error that names the interface and member. PrepareCall looks up the member and then
 * takes the path of a property assignment, a method call or a property read. Assigned values and
 * given arguments pass through ConvertToType, which chooses between passing a variant on, taking
 * an object, reading a colour and a scalar type change. The member itself is not run here; the
 * result holds only what is needed to run it.
 */
#include "platform/automation/DispatchCall.h"

#include <exception>

namespace vorn::platform {
namespace {

// VT_EMPTY means that the type has no scalar form, which ConvertToType reports as a type mismatch.
// Enumerations convert like longs, and their value is not compared with the permitted members
// here.
VarType ScalarTarget(ValueType type) {
    switch (type) {
    case ValueType::kBool:
        return VT_BOOL;
    case ValueType::kShort:
        return VT_I2;
    case ValueType::kLong:
    case ValueType::kEnumeration:
        return VT_I4;
    case ValueType::kDouble:
        return VT_R8;
    case ValueType::kText:
        return VT_BSTR;
    default:
        return VT_EMPTY;
    }
}

// Only an overflow status keeps its own error; every other failure status is reported as a type
// mismatch.
[[noreturn]] void ThrowConversionFailure(HResult status, const TypeInfo& type,
                                         std::string_view what) {
    if (status == kScodeOverflow)
        ThrowDispatchError(kScodeOverflowError, "Overflow: the value for " + std::string(what) +
                                                    " does not fit a " + DescribeType(type));
    ThrowDispatchError(kScodeTypeMismatchError,
                       "Type mismatch: " + std::string(what) + " takes " + DescribeType(type));
}

bool IsObjectType(ValueType type) {
    return type == ValueType::kObject || type == ValueType::kFont || type == ValueType::kPicture ||
           type == ValueType::kEnumerator;
}

Variant ConvertToObject(const Variant& value, const TypeInfo& type, std::string_view what) {
    // A by-reference argument is followed first, so the type tests below see the value it refers
    // to.
    const Variant& v = value.Dereferenced();
    // The array test comes first, so an array of objects is not taken for an object. Whether the
    // object is really a font, picture or enumerator is not checked here.
    if (!v.IsArray() && (v.BaseType() == VT_DISPATCH || v.BaseType() == VT_UNKNOWN))
        return Variant::Dispatch(v.GetDispatch());
    ThrowConversionFailure(kScodeTypeMismatch, type, what);
}

// Colours arrive as unsigned values (system colours have the top bit set) or as the signed
// 32-bit values that script languages hold them in.
Variant ConvertToColor(const Variant& value, const TypeInfo& type, std::string_view what) {
    Variant converted;
    if (value.ChangeType(converted, VT_UI4) >= 0)
        return converted;
    // A value that fails as unsigned gets a second try as signed, and the status of this second
    // try decides which error is raised.
    const HResult status = value.ChangeType(converted, VT_I4);
    if (status < 0)
        ThrowConversionFailure(status, type, what);
    // The cast keeps the bit pattern, so -2147483633 becomes 0x8000000F and both spellings of a
    // colour reach the member as the same unsigned value.
    return Variant::UI4(static_cast<uint32_t>(converted.GetI4()));
}

// The index counts from zero and the message from one. It must be a valid index into the member's
// parameters.
std::string ArgumentName(const MemberInfo& member, size_t index, const std::string& qualified) {
    return "argument " + std::to_string(index + 1) + " (" +
           std::string(member.parameters[index].name) + ") of " + qualified;
}

std::string CountText(size_t count) {
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

[[noreturn]] void ThrowWrongCount(const MemberInfo& member, const std::string& qualified,
                                  size_t given) {
    const size_t required = member.RequiredParameterCount();
    const size_t total = member.parameters.size();
    // Optional parameters turn the count into a range: one required of three gives "1 to 3
    // arguments", two of two gives "2 arguments".
    const std::string expected =
        required == total ? CountText(total) : std::to_string(required) + " to " + CountText(total);
    ThrowDispatchError(kScodeWrongArgumentCount, "Wrong number of arguments: " + qualified +
                                                     " takes " + expected + ", " +
                                                     std::to_string(given) + " given");
}

// The order of the checks decides which error a caller sees: assigning to a method or a read-only
// property is reported as such even when the number of values is wrong too.
PreparedCall PreparePut(const MemberInfo& member, const std::string& qualified,
                        const std::vector<Variant>& arguments) {
    if (!member.IsProperty())
        ThrowDispatchError(kScodeWrongArgumentCount,
                           "Invalid property assignment: " + qualified + " is a method");
    if (member.IsReadOnly())
        ThrowDispatchError(kScodeSetNotSupported,
                           "Set not supported: " + qualified + " is a read-only property");
    if (arguments.size() != 1)
        ThrowDispatchError(kScodeWrongArgumentCount,
                           "Wrong number of arguments: assigning " + qualified +
                               " takes one value, " + std::to_string(arguments.size()) + " given");
    return {&member, MemberAccess::kPut, {ConvertToType(arguments[0], member.type, qualified)}};
}

PreparedCall PrepareMethod(const MemberInfo& member, const std::string& qualified,
                           const std::vector<Variant>& arguments) {
    const size_t required = member.RequiredParameterCount();
    // Surplus arguments are refused before anything is converted; the loop below runs over the
    // parameters and would otherwise ignore them.
    if (arguments.size() > member.parameters.size())
        ThrowWrongCount(member, qualified, arguments.size());
    PreparedCall call{&member, MemberAccess::kCall, {}};
    call.values.reserve(member.parameters.size());
    for (size_t i = 0; i < member.parameters.size(); ++i) {
        // An argument left out in the middle of the list arrives as a marker and counts as not
        // given, just like one beyond the end of the list.
        const bool given = i < arguments.size() && !arguments[i].IsMissing();
        // A variant parameter receives the missing-argument marker as its value: the member
        // decides what a missing value means.
        const bool markerAsValue =
            i < arguments.size() && member.parameters[i].type.type == ValueType::kVariant;
        // The index test takes the required parameters to come first in the list.
        if (!given && i < required && !markerAsValue) {
            // With two required parameters, a call with one argument is a wrong count, while a
            // call with the marker in second place reports argument 2 as not optional.
            if (i >= arguments.size())
                ThrowWrongCount(member, qualified, arguments.size());
            ThrowDispatchError(kScodeArgumentNotOptional,
                               "Argument not optional: " + ArgumentName(member, i, qualified));
        }
        // One value is stored for each declared parameter, with the missing marker in the gaps, so
        // positions in `values` match the positions of the parameters.
        call.values.push_back(given ? ConvertToType(arguments[i], member.parameters[i].type,
                                                    ArgumentName(member, i, qualified))
                                    : Variant::Missing());
    }
    return call;
}

} // namespace

// The scode must be a failure in a facility for which ThrowErrorText keeps the text; for others
// the message would be lost. That function returns for a non-negative scode, so the terminate call
// keeps this one from returning to callers that rely on it to raise.
void ThrowDispatchError(HResult scode, const std::string& text) {
    ThrowErrorText(scode, text);
    // Every scode used here is a failure of the control facility, which always raises.
    std::terminate();
}

std::string QualifiedName(const InterfaceInfo& interface, std::string_view member) {
    return std::string(interface.name) + "." + std::string(member);
}

void ThrowNoSuchMember(const InterfaceInfo& interface, std::string_view name) {
    ThrowDispatchError(kScodeNoSuchMember, "Object doesn't support this property or method: " +
                                               QualifiedName(interface, name));
}

// No member was found, so there is no name to show and the message gives the number instead.
void ThrowNoSuchDispatchId(const InterfaceInfo& interface, DispatchId id) {
    ThrowDispatchError(kScodeNoSuchMember,
                       "Object doesn't support this property or method: dispatch id " +
                           std::to_string(id) + " of " + std::string(interface.name));
}

void ThrowNotAvailableYet(const InterfaceInfo& interface, const MemberInfo& member) {
    ThrowDispatchError(kScodeActionNotSupported,
                       QualifiedName(interface, member.name) + " is not available yet");
}

Variant ConvertToType(const Variant& value, const TypeInfo& type, std::string_view what) {
    if (type.type == ValueType::kVariant)
        return value;
    // Objects and colours must be handled before ScalarTarget, which has no case for them and
    // would turn them into type mismatches.
    if (IsObjectType(type.type))
        return ConvertToObject(value, type, what);
    if (type.type == ValueType::kColor)
        return ConvertToColor(value, type, what);
    const VarType target = ScalarTarget(type.type);
    if (target == VT_EMPTY)
        ThrowConversionFailure(kScodeTypeMismatch, type, what);
    Variant converted;
    const HResult status = value.ChangeType(converted, target);
    if (status < 0)
        ThrowConversionFailure(status, type, what);
    return converted;
}

// The object supplies both the interface description and the member. The result refers to that
// member description instead of copying it, so the description must outlive the prepared call.
PreparedCall PrepareCall(const DispatchObject& object, DispatchId id, uint16_t kind,
                         const std::vector<Variant>& arguments) {
    const InterfaceInfo& interface = object.GetInterfaceInfo();
    const MemberInfo* member = object.FindMember(id);
    if (!member)
        ThrowNoSuchDispatchId(interface, id);
    const std::string qualified = QualifiedName(interface, member->name);
    // The kind is a set of flags, and the assignment flag wins over any other that is set with it.
    if (kind & kInvokePropertyPut)
        return PreparePut(*member, qualified, arguments);
    // For a method the remaining flags are not consulted, so a request flagged as a property read
    // still becomes a call.
    if (!member->IsProperty())
        return PrepareMethod(*member, qualified, arguments);
    // Properties have no parameters in this model, so a read with arguments is an error and not an
    // indexed access.
    if (!arguments.empty())
        ThrowDispatchError(kScodeWrongArgumentCount,
                           "Wrong number of arguments: " + qualified + " takes no arguments, " +
                               std::to_string(arguments.size()) + " given");
    return {member, MemberAccess::kGet, {}};
}

} // namespace vorn::platform
