#include "PythonGraph.h"

#include "PythonVariant.h"
#include "control/TypeLibrary.h"

namespace py = pybind11;

namespace vorn::python {

using platform::Variant;

void PythonEventSink::Release() {
    if (--referenceCount_ == 0)
        delete this;
}

Variant PythonEventSink::Invoke(platform::DispatchId id, uint16_t kind,
                                std::vector<Variant>& arguments) {
    const auto found = handlers_.find(id);
    if (found == handlers_.end())
        return {};
    py::tuple values(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i)
        values[i] = FromVariant(arguments[i]);
    // A copy: a handler may connect or disconnect handlers.
    const std::vector<py::object> handlers = found->second;
    for (const py::object& handler : handlers) {
        try {
            handler(*values);
        } catch (py::error_already_set& error) {
            error.discard_as_unraisable(handler);
        }
    }
    return {};
}

void PythonEventSink::Add(platform::DispatchId event, py::object handler) {
    handlers_[event].push_back(std::move(handler));
}

size_t PythonEventSink::Remove(platform::DispatchId event, const py::object& handler) {
    const auto found = handlers_.find(event);
    if (found == handlers_.end())
        return 0;
    std::vector<py::object>& list = found->second;
    const size_t before = list.size();
    std::erase_if(
        list, [&handler](const py::object& h) { return handler.is_none() || h.equal(handler); });
    const size_t removed = before - list.size();
    if (list.empty())
        handlers_.erase(found);
    return removed;
}

PythonGraph::PythonGraph() : CGraph3DCtrl(&site), sink_(MakeRef<PythonEventSink>()) {}

PythonGraph::~PythonGraph() {
    if (cookie_)
        Unadvise(cookie_);
}

const platform::MemberInfo& PythonGraph::FindEvent(const std::string& name) const {
    if (const platform::MemberInfo* event =
            platform::FindMemberByName(typelib::kDVornGraph3DEvents, name))
        return *event;
    std::string names;
    for (const platform::MemberInfo& event : typelib::kDVornGraph3DEvents.members)
        names += (names.empty() ? "" : ", ") + std::string(event.name);
    throw py::value_error("unknown event \"" + name + "\"; the graph's events are " + names);
}

void PythonGraph::Connect(const std::string& event, py::object handler) {
    if (!PyCallable_Check(handler.ptr()))
        throw py::type_error("an event handler must be callable");
    sink_->Add(FindEvent(event).id, std::move(handler));
    if (!cookie_)
        cookie_ = Advise(*sink_);
}

void PythonGraph::Disconnect(const std::string& event, const py::object& handler) {
    sink_->Remove(FindEvent(event).id, handler);
    if (sink_->IsEmpty() && cookie_) {
        Unadvise(cookie_);
        cookie_ = 0;
    }
}

void PythonGraph::Fire(const std::string& event, const py::args& values) {
    const platform::MemberInfo& member = FindEvent(event);
    if (values.size() != member.parameters.size())
        throw py::type_error(std::string(member.name) + " takes " +
                             std::to_string(member.parameters.size()) + " values");
    std::vector<Variant> converted;
    for (const py::handle value : values)
        converted.push_back(ToVariant(value));
    FireGraphEvent(member.id, converted);
}

} // namespace vorn::python
