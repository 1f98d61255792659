// The Python module vorn3d: the graph control and its automation objects, reached by attribute
// access through the dispatch interface (names in any case), with NumPy arrays in, automation
// errors as vorn3d.AutomationError and events as Python callbacks.
#include "FileName.h"
#include "PythonGraph.h"
#include "PythonProtocols.h"
#include "PythonServing.h"
#include "PythonVariant.h"
#include "RefHolder.h"
#include "automation/TypeLibrary.h"
#include "control/ControlRendering.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/EnumVariant.h"
#include "platform/automation/MessageTable.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

namespace py = pybind11;

namespace vorn::python {
namespace {

using platform::DispatchObject;
using platform::Variant;
using DispatchRef = Ref<DispatchObject>;

// Both call kinds at once, for requests that go out without checking whether the member is a
// method or a readable property: bound methods, the default member and a collection's enumerator.
constexpr uint16_t kReadOrCall = platform::kInvokeMethod | platform::kInvokePropertyGet;

// The exception classes, created when the module is imported.
PyObject* automationErrorType = nullptr;
// Derived from automationErrorType and from AttributeError, so that hasattr() answers False and
// getattr() returns its default when an automation member does not exist.
PyObject* unknownMemberErrorType = nullptr;

// Sets the Python error indicator and returns normally; it throws nothing for the error itself. It
// is meant for the exception translator, after which pybind11 hands the pending error to the
// interpreter.
void RaiseAutomationError(const platform::AutomationError& error) {
    PyObject* type = error.Scode() == platform::kScodeNoSuchMember ? unknownMemberErrorType
                                                                   : automationErrorType;
    // The text of the exception falls back to what() when the error has no message of its own; the
    // message attribute set below stays empty in that case.
    const std::string text = error.Message().empty() ? error.what() : error.Message();
    // Borrowing takes an extra reference for the length of the call, so the one held by the static
    // pointer is not used up. Calling the type builds the instance, which then takes the
    // attributes below.
    const py::object instance = py::reinterpret_borrow<py::object>(type)(text);
    // Failure codes are negative as signed numbers. The cast gives scripts the usual unsigned
    // form: 0x80004005 arrives as 2147500037, not as -2147467259.
    instance.attr("scode") = static_cast<uint32_t>(error.Scode());
    instance.attr("message") = error.Message();
    instance.attr("help_file") = error.HelpFile();
    instance.attr("help_context") = error.HelpContext();
    // Python takes its own reference to the instance here, so the local one may go at the end of
    // the function.
    PyErr_SetObject(type, instance.ptr());
}

// Converts in call order, for the default member. It knows no parameter names, so keywords have no
// place here; CallArguments handles those for named methods.
std::vector<Variant> ToVariants(const py::args& values) {
    std::vector<Variant> converted;
    converted.reserve(values.size());
    for (const py::handle value : values)
        converted.push_back(ToVariant(value));
    return converted;
}

// Positional arguments, then keyword arguments placed by parameter name (any case); arguments
// left out in between are missing.
std::vector<Variant> CallArguments(const platform::MemberInfo& member, const py::args& args,
                                   const py::kwargs& kwargs, CallArgumentViews& views) {
    // Index i of this list belongs to parameter i of the member. Positional values fill it from
    // the front without a check against the parameter count; only keywords are looked up in the
    // parameter list.
    std::vector<Variant> converted;
    converted.reserve(args.size());
    for (const py::handle value : args)
        converted.push_back(views.ToVariant(value));
    // Example with parameters A, B, C and the call f(1, c=3): the list starts as [1], c is found
    // at index 2, the list grows to [1, missing, missing], and slot 2 then takes the 3.
    for (const auto& [key, value] : kwargs) {
        const std::string name = py::str(key);
        size_t index = 0;
        while (index < member.parameters.size() &&
               !platform::NamesEqual(member.parameters[index].name, name))
            ++index;
        // The search ran to the end without a match. This also covers a member with no parameters
        // at all, where index and size are both 0.
        if (index == member.parameters.size())
            throw py::type_error(std::string(member.name) + "() has no parameter \"" + name + "\"");
        // A slot that holds a value was filled by position or by an earlier keyword. Python itself
        // lets color= and Color= through as two different keywords, but both name one parameter,
        // so the second is refused here. A gap still marked missing may be filled.
        if (index < converted.size() && !converted[index].IsMissing())
            throw py::type_error(std::string(member.name) + "() got \"" + name + "\" twice");
        // The list only grows, because keywords may come in any order: after c=3 has made three
        // slots, b=2 finds its slot already there.
        if (converted.size() <= index)
            converted.resize(index + 1, Variant::Missing());
        converted[index] = views.ToVariant(value);
    }
    // Parameters left out after the last one given are not padded, so the list may be shorter than
    // the member's parameter list.
    return converted;
}

// A method of an automation object, bound to it, as attribute access hands it out.
struct BoundMethod {
    // A counted reference, so that a method stored in a variable keeps its object alive after the
    // script has dropped the object. The member pointer beside it is not owned.
    DispatchRef object;
    const platform::MemberInfo* member;

