#pragma once
// The surface the control's painting draws on, as the decorations and the view see it: the 2D
// surface, what kind of device lies behind it (memory image, screen, printer or metafile) and the
// owning control, through which OLE colours (system colours included) become plain RGB.
#include "platform/gdi/FrameDrawer.h"
#include "platform/gdi/Surface.h"

#include <cstdint>

namespace vorn {

class OwnerControl;

// Plain RGB (0x00BBGGRR) of an OLE colour: through the control's translation when there is a
// control, else through the fixed table of system colours (unknown system colours give black).
uint32_t ResolveColor(const OwnerControl* control, uint32_t oleColor);

class CDCDrawable {
public:
    // A raster surface is taken for a memory image unless `screen` says it shows on the screen.
    CDCDrawable(platform::Surface& surface, const OwnerControl* control, bool screen = false)
        : surface_(surface), control_(control), screen_(screen) {}
    CDCDrawable(const CDCDrawable&) = delete;
    CDCDrawable& operator=(const CDCDrawable&) = delete;

    platform::Surface& Surface() const { return surface_; }
    const OwnerControl* Control() const { return control_; }

    bool IsMemoryDevice() const {
        return surface_.Kind() == platform::DeviceKind::Raster && !screen_;
    }
    bool IsMetafile() const { return surface_.Kind() == platform::DeviceKind::Metafile; }
    bool IsRasterPrinter() const { return surface_.Kind() == platform::DeviceKind::Printer; }

    uint32_t Resolve(uint32_t oleColor) const { return ResolveColor(control_, oleColor); }
    platform::ColorResolver Resolver() const;

    // The size of the control being drawn, in its own pixels.
    platform::Size ControlSize() const { return controlSize_; }
    void SetControlSize(platform::Size size) { controlSize_ = size; }

private:
    platform::Surface& surface_;
    const OwnerControl* control_;
    bool screen_;
    platform::Size controlSize_;
};

} // namespace vorn
