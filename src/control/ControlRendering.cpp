/*
 * Draws a control without a window by sizing it, wrapping a bitmap, PDF page, vector document or
 * metafile in a drawing surface, and calling the control's own draw method. Bitmap surfaces are
 * flushed before the image is returned; document surfaces are finished, which is where a write
 * failure shows. A graph control also has a view, which carries the sample count and tells
 * afterwards whether its OpenGL context failed. WriteControlImageFile picks among these paths by
 * file extension and options, and turns failures into a message.
 */
#include "control/ControlRendering.h"

#include "control/VornOleControl.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/gdi/ImageSurface.h"
#include "platform/gdi/MetafileRecorder.h"
#include "platform/gdi/PdfSurface.h"
#include "platform/gdi/PrinterImageSurface.h"
#include "platform/gdi/VectorSurface.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace vorn {

namespace {

// The view of a graph control; null for controls of other kinds.
Plot3DView* ViewOf(CVornGuiOleControl& control) {
    auto* frame = dynamic_cast<CVornGraph3DFrame*>(control.GetRoot());
    return frame ? &frame->GetView() : nullptr;
}

// False when the graph's view had no OpenGL context to draw its scene with.
bool SceneRendered(CVornGuiOleControl& control) {
    // A control without a graph view counts as rendered, since it has no scene that could fail.
    // Callers ask after drawing.
    const Plot3DView* view = ViewOf(control);
    return !view || !view->ContextFailed();
}

// The image pass of a host whose window shows the scene leaves the 3D area to the window.
class WindowShowsScene {
public:
    // The destructor clears the flag, so it is also reset when drawing throws. The earlier value
    // is not kept, so scopes on one view must not nest.
    explicit WindowShowsScene(Plot3DView& view) : view_(view) { view_.SetWindowShowsScene(true); }
    ~WindowShowsScene() { view_.SetWindowShowsScene(false); }
    WindowShowsScene(const WindowShowsScene&) = delete;
    WindowShowsScene& operator=(const WindowShowsScene&) = delete;

private:
    Plot3DView& view_;
};

} // namespace

bool IsAntialiasChoice(int samples) {
    return std::find(std::begin(kAntialiasChoices), std::end(kAntialiasChoices), samples) !=
           std::end(kAntialiasChoices);
}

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

platform::Bitmap RenderControlImage(CVornGuiOleControl& control, platform::Size size,
                                    int antialias) {
    // The sample count is not put back after the call; the overload without a count draws with
    // whatever the view was last given.
    if (Plot3DView* view = ViewOf(control))
        view->SetAntialias(antialias);
    return RenderControlImage(control, size);
}

platform::Bitmap RenderControlImage(CVornGuiOleControl& control, platform::Size size, int antialias,
                                    double pixelRatio) {
    if (Plot3DView* view = ViewOf(control))
        view->SetAntialias(antialias);
    control.SetControlSize(size);
    // Rounds to the nearest device pixel: 101 client pixels at ratio 1.5 give 151.5, so 152. The
    // control keeps its client size; the surface's resolution, here 96 x 1.5 = 144 dpi, conveys
    // the scale.
    platform::Bitmap image(static_cast<int>(std::lround(size.cx * pixelRatio)),
                           static_cast<int>(std::lround(size.cy * pixelRatio)));
    image.Fill(platform::ArgbFromOleColor(control.TranslateColor(control.AmbientBackColor())));
    platform::ImageSurface surface(image, platform::ImageSurface::kScreenDpi * pixelRatio);
    const platform::Rect bounds{0, 0, image.Width(), image.Height()};
    control.OnDraw(surface, bounds, bounds);
    surface.Flush();
    return image;
}

platform::Bitmap RenderControlWithWindowScene(CVornGuiOleControl& control, platform::Size size,
                                              double pixelRatio, bool& sceneShown) {
    Plot3DView* view = ViewOf(control);
    sceneShown = true;
    if (!view)
        return RenderControlImage(control, size, 1, pixelRatio);
    std::optional<platform::Bitmap> image;
    {
        // The flag must be down again before WindowPass, which draws the scene that this pass
        // leaves out. The optional carries the image out of the scope.
        const WindowShowsScene scope(*view);
        image = RenderControlImage(control, size, 1, pixelRatio);
    }
    view->WindowPass();
    sceneShown = !view->ContextFailed();
    return std::move(*image);
}

double PdfResolutionFor(platform::Size size) {
    // The 1 keeps an empty size from dividing by zero. A side of 10000 pixels gives 16384 x 96 /
    // 10000 = 157.3, floored to 157 dpi, and a page side of 16354 pixels, within the limit. Up to
    // 5242 pixels the full 300 dpi holds.
    const int side = std::max({size.cx, size.cy, 1});
    return std::min(platform::PdfSurface::kDefaultDpi,
                    std::floor(static_cast<double>(kMaxPrintedSide) *
                               platform::ImageSurface::kScreenDpi / side));
}

