/*
 * Checks what an axis painter draws for one axis by building its model, painting it and inspecting
 * the output. Most tests record the drawn lines and polygons, then look for segments at exact box
 * coordinates or measure the extent of text picked out by its colour. Tests about stippling and
 * leftover OpenGL state paint into the bitmap instead, using the same paint helper. Positions are
 * in box units from 0 to 1, onto which the X axis maps its values 0 to 10, so value 4 stands at
 * 0.4. A last test covers how the scene font is chosen.
 */
#include "render/Plot3DAxisPainter.h"

#include "GridPlaneCapture.h"
#include "core/VornFont.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace vorn {
namespace {

using axistest::Box;
using axistest::CapturedPrimitive;
using axistest::HasColour;
using K = AxisModelKind;

// Red sits in the low byte and blue in the third, so 0x0000FF is red.
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kRed = 0x0000FF;

// One axis drawn on its own, in the plane view where it lies in the page: X on the XY plane
// (labels below y = 0, reading down the page), Y on the XY plane (labels left of x = 0).
class AxisPainterTest : public axistest::GridPlaneCaptureTest {
protected:
    std::vector<CapturedPrimitive> Draw(AxisModelKind kind, AxisDirection direction,
                                        bool withFont = true) {
        return CaptureDrawing([&] { Paint(kind, direction, withFont); });
    }

    void Paint(AxisModelKind kind, AxisDirection direction, bool withFont = true) {
        // The model is built afresh on each call, so properties changed on the axis between two
        // draws show up in the second. It is a local because the painter works on a reference to
        // it until Draw returns.
        const std::unique_ptr<Plot3DAxisModel> model = MakeAxisModel(kind, Axis(direction), frame);
        Plot3DAxisPainter(*model, frame.GetView().Model(), withFont ? target->GetFont3D() : nullptr)
            .Draw();
    }

    // The glyph polygons of one colour.
    static std::vector<CapturedPrimitive> TextOfColour(const std::vector<CapturedPrimitive>& drawn,
                                                       uint32_t color) {
        std::vector<CapturedPrimitive> kept;
        // Only polygons are kept, so a line of the same colour never counts as text. The first
        // vertex stands for the whole polygon.
        for (const CapturedPrimitive& p : Only(drawn, CapturedPrimitive::kPolygon))
            if (HasColour(p.vertices[0], color))
                kept.push_back(p);
        return kept;
    }

