#pragma once
// An exported document of one page, drawn as vector graphics: the whole graph as PDF, SVG or
// EPS. Drawing code addresses it in pixels at the screen's 96 dpi, as it does a memory image of
// the same size; the page is that size in points at 96 dpi (pixels for SVG). The 3D scene comes
// in as captured vector primitives (DrawScene).
#include "platform/files/AtomicFileWriter.h"
#include "platform/gdi/ImageFileFormat.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/VectorScene.h"

#include <memory>
#include <string>

namespace vorn::platform {

class VectorSurface : public Surface {
public:
    // format is Pdf, Svg or Eps.
    VectorSurface(const std::string& path, ImageFileFormat format, Size pixels);
    ~VectorSurface() override;

    ImageFileFormat Format() const { return format_; }
    // Draws the scene into rect (device pixels, the scene's viewport) over its background,
    // within the current clip, translucent where the scene's layers are (not in EPS). Smooth
    // triangles stay smooth in PDF and EPS (shading meshes);
    // SVG, which has no such shading, gets flat pieces fine enough to follow the colours.
    void DrawScene(const VectorScene& scene, const Rect& rect);
    // Marks the document as failed: Finish then returns false with this reason.
    void Fail(const std::string& reason);
    const std::string& FailureReason() const { return failure_; }
    // Ends the page and writes the file; true when everything was written and nothing failed.
    // The file at the path is replaced only then. The destructor finishes a document that was
    // not finished.
    bool Finish();

private:
    VectorSurface(std::unique_ptr<AtomicFileWriter> file, ImageFileFormat format, Size pixels);

    void DrawTriangles(const std::vector<VectorPrimitive>& primitives, size_t begin, size_t end,
                       const Rect& rect);
    void DrawLine(const VectorLine& line, const Rect& rect, double opacity);
    void DrawPoint(const VectorPoint& point, const Rect& rect, double opacity);
    // The primitive's opacity; EPS is opaque, since PostScript has no transparency (Cairo would
    // put raster images in its place).
    double Opacity(const VectorPrimitive& primitive) const;

    // Receives the document as Cairo writes it; null when the path cannot be written.
    std::unique_ptr<AtomicFileWriter> file_;
    ImageFileFormat format_;
    std::string failure_;
    bool finished_ = false;
    bool written_ = false;
};

} // namespace vorn::platform
