/*
 * Makes automation objects behave like Python ones: collections get len(), indexing and slices,
 * methods get signatures, and objects get help text and a repr, all read from the member tables.
 * Values pass through the variant conversions on the way in and out. Python counts items from 0
 * and the automation side from 1, and the shift between them is made in a single helper. A
 * separate part compares the array sizes given to the plotting methods and warns when some data
 * would not be drawn or colours would repeat; it does not change the arguments.
 */
#include "PythonProtocols.h"

#include "PythonVariant.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"

#include <algorithm>

namespace py = pybind11;

namespace vorn::python {

using platform::DispatchObject;
using platform::MemberInfo;
using platform::Variant;

namespace {

// The default member may be a property or a method, so both kinds are offered when it is invoked.
constexpr uint16_t kReadOrCall = platform::kInvokeMethod | platform::kInvokePropertyGet;

bool IsCollection(const DispatchObject& object) {
    // Both are required: an object with a Count but no enumerator is not treated as a collection.
    return object.FindMember(platform::kDispidNewEnum) && object.FindMember("Count");
}

std::string KindName(const DispatchObject& object) {
    return std::string(object.GetInterfaceInfo().name);
}

py::object ReadProperty(DispatchObject& object, std::string_view name) {
    return FromVariant(platform::InvokeByName(object, name, platform::kInvokePropertyGet));
}

py::object ItemAt(DispatchObject& object, size_t index) {
    // The one place where the index is shifted: Python's item 0 is automation's item 1. Callers
    // pass an index already known to be in range.
    std::vector<Variant> arguments = {Variant::I4(static_cast<int32_t>(index + 1))};
    return FromVariant(object.Invoke(platform::kDispidValue, kReadOrCall, arguments));
}

// The Python type a member table type stands for, as an annotation.
py::object Annotation(const platform::TypeInfo& type) {
    using platform::ValueType;
    // Fonts, pictures, objects and enumerations are annotated by name as strings, so that no class
    // has to be looked up while a signature is built.
    const py::module_ builtins = py::module_::import("builtins");
    switch (type.type) {
    case ValueType::kNone:
        return py::none();
    case ValueType::kBool:
        return builtins.attr("bool");
    case ValueType::kShort:
    case ValueType::kLong:
    case ValueType::kColor:
        return builtins.attr("int");
    case ValueType::kDouble:
        return builtins.attr("float");
    case ValueType::kText:
        return builtins.attr("str");
    case ValueType::kVariant:
        return py::module_::import("typing").attr("Any");
    case ValueType::kFont:
        return py::str("Font");
    case ValueType::kPicture:
        return py::str("Picture");
    case ValueType::kObject:
        return py::str(std::string(type.name));
    case ValueType::kEnumerator:
        return py::str("Enumerator");
    case ValueType::kEnumeration:
        return py::str(std::string(type.name));
    }
    // Reached only by a value outside the listed types. The switch has no default, so that
    // compilers can warn when a new type is not handled.
    return py::module_::import("typing").attr("Any");
}

std::string ParameterList(const MemberInfo& member) {
    std::string text;
    // Optional parameters are shown with the default None, as MethodSignature() gives them: a
    // required X and an optional W read "X, W=None".
    for (const platform::ParameterInfo& parameter : member.parameters)
        text += (text.empty() ? "" : ", ") + std::string(parameter.name) +
                (parameter.optional ? "=None" : "");
    return text;
}

// Rows and columns of an argument as the plot reads it: a vector of n is n x 1.
struct GridSize {
    uint32_t rows = 0;
    uint32_t cols = 0;
    uint32_t Count() const { return rows * cols; }
};

std::optional<GridSize> SizeOf(const Variant& argument) {
    // Dereferenced() lets an array passed by reference count as well. A scalar, or an array of
    // three or more dimensions, has no grid size, and the checks then skip it. A vector of 5 gives
    // 5 x 1, a 3 x 4 matrix gives 3 and 4.
    const platform::SafeArray* array = argument.Dereferenced().GetArray();
    if (!array || array->DimensionCount() == 0 || array->DimensionCount() > 2)
        return std::nullopt;
    const auto& dimensions = array->Dimensions();
    return GridSize{dimensions[0].count, dimensions.size() == 2 ? dimensions[1].count : 1u};
}

// An argument of a plotting call and its size, when it is an array.
struct Grid {
    std::string_view name;
    std::optional<GridSize> size;
};

std::string Shape(const GridSize& size) {
    return std::to_string(size.rows) + "x" + std::to_string(size.cols);
}

std::string Count(uint32_t count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void Warn(const MemberInfo& member, const std::string& text) {
    const std::string message = std::string(member.name) + ": " + text;
    // When the script's warning filters turn warnings into errors, the call returns nonzero with
    // the Python exception set, which must be thrown on so that the plotting call stops.
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 1) != 0)
        throw py::error_already_set();
}

// x along z's rows and y along its columns, as the surface reads node (i, j).
void CheckSurface(const MemberInfo& member, const std::vector<Grid>& grids) {
    const std::optional<GridSize>& x = grids[0].size;
    const std::optional<GridSize>& y = grids[1].size;
    const std::optional<GridSize>& z = grids[2].size;
    // Without an array for z there is nothing to compare x and y with.
    if (!z)
        return;
    // Only the number of values in x matters, not its shape. With 5 values in x and a z of 4 x 6,
    // the warning says that the first 4 rows are drawn.
    if (x && x->Count() != z->rows)
        Warn(member, "x has " + Count(x->Count(), "value") + " but z has " + Count(z->rows, "row") +
                         "; the surface is drawn over the first " +
                         Count(std::min(x->Count(), z->rows), "row") +
                         " (z[i, j] is drawn at x[i], y[j])");
    // Tested apart from x, so one call can give two warnings.
    if (y && y->Count() != z->cols)
        Warn(member, "y has " + Count(y->Count(), "value") + " but z has " +
                         Count(z->cols, "column") + "; the surface is drawn over the first " +
                         Count(std::min(y->Count(), z->cols), "column") +
                         " (z[i, j] is drawn at x[i], y[j])");
}

// Grids read node by node: the plot takes the least rows and columns of them all.
void CheckSameShapes(const MemberInfo& member, const std::vector<Grid>& grids, bool vectors) {
    std::string shapes;
    // The largest value stands for "no grid seen yet"; the first grid's size replaces it through
    // std::min.
    GridSize least{UINT32_MAX, UINT32_MAX};
    bool differ = false;
    for (const Grid& grid : grids) {
        if (!grid.size)
            continue;
        // A curve reads its data as a plain run of points, so a 1 x 10 and a 10 x 1 array count as
        // equal.
        const GridSize size = vectors ? GridSize{grid.size->Count(), 1} : *grid.size;
        // Comparing with the least so far is enough: while all grids agree, it equals their common
        // size, and the first one that departs sets the flag for good.
        if (least.rows != UINT32_MAX && (size.rows != least.rows || size.cols != least.cols))
            differ = true;
        least = {std::min(least.rows, size.rows), std::min(least.cols, size.cols)};
        shapes += (shapes.empty() ? "" : ", ") + std::string(grid.name) + " " +
                  (vectors ? std::to_string(size.rows) : Shape(size));
    }
    if (!differ)
        return;
    // For x and y of 3 x 4 and z of 5 x 4, the text lists all three shapes and says that the first
    // 3x4 nodes are drawn.
    Warn(member, "the data differ in size (" + shapes + "); only the first " +
                     (vectors ? Count(least.rows, "point") : Shape(least) + " nodes") +
                     " are drawn");
}

// w gives each node of z its colour; where it is smaller its values repeat.
void CheckColours(const MemberInfo& member, const Grid& z, const Grid& w, bool vectors) {
    // A w that was left out, or is not an array, gives no warning.
    if (!z.size || !w.size)
        return;
    // For a surface both sides must match, so a 4 x 3 w differs from a 3 x 4 z although both hold
    // 12 values. For a curve only the number of values counts.
    const bool differ = vectors ? z.size->Count() != w.size->Count()
                                : z.size->rows != w.size->rows || z.size->cols != w.size->cols;
    if (!differ)
        return;
    const auto shape = [vectors](const GridSize& size) {
        return vectors ? std::to_string(size.Count()) : Shape(size);
    };
    Warn(member, std::string(w.name) + " is " + shape(*w.size) + " but " + std::string(z.name) +
                     " is " + shape(*z.size) + "; w gives each node of z its colour and needs " +
                     "z's shape (a smaller w repeats its values)");
}

} // namespace

