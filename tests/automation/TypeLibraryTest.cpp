/*
 * Checks the automation tables behind typelib, first by rules that hold for every interface, then
 * by samples with fixed values. The first two tests walk Interfaces() and the members, so whatever
 * is added there is covered without changing them. The later tests look entries up by name and
 * compare ids, kinds, types and constants. A change to a sampled entry therefore has to be made
 * here as well.
 */
#include "automation/TypeLibrary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn {
namespace {

using platform::MemberKind;
using platform::ValueType;

// Works on its own copy, so the table text is left alone. The cast to unsigned char is needed
// because std::tolower has undefined behaviour for negative char values.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

TEST(TypeLibraryTest, EveryInterfaceHasUniqueNamesAndDispatchIds) {
    for (const platform::InterfaceInfo* interface : typelib::Interfaces()) {
        // Fresh sets for each interface, because a name or id only has to be unique within one: id
        // 0 belongs both to _Name of VornPlot3D and to Item of VornPlots3D.
        std::set<std::string> names;
        std::set<platform::DispatchId> ids;
        for (const platform::MemberInfo& member : interface->members) {
            // insert gives false in second when the key is already there. Names are folded to
            // lower case first, so Count and COUNT in one interface would fail as duplicates.
            EXPECT_TRUE(names.insert(Lower(member.name)).second)
                << interface->name << "." << member.name;
            EXPECT_TRUE(ids.insert(member.id).second) << interface->name << "." << member.name;
        }
    }
}

TEST(TypeLibraryTest, EveryTypeNamedByAMemberExists) {
    // Objects and enumerations refer to another table entry by name, and that name has to resolve;
    // other value types pass unchecked. The lambda serves member types and parameter types alike,
    // and where tells in the message which one failed.
    auto check = [](const platform::InterfaceInfo& interface, const platform::TypeInfo& type,
                    std::string_view where) {
        if (type.type == ValueType::kObject) {
            EXPECT_NE(typelib::FindInterface(type.name), nullptr) << interface.name << where;
        }
        if (type.type == ValueType::kEnumeration) {
            EXPECT_NE(typelib::FindEnumeration(type.name), nullptr) << interface.name << where;
        }
    };
    for (const platform::InterfaceInfo* interface : typelib::Interfaces()) {
        for (const platform::MemberInfo& member : interface->members) {
            check(*interface, member.type, member.name);
            for (const platform::ParameterInfo& parameter : member.parameters)
                check(*interface, parameter.type, parameter.name);
        }
    }
}

TEST(TypeLibraryTest, MembersCarryTheirIdsKindsAndTypes) {
    struct Case {
        std::string_view interface;
        std::string_view member;
        platform::DispatchId id;
        MemberKind kind;
        ValueType type;
        // Parameters a caller must supply; the rest of the parameters count is optional.
        // Plot3DCurve has 3 and 4, so one argument may be left out.
        size_t required;
        size_t parameters;
    };
    const Case cases[] = {
        {"_DVornGraph3D", "TrackMode", 3, MemberKind::kProperty, ValueType::kEnumeration, 0, 0},
        {"_DVornGraph3D", "Plots", 25, MemberKind::kReadOnlyProperty, ValueType::kObject, 0, 0},
        {"_DVornGraph3D", "ShadedDrag", 38, MemberKind::kProperty, ValueType::kBool, 0, 0},
        {"_DVornGraph3D", "ReadyState", -525, MemberKind::kReadOnlyProperty, ValueType::kLong, 0,
         0},
        {"_DVornGraph3D", "Plot3DCurve", 33, MemberKind::kMethod, ValueType::kNone, 3, 4},
        {"_DVornGraph3D", "ControlImage", 28, MemberKind::kMethod, ValueType::kPicture, 0, 0},
        {"VornPlot3D", "_Name", 0, MemberKind::kDefaultMember, ValueType::kText, 0, 0},
        {"VornPlot3D", "Plot3DSimpleSurface", 24, MemberKind::kMethod, ValueType::kNone, 1, 2},
        {"VornPlots3D", "Item", 0, MemberKind::kMethod, ValueType::kObject, 1, 1},
        {"VornPlots3D", "_NewEnum", -4, MemberKind::kMethod, ValueType::kEnumerator, 0, 0},
        {"VornAxis3D", "CaptionFont", 15, MemberKind::kProperty, ValueType::kFont, 0, 0},
        {"VornValuePair", "_Value", 0, MemberKind::kDefaultMember, ValueType::kVariant, 0, 0},
        {"VornContours", "Count", 256, MemberKind::kReadOnlyProperty, ValueType::kShort, 0, 0},
        {"VornLight", "Color", 6, MemberKind::kProperty, ValueType::kColor, 0, 0},
        {"_DVornGraph3DEvents", "PlotMouseDown", 1, MemberKind::kMethod, ValueType::kNone, 8, 8},
        {"_DVornGraph3DEvents", "Rotate", 9, MemberKind::kMethod, ValueType::kNone, 2, 2},
    };
    for (const Case& c : cases) {
        const platform::InterfaceInfo* interface = typelib::FindInterface(c.interface);
        // A missing interface or member ends the whole test before the pointer is used and leaves
        // later rows unchecked. The EXPECT checks further down let the remaining rows run.
        ASSERT_NE(interface, nullptr) << c.interface;
        const platform::MemberInfo* member = platform::FindMemberByName(*interface, c.member);
        ASSERT_NE(member, nullptr) << c.interface << "." << c.member;
        EXPECT_EQ(member->id, c.id) << c.member;
        EXPECT_EQ(member->kind, c.kind) << c.member;
        EXPECT_EQ(member->type.type, c.type) << c.member;
        EXPECT_EQ(member->RequiredParameterCount(), c.required) << c.member;
        EXPECT_EQ(member->parameters.size(), c.parameters) << c.member;
    }
}

TEST(TypeLibraryTest, EventArgumentsArePassedByReference) {
    // The graph's own events; the stock events (below 0) keep the platform's signatures.
    for (const platform::MemberInfo& event : typelib::kDVornGraph3DEvents.members)
        for (const platform::ParameterInfo& parameter : event.parameters)
            EXPECT_TRUE(parameter.type.byReference || event.id < 0)
                << event.name << " " << parameter.name;
    const platform::MemberInfo* mouse =
        platform::FindMemberByName(typelib::kDVornGraph3DEvents, "plotmousemove");
    ASSERT_NE(mouse, nullptr);
    // "BBLLLBCC".
    const ValueType expected[] = {ValueType::kShort,   ValueType::kShort,   ValueType::kVariant,
                                  ValueType::kVariant, ValueType::kVariant, ValueType::kShort,
                                  ValueType::kLong,    ValueType::kLong};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(mouse->parameters[i].type.type, expected[i]) << i;
}

TEST(TypeLibraryTest, EnumerationConstantsAreFoundByNameInAnyCase) {
    const platform::EnumConstant* constant = typelib::FindEnumConstant("VORNSURFACE");
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->value, 5);
    EXPECT_EQ(typelib::FindEnumConstant("vornG3DTrackZoomPanRotate")->value, 20);
    EXPECT_EQ(typelib::FindEnumConstant("vornNoSuchConstant"), nullptr);
    const platform::EnumInfo* trackModes = typelib::FindEnumeration("VornGraph3DTrackModes");
    ASSERT_NE(trackModes, nullptr);
    // 20 is a constant of this enumeration but the smaller 2 is not, so Contains cannot just
    // compare with the largest value.
    EXPECT_TRUE(trackModes->Contains(20));
    EXPECT_FALSE(trackModes->Contains(2));
    // Pins the size of the table: adding or removing an enumeration means changing this count.
    EXPECT_EQ(typelib::Enumerations().size(), 14u);
}

} // namespace
} // namespace vorn
