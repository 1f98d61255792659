#include "PythonServing.h"

#include <pybind11/pybind11.h>

#include <iostream>
#include <optional>
#include <vector>

namespace py = pybind11;

namespace vorn::python {

namespace {

ServerOptions OptionsFor(const std::string& bind, uint16_t port, ControlLock& lock) {
    ServerOptions options;
    options.address = bind;
    options.port = port;
    // A notebook shows the live graph in a frame of its own page.
    options.allowFraming = true;
    options.lock = &lock;
    return options;
}

// Threads of servers whose graph went on the server's own thread; used with the GIL held.
std::vector<std::thread>& EndedThreads() {
    static std::vector<std::thread> threads;
    return threads;
}

void JoinReleasingTheInterpreter(std::thread& thread) {
    // The thread may be waiting for the control lock or the GIL to finish what it does.
    ControlMutex::Instance().WhileReleased([&thread] {
        if (PyGILState_Check()) {
            const py::gil_scoped_release released;
            thread.join();
        } else {
            thread.join();
        }
    });
}

} // namespace

ControlMutex& ControlMutex::Instance() {
    static ControlMutex mutex;
    return mutex;
}

bool ControlMutex::try_lock() {
    const std::lock_guard guard(mutex_);
    if (depth_ > 0 && owner_ != std::this_thread::get_id())
        return false;
    owner_ = std::this_thread::get_id();
    ++depth_;
    return true;
}

void ControlMutex::lock() {
    std::unique_lock guard(mutex_);
    free_.wait(guard, [this] { return depth_ == 0 || owner_ == std::this_thread::get_id(); });
    owner_ = std::this_thread::get_id();
    ++depth_;
}

void ControlMutex::unlock() {
    {
        const std::lock_guard guard(mutex_);
        if (--depth_ > 0)
            return;
        owner_ = {};
    }
    free_.notify_all();
}

void ControlMutex::WhileReleased(const std::function<void()>& wait) {
    int held = 0;
    {
        const std::lock_guard guard(mutex_);
        if (depth_ > 0 && owner_ == std::this_thread::get_id()) {
            held = std::exchange(depth_, 0);
            owner_ = {};
        }
    }
    free_.notify_all();
    wait();
    if (held == 0)
        return;
    // Taken back without the GIL, as always before it.
    std::optional<py::gil_scoped_release> released;
    if (PyGILState_Check())
        released.emplace();
    std::unique_lock guard(mutex_);
    free_.wait(guard, [this] { return depth_ == 0; });
    owner_ = std::this_thread::get_id();
    depth_ = held;
}

ControlCall::ControlCall() {
    if (ControlMutex::Instance().try_lock())
        return;
    const py::gil_scoped_release released;
    ControlMutex::Instance().lock();
}

void InterpreterLock::lock() {
    ControlMutex::Instance().lock();
    state_ = PyGILState_Ensure();
    referenced_ = !ending_;
    if (referenced_)
        Py_INCREF(graph_);
}

void InterpreterLock::unlock() {
    // Dropping the reference may destroy the graph and, with it, this lock's server: nothing of
    // this object is used after it.
    const PyGILState_STATE state = state_;
    if (std::exchange(referenced_, false))
        Py_DECREF(graph_);
    PyGILState_Release(state);
    ControlMutex::Instance().unlock();
}

PythonServing::Core::Core(CGraph3DCtrl& control, PyObject* graph, const std::string& bind,
                          uint16_t port)
    : lock(graph), server(control, OptionsFor(bind, port, lock)) {}

PythonServing::PythonServing(CGraph3DCtrl& control, PyObject* graph, const std::string& bind,
                             uint16_t port)
    : core_(std::make_shared<Core>(control, graph, bind, port)) {
    url_ = core_->server.Url();
    thread_ = std::thread([core = core_] { core->server.Run(std::cerr); });
}

PythonServing::~PythonServing() {
    core_->lock.EndReferences();
    core_->server.Stop();
    if (OnServerThread()) {
        core_->server.ReleaseControl();
        EndedThreads().push_back(std::move(thread_));
        return;
    }
    JoinReleasingTheInterpreter(thread_);
}

void PythonServing::JoinEndedThreads() {
    std::vector<std::thread> threads = std::move(EndedThreads());
    EndedThreads().clear();
    for (std::thread& thread : threads)
        JoinReleasingTheInterpreter(thread);
}

} // namespace vorn::python