    // The glyph polygons of the label whose tick stands at `position` along the axis (`across`
    // picks the coordinate: 0 x, 1 y).
    static std::vector<CapturedPrimitive> LabelAt(const std::vector<CapturedPrimitive>& labels,
                                                  int across, double position) {
        std::vector<CapturedPrimitive> kept;
        for (const CapturedPrimitive& p : labels) {
            const Vector3D& v = p.vertices[0].p;
            // Major ticks are 0.2 apart, so a reach of 0.06 keeps neighbours out: for 0.4 it
            // accepts 0.34 to 0.46, and the window for 0.6 starts at 0.54. The first vertex alone
            // decides.
            if (std::fabs((across == 0 ? v.x : v.y) - position) < 0.06)
                kept.push_back(p);
        }
        return kept;
    }
};

TEST_F(AxisPainterTest, EveryPartTakesItsColourFromTheAxisColourTable) {
    CVornAxis3D& x = Axis(kAxisX);
    x.SetMinorGrid(true);
    x.SetCaption("X");
    // The major tick colour is a system colour (the window background), which the control
    // translates.
    constexpr uint32_t kWindowColour = 0x80000005;
    // Indexed by the axis colour constants, so it needs at least kColorCount entries. The values
    // all differ, which makes a part drawn with another part's colour fail.
    const uint32_t colours[] = {kWindowColour, 0x0000C0, kGreen, 0xC00000, 0x00C0C0, kRed};
    for (int32_t i = 0; i < CVornAxis::kColorCount; ++i)
        x.SetColor(i, colours[i]);
    const std::vector<CapturedPrimitive> drawn = Draw(K::kXAxisXYPlane, kAxisX);

    // Minor ticks split the major step of 0.2 in three, so the first one after 0.4 is at about
    // 0.467.
    const double minor = 0.4 + 0.2 / 3;
    struct Case {
        const char* what;
        Vector3D a;
        Vector3D b;
        uint32_t colour;
    };
    // Ticks start on the edge y = 0 and point into the box, 0.05 long for major and 0.03 for minor
    // ones. A grid line shares its tick's x but spans the whole plane, so the end points tell the
    // two apart.
    const Case cases[] = {
        {"major tick", {0.4, 0, 0}, {0.4, 0.05, 0}, control.TranslateColor(kWindowColour)},
        {"minor tick", {minor, 0, 0}, {minor, 0.03, 0}, colours[kMinorTickColor]},
        {"major grid line", {0.4, 1, 0}, {0.4, 0, 0}, colours[kMajorGridColor]},
        {"minor grid line", {minor, 1, 0}, {minor, 0, 0}, colours[kMinorGridColor]},
    };
    for (const Case& c : cases) {
        const CapturedPrimitive* line = FindSegment(drawn, c.a, c.b);
        ASSERT_TRUE(line) << c.what;
        EXPECT_TRUE(HasColour(line->vertices[0], c.colour)) << c.what;
    }
    EXPECT_FALSE(TextOfColour(drawn, colours[kLabelColor]).empty());
    EXPECT_FALSE(TextOfColour(drawn, colours[kCaptionColor]).empty());
}

TEST_F(AxisPainterTest, ValuePairTicksAreMajorTicksAndTheirGridLinesSolid) {
    CVornAxis3D& x = Axis(kAxisX);
    x.SetColor(kMajorTickColor, kRed);
    x.SetColor(kMajorGridColor, kGreen);
    x.SetGridLines(true);
    // The value 5 lands at 0.5, between the regular major ticks at 0.4 and 0.6 and off the minor
    // ones at about 0.467 and 0.533. A segment found there must therefore come from the pair.
    auto* pair = dynamic_cast<CVornEnumElt*>(x.GetValuePairs()->EditorAdd(-1));
    pair->SetValue(platform::Variant::R8(5.0));
    x.MarkForRebuild();
    const std::vector<CapturedPrimitive> drawn = Draw(K::kXAxisXYPlane, kAxisX);
    const CapturedPrimitive* tick = FindSegment(drawn, {0.5, 0, 0}, {0.5, 0.05, 0});
    ASSERT_TRUE(tick);
    EXPECT_TRUE(HasColour(tick->vertices[0], kRed));
    const CapturedPrimitive* grid = FindSegment(drawn, {0.5, 1, 0}, {0.5, 0, 0});
    ASSERT_TRUE(grid);
    EXPECT_TRUE(HasColour(grid->vertices[0], kGreen));
}

// Reads back rasterised pixels rather than recorded primitives. Render has to run before Dark,
// which indexes the image it leaves behind.
class AxisPainterPixelTest : public AxisPainterTest {
protected:
    // Draws the X axis on the XY plane into the bitmap; the image is left in `pixels`, bottom
    // row first.
    void Render() {
        LoadCubeView();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        Paint(K::kXAxisXYPlane, kAxisX);
        glFinish();
        // Four bytes per pixel make each row a multiple of four bytes, so OpenGL's default pack
        // alignment adds no padding and Dark can index rows directly.
        pixels.resize(static_cast<size_t>(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // Tests the red channel only, against the white background; a pure red line would not count as
    // dark.
    bool Dark(int x, int y) const { return pixels[(static_cast<size_t>(y) * kSize + x) * 4] < 128; }

    std::vector<uint8_t> pixels;
};

TEST_F(AxisPainterPixelTest, MinorGridLinesAreStippled) {
    // Everything but the minor grid is switched off, so that no tick, label or major line can
    // darken the sampled column.
    CVornAxis3D& x = Axis(kAxisX);
    x.SetMajorTicks(false);
    x.SetMinorTicks(false);
    x.SetMajorGrid(false);
    x.SetMinorGrid(true);
    x.SetLabelNormal(false);
    Render();
    // The first minor grid line, at 2/3 of the data, runs up the page from y = 0 to y = 1;
    // the pattern 0x1111 lights one pixel in four.
    const int column = static_cast<int>(100 * (1 + 0.2 / 3));
    int lit = 0;
    int rows = 0;
    // The box covers pixels 100 to 200, which puts the line at 106.67, cut to column 106; its
    // neighbours are accepted too, to absorb rounding. Rows 110 to 189 stay clear of both ends of
    // the line.
    for (int row = 110; row < 190; ++row, ++rows)
        lit += Dark(column - 1, row) || Dark(column, row) || Dark(column + 1, row) ? 1 : 0;
    // One pixel in four of 80 rows is about 20, within the bounds of 10 and 40. A solid line would
    // give 80 and a missing one 0.
    EXPECT_GT(lit, rows / 8);
    EXPECT_LT(lit, rows / 2);
}

TEST_F(AxisPainterPixelTest, DrawingLeavesTheOpenGLStateAsItFoundIt) {
    CVornAxis3D& x = Axis(kAxisX);
    x.SetCaption("X");
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    // The steps add up, as all of them change the same axis: the last case still has the minor
    // grid on and the ticks off from the steps before it. Reordering them changes what each case
    // covers.
    const Case cases[] = {
        {"defaults", [] {}},
        {"minor grid", [&] { x.SetMinorGrid(true); }},
        {"minor grid without ticks",
         [&] {
             x.SetMajorTicks(false);
             x.SetMinorTicks(false);
         }},
        {"minor grid without ticks or labels", [&] { x.SetLabelNormal(false); }},
    };
    for (const Case& c : cases) {
        c.set();
        // Neither value is the OpenGL default (white, width 1), so a painter that reset the state
        // to defaults instead of restoring it would fail too.
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        glLineWidth(2.0f);
        Render();
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 0.25f) << c.what;
        EXPECT_FLOAT_EQ(colour[2], 0.75f) << c.what;
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 2.0f) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE)) << c.what;
    }
}

