#pragma once
// Graph.serve(): a graph served to web pages from a thread of its own while the script goes on
// using it. The server's thread holds the control lock and then the interpreter's lock (the GIL)
// while it applies the pages' input and renders; every Python call into the component takes the
// control lock too (ControlCall). The GIL alone would not do: Python gives it up inside an event
// handler (I/O, sleep, its switch interval), which would let the script's thread into the
// control in the middle of the server's pass.
#include "serve/GraphServer.h"

#include <Python.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vorn::python {

// The lock of every control the module holds. It is recursive, so that an event handler may call
// the graph that fired it, and always taken before the GIL.
class ControlMutex {
public:
    static ControlMutex& Instance();
    bool try_lock();
    void lock();
    void unlock();
    // Gives the lock up entirely, if this thread holds it, while `wait` runs (a server's thread
    // that needs the lock to end is joined), then takes it back as deep as it was.
    void WhileReleased(const std::function<void()>& wait);

private:
    std::mutex mutex_;
    std::condition_variable free_;
    std::thread::id owner_;
    int depth_ = 0;
};

class ControlCall {
public:
    ControlCall();
    ~ControlCall() { ControlMutex::Instance().unlock(); }
    ControlCall(const ControlCall&) = delete;
    ControlCall& operator=(const ControlCall&) = delete;
};

// The GIL as the server's control lock, taken from a thread that Python did not start. While
// it is held, it also holds a reference to the graph's Python object, so that a handler that
// lets the graph go (or a garbage collection on this thread) cannot free the control in the
// middle of a pass; the graph then goes when the lock is let go, between two passes.
class InterpreterLock : public ControlLock {
public:
    // `graph` is borrowed: the graph owns the server that owns this lock.
    explicit InterpreterLock(PyObject* graph) : graph_(graph) {}
    void lock() override;
    void unlock() override;
    // The graph is going: from here on the lock takes no reference to it. Called with the GIL.
    void EndReferences() { ending_ = true; }

private:
    PyObject* graph_;
    std::atomic<bool> ending_{false};
    bool referenced_ = false;
    PyGILState_STATE state_{};
};

class PythonServing {
public:
    // Listens and starts serving `control`, whose Python object is `graph`; ValueError for an
    // address that is none, RuntimeError when it cannot listen. Called with the GIL held.
    PythonServing(CGraph3DCtrl& control, PyObject* graph, const std::string& bind, uint16_t port);
    // Stops the server. From another thread it waits for the server's thread, without holding
    // the GIL meanwhile. From the server's own thread (the graph went while a page's input was
    // applied) it gives the control back at once and lets the thread end by itself; that thread
    // owns what it still uses and is joined by JoinEndedThreads().
    ~PythonServing();
    PythonServing(const PythonServing&) = delete;
    PythonServing& operator=(const PythonServing&) = delete;

    const std::string& Url() const { return url_; }
    // Whether the caller is the server's own thread (an event handler that a page fired).
    bool OnServerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // Waits for the threads of servers that ended from their own thread (at the interpreter's
    // exit). Called with the GIL held.
    static void JoinEndedThreads();

private:
    struct Core {
        Core(CGraph3DCtrl& control, PyObject* graph, const std::string& bind, uint16_t port);
        InterpreterLock lock;
        GraphServer server;
    };

    std::shared_ptr<Core> core_;
    std::string url_;
    std::thread thread_;
};

} // namespace vorn::python
