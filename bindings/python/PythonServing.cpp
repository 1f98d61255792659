#include "PythonServing.h"

#include <pybind11/pybind11.h>

#include <iostream>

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

} // namespace

PythonServing::PythonServing(CGraph3DCtrl& control, const std::string& bind, uint16_t port)
    : server_(control, OptionsFor(bind, port, lock_)), url_(server_.Url()),
      thread_([this] { server_.Run(std::cerr); }) {}

PythonServing::~PythonServing() {
    server_.Stop();
    // The server's thread may be waiting for the GIL to finish what it does.
    if (PyGILState_Check()) {
        const py::gil_scoped_release released;
        thread_.join();
    } else {
        thread_.join();
    }
}

} // namespace vorn::python