    // Converts the arguments, invokes the member by its id and shapes the result by the member's
    // declared type.
    py::object Call(const py::args& args, const py::kwargs& kwargs) const {
        // Declared first, so that it outlives the arguments.
        CallArgumentViews views;
        std::vector<Variant> arguments = CallArguments(*member, args, kwargs, views);
        py::object result = TypedResult(
            member->type, FromVariant(object->Invoke(member->id, kReadOrCall, arguments)));
        // Comes after the call and looks at the same argument list. When Invoke throws, this line
        // is not reached and the script gets the error alone.
        WarnWhenDataAreCut(*member, arguments);
        return result;
    }

    // Optional parameters stand in brackets, as in Interface.Method(first, [second]). Both repr()
    // and the docstring of a bound method start from this text.
    std::string Signature() const {
        std::string text =
            std::string(object->GetInterfaceInfo().name) + "." + std::string(member->name) + "(";
        for (size_t i = 0; i < member->parameters.size(); ++i) {
            const platform::ParameterInfo& parameter = member->parameters[i];
            text += (i ? ", " : "") + std::string(parameter.optional ? "[" : "") +
                    std::string(parameter.name) + (parameter.optional ? "]" : "");
        }
        return text + ")";
    }
};

// Python iteration over a collection's enumerator.
struct EnumeratorIterator {
    // The position in the collection lives in this enumerator and not in the Python wrapper, so
    // each Next call moves on from the last.
    Ref<platform::EnumVariant> enumerator;

