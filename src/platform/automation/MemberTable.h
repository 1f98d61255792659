#pragma once
// The descriptions that make an automation object known to scripts: its interface with every
// member (name, dispatch id, kind, type, parameters, help text) and the enumerations whose
// constants the members take. The tables are plain data written once in the source; dispatch
// (name lookup, argument checks) and introspection both read them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorn::platform {

using DispatchId = int32_t;

// The default member of an object (an object used as a value), and the enumerator member.
constexpr DispatchId kDispidValue = 0;
constexpr DispatchId kDispidNewEnum = -4;
// What a name lookup answers for a name the object does not know.
constexpr DispatchId kDispidNotFound = -1;

enum class MemberKind : uint8_t {
    kProperty,
    kReadOnlyProperty,
    kMethod,
    // The member with dispatch id 0 standing for another property ("same as Name").
    kDefaultMember,
};

enum class ValueType : uint8_t {
    kNone, // a method that returns nothing
    kBool,
    kShort, // 16-bit integer
    kLong,  // 32-bit integer
    kDouble,
    kText,
    kVariant, // a value of any scalar type or an array, passed on unconverted
    kColor,   // OLE colour: 0x00BBGGRR, or a system colour index with the top bit set
    kFont,    // font object
    kPicture, // picture object
    kObject,  // an automation object of the interface named by TypeInfo::name
    kEnumerator,
    kEnumeration, // a 32-bit constant of the enumeration named by TypeInfo::name
};

struct TypeInfo {
    ValueType type = ValueType::kNone;
    // The interface of an object or the enumeration of a constant; empty otherwise.
    std::string_view name = {};
    // Event arguments are passed by reference.
    bool byReference = false;
};

struct ParameterInfo {
    std::string_view name;
    TypeInfo type;
    bool optional = false;
};

struct MemberInfo {
    std::string_view name;
    DispatchId id;
    MemberKind kind;
    // The property's type, or the method's result.
    TypeInfo type;
    std::span<const ParameterInfo> parameters = {};
    std::string_view help = {};

    bool IsProperty() const { return kind != MemberKind::kMethod; }
    bool IsReadOnly() const { return kind == MemberKind::kReadOnlyProperty; }
    // Parameters before the first optional one.
    size_t RequiredParameterCount() const;
};

struct InterfaceInfo {
    std::string_view name;
    int32_t helpContext = 0;
    std::string_view help = {};
    std::span<const MemberInfo> members = {};
};

struct EnumConstant {
    std::string_view name;
    int32_t value;
    std::string_view meaning = {};
};

struct EnumInfo {
    std::string_view name;
    int32_t helpContext = 0;
    std::string_view help = {};
    std::span<const EnumConstant> constants = {};

    bool Contains(int32_t value) const;
};

// Names compare as automation clients expect: ASCII letters without regard to case.
bool NamesEqual(std::string_view a, std::string_view b);

// The member of `interface` named `name` (case-insensitive), or null.
const MemberInfo* FindMemberByName(const InterfaceInfo& interface, std::string_view name);
// The member with dispatch id `id`, or null.
const MemberInfo* FindMemberById(const InterfaceInfo& interface, DispatchId id);

// A readable type for messages and listings: "double", "VornPlot3D object",
// "VornPlot3DStyles (enumeration)".
std::string DescribeType(const TypeInfo& type);

} // namespace vorn::platform
