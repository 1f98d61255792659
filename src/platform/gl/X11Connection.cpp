/*
 * Opens, synchronises and closes one Xlib connection, which the object owns from Open until its
 * destructor closes it.
 */
#include "platform/gl/X11Connection.h"

#include <X11/Xlib.h>

namespace vorn::platform {

std::unique_ptr<X11Connection> X11Connection::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::~X11Connection() {
    XCloseDisplay(display_);
}

void X11Connection::Sync() const {
    XSync(display_, False);
}

} // namespace vorn::platform
