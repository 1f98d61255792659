/*
 * Turns the text of a script path into a list of segments and walks that list over dispatch
 * objects to read or write a value. A read goes through every segment, feeding the result of each
 * into the next, which requires it to be an object. An assignment walks all but the last segment,
 * settles which member is to be written, and puts the value there. Value text is converted by
 * trying one literal form after another, with plain text as the last resort. Malformed text raises
 * std::invalid_argument, while trouble met on the objects is raised through the platform's
 * dispatch errors.
 */
#include "commands/ScriptPath.h"

#include "automation/TypeLibrary.h"
#include "commands/Suggestion.h"
#include "platform/automation/DispatchCall.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace vorn {

using platform::Variant;

namespace {

constexpr platform::HResult kScodeObjectRequired = static_cast<platform::HResult>(0x800A01A8);
// The path syntax does not tell a method from a property, so both flags are passed and the object
// acts on the one that fits.
constexpr uint16_t kReadOrCall = platform::kInvokeMethod | platform::kInvokePropertyGet;

// The result is a view into the caller's characters. The casts keep std::isspace defined for
// characters that a signed char holds as negative numbers.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void Malformed(std::string_view text, const std::string& problem) {
    throw std::invalid_argument("invalid path \"" + std::string(text) + "\": " + problem);
}

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads a quoted text starting at `pos` (at the opening quote); `pos` ends after the closing one.
std::string ReadQuoted(std::string_view text, size_t& pos) {
    std::string result;
    // Starts one past the opening quote. `"a""b"` gives a"b: the first quote after a is followed
    // by another, so the pair adds one quote and reading goes on.
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != '"') {
            result += text[pos];
            continue;
        }
        if (pos + 1 < text.size() && text[pos + 1] == '"') {
            result += '"';
            ++pos;
            continue;
        }
        ++pos;
        return result;
    }
    Malformed(text, "missing closing quote");
}

// The index of the first `wanted` at nesting level 0 outside quotes, or npos.
size_t FindOutside(std::string_view text, char wanted) {
    int depth = 0;
    bool quoted = false;
    // In `Axes("a=b").Caption=x` the first '=' is skipped inside the quotes and the second is
    // found. A doubled quote flips `quoted` twice and so changes nothing, and a ')' without its
    // '(' takes `depth` below 0, where nothing matches until a '(' brings it back.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == wanted && depth == 0)
            return i;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
    }
    return std::string_view::npos;
}

std::vector<Variant> ReadArguments(std::string_view text, size_t& pos) {
    std::vector<Variant> arguments;
    ++pos; // '('
    for (;;) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos >= text.size())
            Malformed(text, "missing ')'");
        // Accepted only before the first argument: `Item()` is an empty list, whereas in
        // `Item(1,)` the ')' after the comma falls through and is reported as an empty argument.
        if (text[pos] == ')' && arguments.empty()) {
            ++pos;
            return arguments;
        }
        // Quotes decide the type: `"1"` stays text, while a bare 1 goes through ParseValue and
        // becomes an integer. Commas and parentheses can be part of an argument only inside
        // quotes.
        if (text[pos] == '"') {
            arguments.push_back(Variant::String(ReadQuoted(text, pos)));
        } else {
            const size_t end = text.find_first_of(",)", pos);
            if (end == std::string_view::npos)
                Malformed(text, "missing ')'");
            const std::string_view literal = Trim(text.substr(pos, end - pos));
            if (literal.empty())
                Malformed(text, "empty argument");
            arguments.push_back(ScriptPath::ParseValue(literal));
            pos = end;
        }
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            continue;
        }
        if (pos < text.size() && text[pos] == ')') {
            ++pos;
            return arguments;
        }
        Malformed(text, "expected ',' or ')' in the argument list");
    }
}

// Gives nullopt unless the whole text is an integer, so that ParseValue can go on to other forms.
// The sign is removed before the prefix is looked for, so `-0x10` gives -16.
std::optional<Variant> ParseInteger(std::string_view text) {
    int base = 10;
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative || (!digits.empty() && digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    } else if (digits.size() > 2 && digits[0] == '&' && (digits[1] == 'H' || digits[1] == 'h')) {
        base = 16;
        digits.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // from_chars accepts no sign for an unsigned type, so a second one as in `--5` is refused
    // here, as are trailing characters and numbers beyond 64 bits.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // Anything wider than 32 bits becomes a double. This also bounds the magnitude, so the signed
    // casts below cannot overflow.
    if (magnitude > UINT32_MAX)
        return Variant::R8(negative ? -static_cast<double>(magnitude)
                                    : static_cast<double>(magnitude));
    const int64_t value =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    // The first type that fits wins: 0x7FFFFFFF is an I4, 0xFFFFFFFF a UI4 of 4294967295 rather
    // than -1, and -3000000000 fits neither and becomes a double.
    if (value >= INT32_MIN && value <= INT32_MAX)
        return Variant::I4(static_cast<int32_t>(value));
    if (value > 0)
        return Variant::UI4(static_cast<uint32_t>(value));
    return Variant::R8(static_cast<double>(value));
}

std::string ShapeText(const platform::SafeArray& array) {
    std::string shape;
    for (const auto& dimension : array.Dimensions())
        shape += (shape.empty() ? "" : "x") + std::to_string(dimension.count);
    return "[array " + shape + "]";
}

} // namespace

