/*
 * Converts automation variants to the plain types that model setters take, and getter results to a
 * member's declared type. The FromVariant specialisations share one helper, which turns a failed
 * conversion into a dispatch error, so a setter is not reached with a bad value.
 */
#include "automation/MemberBinding.h"

#include "data/DataBuffer.h"

#include <memory>

namespace vorn::binding {

using platform::Variant;
using platform::VarType;

namespace {

// A value of the right type is returned without conversion. Overflow keeps an error of its own, as
// when 70000 is asked for as a 16-bit integer, whose largest value is 32767; any other failure is
// a type mismatch.
Variant Converted(const Variant& value, VarType type) {
    if (value.Type() == type)
        return value;
    Variant converted;
    const platform::HResult status = value.ChangeType(converted, type);
    if (status < 0)
        platform::ThrowDispatchError(
            status == platform::kScodeOverflow ? platform::kScodeOverflowError
                                               : platform::kScodeTypeMismatchError,
            status == platform::kScodeOverflow ? "Overflow" : "Type mismatch");
    return converted;
}

} // namespace

template <> bool FromVariant<bool>(const Variant& value) {
    return Converted(value, platform::VT_BOOL).GetBool();
}

template <> int16_t FromVariant<int16_t>(const Variant& value) {
    return Converted(value, platform::VT_I2).GetI2();
}

template <> int32_t FromVariant<int32_t>(const Variant& value) {
    return Converted(value, platform::VT_I4).GetI4();
}

template <> uint32_t FromVariant<uint32_t>(const Variant& value) {
    return Converted(value, platform::VT_UI4).GetUI4();
}

template <> double FromVariant<double>(const Variant& value) {
    return Converted(value, platform::VT_R8).GetR8();
}

template <> std::string FromVariant<std::string>(const Variant& value) {
    return Converted(value, platform::VT_BSTR).GetString();
}

// Looks through a by-reference argument first; a negative status means failure.
double NumberFromVariant(const Variant& value) {
    double number = 0.0;
    if (VariantToDouble(value.Dereferenced(), number) < 0)
        platform::ThrowDispatchError(platform::kScodeTypeMismatchError,
                                     "Type mismatch: a number or a date was expected");
    return number;
}

// A by-reference array is copied into a new SafeArray, so the result does not depend on the
// caller's variable. Arrays are handled before the plain by-reference case, which fetches a single
// value.
Variant OwnedValue(const Variant& value) {
    const Variant& v = value.Dereferenced();
    if (const platform::SafeArray* array = v.GetArray())
        return v.IsByRef() ? Variant::Array(std::make_shared<platform::SafeArray>(*array)) : v;
    if (!v.IsByRef())
        return v;
    Variant referenced;
    v.ChangeType(referenced, platform::VT_VARIANT);
    return referenced;
}

// A member declared without a result gives an empty variant, whatever its binding returned. The
// qualified name goes along to identify the member in the conversion.
Variant ConvertResult(Variant result, const platform::InterfaceInfo& interface,
                      const platform::MemberInfo& member) {
    if (member.type.type == platform::ValueType::kNone)
        return {};
    return platform::ConvertToType(result, member.type,
                                   platform::QualifiedName(interface, member.name));
}

} // namespace vorn::binding