    // Fetches one item per call, and nothing is read ahead. The end of the collection and a
    // failure are told apart by status and count together.
    py::object Next() {
        Variant value;
        uint32_t fetched = 0;
        const platform::HResult status = enumerator->Next(1, &value, &fetched);
        // Tested before the count: a failed fetch must raise an error, because ending the loop
        // quietly would look like a shorter collection.
        if (status < 0)
            platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgCantAccessItem);
        // A status that is no failure, with nothing fetched, is the normal end; pybind11 turns
        // this exception into StopIteration.
        if (fetched == 0)
            throw py::stop_iteration();
        return FromVariant(value);
    }
};

// Reading and assigning an attribute share this lookup, so an unknown name is reported the same
// way for both.
const platform::MemberInfo& RequireMember(const DispatchObject& object, const std::string& name) {
    const platform::MemberInfo* member = object.FindMember(name);
    if (!member)
        platform::ThrowNoSuchMember(object.GetInterfaceInfo(), name);
    // The pointer is valid here only because ThrowNoSuchMember leaves by exception; if it ever
    // returned, this would dereference null.
    return *member;
}

// Python calls __getattr__ only after its ordinary lookup has failed, so a name bound with .def,
// such as render or save, wins over an automation member spelled exactly alike.
py::object GetAttribute(DispatchObject& object, const std::string& name) {
    // Python's own protocol names are never automation members.
    if (name.starts_with("__"))
        throw py::attribute_error(name);
    const platform::MemberInfo& member = RequireMember(object, name);
    // A method is not invoked yet: the script gets an object to call, which holds its own
    // reference. A property is read at once.
    if (!member.IsProperty())
        return py::cast(BoundMethod{DispatchRef(&object), &member});
    std::vector<Variant> none;
    return TypedResult(member.type,
                       FromVariant(object.Invoke(member.id, platform::kInvokePropertyGet, none)));
}

// Python calls __setattr__ for every assignment, not just for unknown names. A misspelled property
// therefore raises an error and does not quietly create a new Python attribute.
void SetAttribute(DispatchObject& object, const std::string& name, const py::handle value) {
    const platform::MemberInfo& member = RequireMember(object, name);
    // The conversion comes before Invoke, so a value that cannot be converted leaves the object
    // untouched.
    std::vector<Variant> arguments = {ToVariant(value)};
    object.Invoke(member.id, platform::kInvokePropertyPut, arguments);
}

// Serves obj(n). No member is looked up, so there is no declared type to shape the result by and
// it goes through FromVariant alone.
py::object CallDefault(DispatchObject& object, const py::args& args) {
    std::vector<Variant> arguments = ToVariants(args);
    return FromVariant(object.Invoke(platform::kDispidValue, kReadOrCall, arguments));
}

// Refuses an object without an enumerator member by TypeError, the error Python's iter() gives for
// things that cannot be iterated.
EnumeratorIterator Iterate(DispatchObject& object) {
    if (!object.FindMember(platform::kDispidNewEnum))
        throw py::type_error(std::string(object.GetInterfaceInfo().name) + " is not a collection");
    std::vector<Variant> none;
    const Variant enumerator = object.Invoke(platform::kDispidNewEnum, kReadOrCall, none);
    // The pointer is borrowed from the variant above. A null dispatch pointer passes through
    // dynamic_cast as null, so the test below covers both no object and an object of another kind.
    auto* found = dynamic_cast<platform::EnumVariant*>(enumerator.GetDispatch());
    if (!found)
        throw py::type_error("the collection handed out no enumerator");
    // The iterator needs a reference of its own, because the variant gives up its reference when
    // this function returns.
    return {Ref<platform::EnumVariant>(found)};
}

// Replaces Python's own listing, so dir() shows the automation members and not the methods added
// with .def.
std::vector<std::string> MemberNames(const DispatchObject& object) {
    std::vector<std::string> names;
    for (const platform::MemberInfo& member : object.GetInterfaceInfo().members)
        names.emplace_back(member.name);
    return names;
}

py::dict DescribeMember(const platform::MemberInfo& member) {
    // Indexed by the numeric value of member.kind, so the order must match that enumeration, and a
    // new kind needs its text here at the same position.
    static const char* const kKinds[] = {"property", "read-only property", "method",
                                         "default member"};
    py::list parameters;
    for (const platform::ParameterInfo& parameter : member.parameters)
        parameters.append(py::dict(py::arg("name") = std::string(parameter.name),
                                   py::arg("type") = platform::DescribeType(parameter.type),
                                   py::arg("optional") = parameter.optional));
    return py::dict(py::arg("name") = std::string(member.name), py::arg("dispid") = member.id,
                    py::arg("kind") = kKinds[static_cast<int>(member.kind)],
                    py::arg("type") = platform::DescribeType(member.type),
                    py::arg("parameters") = parameters, py::arg("help") = std::string(member.help));
}

// Used for one object's interface and for the whole type library, so both descriptions have the
// same keys.
py::dict DescribeInterface(const platform::InterfaceInfo& interface) {
    py::list members;
    for (const platform::MemberInfo& member : interface.members)
        members.append(DescribeMember(member));
    return py::dict(py::arg("name") = std::string(interface.name),
                    py::arg("help_context") = interface.helpContext,
                    py::arg("help") = std::string(interface.help), py::arg("members") = members);
}

// What a Python value becomes when it is handed to an automation member.
py::tuple AsVariant(const py::handle value) {
    // Goes through the same ToVariant as property assignment, so the result shows what a property
    // would be handed.
    const Variant variant = ToVariant(value);
    py::list shape;
    py::list elements;
    // An array gives one count per dimension and a flat element list: 2 by 3 values make two
    // counts and six elements.
    if (const platform::SafeArray* array = variant.GetArray()) {
        for (const auto& dimension : array->Dimensions())
            shape.append(dimension.count);
        for (size_t i = 0; i < array->ElementCount(); ++i)
            elements.append(FromVariant(array->ElementAt(i)));
    } else {
        // A single value keeps the shape empty, which tells it apart from an array of one element,
        // whose shape has an entry.
        elements.append(FromVariant(variant));
    }
    return py::make_tuple(variant.Type(), shape, elements);
}

// Publishes each constant twice: as a plain number on the module and as a member of its
// enumeration class.
void AddEnumerations(py::module_& module) {
    // Members of an IntEnum are ints too, so they compare equal to the plain constants of the same
    // value.
    const py::object intEnum = py::module_::import("enum").attr("IntEnum");
    for (const platform::EnumInfo* enumeration : typelib::Enumerations()) {
        py::list members;
        for (const platform::EnumConstant& constant : enumeration->constants) {
            members.append(py::make_tuple(std::string(constant.name), constant.value));
            module.attr(std::string(constant.name).c_str()) = constant.value;
        }
        // Python's functional form of an enumeration takes (name, value) pairs. The module name is
        // passed explicitly because Python would otherwise guess it from the calling frame, and
        // pickling relies on it. Two names with one value become aliases.
        py::object type =
            intEnum(std::string(enumeration->name), members, py::arg("module") = "vorn3d");
        // Set afterwards because the functional form has no argument for a docstring.
        type.attr("__doc__") = std::string(enumeration->help);
        module.attr(std::string(enumeration->name).c_str()) = type;
    }
}

} // namespace
} // namespace vorn::python