ScriptPath ScriptPath::Parse(std::string_view text) {
    ScriptPath path;
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        // Also catches empty text and a trailing dot, as in `Plots.`, since every pass must begin
        // with a name. A returned path therefore has at least one segment, which ResolveTarget
        // depends on.
        if (pos >= text.size() || !IsNameStart(text[pos]))
            Malformed(text, "expected a member name");
        Segment segment;
        while (pos < text.size() && IsNameChar(text[pos]))
            segment.name += text[pos++];
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos < text.size() && text[pos] == '(') {
            // Kept apart from the arguments themselves because `Item()` has a list with nothing in
            // it, and ResolveTarget treats that differently from `Item`.
            segment.hasArguments = true;
            segment.arguments = ReadArguments(text, pos);
        }
        path.segments_.push_back(std::move(segment));
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos == text.size())
            return path;
        if (text[pos] != '.')
            Malformed(text, "expected '.' after " + path.Prefix(path.segments_.size()));
        ++pos;
    }
}

namespace {

// The path and value texts of "PATH=VALUE".
std::pair<std::string_view, std::string_view> SplitAssignment(std::string_view text) {
    size_t equals = FindOutside(text, '=');
    // An '=' inside an unclosed list still splits, so that the path reports what is wrong.
    if (equals == std::string_view::npos)
        equals = text.find('=');
    if (equals == std::string_view::npos)
        throw std::invalid_argument("invalid setting \"" + std::string(text) +
                                    "\": expected PATH=VALUE");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && text.front() == '"';
}

} // namespace

std::pair<ScriptPath, Variant> ScriptPath::ParseAssignment(std::string_view text) {
    const auto [path, value] = SplitAssignment(text);
    return {Parse(path), ParseValue(value)};
}

void ScriptPath::Assign(platform::DispatchObject& root, std::string_view assignment) {
    const auto [pathText, valueText] = SplitAssignment(assignment);
    const ScriptPath path = Parse(pathText);
    // Comes before the value is converted, because the member's type decides how it is read:
    // `Caption=True` gives the text "True" if Caption is a text property and a Bool otherwise.
    // Finding the target can already invoke members along the path.
    const Target target = path.ResolveTarget(root);
    const std::string_view value = Trim(valueText);
    const bool takesText = target.member && target.member->type.type == platform::ValueType::kText;
    Put(target,
        takesText && !IsQuoted(value) ? Variant::String(std::string(value)) : ParseValue(value));
}

Variant ScriptPath::ParseValue(std::string_view text) {
    text = Trim(text);
    // The closing quote must be the last character. `"a" b` is not taken as quoted and falls
    // through to the later forms, while a quote that never closes raises an error from ReadQuoted.
    if (IsQuoted(text)) {
        size_t pos = 0;
        std::string quoted = ReadQuoted(text, pos);
        if (pos == text.size())
            return Variant::String(std::move(quoted));
    }
    if (platform::NamesEqual(text, "True"))
        return Variant::Bool(true);
    if (platform::NamesEqual(text, "False"))
        return Variant::Bool(false);
    if (std::optional<Variant> integer = ParseInteger(text))
        return *integer;
    double number = 0.0;
    if (platform::VarR8FromStr(text, number) >= 0)
        return Variant::R8(number);
    if (const platform::EnumConstant* constant = typelib::FindEnumConstant(text))
        return Variant::I4(constant->value);
    return Variant::String(std::string(text));
}

std::string ScriptPath::Prefix(size_t segmentCount) const {
    std::string text;
    for (size_t i = 0; i < segmentCount && i < segments_.size(); ++i) {
        if (i > 0)
            text += '.';
        text += segments_[i].name;
        if (segments_[i].hasArguments)
            text += "(...)";
    }
    return text;
}

// The reference is borrowed from `value`, so the caller must keep that Variant alive while using
// it. Arrays, other types and a null object pointer end in the error.
platform::DispatchObject& ScriptPath::RequireObject(const Variant& value,
                                                    size_t segmentCount) const {
    const Variant& v = value.Dereferenced();
    platform::DispatchObject* object =
        !v.IsArray() && v.BaseType() == platform::VT_DISPATCH ? v.GetDispatch() : nullptr;
    if (!object)
        platform::ThrowDispatchError(kScodeObjectRequired,
                                     "Object required: " + Prefix(segmentCount));
    return *object;
}