size_t CollectionLength(DispatchObject& object) {
    // Also guards indexing, as CollectionItem() asks for the length first: a non-collection raises
    // TypeError there as well.
    if (!IsCollection(object))
        throw py::type_error("a " + KindName(object) + " is not a collection and has no len()");
    return ReadProperty(object, "Count").cast<size_t>();
}

py::object CollectionItem(DispatchObject& object, const py::object& key) {
    const size_t length = CollectionLength(object);
    if (py::isinstance<py::slice>(key)) {
        // compute() clips the slice to the length, as Python lists do. A negative step is held as
        // a wrapped unsigned number, and adding it still counts down: [::-1] on 5 items starts at
        // 4 and reads 4, 3, 2, 1, 0. The loop goes by count, as start may leave the range after
        // the last item.
        size_t start = 0, stop = 0, step = 0, count = 0;
        if (!key.cast<py::slice>().compute(length, &start, &stop, &step, &count))
            throw py::error_already_set();
        py::list items;
        for (size_t i = 0; i < count; ++i, start += step)
            items.append(ItemAt(object, start));
        return items;
    }
    // Python's bool is a kind of int, so it is tested first to keep True from meaning index 1.
    // Keys that are not integers, such as names, go unchanged to the collection's default member,
    // which decides what they match.
    if (py::isinstance<py::bool_>(key) || !py::isinstance<py::int_>(key)) {
        std::vector<Variant> arguments = {ToVariant(key)};
        return FromVariant(object.Invoke(platform::kDispidValue, kReadOrCall, arguments));
    }
    const long long index = key.cast<long long>();
    // Negative indices count from the end: -1 in a collection of 3 becomes position 2, and -4
    // becomes -1, which is refused. The message shows the index as the script wrote it.
    const long long position = index < 0 ? index + static_cast<long long>(length) : index;
    if (position < 0 || position >= static_cast<long long>(length))
        throw py::index_error(KindName(object) + " index " + std::to_string(index) +
                              " out of range: it has " + Count(length, "item") +
                              " (indices count from 0; Item(n) counts from 1)");
    return ItemAt(object, static_cast<size_t>(position));
}