// The order of registration matters: the exception types exist before the translator that raises
// them, and Dispatch is registered before Graph, which names it as its base.
PYBIND11_MODULE(vorn3d, module) {
    using namespace vorn::python;
    module.doc() = "The vorn3d 3D graph component: vorn3d.Graph() is a headless graph whose "
                   "automation interface is reached by attribute access.";

    // This returns a new reference, which the static pointer keeps. The module attribute set below
    // takes another, so deleting that attribute in a script does not invalidate the type.
    automationErrorType = PyErr_NewExceptionWithDoc(
        "vorn3d.AutomationError",
        "An automation error of the component, with scode, message, help_file and help_context.",
        PyExc_Exception, nullptr);
    // With both bases, a script may catch a missing member as AutomationError or as
    // AttributeError.
    const py::tuple unknownBases =
        py::make_tuple(py::handle(automationErrorType), py::handle(PyExc_AttributeError));
    unknownMemberErrorType =
        PyErr_NewExceptionWithDoc("vorn3d.UnknownMemberError",
                                  "The object has no member of that name (also an AttributeError).",
                                  unknownBases.ptr(), nullptr);
    module.attr("AutomationError") = py::handle(automationErrorType);
    module.attr("UnknownMemberError") = py::handle(unknownMemberErrorType);
    // Only AutomationError is caught. Any other exception leaves the lambda again, and pybind11
    // offers it to the next translator, which is how type_error and stop_iteration keep their own
    // Python types.
    py::register_exception_translator([](std::exception_ptr pointer) {
        try {
            if (pointer)
                std::rethrow_exception(pointer);
        } catch (const vorn::platform::AutomationError& error) {
            RaiseAutomationError(error);
        }
    });

    // Every call into the component holds the control lock, which a graph's server shares.
    const py::call_guard<vorn::python::ControlCall> guarded;
    // The holder is the component's counted reference, so Python wrappers and C++ owners share one
    // count, and a Ref can be made from a plain object reference as GetAttribute does.
    py::class_<vorn::platform::DispatchObject, DispatchRef>(
        module, "Dispatch", "An automation object; its members are its attributes.")
        .def("__getattr__", &GetAttribute, guarded)
        .def("__setattr__", &SetAttribute, guarded)
        .def("__call__", &CallDefault, guarded, "Calls the default member (Item of a collection).")
        .def("__iter__", &Iterate, guarded)
        .def("__dir__", &MemberNames)
        .def("__repr__", &Representation, guarded)
        .def("__len__", &CollectionLength, guarded)
        .def("__getitem__", &CollectionItem, guarded,
             "Item i of a collection counted from 0 (negative from the end); Item(n) and the "
             "call obj(n) count from 1.")
        // Every object is true, collections with no items too (len() alone would make them
        // false, and make other objects raise).
        .def("__bool__", [](const DispatchObject&) { return true; })
        .def_property_readonly(
            "__doc__",
            [](const DispatchObject& object) { return InterfaceDoc(object.GetInterfaceInfo()); })
        .def("__eq__",
             [](const DispatchObject& a, const py::object& b) {
                 // Identity, not content: equal means the same C++ object. The type test comes
                 // first because the cast would throw for a foreign value, whereas obj == 5 should
                 // simply be False. __hash__ uses the same address, so equal objects hash alike.
                 return py::isinstance<DispatchObject>(b) && &a == b.cast<const DispatchObject*>();
             })
        .def("__hash__", [](const DispatchObject& a) { return std::hash<const void*>()(&a); });

    // No constructor is bound, so scripts get a Method only by reading an attribute.
    py::class_<BoundMethod>(module, "Method", "A method of an automation object.")
        .def("__call__", &BoundMethod::Call, guarded)
        .def("__repr__", [](const BoundMethod& m) { return "<method " + m.Signature() + ">"; })
        .def_property_readonly("__doc__",
                               [](const BoundMethod& m) {
                                   return m.Signature() + "\n\n" + std::string(m.member->help);
                               })
        .def_property_readonly("__signature__",
                               [](const BoundMethod& m) { return MethodSignature(*m.member); });

    // The enumerator is its own iterator, so a second loop over the same one goes on where the
    // first stopped; iterating the collection again asks it for an enumerator anew.
    py::class_<EnumeratorIterator>(module, "Enumerator")
        .def("__iter__", [](EnumeratorIterator& self) -> EnumeratorIterator& { return self; })
        .def("__next__", &EnumeratorIterator::Next, guarded);

    // Inherits attribute access, comparison and hashing from Dispatch. Below, serve, stop_serving,
    // _repr_html_ and show are bound without the call guard, so any locking they need is up to
    // those methods.
    py::class_<PythonGraph, DispatchObject, vorn::Ref<PythonGraph>>(
        module, "Graph",
        "A headless 3D graph with the default content: three axes, one plot, four lights.",
        // The dispatch interface is not the control's first base class.
        py::multiple_inheritance())
        .def(py::init([] { return vorn::Ref<PythonGraph>::Adopt(new PythonGraph()); }))
        .def("connect", &PythonGraph::Connect, guarded, py::arg("event"), py::arg("handler"),
             "Calls handler(*values) whenever the graph fires the event (e.g. \"Rotate\").")
        .def("disconnect", &PythonGraph::Disconnect, guarded, py::arg("event"),
             py::arg("handler") = py::none(),
             "Removes the handler, or every handler of the event when none is given.")
        .def("fire_event", &PythonGraph::Fire, guarded, py::arg("event"),
             "Fires an event with the given values as the graph's interaction does, so that "
             "hosts can exercise their handlers.")
        // File names are taken as str or as any os.PathLike (a pathlib.Path).
        .def(
            "render",
            [](PythonGraph& graph, const FileName& path, int width, int height,
               std::optional<int> antialias,
               bool print) { graph.Render(path.text, width, height, antialias, print); },
            guarded, py::arg("path"), py::arg("width") = 640, py::arg("height") = 480,
            py::arg("antialias") = py::none(), py::arg("print") = false,
            "Draws the graph headless into the file in the format its extension names: .png "
            "(antialias samples per pixel: 1, 2, 4 or 8, 4 when not given; 1 gives the exact "
            "pixels), or .pdf, "
            ".svg or .eps as vector graphics (print=True: a PDF page through the printing "
            "path). ValueError for another extension, before anything is drawn.")
        .def("image", &PythonGraph::Image, guarded, py::arg("width") = 640, py::arg("height") = 480,
             py::arg("antialias") = vorn::kDefaultAntialias,
             "The graph drawn headless: an H x W x 4 uint8 array of RGBA, top row first, with "
             "antialias samples per pixel (1, 2, 4 or 8; 1 gives the exact pixels).")
        .def("_repr_png_", &PythonGraph::Png, guarded, py::arg("width") = 640,
             py::arg("height") = 480,
             "The graph drawn as PNG bytes: how Jupyter shows a graph inline.")
        .def("serve", &PythonGraph::Serve, py::arg("port") = 0, py::arg("bind") = "127.0.0.1",
             "Serves the graph to web pages from a background thread and returns the page's "
             "address, with the random token it needs (port 0: any free one; bind: the address "
             "to listen on, this machine only by default). Pages see the same graph the script "
             "uses, and a drag in a page turns it. While it serves already, the same address.")
        .def("stop_serving", &PythonGraph::StopServing,
             "Ends serving; nothing when the graph is not served. A graph that goes away, and "
             "the interpreter's exit, end it too.")
        .def("_repr_html_", &PythonGraph::HtmlRepresentation,
             "While the graph is served, an iframe of the live page (how Jupyter shows it "
             "then), which shows the graph at the size the script last drew it (640 x 480 "
             "before it drew any); else None, and Jupyter shows the PNG picture.")
        .def("show", &PythonGraph::Show,
             "Opens the graph as it is now in the viewer window (vorn3d-view, or $VORN3D_VIEW) "
             "and waits until the window is closed; the window works on a copy. RuntimeError "
             "without a display.")
        .def(
            "__repr__",
            [](PythonGraph& graph) {
                // Read through the dispatch interface by name, as a script would read it. An empty
                // caption gives <Graph>; a caption Hills gives <Graph 'Hills'>, with py::repr
                // supplying the quotes and escapes.
                const std::string caption =
                    vorn::platform::InvokeByName(graph, "Caption",
                                                 vorn::platform::kInvokePropertyGet)
                        .GetString();
                return caption.empty()
                           ? std::string("<Graph>")
                           : "<Graph " + py::repr(py::str(caption)).cast<std::string>() + ">";
            },
            guarded)
        .def(
            "save", [](PythonGraph& graph, const FileName& path) { graph.Save(path.text); },
            guarded, py::arg("path"),
            "Saves the whole graph to a file: JSON when path ends in .json, else binary.")
        .def(
            "load", [](PythonGraph& graph, const FileName& path) { graph.Load(path.text); },
            guarded, py::arg("path"),
            "Loads a graph saved with save(); RuntimeError, with the graph unchanged, when the "
            "file cannot be read.")
        .def("mouse_down", &PythonGraph::MouseDown, guarded, py::arg("x"), py::arg("y"),
             py::arg("button") = 1, py::arg("keys") = 0,
             "Presses a mouse button at control pixel (x, y) of the size last drawn; button 1 "
             "left, 2 right, 16 middle; keys 1 Shift, 2 Ctrl, 4 Alt, combined.")
        .def("mouse_move", &PythonGraph::MouseMove, guarded, py::arg("x"), py::arg("y"),
             py::arg("buttons") = 0, py::arg("keys") = 0,
             "Moves the mouse to (x, y) with the buttons and keys held.")
        .def("mouse_up", &PythonGraph::MouseUp, guarded, py::arg("x"), py::arg("y"),
             py::arg("button") = 1, py::arg("keys") = 0, "Releases a mouse button at (x, y).")
        .def("mouse_wheel", &PythonGraph::MouseWheel, guarded, py::arg("rotation"),
             py::arg("keys") = 0,
             "Turns the wheel (120 a notch, positive away from the user); False when the graph "
             "left it alone.")
        .def("key_down", &PythonGraph::KeyDown, guarded, py::arg("code"), py::arg("keys") = 0,
             "Presses a key by its key code (37 to 40 the arrow keys, 65 to 90 the letters); "
             "False when the graph leaves it to its container (arrows in KeyboardMode 0).")
        .def("key_up", &PythonGraph::KeyUp, guarded, py::arg("code"), py::arg("keys") = 0,
             "Releases a key.")
        .def("key_press", &PythonGraph::KeyPress, guarded, py::arg("character"),
             "Types one character (the KeyPress event).");

    // Bound without the lock, since it only converts the value and invokes no automation object.
    module.def("as_variant", &AsVariant, py::arg("value"),
               "The automation form of a value: (variant type, shape, elements in memory order, "
               "first dimension fastest).");
    module.def(
        "interface",
        [](const DispatchObject& object) { return DescribeInterface(object.GetInterfaceInfo()); },
        py::arg("object"), "The interface of an automation object: its members and their types.");
    // Needs no graph: the descriptions come from the type library's own tables, and each call
    // builds a new dictionary that the caller may change.
    module.def(
        "type_library",
        [] {
            py::dict interfaces;
            for (const vorn::platform::InterfaceInfo* interface : vorn::typelib::Interfaces())
                interfaces[py::str(std::string(interface->name))] = DescribeInterface(*interface);
            return interfaces;
        },
        "Every interface of the type library Vorn3DGraphLib by name.");
    module.attr("type_library_name") = std::string(vorn::typelib::kLibraryName);
    module.attr("type_library_version") = std::string(vorn::typelib::kLibraryVersion);
    // Constants are assigned straight onto the module, so one that shared its name with an
    // attribute set earlier would replace it.
    AddEnumerations(module);
    // Served graphs stop before the interpreter goes away: their threads take its lock.
    py::module_::import("atexit").attr("register")(py::cpp_function(&PythonGraph::StopAllServing));
}
