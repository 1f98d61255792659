/*
 * Draws small scenes through a Surface and checks the outcome, mostly by reading the pixels back.
 * A Canvas couples a white bitmap with an ImageSurface. A test draws on the surface, and the
 * helpers flush it before they read the bitmap, so shapes with sharp edges can be compared pixel
 * by pixel. Text and other antialiased drawing is judged by measured extents or by the bounding
 * box and centre of its ink. The remaining tests cover state kept by scopes, the bitmap cache for
 * rotated text, and MetafileRecorder as a device without pixels.
 */
#include "platform/gdi/Surface.h"

#include "platform/gdi/ImageSurface.h"
#include "platform/gdi/MetafileRecorder.h"

#include <array>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::platform {
namespace {

// Surface colours hold red in the low byte and blue in the third, while bitmap pixels are ARGB. A
// pixel therefore has to go through OleColorFromArgb before it is compared with one of these.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

// A white bitmap with a surface on it.
struct Canvas {
    // Filling the bitmap with opaque white makes untouched pixels compare equal to kWhite.
    explicit Canvas(int width = 40, int height = 40) : bitmap(width, height), surface(bitmap) {
        surface.FillRect({0, 0, width, height}, kWhite);
    }
    // The surface is flushed first because the pixel is read straight from the bitmap, behind the
    // surface's back.
    uint32_t At(int x, int y) {
        surface.Flush();
        return OleColorFromArgb(bitmap.Pixel(x, y));
    }
    // Every pixel of the given colour, as the set of their coordinates in row order.
    std::vector<Point> PixelsOf(uint32_t color) {
        // The match is exact, so antialiased pixels that only come close to the colour are not
        // returned.
        surface.Flush();
        std::vector<Point> points;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (OleColorFromArgb(bitmap.Pixel(x, y)) == color)
                    points.push_back({x, y});
        return points;
    }
    // Must stay declared before surface: members are initialised in declaration order, and surface
    // is constructed from bitmap.
    Bitmap bitmap;
    ImageSurface surface;
};

// Lists the cells in the same row order as PixelsOf, so the two vectors can be compared directly.
// Right and bottom are exclusive, and a rectangle without area gives an empty list.
std::vector<Point> CellsOf(const Rect& rect) {
    std::vector<Point> points;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            points.push_back({x, y});
    return points;
}

// Where a drawing differs noticeably from white: the bounding box and the centre of mass of
// the pixels darker than the threshold (sum of the three channels' distance from white).
struct Ink {
    int count = 0;
    Rect box;
    double centreX = 0;
    double centreY = 0;
};

// Scans every pixel and ignores alpha. With the default threshold, a grey of 223 in each channel
// has distance 765 - 669 = 96 and just counts as ink, while 224 gives 93 and does not.
Ink InkOf(Canvas& canvas, int threshold = 96) {
    canvas.surface.Flush();
    Ink ink;
    // The box starts inside out so that the first ink pixel sets all four edges. Without ink it
    // stays that way, so callers check count before they rely on the box.
    ink.box = {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int y = 0; y < canvas.bitmap.Height(); ++y)
        for (int x = 0; x < canvas.bitmap.Width(); ++x) {
            const uint32_t p = canvas.bitmap.Pixel(x, y);
            const int distance =
                765 - static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
            if (distance < threshold)
                continue;
            ++ink.count;
            // Adding 1 makes right and bottom exclusive: a single ink pixel at (4, 6) gives the
            // box {4, 6, 5, 7}.
            ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y),
                       std::max(ink.box.right, x + 1), std::max(ink.box.bottom, y + 1)};
            // The half moves the sum to the middle of the pixel, so a lone pixel at x = 100 has
            // its centre at 100.5.
            ink.centreX += x + 0.5;
            ink.centreY += y + 0.5;
        }
    // Skipping the division for a blank canvas avoids 0 / 0 and leaves the centre at (0, 0).
    if (ink.count > 0) {
        ink.centreX /= ink.count;
        ink.centreY /= ink.count;
    }
    return ink;
}

// The rectangle covers columns 2 to 4 and rows 3 to 6, which makes 12 pixels. An extra or missing
// edge row changes the list.
TEST(SurfaceTest, FillRectIncludesLeftTopAndExcludesRightBottom) {
    Canvas canvas(8, 8);
    canvas.surface.FillRect({2, 3, 5, 7}, kRed);
    EXPECT_EQ(canvas.PixelsOf(kRed), CellsOf({2, 3, 5, 7}));
}

