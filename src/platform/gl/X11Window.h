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

    _XDisplay* NativeDisplay() const { return m_display; }
    unsigned long NativeWindow() const { return m_window; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    X11Window(_XDisplay* display, unsigned long window, int width, int height)
        : m_display(display), m_window(window), m_width(width), m_height(height) {}

    _XDisplay* m_display;
    unsigned long m_window;
    int m_width;
    int m_height;
};

} // namespace vorn::platform