// X labels read down the page from 0.07 below the edge, centred across their tick; Y labels end
// 0.07 left of the edge, centred on their tick.
TEST_F(AxisPainterTest, LabelsStandAtTheirTickWithTheOffsetAndAlignment) {
    struct Case {
        AxisModelKind kind;
        AxisDirection axis;
        int along; // the coordinate that runs along the axis
    };
    for (const Case c : {Case{K::kXAxisXYPlane, kAxisX, 0}, Case{K::kYAxisXYPlane, kAxisY, 1}}) {
        Axis(c.axis).SetColor(kLabelColor, kGreen);
        const auto labels = TextOfColour(Draw(c.kind, c.axis), kGreen);
        const Box four = Extent(LabelAt(labels, c.along, 0.4));
        const double alongCentre =
            c.along == 0 ? (four.low.x + four.high.x) / 2 : (four.low.y + four.high.y) / 2;
        // Labels lie on the negative side of the edge, so their highest coordinate is the end
        // nearest the axis. The checks below let it fall up to 0.01 short of the 0.07 offset.
        const double nearEnd = c.along == 0 ? four.high.y : four.high.x;
        EXPECT_NEAR(alongCentre, 0.4, 0.005) << c.axis;
        EXPECT_LE(nearEnd, -0.07) << c.axis;
        EXPECT_GT(nearEnd, -0.08) << c.axis;
    }
}

// The caption keeps the label height plus 0.14 from its anchor.
TEST_F(AxisPainterTest, CaptionStandsBeyondTheLabelsByTheirHeight) {
    CVornAxis3D& x = Axis(kAxisX);
    x.SetCaption("X");
    x.SetColor(kLabelColor, kGreen);
    x.SetColor(kCaptionColor, kRed);
    const std::vector<CapturedPrimitive> drawn = Draw(K::kXAxisXYPlane, kAxisX);
    const auto labels = TextOfColour(drawn, kGreen);
    double labelHeight = 0;
    for (int i = 0; i <= 5; ++i) {
        const Box label = Extent(LabelAt(labels, 0, i * 0.2));
        // X labels read down the page, so the height of their glyphs is measured along x. The
        // tallest of the labels 0, 2, 4, 6, 8 and 10 counts.
        labelHeight = std::max(labelHeight, label.high.x - label.low.x);
    }
    // With no labels found the height could stay near zero, and the caption check would then no
    // longer show that the label height is added.
    ASSERT_GT(labelHeight, 0.03);
    const Box caption = Extent(TextOfColour(drawn, kRed));
    EXPECT_NEAR(caption.high.y, -(labelHeight + 0.14), 1e-3);
    EXPECT_NEAR((caption.low.x + caption.high.x) / 2, 0.5, 0.005);

    // Without labels their height drops out of the distance and only the fixed 0.14 remains.
    x.SetLabelNormal(false);
    const Box alone = Extent(TextOfColour(Draw(K::kXAxisXYPlane, kAxisX), kRed));
    EXPECT_NEAR(alone.high.y, -0.14, 1e-3);
}

