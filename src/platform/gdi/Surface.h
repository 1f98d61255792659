#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/CairoTypes.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorn::platform {

enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

// Colours here are plain OLE colours 0x00BBGGRR; system colours must be resolved by the caller.
struct Pen {
    uint32_t color = 0x000000;
    // In logical units; 0 or less draws one device pixel wide whatever the mapping.
    int width = 1;
    LineStyle style = LineStyle::Solid;
};

struct Brush {
    uint32_t color = 0xFFFFFF;
    bool hollow = false;
    static Brush Solid(uint32_t color) { return {color, false}; }
    static Brush Hollow() { return {0xFFFFFF, true}; }
};

// The attribute record that decorations set before drawing: pen and text colour from the
// foreground, brush and text background from the background.
struct DrawAttributes {
    uint32_t foreground = 0x000000;
    uint32_t background = 0xFFFFFF;
    LineStyle lineStyle = LineStyle::Solid;
    int lineWidth = 1;
};

// Raster covers screens and memory bitmaps; printers and metafiles are vector devices, and so are
// exported documents (PDF, SVG, EPS), which show the graph as a memory image does.
enum class DeviceKind { Raster, Printer, Metafile, Vector };
enum class BackgroundMode { Transparent, Opaque };
enum class ImageFilter { Nearest, Smooth };

// Which point of the text box sits on which point of the rectangle: left/top means the text's
// top-left corner at the rectangle's top-left corner. Rotated text turns about that point.
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
struct TextAlign {
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
};

// The bitmap of a rotated text, kept by the text's owner between draws so that a repaint with the
// same text, font, angle and scale only transfers the finished bitmap again.
class RotatedTextCache {
public:
    bool IsEmpty() const { return !mask_; }
    void Clear() { *this = RotatedTextCache{}; }
    // The cached alpha mask (device pixels), or null; the same pointer while the cache is reused.
    cairo_surface_t* Mask() const { return mask_.get(); }

private:
    friend class Surface;
    std::string text_;
    FontSpec font_;
    double scaleX_ = 0;
    double scaleY_ = 0;
    // Device position, inside the mask, of the text box's top-left corner.
    int originX_ = 0;
    int originY_ = 0;
    std::shared_ptr<cairo_surface_t> mask_;
};

// A two-dimensional drawing surface over Cairo: the device the control's painting, the decorations
// and the render targets draw on. Derived classes choose the device (bitmap, PDF printer page,
// metafile recording); the operations are the same on all of them. Coordinates are logical units
// mapped to the device by SetMapping (identity by default, so one unit is one device pixel).
class Surface {
public:
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    DeviceKind Kind() const { return kind_; }
    // Bits per pixel of the device (planes included).
    int ColorDepth() const { return colorDepth_; }
    double Dpi() const { return dpi_; }
    // Flat surfaces draw frames as plain outlines instead of shaded edges.
    bool IsFlat() const { return flat_; }
    void SetFlat(bool flat) { flat_ = flat; }
    // Only raster devices draw through an off-screen buffer (see BufferScope).
    bool CanBuffer() const { return kind_ == DeviceKind::Raster; }
    // False once the device failed (for example a file that could not be opened).
    bool IsValid() const;

    // Maps the logical rectangle onto the device rectangle, independently in x and y. An empty
    // logical rectangle cannot be mapped: the mapping stays as it was and false is returned.
    bool SetMapping(const Rect& logical, const Rect& device);
    void ResetMapping();
    Rect LogicalToDevice(const Rect& logical) const;
    // The bounding box of the current clip in logical units.
    Rect ClipBox() const;

    void SetAttributes(const DrawAttributes& attributes);
    // Pen, brush and text colour become colour; the text background becomes background.
    void SetColors(uint32_t color, uint32_t background);
    void SetPen(const Pen& pen);
    const Pen& GetPen() const { return state_.pen; }
    void SetBrush(const Brush& brush);
    void SetTextColor(uint32_t color);
    void SetBackground(uint32_t color, BackgroundMode mode);
    // Selects the font and returns the previous one.
    Font SelectFont(const Font& font);
    const Font& SelectedFont() const { return state_.font; }

    // Pixel-exact operations: each pixel is the unit cell (x, y)-(x+1, y+1).
    void FillRect(const Rect& rect);
    void FillRect(const Rect& rect, uint32_t color);
    // One-pixel outline in the pen colour.
    void FrameRect(const Rect& rect);
    void SetPixel(int x, int y);
    void MoveTo(int x, int y);
    Point CurrentPoint() const { return state_.current; }
    // Two axis-parallel segments in the pen colour from the current point to (x, y), both end
    // points included; verticalFirst runs along the current x first. (x, y) becomes current.
    void ElbowTo(int x, int y, bool verticalFirst);

