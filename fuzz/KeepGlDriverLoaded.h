#pragma once
// Mesa's EGL vendor library and its gallium driver are loaded and unloaded with each display; an
// unloaded library leaves LeakSanitizer stacks without names, which no suppression can match.
// Loading both once for the life of the process keeps their frames named, so that the driver's
// own leaks are suppressed by name and the component's are not.
#include <dlfcn.h>

namespace vorn::fuzz {

inline void KeepGlDriverLoaded() {
    static const bool loaded = [] {
        for (const char* library :
             {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)loaded;
}

} // namespace vorn::fuzz