TEST_F(AxisPainterTest, LabelsAndCaptionUseTheAxisFonts) {
    CVornAxis3D& x = Axis(kAxisX);
    x.SetCaption("X");
    x.SetColor(kLabelColor, kGreen);
    x.SetColor(kCaptionColor, kRed);
    const auto heightOf = [&](uint32_t colour) {
        const Box box = Extent(TextOfColour(Draw(K::kXAxisXYPlane, kAxisX), colour));
        // For labels this is the width of the whole row, roughly the box width plus one glyph
        // height, so doubling the font adds just one glyph height. The caption reads across the
        // page and is measured along y.
        return colour == kGreen ? box.high.x - box.low.x : box.high.y - box.low.y;
    };
    const double label = heightOf(kGreen);
    const double caption = heightOf(kRed);
    // Both fonts get the doubled label font, so the caption's exact factor of two relies on label
    // and caption fonts starting out alike.
    FontDescription large = x.GetLabelFont()->GetDescription();
    large.size *= 2;
    x.SetLabelFont(large);
    x.SetCaptionFont(large);
    // Labels span their whole row of ticks across the page; the caption is one glyph high.
    EXPECT_GT(heightOf(kGreen), label + 0.02);
    EXPECT_NEAR(heightOf(kRed), 2 * caption, 1e-3);
}

TEST_F(AxisPainterTest, InvertedAxisRunsItsLabelsTheOtherWayAlongTheSameEdge) {
    CVornAxis3D& x = Axis(kAxisX);
    x.SetColor(kLabelColor, kGreen);
    x.SetInverted(true);
    Axis(kAxisY).SetInverted(true);
    const std::vector<CapturedPrimitive> drawn = Draw(K::kXAxisXYPlane, kAxisX);
    EXPECT_TRUE(HasSegment(drawn, {1, 0, 0}, {1, 0.05, 0}));
    // Ticks also stand on the opposite edge y = 1 and point inwards, hence 0.95.
    EXPECT_TRUE(HasSegment(drawn, {0, 1, 0}, {0, 0.95, 0}));
    const auto labels = TextOfColour(drawn, kGreen);
    // Inversion puts value 0 at x = 1 and value 10 at x = 0. The Y axis is inverted as well, yet
    // the labels must stay below y = 0.
    const Box zero = Extent(LabelAt(labels, 0, 1.0));
    const Box ten = Extent(LabelAt(labels, 0, 0.0));
    EXPECT_LT(zero.high.y, -0.06);
    EXPECT_LT(ten.high.y, -0.06);
    // "10" is twice as long down the page as "0".
    EXPECT_GT(ten.high.y - ten.low.y, 1.5 * (zero.high.y - zero.low.y));
}

TEST_F(AxisPainterTest, WithoutAFontCacheOnlyTheLinesAreDrawn) {
    // The caption is set so that both kinds of text, labels and caption, would be due if there
    // were a font.
    Axis(kAxisX).SetCaption("X");
    const std::vector<CapturedPrimitive> drawn = Draw(K::kXAxisXYPlane, kAxisX, false);
    EXPECT_TRUE(Only(drawn, CapturedPrimitive::kPolygon).empty());
    EXPECT_TRUE(HasSegment(drawn, {0.4, 0, 0}, {0.4, 0.05, 0}));
}

TEST(SceneFontTest, TreeFontElseControlFontElseTheDefault) {
    FontDescription serif;
    serif.name = "DejaVu Serif";
    serif.size = 13.5;
    serif.italic = true;
    serif.underline = true;
    serif.strikethrough = true;
    serif.SetBold(true);
    const Ref<CVornFont> font = CVornFont::Create(nullptr, serif);
    const LogicalFont fromTree = SceneFont(font.Get(), nullptr);
    EXPECT_EQ(fromTree.faceName, "DejaVu Serif");
    // A fractional size shows that the point size is carried over without rounding.
    EXPECT_EQ(fromTree.pointSize, 13.5);
    EXPECT_TRUE(fromTree.italic && fromTree.bold && fromTree.underline && fromTree.strikeOut);

    // Declared before the control, which holds its address, so that it is destroyed after it.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    FontDescription stock;
    stock.name = "DejaVu Sans Mono";
    stock.size = 11;
    control.GetFont().SetDescription(stock);
    const LogicalFont fromControl = SceneFont(nullptr, &control);
    EXPECT_EQ(fromControl.faceName, "DejaVu Sans Mono");
    EXPECT_EQ(fromControl.pointSize, 11);

    const LogicalFont fallback = SceneFont(nullptr, nullptr);
    EXPECT_EQ(fallback.faceName, FontDescription{}.name);
    EXPECT_EQ(fallback.pointSize, FontDescription{}.size);
}

} // namespace
} // namespace vorn
