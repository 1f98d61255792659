#pragma once
// Graph.serve(): a graph served to web pages from a thread of its own while the script goes on
// using it. The server's thread holds the interpreter's lock (the GIL) while it applies the
// pages' input and renders, as every Python call on the graph does, so the two never use the
// control at once; event handlers that a page's drag fires run with it too.
#include "serve/GraphServer.h"

#include <Python.h>

#include <string>
#include <thread>

namespace vorn::python {

// The GIL as the server's control lock, taken from a thread that Python did not start.
class InterpreterLock : public ControlLock {
public:
    void lock() override { state_ = PyGILState_Ensure(); }
    void unlock() override { PyGILState_Release(state_); }

private:
    PyGILState_STATE state_{};
};

class PythonServing {
public:
    // Listens and starts serving; ValueError for an address that is none, RuntimeError when it
    // cannot listen. Called with the GIL held.
    PythonServing(CGraph3DCtrl& control, const std::string& bind, uint16_t port);
    // Stops the server and waits for its thread, without holding the GIL meanwhile.
    ~PythonServing();
    PythonServing(const PythonServing&) = delete;
    PythonServing& operator=(const PythonServing&) = delete;

    const std::string& Url() const { return url_; }
    // Whether the caller is the server's own thread (an event handler that a page fired).
    bool OnServerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    InterpreterLock lock_;
    GraphServer server_;
    std::string url_;
    std::thread thread_;
};

} // namespace vorn::python