Variant ScriptPath::Step(platform::DispatchObject& object, size_t index) const {
    const Segment& segment = segments_[index];
    const platform::MemberInfo* member = object.FindMember(segment.name);
    if (!member)
        platform::ThrowNoSuchMember(object.GetInterfaceInfo(), segment.name);
    if (!member->IsProperty() || segment.arguments.empty()) {
        std::vector<Variant> arguments = segment.arguments;
        return object.Invoke(member->id, kReadOrCall, arguments);
    }
    std::vector<Variant> none;
    // `Plots(1)` takes two calls: this one reads Plots, the next passes 1 to the default member of
    // the object it gave. `property` holds that object until the second call returns.
    const Variant property = object.Invoke(member->id, platform::kInvokePropertyGet, none);
    std::vector<Variant> arguments = segment.arguments;
    return RequireObject(property, index + 1)
        .Invoke(platform::kDispidValue, kReadOrCall, arguments);
}

Variant ScriptPath::Resolve(platform::DispatchObject& root, size_t segmentCount) const {
    Variant current = Variant::Dispatch(&root);
    // `i` is also the number of segments already walked, so a failure names just the part that
    // gave no object. `current` is replaced only once Step has returned, which keeps the owner
    // held during the call.
    for (size_t i = 0; i < segmentCount; ++i)
        current = Step(RequireObject(current, i), i);
    return current;
}

Variant ScriptPath::Get(platform::DispatchObject& root) const {
    return Resolve(root, segments_.size());
}

namespace {

// A refused enumeration value, told with the enumeration's names: the name that a word most
// likely misspells, then every name with its value.
[[noreturn]] void ThrowWithEnumerationNames(const platform::AutomationError& error,
                                            const platform::EnumInfo& enumeration,
                                            const Variant& value) {
    std::vector<std::string_view> names;
    std::string list;
    for (const platform::EnumConstant& constant : enumeration.constants) {
        names.push_back(constant.name);
        list += (list.empty() ? "" : ", ") + std::string(constant.name) + " (" +
                std::to_string(constant.value) + ")";
    }
    std::string message = error.Message();
    if (value.BaseType() == platform::VT_BSTR) {
        message += "\n" + UnknownWordMessage("name", value.GetString(), names);
    }
    throw platform::AutomationError(
        error.Scode(), message + "\nThe names of " + std::string(enumeration.name) + ": " + list,
        error.HelpContext());
}

} // namespace

ScriptPath::Target ScriptPath::ResolveTarget(platform::DispatchObject& root) const {
    const size_t last = segments_.size() - 1;
    Variant owner = Resolve(root, last);
    platform::DispatchObject& object = RequireObject(owner, last);
    // With an argument list, as in `Plots(1)=x`, the segment is evaluated first and the default
    // member of the resulting object becomes the target.
    if (segments_[last].hasArguments) {
        Variant named = Step(object, last);
        platform::DispatchObject& target = RequireObject(named, last + 1);
        // `target` refers to the object and not to the Variant, so it stays valid when `named` is
        // moved into the holder that keeps it alive.
        return {std::move(named), &target, platform::kDispidValue,
                target.FindMember(platform::kDispidValue)};
    }
    const platform::MemberInfo* member = object.FindMember(segments_[last].name);
    if (!member)
        platform::ThrowNoSuchMember(object.GetInterfaceInfo(), segments_[last].name);
    return {std::move(owner), &object, member->id, member};
}

void ScriptPath::Put(const Target& target, const Variant& value) {
    std::vector<Variant> arguments = {value};
    try {
        target.object->Invoke(target.id, platform::kInvokePropertyPut, arguments);
    } catch (const platform::AutomationError& error) {
        const platform::EnumInfo* enumeration =
            target.member && target.member->type.type == platform::ValueType::kEnumeration
                ? typelib::FindEnumeration(target.member->type.name)
                : nullptr;
        if (!enumeration)
            throw;
        ThrowWithEnumerationNames(error, *enumeration, value);
    }
}

// The temporary Target lasts until Put returns, so its holder keeps the object alive throughout
// the assignment.
void ScriptPath::Set(platform::DispatchObject& root, const Variant& value) const {
    Put(ResolveTarget(root), value);
}

std::string FormatScriptValue(const Variant& value) {
    const Variant& v = value.Dereferenced();
    if (const platform::SafeArray* array = v.GetArray())
        return ShapeText(*array);
    if (v.BaseType() == platform::VT_DISPATCH) {
        platform::DispatchObject* object = v.GetDispatch();
        if (!object)
            return "Nothing";
        const platform::MemberInfo* member = object->FindMember(platform::kDispidValue);
        // A default property is read and formatted in turn, so an object whose default is another
        // object is followed further.
        if (member && member->IsProperty()) {
            std::vector<Variant> none;
            return FormatScriptValue(
                object->Invoke(platform::kDispidValue, platform::kInvokePropertyGet, none));
        }
        return "[" + std::string(object->GetInterfaceInfo().name) + "]";
    }
    Variant text;
    if (v.ChangeType(text, platform::VT_BSTR) < 0)
        return "[" + std::to_string(v.Type()) + "]";
    return text.GetString();
}

} // namespace vorn
