#pragma once

#include "platform/gdi/Surface.h"

namespace vorn::platform {

// A printer page drawn into a caller's Bitmap: the printer device of hosts that pass the page
// on to a printer of their own as an image. Drawing code sees a printer of the given
// resolution; the bitmap must outlive the surface, and Flush comes before reading its pixels.
class PrinterImageSurface : public Surface {
public:
    PrinterImageSurface(Bitmap& target, double dpi);
    ~PrinterImageSurface() override;

    void Flush();
};

} // namespace vorn::platform