    // Pen-drawn shapes through pixel centres; lines include both end points.
    void LineTo(int x, int y);
    void Polyline(std::span<const Point> points);
    // Filled with the brush (alternate rule), outlined with the pen.
    void Polygon(std::span<const Point> points);
    void Ellipse(const Rect& bounds);

    // Width is the advance of the text, height the font's ascent plus descent, in logical units.
    Size TextExtent(const std::string& text) const;
    // Draws UTF-8 text in the text colour with the selected font, rotated by its escapement. With a
    // cache, rotated text on a raster device is drawn from (and kept in) the cached bitmap.
    void DrawText(const Rect& rect, const std::string& text, TextAlign align = {},
                  RotatedTextCache* cache = nullptr);

    // Block copy of a part of the bitmap with its top-left at dest, unscaled.
    void CopyBitmap(const Bitmap& bitmap, const Rect& source, Point dest);
    // Copy of a part of the bitmap scaled into dest. Pixels are composited over the target, so
    // opaque images replace what is there.
    void StretchBitmap(const Bitmap& bitmap, const Rect& source, const Rect& dest,
                       ImageFilter filter = ImageFilter::Smooth);

protected:
    // Takes over the reference to target. deviceMatrix turns device pixels into the target's
    // own units (points for PDF).
    Surface(cairo_surface_t* target, DeviceKind kind, int colorDepth, double dpi,
            const cairo_matrix_t& deviceMatrix);

    cairo_surface_t* Target() const { return target_; }
    cairo_t* Context() const { return cr_; }

private:
    friend class SaveScope;
    friend class ClipScope;
    friend class BufferScope;
    friend class MetafileRecorder;

    struct State {
        Pen pen;
        Brush brush;
        uint32_t textColor = 0x000000;
        uint32_t backgroundColor = 0xFFFFFF;
        BackgroundMode backgroundMode = BackgroundMode::Transparent;
        Font font;
        Point current;
        AffineMatrix mapping;
    };

    void Save();
    void Restore();
    void ApplyMatrix();
    void ApplyFont() const;
    void SetSource(uint32_t color) const;
    void FillCells(const Rect& rect, uint32_t color);
    void PathThroughCentres(std::span<const Point> points, bool close);
    void StrokeWithPen();
    void FillWithBrush();
    void DrawTextDirect(double x, double y, const std::string& text, double angle);
    bool DrawTextFromCache(double x, double y, const std::string& text, double angle,
                           RotatedTextCache& cache);
    void FillTextBackground(double x, double y, Size extent, double angle);

    cairo_surface_t* target_;
    cairo_t* cr_;
    DeviceKind kind_;
    int colorDepth_;
    double dpi_;
    bool flat_ = false;
    AffineMatrix deviceMatrix_;
    State state_;
    std::vector<State> saved_;
};

// Saves the whole drawing state (pen, brush, colours, font, current point, mapping, clip) and
// restores it when the scope ends.
class SaveScope {
public:
    explicit SaveScope(Surface& surface) : surface_(surface) { surface_.Save(); }
    ~SaveScope() { surface_.Restore(); }
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;

private:
    Surface& surface_;
};

// Narrows the clip to a logical rectangle for the scope (intersecting any clip already set);
// like SaveScope it restores the whole state at the end.
class ClipScope {
public:
    ClipScope(Surface& surface, const Rect& rect);
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    SaveScope save_;
};

// Selects a font for the scope and the previous one again at the end.
class FontScope {
public:
    FontScope(Surface& surface, const Font& font)
        : surface_(surface), previous_(surface.SelectFont(font)) {}
    ~FontScope() { surface_.SelectFont(previous_); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    Surface& surface_;
    Font previous_;
};

// Draws everything of the scope into an off-screen buffer and copies it to the device in one go
// when the scope ends. Devices that cannot buffer are drawn on directly.
class BufferScope {
public:
    explicit BufferScope(Surface& surface);
    ~BufferScope();
    BufferScope(const BufferScope&) = delete;
    BufferScope& operator=(const BufferScope&) = delete;

    bool IsBuffered() const { return buffered_; }

private:
    Surface& surface_;
    bool buffered_;
};

} // namespace vorn::platform
