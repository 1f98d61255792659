/*
 * Opens an X connection, creates a black window on it and waits for the server's map notice before
 * handing both to an X11Window, whose destructor destroys the window and then closes the
 * connection.
 */
#include "platform/gl/X11Window.h"

#include <X11/Xlib.h>

namespace vorn::platform {

std::unique_ptr<X11Window> X11Window::Open(int width, int height, const std::string& title) {
    if (width <= 0 || height <= 0)
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                            BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, title.c_str());
    // This must precede XMapWindow: MapNotify is sent to clients that have asked for structure
    // events, and without it the loop below would go on waiting.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // Drawing before the server has mapped the window would be lost.
    XEvent event{};
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify || event.xmap.window != window);
    return std::unique_ptr<X11Window>(new X11Window(display, window, width, height));
}

X11Window::~X11Window() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

} // namespace vorn::platform
