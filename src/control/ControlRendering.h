#pragma once
// Drawing a control headless, the way a container without a window draws it: onto a memory
// image with the container's background painted first, onto a PDF page through the printing
// path, or into an exported vector document; and writing it to an image file of the format its
// name gives. The command line, the Python module, the viewer and the image tests use it.
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageFileFormat.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/Rect.h"

#include <memory>
#include <string>

namespace vorn {

class CVornGuiOleControl;

// Samples per pixel that images can be drawn with: 1 gives the exact pixels of the scene.
constexpr int kAntialiasChoices[] = {1, 2, 4, 8};
// What image files get unless told otherwise.
constexpr int kDefaultAntialias = 4;
bool IsAntialiasChoice(int samples);

// The control resized to size and drawn onto an image of that size.
platform::Bitmap RenderControlImage(CVornGuiOleControl& control, platform::Size size);
// The control resized to size (its client pixels) and drawn onto an image `pixelRatio` times as
// large each way, as on a screen with that many device pixels to a pixel: text, frames and the
// 3D scene at the image's pixels, the scene with `antialias` samples per pixel.
platform::Bitmap RenderControlImage(CVornGuiOleControl& control, platform::Size size, int antialias,
                                    double pixelRatio);
// As the one above for a host whose window shows the 3D scene itself (a native window attached
// to the graph's view, Acceleration on): the image gets everything but the scene, which is
// drawn straight into the view's window target; the host paints the image around that window.
// False in sceneShown when the window target had no OpenGL context to draw with.
platform::Bitmap RenderControlWithWindowScene(CVornGuiOleControl& control, platform::Size size,
                                              double pixelRatio, bool& sceneShown);
// As above, the 3D scene drawn with `antialias` samples per pixel (one of kAntialiasChoices).
platform::Bitmap RenderControlImage(CVornGuiOleControl& control, platform::Size size,
                                    int antialias);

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

// The control resized to size and drawn as vector graphics into a PDF, SVG or EPS document of
// that size at 96 dpi: the decorations as on an image, the 3D scene as sorted polygons, lines and
// points. False with the reason in error when the scene could not be captured or the file not
// be written.
bool ExportControlDocument(CVornGuiOleControl& control, platform::Size size,
                           const std::string& path, platform::ImageFileFormat format,
                           std::string& error);

struct ImageFileOptions {
    platform::Size size{640, 480};
    // Samples per pixel of a PNG image.
    int antialias = kDefaultAntialias;
    // A PDF goes through the printing path (the scene as raster bands) instead of the export.
    bool print = false;
};

// The graph written to `path` in the format that its extension names: a PNG image, or a PDF,
// SVG or EPS document (a printed PDF page with options.print). False with the reason in error
// (nothing drawn, no file made) for an extension of no supported format, an unusable option, and
// after the scene could not be rendered or the file not written.
bool WriteControlImageFile(CVornGuiOleControl& control, const std::string& path,
                           const ImageFileOptions& options, std::string& error);

// The control resized to size (screen pixels) and printed through the printing path onto a
// white page image of size x dpi / 96 printer pixels at `dpi`: the page that a host hands on to
// a printer of its own.
platform::Bitmap PrintControlImage(CVornGuiOleControl& control, platform::Size size, double dpi);

// The control image: the control as it looks now, drawn through the metafile path over the
// logical extent of GetMaxImageSize, shown at the control's size less one pixel each way
// (HIMETRIC at the metafile's reference resolution). The control's state stays as it was.
std::unique_ptr<platform::Picture> DrawControlPicture(CVornGuiOleControl& control);

} // namespace vorn
