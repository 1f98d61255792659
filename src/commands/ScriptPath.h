#pragma once
// A script path such as `ViewLatitude`, `Plots(1).Style` or `Axes("X").Caption`: member names
// with optional argument lists, joined by dots, read and written through the dispatch interface
// from a root object. The command line's --set and get use it.
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Variant.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class ScriptPath {
public:
    struct Segment {
        std::string name;
        // `Item(2)` and `Plots(1)` have an argument list; `Count` has none.
        bool hasArguments = false;
        std::vector<platform::Variant> arguments;
    };

    // Raises std::invalid_argument, saying what is wrong, for malformed text.
    static ScriptPath Parse(std::string_view text);
    // "PATH=VALUE", split at the first '=' outside quotes and argument lists.
    static std::pair<ScriptPath, platform::Variant> ParseAssignment(std::string_view text);
    // Assigns "PATH=VALUE" on `root`. VALUE is read as ParseValue reads it, except that a text
    // property takes an unquoted VALUE as typed: `FormatString=0.00` sets "0.00", where the number
    // 0.00 would set "0".
    static void Assign(platform::DispatchObject& root, std::string_view assignment);
    // A literal: a quoted text ("" stands for one quote), True or False, a decimal number, a
    // hexadecimal number (0x or &H), an enumeration constant; anything else is the text itself.
    static platform::Variant ParseValue(std::string_view text);

    // The value at the end of the path. A property given an argument list (`Plots(1)`) is read
    // and then its default member is called with the arguments.
    platform::Variant Get(platform::DispatchObject& root) const;
    // Assigns the member at the end of the path; a last segment with arguments assigns the
    // default member of the object it names.
    void Set(platform::DispatchObject& root, const platform::Variant& value) const;

    const std::vector<Segment>& GetSegments() const { return segments_; }

private:
    // The member that an assignment to the path writes, on the object that `holder` keeps alive.
    struct Target {
        platform::Variant holder;
        platform::DispatchObject* object;
        platform::DispatchId id;
        const platform::MemberInfo* member; // null for a default member the object does not list
    };

    Target ResolveTarget(platform::DispatchObject& root) const;
    static void Put(const Target& target, const platform::Variant& value);
    // The value that segment `index` gives on `object`.
    platform::Variant Step(platform::DispatchObject& object, size_t index) const;
    // The value after the first `segmentCount` segments (the root itself for 0).
    platform::Variant Resolve(platform::DispatchObject& root, size_t segmentCount) const;
    // `value` as an object; "Object required" naming the first `segmentCount` segments.
    platform::DispatchObject& RequireObject(const platform::Variant& value,
                                            size_t segmentCount) const;
    std::string Prefix(size_t segmentCount) const;

    std::vector<Segment> segments_;
};

// A value as the command line prints it: numbers and texts as text, True or False, an object
// by its default value (a plot by its name) or as [Interface], an array by its shape.
std::string FormatScriptValue(const platform::Variant& value);

} // namespace vorn
