#pragma once

#include <memory>
#include <string>

struct _XDisplay;

namespace vorn::platform {

// A plain top-level X11 window on its own server connection, for on-screen drawing where no
// toolkit provides the window (tests, the command line). Closing it closes the connection, so
// contexts drawing into it must be destroyed first.
class X11Window {
public:
    // Null when no X server can be reached (DISPLAY unset or wrong). The window is mapped and
    // shown when this returns.
    static std::unique_ptr<X11Window> Open(int width, int height, const std::string& title);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    _XDisplay* NativeDisplay() const { return display_; }
    unsigned long NativeWindow() const { return window_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    X11Window(_XDisplay* display, unsigned long window, int width, int height)
        : display_(display), window_(window), width_(width), height_(height) {}

    _XDisplay* display_;
    unsigned long window_;
    int width_;
    int height_;
};

} // namespace vorn::platform
