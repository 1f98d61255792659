#pragma once

#include <memory>

struct _XDisplay;

namespace vorn::platform {

// A connection of our own to the X server, for drawing into a window that a toolkit made on its
// connection: windows are the server's, so any client may draw into them. The Qt host's render
// thread draws its on-screen scene through one. Contexts made on it must be destroyed first.
class X11Connection {
public:
    // Null when no X server can be reached (DISPLAY unset or wrong).
    static std::unique_ptr<X11Connection> Open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    _XDisplay* NativeDisplay() const { return display_; }
    // Waits until the server has handled every request sent so far (a swapped frame is then on
    // the screen for other clients to read).
    void Sync() const;

private:
    explicit X11Connection(_XDisplay* display) : display_(display) {}

    _XDisplay* display_;
};

} // namespace vorn::platform
