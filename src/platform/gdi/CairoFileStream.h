#pragma once
// Cairo's stream writers (PNG, PDF, SVG) feeding an AtomicFileWriter, so that images and vector
// files replace their target only once they are complete.
#include "platform/files/AtomicFileWriter.h"

#include <cairo.h>

namespace vorn::platform {

// A cairo_write_func_t whose closure is an AtomicFileWriter.
inline cairo_status_t WriteToAtomicFile(void* closure, const unsigned char* data,
                                        unsigned int length) {
    auto* writer = static_cast<AtomicFileWriter*>(closure);
    return writer->Write({data, length}) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace vorn::platform
