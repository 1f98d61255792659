// vorn3d-reference: writes the reference of the automation interface (every interface with its
// members, the events, the enumerations with their constants, and the errors) as Markdown, read
// from the member tables so that it cannot drift from what the component dispatches.
// `vorn3d-reference` prints it; `vorn3d-reference --check FILE` fails when FILE differs.
#include "automation/TypeLibrary.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/MessageTable.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace vorn;
using platform::MemberInfo;

// A table cell: pipes escaped, an empty cell shown as a dash.
std::string Cell(std::string_view text) {
    if (text.empty())
        return "-";
    std::string cell;
    for (const char c : text) {
        if (c == '|')
            cell += '\\';
        cell += c;
    }
    return cell;
}

std::string Hex(platform::HResult scode) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(scode));
    return text;
}

std::string Parameters(const MemberInfo& member) {
    std::string text;
    for (const platform::ParameterInfo& parameter : member.parameters) {
        text += text.empty() ? "" : ", ";
        text += parameter.optional ? "[" : "";
        text += std::string(parameter.name) + " as " + platform::DescribeType(parameter.type);
        text += parameter.optional ? "]" : "";
    }
    return text;
}

std::string_view KindName(platform::MemberKind kind) {
    switch (kind) {
    case platform::MemberKind::kProperty:
        return "property";
    case platform::MemberKind::kReadOnlyProperty:
        return "read-only property";
    case platform::MemberKind::kMethod:
        return "method";
    case platform::MemberKind::kDefaultMember:
        return "default member";
    }
    return "member";
}

void WriteInterface(std::ostream& out, const platform::InterfaceInfo& interface) {
    out << "### " << interface.name << "\n\n" << interface.help;
    if (interface.helpContext != 0)
        out << " (help context " << interface.helpContext << ")";
    out << "\n\n"
        << "| Member | Dispatch id | Kind | Type | Parameters | Help |\n"
        << "|---|---|---|---|---|---|\n";
    for (const MemberInfo& member : interface.members)
        out << "| " << member.name << " | " << member.id << " | " << KindName(member.kind) << " | "
            << Cell(platform::DescribeType(member.type)) << " | " << Cell(Parameters(member))
            << " | " << Cell(member.help) << " |\n";
    out << "\n";
}

void WriteEvents(std::ostream& out, const platform::InterfaceInfo& events) {
    out << "## Events\n\n"
        << "The graph fires these through its event interface " << events.name
        << "; in Python, `graph.connect(\"Name\", handler)` calls `handler(*parameters)`. "
        << "The graph's own events (ids from 1) pass every parameter by reference; the stock "
        << "events (ids below 0), which the control fires for the mouse, the keys, loads and "
        << "errors, keep the platform's signatures. What a handler writes into a parameter "
        << "changes nothing.\n\n"
        << "| Event | Dispatch id | Parameters | Help |\n|---|---|---|---|\n";
    for (const MemberInfo& event : events.members)
        out << "| " << event.name << " | " << event.id << " | " << Cell(Parameters(event)) << " | "
            << Cell(event.help) << " |\n";
    out << "\n";
}

void WriteEnumerations(std::ostream& out) {
    out << "## Enumerations\n\n"
        << "Each enumeration is an `IntEnum` of the Python module, and its constants are also "
        << "module constants (`vorn3d.vornSurface`).\n\n";
    for (const platform::EnumInfo* enumeration : typelib::Enumerations()) {
        out << "### " << enumeration->name << "\n\n"
            << enumeration->help << " (help context " << enumeration->helpContext << ")\n\n"
            << "| Constant | Value | Meaning |\n|---|---|---|\n";
        for (const platform::EnumConstant& constant : enumeration->constants)
            out << "| " << constant.name << " | " << constant.value << " | "
                << Cell(constant.meaning) << " |\n";
        out << "\n";
    }
}

struct ScodeRow {
    platform::HResult scode;
    std::string_view meaning;
};

