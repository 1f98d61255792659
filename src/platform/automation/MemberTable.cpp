/*
 * Searches the tables that describe automation interfaces and words their types for messages.
 * Lookups walk a table from the front and return a pointer into it, so a result lives as long as
 * the table and the first of two matches wins. Name lookups compare through NamesEqual, which
 * folds case one character at a time.
 */
#include "platform/automation/MemberTable.h"

#include <algorithm>

namespace vorn::platform {
namespace {

// Leaves characters outside A to Z as they are, whatever the process's locale.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Counting stops at the first optional parameter: required, optional, required gives 1. With none
// optional, find_if returns the end and the result is the full count.
size_t MemberInfo::RequiredParameterCount() const {
    const auto firstOptional = std::find_if(parameters.begin(), parameters.end(),
                                            [](const ParameterInfo& p) { return p.optional; });
    return static_cast<size_t>(firstOptional - parameters.begin());
}

bool EnumInfo::Contains(int32_t value) const {
    return std::any_of(constants.begin(), constants.end(),
                       [value](const EnumConstant& c) { return c.value == value; });
}

bool NamesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

const MemberInfo* FindMemberByName(const InterfaceInfo& interface, std::string_view name) {
    for (const MemberInfo& member : interface.members)
        if (NamesEqual(member.name, name))
            return &member;
    return nullptr;
}

const MemberInfo* FindMemberById(const InterfaceInfo& interface, DispatchId id) {
    for (const MemberInfo& member : interface.members)
        if (member.id == id)
            return &member;
    return nullptr;
}

std::string DescribeType(const TypeInfo& type) {
    switch (type.type) {
    case ValueType::kNone:
        return "none";
    case ValueType::kBool:
        return "boolean";
    case ValueType::kShort:
        return "16-bit integer";
    case ValueType::kLong:
        return "32-bit integer";
    case ValueType::kDouble:
        return "double";
    case ValueType::kText:
        return "text";
    case ValueType::kVariant:
        return "variant";
    case ValueType::kColor:
        return "OLE colour";
    case ValueType::kFont:
        return "font object";
    case ValueType::kPicture:
        return "picture object";
    case ValueType::kObject:
        return std::string(type.name) + " object";
    case ValueType::kEnumerator:
        return "enumerator object";
    case ValueType::kEnumeration:
        return std::string(type.name) + " (enumeration)";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "unknown";
}

} // namespace vorn::platform
