#pragma once

#include "platform/files/AtomicFileWriter.h"
#include "platform/gdi/Surface.h"

#include <memory>
#include <string>

namespace vorn::platform {

// The printer device: pages of a PDF file, addressed in printer pixels of the given resolution
// so that drawing code sees a page of width x height device pixels as it would on a printer.
class PdfSurface : public Surface {
public:
    static constexpr double kDefaultDpi = 300.0;
    // Colour printers report 24 bits per pixel.
    static constexpr int kColorDepth = 24;

    PdfSurface(const std::string& path, Size pagePixels, double dpi = kDefaultDpi);
    ~PdfSurface() override;

    Size PageSize() const { return pagePixels_; }
    // Ends the current page and starts another of the same size.
    void NextPage();
    // Ends the last page and writes the file; true when everything was written. The file at the
    // path is replaced only then, and only when the whole document could be written. Drawing
    // after Finish has no effect. The destructor finishes a file that was not finished.
    bool Finish();

private:
    PdfSurface(std::unique_ptr<AtomicFileWriter> file, Size pagePixels, double dpi);

    // Receives the document as cairo writes it; null when the path cannot be written.
    std::unique_ptr<AtomicFileWriter> file_;
    Size pagePixels_;
    bool finished_ = false;
    bool written_ = false;
};

} // namespace vorn::platform
