#include "control/ControlRendering.h"

#include "control/VornOleControl.h"
#include "platform/gdi/ImageSurface.h"
#include "platform/gdi/MetafileRecorder.h"
#include "platform/gdi/PdfSurface.h"

#include <algorithm>
#include <cmath>

namespace vorn {

platform::Bitmap RenderControlImage(CVornGuiOleControl& control, platform::Size size) {
    control.SetControlSize(size);
    platform::Bitmap image(size.cx, size.cy);
    image.Fill(platform::ArgbFromOleColor(control.TranslateColor(control.AmbientBackColor())));
    platform::ImageSurface surface(image);
    const platform::Rect bounds{0, 0, image.Width(), image.Height()};
    control.OnDraw(surface, bounds, bounds);
    surface.Flush();
    return image;
}

double PdfResolutionFor(platform::Size size) {
    const int side = std::max({size.cx, size.cy, 1});
    return std::min(platform::PdfSurface::kDefaultDpi,
                    std::floor(static_cast<double>(kMaxPrintedSide) *
                               platform::ImageSurface::kScreenDpi / side));
}

bool PrintControlToPdf(CVornGuiOleControl& control, platform::Size size, const std::string& path) {
    control.SetControlSize(size);
    const double dpi = PdfResolutionFor(size);
    const double scale = dpi / platform::ImageSurface::kScreenDpi;
    const platform::Size page{static_cast<int>(size.cx * scale), static_cast<int>(size.cy * scale)};
    platform::PdfSurface pdf(path, page, dpi);
    const platform::Rect bounds{0, 0, page.cx, page.cy};
    control.OnDraw(pdf, bounds, bounds);
    return pdf.Finish();
}

std::unique_ptr<platform::Picture> DrawControlPicture(CVornGuiOleControl& control) {
    const platform::Size logical = control.GetMaxImageSize();
    auto drawing = std::make_unique<platform::MetafileRecorder>(logical);
    control.OnDrawMetafile(*drawing, {0, 0, logical.cx, logical.cy});
    const platform::Size size = control.GetControlSize();
    const platform::Size physical = platform::Picture::HimetricFromPixels(
        {size.cx - 1, size.cy - 1}, platform::MetafileRecorder::kReferenceDpi);
    return std::make_unique<platform::Picture>(std::move(drawing), physical);
}

} // namespace vorn