bool PrintControlToPdf(CVornGuiOleControl& control, platform::Size size, const std::string& path) {
    control.SetControlSize(size);
    const double dpi = PdfResolutionFor(size);
    const double scale = dpi / platform::ImageSurface::kScreenDpi;
    // Truncated, not rounded up, so that no side passes kMaxPrintedSide. A 640 x 480 control at
    // 300 dpi gets a page of 2000 x 1500.
    const platform::Size page{static_cast<int>(size.cx * scale), static_cast<int>(size.cy * scale)};
    platform::PdfSurface pdf(path, page, dpi);
    const platform::Rect bounds{0, 0, page.cx, page.cy};
    control.OnDraw(pdf, bounds, bounds);
    return pdf.Finish();
}

bool ExportControlDocument(CVornGuiOleControl& control, platform::Size size,
                           const std::string& path, platform::ImageFileFormat format,
                           std::string& error) {
    control.SetControlSize(size);
    platform::VectorSurface document(path, format, size);
    // The page shows what a memory image of the same size would, its background included.
    document.FillRect({0, 0, size.cx, size.cy},
                      control.TranslateColor(control.AmbientBackColor()) & 0xFFFFFF);
    const platform::Rect bounds{0, 0, size.cx, size.cy};
    control.OnDraw(document, bounds, bounds);
    if (document.Finish())
        return true;
    error = document.FailureReason().empty() ? "cannot write \"" + path + "\""
                                             : document.FailureReason();
    return false;
}

bool WriteControlImageFile(CVornGuiOleControl& control, const std::string& path,
                           const ImageFileOptions& options, std::string& error) {
    const std::optional<platform::ImageFileFormat> format = platform::ImageFileFormatOf(path);
    if (!format) {
        error = platform::UnsupportedImageFileMessage(path);
        return false;
    }
    // The count is checked even when the format is not PNG. The option checks come before any
    // drawing, so a refusal leaves the control's size as it was.
    if (!IsAntialiasChoice(options.antialias)) {
        error = "antialias takes 1, 2, 4 or 8 samples per pixel, not " +
                std::to_string(options.antialias);
        return false;
    }
    if (options.print && *format != platform::ImageFileFormat::Pdf) {
        error = "printing writes PDF only: \"" + path + "\" does not end in .pdf";
        return false;
    }
    std::optional<platform::Bitmap> image;
    bool written = false;
    std::string writeError;
    if (*format == platform::ImageFileFormat::Png)
        image = RenderControlImage(control, options.size, options.antialias);
    else if (options.print)
        written = PrintControlToPdf(control, options.size, path);
    else
        written = ExportControlDocument(control, options.size, path, *format, writeError);
    // Whether the context failed is known only after drawing, and a failed scene is reported ahead
    // of a write error. A PNG has not been written yet at this point. ViewOf is not null in the
    // message, because SceneRendered is false only for a control with a view.
    if (!SceneRendered(control)) {
        error = "the 3D scene could not be rendered (" + ViewOf(control)->ContextFailureText() + ")";
        return false;
    }
    if (image)
        written = image->WritePng(path);
    if (!written) {
        error = writeError.empty() ? "cannot write \"" + path + "\"" : writeError;
        return false;
    }
    return true;
}

platform::Bitmap PrintControlImage(CVornGuiOleControl& control, platform::Size size, double dpi) {
    control.SetControlSize(size);
    const double scale = dpi / platform::ImageSurface::kScreenDpi;
    // Each side gets at least one pixel: one screen pixel at 72 dpi is 0.75, which truncates to 0.
    platform::Bitmap page(std::max(1, static_cast<int>(size.cx * scale)),
                          std::max(1, static_cast<int>(size.cy * scale)));
    page.Fill(0xFFFFFFFF);
    platform::PrinterImageSurface printer(page, dpi);
    const platform::Rect bounds{0, 0, page.Width(), page.Height()};
    control.OnDraw(printer, bounds, bounds);
    printer.Flush();
    return page;
}

std::unique_ptr<platform::Picture> DrawControlPicture(CVornGuiOleControl& control) {
    // The drawing is recorded in logical units and its physical size worked out separately, so the
    // control is not resized: a 640 x 480 control is shown at the HIMETRIC size of 639 x 479
    // pixels.
    const platform::Size logical = control.GetMaxImageSize();
    auto drawing = std::make_unique<platform::MetafileRecorder>(logical);
    control.OnDrawMetafile(*drawing, {0, 0, logical.cx, logical.cy});
    const platform::Size size = control.GetControlSize();
    const platform::Size physical = platform::Picture::HimetricFromPixels(
        {size.cx - 1, size.cy - 1}, platform::MetafileRecorder::kReferenceDpi);
    return std::make_unique<platform::Picture>(std::move(drawing), physical);
}

} // namespace vorn
