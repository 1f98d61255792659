#pragma once
// Cairo's stream writers (PNG, PDF, SVG) feeding an AtomicFileWriter, so that images and vector
// files replace their target only once they are complete.
#include "platform/files/AtomicFileWriter.h"

#include <cairo.h>

namespace vorn::platform {

// A cairo_write_func_t whose closure is an AtomicFileWriter. A failed write is kept by the
// writer, whose Commit then fails, and not told to cairo: a cairo surface whose stream reports an
// error keeps the recording it was drawn into (its memory is never freed).
inline cairo_status_t WriteToAtomicFile(void* closure, const unsigned char* data,
                                        unsigned int length) {
    static_cast<AtomicFileWriter*>(closure)->Write({data, length});
    return CAIRO_STATUS_SUCCESS;
}

} // namespace vorn::platform