// FillRect without a colour argument takes the current brush. The pixel at (6, 6) lies inside the
// second rectangle and has to stay white, because a hollow brush paints nothing.
TEST(SurfaceTest, BrushFillsAndHollowBrushDoesNot) {
    Canvas canvas(8, 8);
    canvas.surface.SetBrush(Brush::Solid(kBlue));
    canvas.surface.FillRect({0, 0, 2, 2});
    canvas.surface.SetBrush(Brush::Hollow());
    canvas.surface.FillRect({4, 4, 8, 8});
    EXPECT_EQ(canvas.PixelsOf(kBlue), CellsOf({0, 0, 2, 2}));
    EXPECT_EQ(canvas.At(6, 6), kWhite);
}

// Each rejected value has a bit set above the low 24. Both colours of SetAttributes are tried
// separately, so that a check on just one of them would be noticed.
TEST(SurfaceTest, SystemAndSpecialColoursAreRejected) {
    Canvas canvas(4, 4);
    Surface& s = canvas.surface;
    EXPECT_THROW(s.SetPen({0x8000000F, 1, LineStyle::Solid}), std::invalid_argument);
    // 0x1000000 is the smallest value that no longer fits into 24 bits.
    EXPECT_THROW(s.SetBrush(Brush::Solid(0x1000000)), std::invalid_argument);
    EXPECT_THROW(s.FillRect({0, 0, 1, 1}, 0x80000005), std::invalid_argument);
    EXPECT_THROW(s.SetColors(kRed, 0x80000005), std::invalid_argument);
    EXPECT_THROW(s.SetTextColor(0xFF000000), std::invalid_argument);
    EXPECT_THROW(s.SetAttributes({0x80000008, kWhite}), std::invalid_argument);
    EXPECT_THROW(s.SetAttributes({kRed, 0x80000005}), std::invalid_argument);
    // A rejected colour changes nothing.
    EXPECT_EQ(s.GetPen().color, 0x000000u);
    EXPECT_EQ(canvas.At(0, 0), kWhite);
}

// After SetAttributes, FillRect shows the second colour and SetPixel the first.
TEST(SurfaceTest, AttributesAndColorsSetPenBrushAndText) {
    Canvas canvas(8, 8);
    canvas.surface.SetAttributes({kRed, kBlue, LineStyle::Solid, 1});
    canvas.surface.FillRect({0, 0, 2, 2});
    canvas.surface.SetPixel(5, 5);
    EXPECT_EQ(canvas.At(0, 0), kBlue);
    EXPECT_EQ(canvas.At(5, 5), kRed);
    // After SetColors, the fill and the pixel both show the first argument. This differs from
    // SetAttributes, where the fill took the second.
    canvas.surface.SetColors(0x00FF00, kWhite);
    canvas.surface.FillRect({0, 0, 1, 1});
    canvas.surface.SetPixel(7, 7);
    EXPECT_EQ(canvas.At(0, 0), 0x00FF00u);
    EXPECT_EQ(canvas.At(7, 7), 0x00FF00u);
}

// The frame of {1, 1, 5, 4} runs over columns 1 to 4 and rows 1 to 3: four pixels above, two at
// the sides and four below. Its inner pixels (2, 2) and (3, 2) stay white.
TEST(SurfaceTest, FrameRectOutlinesOnePixelInside) {
    Canvas canvas(6, 6);
    canvas.surface.SetColors(kRed, kRed);
    canvas.surface.FrameRect({1, 1, 5, 4});
    const std::vector<Point> expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2},
                                         {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}};
    EXPECT_EQ(canvas.PixelsOf(kRed), expected);
}