// The error codes that a script caller meets most, and when.
constexpr ScodeRow kScodes[] = {
    {platform::kScodeIllegalCall,
     "The member refused the value or the call; the message (below) says why."},
    {platform::kScodeOverflowError, "A number does not fit the member's type."},
    {platform::kScodeControlOutOfMemory, "The data were too large to plot."},
    {platform::kScodeTypeMismatchError, "An argument does not convert to the member's type."},
    {platform::kScodeInvalidObject, "The object is not part of this graph."},
    {platform::kScodeSetNotSupported, "The property is read-only."},
    {platform::kScodeNoSuchMember, "The object has no member of that name."},
    {platform::kScodeActionNotSupported, "The access does not suit the member."},
    {platform::kScodeArgumentNotOptional, "A required argument was left out."},
    {platform::kScodeWrongArgumentCount, "Wrong number of arguments."},
};

void WriteErrors(std::ostream& out) {
    out << "## Errors\n\n"
        << "An automation error carries a code (`scode`), a message, the help file "
        << platform::kHelpFile << " and a help context. In Python it is raised as "
        << "`vorn3d.AutomationError` with these as attributes; a member name that the object "
        << "does not know raises `vorn3d.UnknownMemberError`, which is also an "
        << "`AttributeError`.\n\n"
        << "### Codes\n\n| Code | When |\n|---|---|\n";
    for (const ScodeRow& row : kScodes)
        out << "| " << Hex(row.scode) << " | " << row.meaning << " |\n";
    out << "\n### Messages\n\nThe help context of an error is the number of its message.\n\n"
        << "| Help context | Message |\n|---|---|\n";
    for (const platform::MessageId id : platform::kErrorMessageIds)
        out << "| " << id << " | " << Cell(platform::LoadMessage(id)) << " |\n";
    out << "\n### Numbered errors\n\nTexts that the component gives for the family's own error "
        << "numbers.\n\n| Number | Text |\n|---|---|\n";
    for (const platform::NumberedErrorEntry& error : platform::NumberedErrorTexts())
        out << "| " << error.number << " | " << Cell(error.text) << " |\n";
}

std::string Reference() {
    std::ostringstream out;
    out << "# vorn3d automation reference\n\n"
        << "Generated by `scripts/make-reference` from the member tables of the type library "
        << typelib::kLibraryName << " " << typelib::kLibraryVersion
        << "; do not edit by hand. Names are matched without regard to case. The user guide "
        << "(guide.md) shows how the members are used.\n\n"
        << "## Interfaces\n\n"
        << "The graph itself is `_DVornGraph3D` (`vorn3d.Graph()` in Python). Collections "
        << "count `Item(n)` from 1; in Python `collection[i]` counts from 0.\n\n";
    for (const platform::InterfaceInfo* interface : typelib::Interfaces())
        if (interface != &typelib::kDVornGraph3DEvents)
            WriteInterface(out, *interface);
    for (const platform::InterfaceInfo* interface : {&typelib::kFont, &typelib::kPicture})
        WriteInterface(out, *interface);
    WriteEvents(out, typelib::kDVornGraph3DEvents);
    WriteEnumerations(out);
    WriteErrors(out);
    return out.str();
}

int Check(const std::string& path, const std::string& expected) {
    std::ifstream in(path, std::ios::binary);
    const std::string actual((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open()) {
        std::cerr << "error: cannot read " << path << "\n";
        return 1;
    }
    if (actual == expected)
        return 0;
    std::cerr << "error: " << path << " is stale: run scripts/make-reference\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string reference = Reference();
    if (argc == 3 && std::string_view(argv[1]) == "--check")
        return Check(argv[2], reference);
    if (argc != 1) {
        std::cerr << "usage: vorn3d-reference [--check FILE]\n";
        return 2;
    }
    std::cout << reference;
    return std::cout ? 0 : 1;
}
