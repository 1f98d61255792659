#pragma once
// Drawing a control headless, the way a container without a window draws it: onto a memory
// image with the container's background painted first, or onto a PDF page through the printing
// path. The command line, the Python module and the image tests use it.
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/Rect.h"

#include <memory>
#include <string>

namespace vorn {

class CVornGuiOleControl;

// The control resized to size and drawn onto an image of that size.
platform::Bitmap RenderControlImage(CVornGuiOleControl& control, platform::Size size);

// The widest page, in printer pixels, that the 3D scene is drawn onto: the off-screen OpenGL
// target of the renderer holds no more pixels a side.
constexpr int kMaxPrintedSide = 16384;

// The printer resolution of a PDF page for a control of `size` screen pixels: the printer's
// 300 dpi, or less where the page would be wider or taller than kMaxPrintedSide at 300 dpi (the
// page keeps its size; the scene on it has fewer pixels).
double PdfResolutionFor(platform::Size size);

// The control resized to size (screen pixels) and printed onto one PDF page of the same size at
// PdfResolutionFor(size). False when the file could not be written.
bool PrintControlToPdf(CVornGuiOleControl& control, platform::Size size, const std::string& path);

// The control image: the control as it looks now, drawn through the metafile path over the
// logical extent of GetMaxImageSize, shown at the control's size less one pixel each way
// (HIMETRIC at the metafile's reference resolution). The control's state stays as it was.
std::unique_ptr<platform::Picture> DrawControlPicture(CVornGuiOleControl& control);

} // namespace vorn