// verticalFirst chooses the corner. From (1, 3) to (3, 1) the path turns at (1, 1) when it is true
// and at (3, 3) when it is false.
TEST(SurfaceTest, ElbowToDrawsBothLegsWithEndPoints) {
    struct Case {
        Point from;
        Point to;
        bool verticalFirst;
        std::vector<Point> expected;
    };
    // Expected points are in the row order of PixelsOf, not in drawing order. The last two cases
    // have legs of no length: equal points still give one pixel, and points on one row give a
    // plain line.
    const Case cases[] = {
        {{1, 3}, {3, 1}, true, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {1, 3}}},
        {{1, 3}, {3, 1}, false, {{3, 1}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
        {{3, 1}, {1, 3}, true, {{3, 1}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
        {{2, 2}, {2, 2}, true, {{2, 2}}},
        {{0, 4}, {4, 4}, false, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
    };
    for (const Case& c : cases) {
        // A new canvas for each case keeps the pixels of earlier cases out of the comparison.
        Canvas canvas(5, 5);
        canvas.surface.SetColors(kRed, kRed);
        canvas.surface.MoveTo(c.from.x, c.from.y);
        canvas.surface.ElbowTo(c.to.x, c.to.y, c.verticalFirst);
        EXPECT_EQ(canvas.PixelsOf(kRed), c.expected)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_EQ(canvas.surface.CurrentPoint(), c.to);
    }
}

TEST(SurfaceTest, ClipScopeLimitsDrawingUntilItEnds) {
    Canvas canvas(10, 10);
    {
        // The scope needs a name. An unnamed temporary would be destroyed at the end of its
        // statement and the clip would end with it.
        const ClipScope clip(canvas.surface, {2, 2, 8, 8});
        EXPECT_EQ(canvas.surface.ClipBox(), (Rect{2, 2, 8, 8}));
        {
            // Nested clips intersect: {2, 2, 8, 8} and {5, 0, 10, 5} leave {5, 2, 8, 5}, so the
            // inner scope cannot widen the outer one.
            const ClipScope inner(canvas.surface, {5, 0, 10, 5});
            EXPECT_EQ(canvas.surface.ClipBox(), (Rect{5, 2, 8, 5}));
            canvas.surface.FillRect({0, 0, 10, 10}, kBlue);
        }
        canvas.surface.FillRect({0, 9, 10, 10}, kRed); // outside: nothing
        // Drawn after the inner scope has ended, so only the outer clip applies. Of the nine
        // pixels just (2, 2) lies inside it.
        canvas.surface.FillRect({0, 0, 3, 3}, kRed);
    }
    EXPECT_EQ(canvas.PixelsOf(kBlue), CellsOf({5, 2, 8, 5}));
    EXPECT_EQ(canvas.PixelsOf(kRed), CellsOf({2, 2, 3, 3}));
    EXPECT_EQ(canvas.surface.ClipBox(), (Rect{0, 0, 10, 10}));
    // Row 9 was clipped away before. Painting it now shows that the outer scope has restored the
    // full area.
    canvas.surface.FillRect({0, 9, 1, 10}, kRed);
    EXPECT_EQ(canvas.At(0, 9), kRed);
}

TEST(SurfaceTest, EmptyClipDrawsNothing) {
    Canvas canvas(4, 4);
    // Right and bottom lie before left and top, and such a rectangle counts as empty. Swapping the
    // edges instead would give {1, 1, 3, 3} and let four pixels through.
    const ClipScope clip(canvas.surface, {3, 3, 1, 1});
    canvas.surface.FillRect({0, 0, 4, 4}, kRed);
    EXPECT_TRUE(canvas.PixelsOf(kRed).empty());
}

// Changes pen, font, current point and mapping inside the scope, then expects the values from
// before it.
TEST(SurfaceTest, SaveScopeRestoresPenFontPointAndMapping) {
    Canvas canvas(4, 4);
    Surface& s = canvas.surface;
    s.SetPen({kRed, 1, LineStyle::Solid});
    s.MoveTo(1, 1);
    {
        const SaveScope save(s);
        s.SetPen({kBlue, 3, LineStyle::Dash});
        s.SelectFont(Font({"DejaVu Serif", 30, true, false, 900}));
        s.MoveTo(3, 3);
        s.SetMapping({0, 0, 1, 1}, {0, 0, 4, 4});
    }
    EXPECT_EQ(s.GetPen().color, kRed);
    EXPECT_EQ(s.GetPen().width, 1);
    // No font was selected before the scope, so the restored one has to equal a default FontSpec.
    EXPECT_EQ(s.SelectedFont().Request(), FontSpec{});
    EXPECT_EQ(s.CurrentPoint(), (Point{1, 1}));
    // Under the mapping set inside the scope this rectangle would become {4, 4, 8, 8}. Getting it
    // back unchanged shows that the mapping is gone.
    EXPECT_EQ(s.LogicalToDevice({1, 1, 2, 2}), (Rect{1, 1, 2, 2}));
}

// Ten logical units cover 20 device pixels across and 40 down, so x is scaled by 2 and y by 4
// after the origin (100, 100) is subtracted. The differing factors expose swapped axes.
TEST(SurfaceTest, MappingStretchesLogicalRectangleOntoDevice) {
    Canvas canvas(20, 40);
    ASSERT_TRUE(canvas.surface.SetMapping({100, 100, 110, 110}, {0, 0, 20, 40}));
    EXPECT_EQ(canvas.surface.LogicalToDevice({100, 100, 105, 105}), (Rect{0, 0, 10, 20}));
    canvas.surface.FillRect({100, 100, 105, 105}, kRed);
    canvas.surface.SetColors(kBlue, kBlue);
    // A logical pixel fills its whole device cell: (109, 109) starts at (9 * 2, 9 * 4) = (18, 36)
    // and is 2 wide and 4 high.
    canvas.surface.SetPixel(109, 109);
    EXPECT_EQ(canvas.PixelsOf(kRed), CellsOf({0, 0, 10, 20}));
    EXPECT_EQ(canvas.PixelsOf(kBlue), CellsOf({18, 36, 20, 40}));
    // ClipBox answers in logical units, so the full 20 by 40 canvas comes back as the logical
    // rectangle.
    EXPECT_EQ(canvas.surface.ClipBox(), (Rect{100, 100, 110, 110}));
}

TEST(SurfaceTest, EmptyLogicalRectangleKeepsTheMapping) {
    Canvas canvas(8, 8);
    ASSERT_TRUE(canvas.surface.SetMapping({0, 0, 4, 4}, {0, 0, 8, 8}));
    // A logical width of zero has no scale. The call returns false and leaves the earlier factor
    // of 2 in force, which the next check sees as {2, 2, 4, 4}.
    EXPECT_FALSE(canvas.surface.SetMapping({0, 0, 0, 4}, {0, 0, 8, 8}));
    EXPECT_EQ(canvas.surface.LogicalToDevice({1, 1, 2, 2}), (Rect{2, 2, 4, 4}));
    canvas.surface.ResetMapping();
    EXPECT_EQ(canvas.surface.LogicalToDevice({1, 1, 2, 2}), (Rect{1, 1, 2, 2}));
}

// LineTo paints its end point as well, unlike the GDI function of that name, which stops one pixel
// short.
TEST(SurfaceTest, ThinLinesCoverBothEndPoints) {
    Canvas canvas(10, 10);
    canvas.surface.SetPen({kRed, 1, LineStyle::Solid});
    canvas.surface.MoveTo(2, 4);
    canvas.surface.LineTo(7, 4);
    canvas.surface.LineTo(7, 8);
    std::vector<Point> expected = CellsOf({2, 4, 8, 5});
    // The second line is listed from row 5 on, because its first pixel (7, 4) is already in the
    // list and PixelsOf reports a pixel once.
    for (const Point p : CellsOf({7, 5, 8, 9}))
        expected.push_back(p);
    std::sort(expected.begin(), expected.end(),
              [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(canvas.PixelsOf(kRed), expected);
    EXPECT_EQ(canvas.surface.CurrentPoint(), (Point{7, 8}));
}

// Draws along the middle row of a canvas three pixels high and counts the colours on that row.
TEST(SurfaceTest, DashedLinesLeaveGapsThatOpaqueBackgroundFills) {
    struct Case {
        LineStyle style;
        BackgroundMode mode;
        bool gaps;
    };
    const Case cases[] = {
        {LineStyle::Solid, BackgroundMode::Transparent, false},
        {LineStyle::Dash, BackgroundMode::Transparent, true},
        {LineStyle::Dot, BackgroundMode::Transparent, true},
        {LineStyle::DashDot, BackgroundMode::Transparent, true},
        {LineStyle::DashDotDot, BackgroundMode::Transparent, true},
        {LineStyle::Dash, BackgroundMode::Opaque, true},
    };
    for (const Case& c : cases) {
        Canvas canvas(100, 3);
        canvas.surface.SetPen({kRed, 1, c.style});
        canvas.surface.SetBackground(kBlue, c.mode);
        canvas.surface.MoveTo(0, 1);
        canvas.surface.LineTo(99, 1);
        int red = 0, blue = 0, white = 0;
        for (int x = 0; x < 100; ++x) {
            const uint32_t p = canvas.At(x, 1);
            red += p == kRed;
            blue += p == kBlue;
            white += p == kWhite;
        }
        // Gaps show the background colour in opaque mode and the untouched white otherwise.
        const int gapPixels = c.mode == BackgroundMode::Opaque ? blue : white;
        EXPECT_GT(red, 20) << static_cast<int>(c.style);
        EXPECT_EQ(gapPixels > 10, c.gaps) << static_cast<int>(c.style);
        // The sum proves that each of the 100 pixels is exactly the pen or the gap colour, with no
        // antialiased mixture and no short end.
        EXPECT_EQ(red + gapPixels, 100) << static_cast<int>(c.style);
        EXPECT_EQ(canvas.At(50, 0), kWhite);
    }
}

// The line starts at the initial current point, since there is no MoveTo. The current point has to
// advance even though nothing is painted.
TEST(SurfaceTest, NullPenDrawsNoLineButMoves) {
    Canvas canvas(10, 10);
    canvas.surface.SetPen({kRed, 1, LineStyle::Null});
    canvas.surface.LineTo(9, 9);
    EXPECT_TRUE(canvas.PixelsOf(kRed).empty());
    EXPECT_EQ(canvas.surface.CurrentPoint(), (Point{9, 9}));
}

TEST(SurfaceTest, PolygonAndEllipseFillWithBrushInsidePen) {
    Canvas canvas(30, 30);
    canvas.surface.SetPen({kRed, 1, LineStyle::Solid});
    canvas.surface.SetBrush(Brush::Solid(kBlue));
    // The outline runs through the given points themselves, so column 12 belongs to the square.
    // Ellipse takes a rectangle with exclusive right and bottom instead.
    const std::array square = {Point{2, 2}, Point{12, 2}, Point{12, 12}, Point{2, 12}};
    canvas.surface.Polygon(square);
    canvas.surface.Ellipse({15, 15, 29, 29});
    EXPECT_EQ(canvas.At(2, 2), kRed);
    EXPECT_EQ(canvas.At(12, 7), kRed);
    EXPECT_EQ(canvas.At(7, 7), kBlue);
    EXPECT_EQ(canvas.At(13, 13), kWhite);
    EXPECT_EQ(canvas.At(22, 22), kBlue);
    EXPECT_EQ(canvas.At(15, 15), kWhite);   // corner of the bounds lies outside the ellipse
    const uint32_t top = canvas.At(22, 15); // the antialiased outline on the first row
    // At returns red in the low byte and blue in the third. The two limits accept a pixel that is
    // mostly pen red with a little of something else mixed in.
    EXPECT_GT(top & 0xFF, 200u);
    EXPECT_LT(top >> 16, 60u);
    EXPECT_EQ(canvas.At(22, 29), kWhite); // bottom stays inside the bounds
}

// The three points enclose a triangle. A filled path would leave blue in it, although the brush is
// solid.
TEST(SurfaceTest, PolylineStrokesWithoutFilling) {
    Canvas canvas(20, 20);
    canvas.surface.SetPen({kRed, 1, LineStyle::Solid});
    canvas.surface.SetBrush(Brush::Solid(kBlue));
    const std::array points = {Point{2, 2}, Point{15, 2}, Point{15, 15}};
    canvas.surface.Polyline(points);
    EXPECT_EQ(canvas.At(8, 2), kRed);
    EXPECT_EQ(canvas.At(15, 10), kRed);
    EXPECT_TRUE(canvas.PixelsOf(kBlue).empty());
}

// A pen of width 5 is spread around row 10. Rows 9 to 11 must be solid and rows 6 and 14
// untouched; the rows between are left open, because the edge may fall there.
TEST(SurfaceTest, WidePensCoverTheirWidth) {
    Canvas canvas(20, 20);
    canvas.surface.SetPen({kRed, 5, LineStyle::Solid});
    canvas.surface.MoveTo(5, 10);
    canvas.surface.LineTo(15, 10);
    for (int y = 9; y <= 11; ++y)
        EXPECT_EQ(canvas.At(10, y), kRed) << y;
    EXPECT_EQ(canvas.At(10, 6), kWhite);
    EXPECT_EQ(canvas.At(10, 14), kWhite);
}

// Compares extents with each other where possible, since exact widths depend on the font
// rasteriser. The tolerances absorb rounding to whole units.
TEST(SurfaceTest, TextExtentGrowsWithTextAndSize) {
    Canvas canvas;
    Surface& s = canvas.surface;
    s.SelectFont(Font({"DejaVu Sans", 20}));
    const Size one = s.TextExtent("M");
    const Size three = s.TextExtent("MMM");
    const Size empty = s.TextExtent("");
    EXPECT_GT(one.cx, 5);
    EXPECT_NEAR(three.cx, 3 * one.cx, 3);
    // DejaVu Sans: ascent plus descent is about 1.16 em.
    EXPECT_NEAR(one.cy, 23, 3);
    EXPECT_EQ(three.cy, one.cy);
    // Empty text has no width but keeps the line height.
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, one.cy);

    s.SelectFont(Font({"DejaVu Sans", 40}));
    EXPECT_NEAR(s.TextExtent("MMM").cx, 2 * three.cx, 4);
    s.SelectFont(Font({"DejaVu Sans", 40, true}));
    // Only the third font field differs from the line before, and it has to make the same text
    // wider.
    EXPECT_GT(s.TextExtent("MMM").cx, 2 * three.cx);
}

// The mapping doubles everything on the device, yet extents are in logical units and so stay
// nearly the same. An extent in device pixels would come out about twice as large.
TEST(SurfaceTest, TextExtentFollowsTheMapping) {
    Canvas canvas;
    canvas.surface.SelectFont(Font({"DejaVu Sans", 20}));
    const Size plain = canvas.surface.TextExtent("Hello");
    canvas.surface.SetMapping({0, 0, 100, 100}, {0, 0, 200, 200});
    const Size mapped = canvas.surface.TextExtent("Hello");
    EXPECT_NEAR(mapped.cx, plain.cx, 2);
    EXPECT_NEAR(mapped.cy, plain.cy, 1);
}

TEST(SurfaceTest, TextDrawsInTheTextColourFromTheTopLeft) {
    Canvas canvas(120, 60);
    canvas.surface.SelectFont(Font({"DejaVu Sans", 20}));
    canvas.surface.SetTextColor(kRed);
    canvas.surface.DrawText({10, 10, 110, 50}, "Hello");
    const Size extent = canvas.surface.TextExtent("Hello");
    const Ink ink = InkOf(canvas);
    // Stops here without enough ink, because the box of a blank canvas is still inside out.
    ASSERT_GT(ink.count, 50);
    // The first glyph may begin a little to the right of its origin, hence the range of 10 to 13
    // for the left edge.
    EXPECT_GE(ink.box.left, 10);
    EXPECT_LE(ink.box.left, 13);
    EXPECT_GE(ink.box.top, 10);
    EXPECT_LE(ink.box.right, 10 + extent.cx + 1);
    EXPECT_LE(ink.box.bottom, 10 + extent.cy);
    // Fully covered pixels carry the text colour itself.
    EXPECT_FALSE(canvas.PixelsOf(kRed).empty());
}

TEST(SurfaceTest, TextAlignmentPlacesTheBox) {
    struct Case {
        TextAlign align;
        double expectedCentreX; // of the text box, for a box at (0, 0, 200, 100)
        double expectedCentreY;
    };
    Canvas probe(10, 10);
    probe.surface.SelectFont(Font({"DejaVu Sans", 20}));
    // Measured once on a separate canvas; the same font is selected for each case, so the extent
    // holds for all of them.
    const Size e = probe.surface.TextExtent("XXXX");
    const Case cases[] = {
        {{HorizontalAlign::Left, VerticalAlign::Top}, e.cx / 2.0, e.cy / 2.0},
        {{HorizontalAlign::Center, VerticalAlign::Middle}, 100, 50},
        {{HorizontalAlign::Right, VerticalAlign::Bottom}, 200 - e.cx / 2.0, 100 - e.cy / 2.0},
        {{HorizontalAlign::Right, VerticalAlign::Top}, 200 - e.cx / 2.0, e.cy / 2.0},
    };
    for (const Case& c : cases) {
        Canvas canvas(200, 100);
        canvas.surface.SelectFont(Font({"DejaVu Sans", 20}));
        canvas.surface.DrawText({0, 0, 200, 100}, "XXXX", c.align);
        const Ink ink = InkOf(canvas);
        // X glyphs are symmetric; vertically they sit above the box centre by the descent.
        EXPECT_NEAR(ink.centreX, c.expectedCentreX, 2.0);
        // A quarter of the line height allows for the descent. For a height of 23 that is 5.75
        // pixels, far less than the distance between the tested alignments.
        EXPECT_NEAR(ink.centreY, c.expectedCentreY, e.cy * 0.25);
    }
}

TEST(SurfaceTest, OpaqueBackgroundFillsTheTextBox) {
    Canvas canvas(120, 60);
    canvas.surface.SelectFont(Font({"DejaVu Sans", 20}));
    canvas.surface.SetBackground(kBlue, BackgroundMode::Opaque);
    canvas.surface.DrawText({10, 10, 110, 50}, "Hi");
    const Size e = canvas.surface.TextExtent("Hi");
    EXPECT_EQ(canvas.At(10, 10), kBlue);
    // The last pixel of the box is one less than origin plus extent. The pixel checked next lies
    // to the right of the box but still inside the rectangle given to DrawText, so only the text
    // box is filled.
    EXPECT_EQ(canvas.At(10 + e.cx - 1, 10 + e.cy - 1), kBlue);
    EXPECT_EQ(canvas.At(10 + e.cx + 1, 10), kWhite);
}

// The direction in which rotated text runs from its anchor, in screen terms (y down), for
// every escapement; checked both with and without the bitmap cache.
TEST(SurfaceTest, RotatedTextRunsInTheRotatedDirection) {
    struct Case {
        int escapement;
        double dx;
        double dy;
    };
    // Escapement counts tenths of a degree anticlockwise. 900 points up, which is negative y on
    // the screen, and -450 and 3150 describe the same direction.
    const Case cases[] = {
        {0, 1, 0},
        {900, 0, -1},
        {1800, -1, 0},
        {2700, 0, 1},
        {450, 0.7071, -0.7071},
        {-450, 0.7071, 0.7071},
        {3150, 0.7071, 0.7071},
        {1234, -0.3923, -0.9198},
    };
    for (const bool cached : {false, true}) {
        for (const Case& c : cases) {
            Canvas canvas(200, 200);
            canvas.surface.SelectFont(Font({"DejaVu Sans", 16, false, false, c.escapement}));
            RotatedTextCache cache;
            // A rectangle without size serves as a bare anchor point at the middle of the canvas,
            // leaving room for the text in all directions.
            canvas.surface.DrawText({100, 100, 100, 100}, "-----------", {},
                                    cached ? &cache : nullptr);
            const Ink ink = InkOf(canvas);
            ASSERT_GT(ink.count, 20);
            const double vx = ink.centreX - 100, vy = ink.centreY - 100;
            const double length = std::hypot(vx, vy);
            // A centre close to the anchor would have no meaningful direction, and the division
            // below needs a length above zero.
            ASSERT_GT(length, 20);
            // The centre sits a little off the baseline direction (the dashes are mid-height),
            // hence the tolerance on the cosine.
            EXPECT_GT((vx * c.dx + vy * c.dy) / length, 0.9)
                << "escapement " << c.escapement << (cached ? " cached" : " direct");
            // Unrotated text leaves the cache empty even when one is passed.
            EXPECT_EQ(cache.IsEmpty(), !cached || c.escapement == 0);
        }
    }
}

// Text drawn through the cache need not match pixel for pixel. The ink centres may differ by one
// pixel and the ink counts by a tenth.
TEST(SurfaceTest, CachedRotatedTextMatchesDirectDrawing) {
    const FontSpec request{"DejaVu Sans", 18, false, false, 300};
    Canvas direct(160, 160), cached(160, 160);
    direct.surface.SelectFont(Font(request));
    cached.surface.SelectFont(Font(request));
    RotatedTextCache cache;
    direct.surface.DrawText({40, 120, 40, 120}, "Rotated");
    cached.surface.DrawText({40, 120, 40, 120}, "Rotated", {}, &cache);
    const Ink a = InkOf(direct), b = InkOf(cached);
    EXPECT_NEAR(a.centreX, b.centreX, 1.0);
    EXPECT_NEAR(a.centreY, b.centreY, 1.0);
    EXPECT_NEAR(a.count, b.count, a.count / 10);
}

// Compares the address of the mask after each change to see whether it was remade. The stored
// pointers are only compared, never used for drawing.
TEST(SurfaceTest, RotatedTextCacheIsRemadeOnlyWhenSomethingChanges) {
    Canvas canvas(200, 200);
    Surface& s = canvas.surface;
    s.SelectFont(Font({"DejaVu Sans", 16, false, false, 900}));
    RotatedTextCache cache;
    s.DrawText({100, 150, 100, 150}, "Axis", {}, &cache);
    cairo_surface_t* const first = cache.Mask();
    ASSERT_NE(first, nullptr);

    s.SetTextColor(kRed); // colour and position do not matter for the bitmap
    s.DrawText({50, 180, 50, 180}, "Axis", {}, &cache);
    EXPECT_EQ(cache.Mask(), first);

    s.DrawText({100, 150, 100, 150}, "Axis 2", {}, &cache);
    cairo_surface_t* const second = cache.Mask();
    EXPECT_NE(second, first);

    // From here on one property of the font changes at a time, first the angle and then the third
    // field. Each change must replace the mask although the text stays the same.
    s.SelectFont(Font({"DejaVu Sans", 16, false, false, 450}));
    s.DrawText({100, 150, 100, 150}, "Axis 2", {}, &cache);
    EXPECT_NE(cache.Mask(), second);
    cairo_surface_t* const third = cache.Mask();

    s.SelectFont(Font({"DejaVu Sans", 16, true, false, 450}));
    s.DrawText({100, 150, 100, 150}, "Axis 2", {}, &cache);
    EXPECT_NE(cache.Mask(), third);

    cache.Clear();
    EXPECT_TRUE(cache.IsEmpty());
}

// The same kind of call fills the cache on an ImageSurface. The recorder must leave it empty even
// though the text is rotated.
TEST(SurfaceTest, RotatedTextOnVectorDevicesLeavesTheCacheEmpty) {
    MetafileRecorder recorder({100, 100});
    recorder.SelectFont(Font({"DejaVu Sans", 16, false, false, 900}));
    RotatedTextCache cache;
    recorder.DrawText({50, 90, 50, 90}, "Up", {}, &cache);
    EXPECT_TRUE(cache.IsEmpty());
}

TEST(SurfaceTest, BufferScopeShowsTheDrawingWhenItEnds) {
    Canvas canvas(10, 10);
    {
        const BufferScope buffer(canvas.surface);
        EXPECT_TRUE(buffer.IsBuffered());
        canvas.surface.FillRect({0, 0, 5, 5}, kRed);
        // At flushes the surface, yet the pixel is still white: until the scope ends, the drawing
        // stays in the buffer.
        EXPECT_EQ(canvas.At(1, 1), kWhite);
    }
    EXPECT_EQ(canvas.PixelsOf(kRed), CellsOf({0, 0, 5, 5}));

    MetafileRecorder recorder({10, 10});
    // The scope also accepts a recorder but does not buffer it.
    const BufferScope direct(recorder);
    EXPECT_FALSE(direct.IsBuffered());
}

// Gives each pixel its own opaque colour so that a shifted or swapped copy shows up. Pixel (2, 3)
// has number 50 and becomes 0xFF326496. Widths above 16 would repeat numbers, as (16, 0) and (0,
// 1) are both 16.
Bitmap NumberedBitmap(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y * 16 + x) * 0x010203u);
    return bitmap;
}

TEST(SurfaceTest, CopyBitmapCopiesTheSourcePartExactly) {
    const Bitmap source = NumberedBitmap(6, 5);
    Canvas canvas(10, 10);
    canvas.surface.CopyBitmap(source, {1, 2, 4, 5}, {5, 6});
    canvas.surface.Flush();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 5 && x < 8 && y >= 6 && y < 9;
            const uint32_t expected =
                inside ? source.Pixel(x - 5 + 1, y - 6 + 2) : ArgbFromOleColor(kWhite);
            EXPECT_EQ(canvas.bitmap.Pixel(x, y), expected) << x << "," << y;
        }
}

TEST(SurfaceTest, StretchBitmapScalesOntoTheDestination) {
    const Bitmap source = NumberedBitmap(3, 2);
    Canvas canvas(12, 12);
    canvas.surface.StretchBitmap(source, {0, 0, 3, 2}, {0, 0, 6, 8}, ImageFilter::Nearest);
    canvas.surface.Flush();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(canvas.bitmap.Pixel(x, y), source.Pixel(x / 2, y / 4)) << x << "," << y;
    EXPECT_EQ(canvas.At(6, 0), kWhite);
    EXPECT_EQ(canvas.At(0, 8), kWhite);
}

// Uses the default filter. At the border, smoothing must not mix in anything from beyond the
// source, or the outer pixels would no longer be exactly blue.
TEST(SurfaceTest, SmoothStretchKeepsUniformImagesUniform) {
    Bitmap source(4, 4);
    source.Fill(ArgbFromOleColor(kBlue));
    Canvas canvas(20, 20);
    canvas.surface.StretchBitmap(source, {0, 0, 4, 4}, {2, 2, 18, 18});
    EXPECT_EQ(canvas.PixelsOf(kBlue), CellsOf({2, 2, 18, 18}));
}

TEST(SurfaceTest, SourceOutsideTheBitmapCopiesOnlyTheInsidePart) {
    Bitmap source(4, 4);
    source.Fill(ArgbFromOleColor(kRed));
    Canvas canvas(10, 10);
    // Only {2, 2, 4, 4} of the requested part exists, so two by two pixels arrive. The second copy
    // lies wholly outside and has to leave the canvas as it is.
    canvas.surface.CopyBitmap(source, {2, 2, 8, 8}, {0, 0});
    EXPECT_EQ(canvas.PixelsOf(kRed), CellsOf({0, 0, 2, 2}));
    canvas.surface.CopyBitmap(source, {10, 10, 12, 12}, {0, 0});
    EXPECT_EQ(canvas.PixelsOf(kRed), CellsOf({0, 0, 2, 2}));
}

// There is no pixel to draw on, but the calls must return normally and the surface must still
// report its kind and depth.
TEST(SurfaceTest, ImageSurfaceOnEmptyBitmapIsHarmless) {
    Bitmap empty(0, 0);
    ImageSurface surface(empty);
    surface.FillRect({0, 0, 10, 10}, kRed);
    surface.DrawText({0, 0, 10, 10}, "x");
    EXPECT_EQ(surface.Kind(), DeviceKind::Raster);
    EXPECT_EQ(surface.ColorDepth(), 32);
}

} // namespace
} // namespace vorn::platform