py::object TypedResult(const platform::TypeInfo& type, py::object value) {
    // Results of other types, and enumeration results that did not arrive as an integer, pass
    // through untouched.
    if (type.type != platform::ValueType::kEnumeration || !py::isinstance<py::int_>(value))
        return value;
    const py::object enumeration =
        py::module_::import("vorn3d").attr(std::string(type.name).c_str());
    try {
        return enumeration(value);
    } catch (py::error_already_set& error) {
        // A number that the Python enumeration does not define raises ValueError, and the plain
        // integer is returned in its place. Any other error is passed on.
        if (!error.matches(PyExc_ValueError))
            throw;
        return value;
    }
}

py::object MethodSignature(const MemberInfo& member) {
    const py::module_ inspect = py::module_::import("inspect");
    const py::object parameterType = inspect.attr("Parameter");
    const py::object positionalOrKeyword = parameterType.attr("POSITIONAL_OR_KEYWORD");
    py::list parameters;
    for (const platform::ParameterInfo& parameter : member.parameters) {
        py::dict options;
        options["annotation"] = Annotation(parameter.type);
        // Only optional parameters get a default. Python's Signature refuses a required parameter
        // after one with a default, so the member tables must list the optional ones last.
        if (parameter.optional)
            options["default"] = py::none();
        parameters.append(
            parameterType(std::string(parameter.name), positionalOrKeyword, **options));
    }
    return inspect.attr("Signature")(parameters,
                                     py::arg("return_annotation") = Annotation(member.type));
}

std::string InterfaceDoc(const platform::InterfaceInfo& interface) {
    // Indexed by the numeric value of the member's kind, so the texts must stay in the order of
    // that enumeration.
    static const char* const kKinds[] = {"property", "read-only property", "method",
                                         "default member"};
    std::string text = std::string(interface.name) + ": " + std::string(interface.help) +
                       "\n\nMembers (names in any case):\n";
    for (const MemberInfo& member : interface.members) {
        text += "  " + std::string(member.name);
        if (!member.IsProperty())
            text += "(" + ParameterList(member) + ")";
        text += " [" + std::string(kKinds[static_cast<int>(member.kind)]) + ", " +
                platform::DescribeType(member.type) + "]";
        if (!member.help.empty())
            text += ": " + std::string(member.help);
        text += "\n";
    }
    return text;
}

std::string Representation(DispatchObject& object) {
    const std::string kind = KindName(object);
    // Reading the count or a property can fail in the object itself. The message then becomes part
    // of the text, so that printing an object does not raise an automation error.
    try {
        if (IsCollection(object))
            return "<" + kind + ", " + Count(CollectionLength(object), "item") + ">";
        // The Name property is preferred, then the default member. A default member that is a
        // method is not called, since a repr should only read; the kind alone is shown.
        const MemberInfo* name = object.FindMember("Name");
        if (!name)
            name = object.FindMember(platform::kDispidValue);
        if (!name || !name->IsProperty())
            return "<" + kind + ">";
        return "<" + kind + " " + py::repr(ReadProperty(object, name->name)).cast<std::string>() +
               ">";
    } catch (const platform::AutomationError& error) {
        return "<" + kind + " (" + error.Message() + ")>";
    }
}

void WarnWhenDataAreCut(const MemberInfo& member, const std::vector<Variant>& arguments) {
    std::vector<Grid> grids;
    // One entry for each declared parameter, so the positions below hold even when trailing
    // arguments were left out. Those, and arguments marked as missing, get no size.
    for (size_t i = 0; i < member.parameters.size(); ++i)
        grids.push_back({member.parameters[i].name,
                         i < arguments.size() && !arguments[i].IsMissing() ? SizeOf(arguments[i])
                                                                           : std::nullopt});
    const auto named = [&member](std::string_view name) {
        return platform::NamesEqual(member.name, name);
    };
    // The methods are told apart by name, and each branch relies on its parameter order: x, y and
    // z come first in the surface and curve calls. A simple surface has no x or y, so only its
    // colours are checked, and other methods leave without a check.
    const bool curve = named("Plot3DCurve");
    if (named("Plot3DSurface"))
        CheckSurface(member, grids);
    else if (named("Plot3DParametricSurface") || curve)
        CheckSameShapes(member, {grids[0], grids[1], grids[2]}, curve);
    else if (!named("Plot3DSimpleSurface"))
        return;
    // Relies on z and w being the last two parameters of all four plotting methods, which also
    // fits the simple surface.
    CheckColours(member, grids[grids.size() - 2], grids.back(), curve);
}

} // namespace vorn::python
