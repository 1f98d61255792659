/*
 * Checks contour-line drawing at two levels. The first tests call free functions on hand-written
 * polylines and compare the exact strips, label frames and normals they return. The fixture tests
 * build a small surface, draw it inside a render pass and read back what OpenGL receives through
 * feedback mode. Captured primitives are turned into plain points, sorted by kind and rejoined
 * into strips, so glyph polygons and line pieces can be checked separately. Contour levels are
 * rebuilt with EnsureLevels after a change of data, levels or styles and before the contours are
 * read or drawn.
 */
#include "render/Plot3DContourRenderer.h"

#include "PlotDrawFixture.h"

#include "render/Plot3DAxisPainter.h"
#include "render/PlotPainter.h"
#include "scene/Font3D.h"
#include "support/FeedbackCapture.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vorn::plot_test {
namespace {

using Points = std::vector<Vector3D>;
using Strips = std::vector<Points>;

// Compares each component on its own with a strict bound, so a NaN never matches. The default of
// 1e-9 suits points computed in double; points that went through OpenGL feedback need the wider
// tolerances passed by the fixture tests.
bool Near(const Vector3D& a, const Vector3D& b, double tolerance = 1e-9) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

// Writes x and y only, so two strips that differ just in z look alike in a failure message.
std::string Describe(const Strips& strips) {
    std::string text;
    for (const Points& strip : strips) {
        text += "[";
        for (const Vector3D& p : strip)
            text += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        text += " ]";
    }
    return text;
}

// Order counts here, both of the strips and of the points in each: the same geometry traced
// backwards is a mismatch. The sizes are compared before std::equal, which takes no end for the
// second range and would otherwise read past a shorter strip.
bool SameStrips(const Strips& a, const Strips& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() ||
            !std::equal(a[i].begin(), a[i].end(), b[i].begin(),
                        [](const Vector3D& p, const Vector3D& q) { return Near(p, q); }))
            return false;
    return true;
}

// The label box of a line's segment: centred on its midpoint.
ContourLabelBox BoxOn(const Points& line, size_t segment, const Vector3D& along,
                      const Vector3D& across, double width, double height) {
    // A segment is named by the index of its end point, so segment k runs from point k-1 to point
    // k and the smallest valid index is 1. Segment 3 of the straight line below runs from x = 2 to
    // x = 3 and gives a centre of 2.5; a width of 1.2 then covers x from 1.9 to 3.1.
    return {(line[segment - 1] + line[segment]) * 0.5, along, across, width, height};
}

const Vector3D kX(1, 0, 0);
const Vector3D kY(0, 1, 0);
const Vector3D kZ(0, 0, 1);
const Vector3D kMinusX(-1, 0, 0);

// Open and closed lines around their labels; a hidden label (no box) leaves the whole line.
TEST(ContourLabelGapTest, LinesAreDrawnAroundTheirLabel) {
    const Points straight = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                             {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    // A closed line repeats its first point at the end, and that repetition is all that marks it
    // as closed. With the label on segment 2 the centre is (2, 1), and a width of 1.0 along y cuts
    // the line at y = 0.5 and y = 1.5.
    const Points square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    // The label's segment closes the line (from the last point but one back to the first).
    const Points closedAtLabel = {{2, 3, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 3, 0}};
    // The label's segment starts the line; the box reaches back past the first point.
    const Points openedAtLabel = {{2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {1, 1, 0}, {2, 0, 0}};
    // Segment 1 has its centre at x = 0.5, so a width of 10 reaches from -4.5 to 5.5 and swallows
    // the whole line. No strip is left, which is why the expected list is empty.
    const Points shortLine = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const Points smallSquare = {{0, 0, 0}, {0.2, 0, 0}, {0.2, 0.2, 0}, {0, 0.2, 0}, {0, 0, 0}};
    // Segment 3 is the last one. Its box covers x from 1.9 to 3.1 while the line ends at 3, so
    // nothing remains after the label and only the strip before it is expected.
    const Points endsUnderLabel = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    struct Case {
        std::string name;
        Points line;
        size_t segment;
        // An empty box stands for a hidden label and sends the case through WholeContourLine
        // instead of ContourGapAroundLabel.
        std::optional<ContourLabelBox> box;
        // The strips are listed in the order they are produced: first from the far side of the
        // label onwards, then, on an open line, from the line's start up to the label. A closed
        // line needs just one strip, since it can run on through its repeated point.
        Strips expected;
    };
    // The case whose gap runs back past the first point works out as follows: the centre is (2,
    // 1.5), the box spans y from -0.2 to 3.2 and x from 1.75 to 2.25. Both corners at x = 2 are
    // inside, so the line leaves through the side at x = 1.75, at y = 3 on the top edge and at y =
    // 0.25 on the slope from (1, 1) to (2, 0).
    const Case cases[] = {
        {"open line, label in the middle: two strips, never joined across the ends",
         straight,
         3,
         BoxOn(straight, 3, kX, kY, 1.2, 0.4),
         {{{3.1, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1.9, 0, 0}}}},
        {"open line leaving the box exactly at points: no point twice",
         straight,
         3,
         BoxOn(straight, 3, kX, kY, 1.0, 0.4),
         {{{3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}},
        {"closed line: one strip around to the label",
         square,
         2,
         BoxOn(square, 2, kY, kMinusX, 1.0, 0.5),
         {{{2, 1.5, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0.5, 0}}}},
        {"closed line, label on the closing segment",
         closedAtLabel,
         4,
         BoxOn(closedAtLabel, 4, kY, kMinusX, 1.0, 0.5),
         {{{2, 2, 0}, {2, 3, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}}}},
        {"closed line, the gap runs back past the first point and leaves across the box",
         openedAtLabel,
         1,
         BoxOn(openedAtLabel, 1, kY, kMinusX, 3.4, 0.5),
         {{{1.75, 3, 0}, {0, 3, 0}, {1, 1, 0}, {1.75, 0.25, 0}}}},
        {"open line ending under its label: the gap reaches the end",
         endsUnderLabel,
         3,
         BoxOn(endsUnderLabel, 3, kX, kY, 1.2, 0.4),
         {{{0, 0, 0}, {1, 0, 0}, {1.9, 0, 0}}}},
        {"label longer than an open line: only the label",
         shortLine,
         1,
         BoxOn(shortLine, 1, kX, kY, 10.0, 1.0),
         {}},
        {"label longer than a closed line: only the label",
         smallSquare,
         2,
         BoxOn(smallSquare, 2, kY, kMinusX, 10.0, 1.0),
         {}},
        {"hidden label, open line: the whole line", straight, 3, std::nullopt, {straight}},
        {"hidden label, closed line: the whole loop", square, 2, std::nullopt, {square}},
    };
    for (const Case& c : cases) {
        // The span only describes which part of the line survives; ContourSpanStrips turns it into
        // points. Hidden and visible labels share that second step, so both kinds of span are
        // checked by the same comparison.
        const ContourLineSpan span =
            c.box ? ContourGapAroundLabel(c.line, c.segment, *c.box) : WholeContourLine(c.line);
        const Strips strips = ContourSpanStrips(c.line, span);
        EXPECT_TRUE(SameStrips(strips, c.expected)) << c.name << ": " << Describe(strips);
    }
}

TEST(ContourLabelGapTest, LabelTakesTheSegmentMostAlongTheReference) {
    struct Case {
        std::string name;
        Points line;
        Vector3D reference;
        size_t segment;
        // The direction follows the line as it is traced, whereas baseline is turned to agree with
        // the reference. For the falling segment along is (0, -1, 0) but baseline stays +Y, so the
        // text does not read upside down.
        Vector3D along;
        // Except in the last case this is the cross product of the normal kZ and along: kZ with +Y
        // gives -X, and kZ with -Y gives +X.
        Vector3D across;
        Vector3D baseline;
        Vector3D normal;
    };
    // In the first case the segments rise by 0.5, 2 and 0.5, so segment 2 is chosen. In the last
    // case the line is parallel to the normal and their cross product vanishes; the expected
    // across is then that of the normal and the reference, -X, and the label's normal becomes +Y.
    const Case cases[] = {
        {"longest rise wins",
         {{0, 0, 0}, {1, 0.5, 0}, {1, 2.5, 0}, {0, 3, 0}},
         kY,
         2,
         kY,
         kMinusX,
         kY,
         kZ},
        {"a falling segment reads the other way",
         {{0, 3, 0}, {1, 2.5, 0}, {1, 0.5, 0}, {0, 0, 0}},
         kY,
         2,
         {0, -1, 0},
         kX,
         kY,
         kZ},
        {"the first of equal segments wins",
         {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
         kY,
         1,
         kY,
         kMinusX,
         kY,
         kZ},
        {"an inverted Y axis turns the reading direction",
         {{0, 0, 0}, {0, 1, 0}},
         {0, -1, 0},
         1,
         kY,
         kMinusX,
         {0, -1, 0},
         kZ},
        {"a segment without length reads along the reference",
         {{1, 1, 0}, {1, 1, 0}},
         kY,
         1,
         kY,
         kMinusX,
         kY,
         kZ},
        {"a line along the normal turns the label about the cross direction",
         {{0, 0, 0}, {0, 0, 1}},
         kY,
         1,
         kZ,
         kMinusX,
         kZ,
         kY},
    };
    for (const Case& c : cases) {
        const ContourLabelFrame frame = PlaceContourLabel(c.line, kZ, c.reference);
        EXPECT_EQ(frame.segment, c.segment) << c.name;
        // The midpoint is taken from the expected segment, not the returned one, so a wrong index
        // fails the check above without reading outside the line.
        EXPECT_TRUE(Near(frame.centre, (c.line[c.segment - 1] + c.line[c.segment]) * 0.5))
            << c.name;
        EXPECT_TRUE(Near(frame.along, c.along)) << c.name;
        EXPECT_TRUE(Near(frame.across, c.across)) << c.name;
        EXPECT_TRUE(Near(frame.baseline, c.baseline)) << c.name;
        EXPECT_TRUE(Near(frame.normal, c.normal)) << c.name;
    }
}

// Labels face along the basis axis on the plot and on the one projection across that axis.
TEST(ContourLabelGapTest, LabelNormalFollowsBasisAndProjection) {
    struct Case {
        int32_t basis;
        // Indexed by projection: 0 is the plot itself, 1 goes with the Z basis, 2 with Y and 3
        // with X. An empty vector means that no label is drawn there.
        Vector3D normals[4];
    };
    const Case cases[] = {
        {vornZ, {kZ, kZ, {}, {}}},
        {vornMagnitude, {kZ, kZ, {}, {}}},
        {vornY, {kY, {}, kY, {}}},
        {vornX, {kX, {}, {}, kX}},
    };
    for (const Case& c : cases)
        for (int32_t projection = 0; projection < 4; ++projection)
            EXPECT_TRUE(Near(ContourLabelNormal(c.basis, projection), c.normals[projection]))
                << c.basis << " " << projection;
    // The reference is the axis a label should read along. A normal along Z or X takes Y, and the
    // last argument turns it to -Y; a normal along Y takes -X, and the second argument turns that
    // to +X.
    EXPECT_TRUE(Near(ContourLabelReference(kZ, false, false), kY));
    EXPECT_TRUE(Near(ContourLabelReference(kZ, false, true), {0, -1, 0}));
    EXPECT_TRUE(Near(ContourLabelReference(kY, false, false), kMinusX));
    EXPECT_TRUE(Near(ContourLabelReference(kY, true, false), kX));
    EXPECT_TRUE(Near(ContourLabelReference(kX, false, true), {0, -1, 0}));
}

// A captured primitive with its vertices in plot coordinates.
struct Primitive {
    using Kind = test::FeedbackPrimitive::Kind;
    static constexpr Kind kPoint = test::FeedbackPrimitive::kPoint;
    static constexpr Kind kLine = test::FeedbackPrimitive::kLine;
    static constexpr Kind kPolygon = test::FeedbackPrimitive::kPolygon;

    Kind kind;
    std::vector<Vector3D> vertices;
};

// Contour drawing as OpenGL receives it, in plot coordinates: feedback under an orthographic
// view of [-1, 2] x [-1, 2] x [-2, 2].
class Plot3DContourRendererTest : public PlotDrawFixture {
protected:
    // A 5 x 5 surface over x in [0, 1] and y at uneven steps, z = x: a level between the nodes'
    // values, such as 0.45, makes one open line along y, whose longest segment is the middle one
    // (y 0.1 to 0.6).
    void PlotSlope(const std::vector<double>& levels) {
        // InitNew comes first, so that a second call within one test starts from a fresh plot and
        // keeps nothing of the data or levels set before.
        plot->InitNew();
        PlotDataMatrix x(5, 1);
        PlotDataMatrix y(1, 5);
        PlotDataMatrix z(5, 5);
        // The gaps are 0.1, 0.5, 0.1 and 0.3, so exactly one segment is the longest and the
        // label's place is unambiguous: its midpoint is y = (0.1 + 0.6) / 2 = 0.35.
        const double ys[5] = {0.0, 0.1, 0.6, 0.7, 1.0};
        for (int i = 0; i < 5; ++i) {
            // Dividing by 4.0 gives 0, 0.25, 0.5, 0.75 and 1, all exact in binary. A level of 0.45
            // therefore falls strictly between the second and third nodes, while 0.5 lies right on
            // the third.
            x.At(i, 0) = i / 4.0;
            y.At(0, i) = ys[i];
            for (int j = 0; j < 5; ++j)
                z.At(i, j) = i / 4.0;
        }
        plot->SetData(Plot3DSurface::kSurface, std::make_unique<Plot3DDataSurface>(
                                                   std::move(x), std::move(y), std::move(z)));
        plot->SetColorMapStyle(vornNone);
        Contours().SetBasis(vornZ);
        Contours().SetLevelList(levels);
        // Comes after the data, the basis and the level list are in place, because the contours
        // are derived from all three.
        Contours().EnsureLevels();
    }

    ContourData& Contours() { return *plot->GetContourModel(); }

    // Runs `draw` inside a pass whose draw state is that of one plot draw in `style`, with the
    // projection index set to `projection`.
    std::vector<Primitive> Capture(int32_t style, int32_t projection,
                                   const std::function<void(Plot3DContourRenderer&)>& draw) {
        // The style has to be set before the plot is drawn, since that draw puts the pass into the
        // state the renderer is then tested in. The draw itself happens outside Feedback, so none
        // of its primitives end up in the result.
        plot->SetStyle(style);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(target.BeginDraw(nullptr));
        DrawPlot();
        plot->SetProjectionIndex(projection);
        Plot3DContourRenderer renderer(*plot, Contours());
        // Replaces the scene's view with a plain box once the plot has drawn, so that window
        // coordinates can be turned back into plot coordinates by a linear formula. The mode is
        // left on the modelview matrix, which is the one drawing code expects to translate and
        // rotate.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 2, -1, 2, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const std::vector<Primitive> drawn = Feedback([&] { draw(renderer); });
        target.Present(nullptr);
        return drawn;
    }

    // The whole plot drawn in the scene's own view; vertices in window coordinates.
    std::vector<Primitive> CapturePlot() {
        EXPECT_TRUE(target.BeginDraw(nullptr));
        const std::vector<Primitive> drawn = Feedback([&] { DrawPlot(); });
        target.Present(nullptr);
        return drawn;
    }

    static std::vector<Primitive> Only(const std::vector<Primitive>& primitives,
                                       Primitive::Kind kind) {
        std::vector<Primitive> kept;
        std::copy_if(primitives.begin(), primitives.end(), std::back_inserter(kept),
                     [kind](const Primitive& p) { return p.kind == kind; });
        return kept;
    }

    // The lines, joined into the strips they came from.
    static std::vector<Points> JoinedStrips(const std::vector<Primitive>& primitives) {
        std::vector<Points> strips;
        for (const Primitive& line : Only(primitives, Primitive::kLine)) {
            // The empty test must stay first, since back() on an empty vector is undefined.
            if (strips.empty() || !Near(strips.back().back(), line.vertices[0], 1e-6))
                strips.push_back({line.vertices[0]});
            strips.back().push_back(line.vertices[1]);
        }
        return strips;
    }

private:
    // What `draw` sends, with window coordinates turned back into the orthographic view volume.
    static std::vector<Primitive> Feedback(const std::function<void()>& draw) {
        // Undoes the viewport and the [-1, 2] range: window 0 gives -1, kSize / 2 gives 0.5 and
        // kSize gives 2. The same formula serves x and y, which relies on a square viewport of
        // kSize pixels. The limits must change together with those of glOrtho in Capture.
        const auto unit = [](double window) {
            return (3.0 * (window / kSize * 2.0 - 1.0) + 1.0) / 2.0;
        };
        std::vector<Primitive> primitives;
        for (const test::FeedbackPrimitive& p : test::CaptureFeedback(GL_3D, draw)) {
            Primitive primitive{p.kind, {}};
            // Window depth runs from 0 at the near plane to 1 at the far plane. With the near and
            // far values -2 and 2 the near plane lies at z = +2, so depth 0 becomes 2, 0.5 becomes
            // 0 and 1 becomes -2.
            for (const test::FeedbackVertex& v : p.vertices)
                primitive.vertices.push_back(
                    {unit(v.window[0]), unit(v.window[1]), 2.0 - 4.0 * v.window[2]});
            primitives.push_back(std::move(primitive));
        }
        return primitives;
    }
};

TEST_F(Plot3DContourRendererTest, LabelsStandOnThePlotAndOnTheProjectionAcrossTheBasis) {
    PlotSlope({0.45});
    struct Case {
        int32_t projection;
        // True where the basis normal has a label, which for the Z basis is the plot and
        // projection 1. Projection 3 flattens x to 0 and must show the plain line.
        bool labelled;
        // Where the line lies: (0.45, y, 0.45) on the plot, flattened on a projection.
        Vector3D start;
        Vector3D end;
    };
    const Case cases[] = {
        {0, true, {0.45, 0, 0.45}, {0.45, 1, 0.45}},
        {1, true, {0.45, 0, 0}, {0.45, 1, 0}},
        {3, false, {0, 0, 0.45}, {0, 1, 0.45}},
    };
    for (const Case& c : cases) {
        const std::vector<Primitive> drawn =
            Capture(vornContourLine, c.projection,
                    [](Plot3DContourRenderer& renderer) { renderer.DrawContourLines(false); });
        const std::vector<Points> strips = JoinedStrips(drawn);
        const std::vector<Primitive> glyphs = Only(drawn, Primitive::kPolygon);
        ASSERT_FALSE(strips.empty()) << c.projection;
        if (!c.labelled) {
            EXPECT_TRUE(glyphs.empty()) << c.projection;
            ASSERT_EQ(strips.size(), 1u) << c.projection;
            // One point per grid row in y: without a label no point is added or dropped.
            EXPECT_EQ(strips[0].size(), 5u) << c.projection;
            const Points& strip = strips[0];
            // The direction in which a contour is traced is not part of the contract, so the two
            // ends may come in either order.
            EXPECT_TRUE((Near(strip.front(), c.start, 1e-3) && Near(strip.back(), c.end, 1e-3)) ||
                        (Near(strip.front(), c.end, 1e-3) && Near(strip.back(), c.start, 1e-3)))
                << c.projection;
            continue;
        }
        // Text along the middle segment, centred on (0.45, 0.35); the line stops short of it on
        // both sides, running on to its end and from its start, never joined across the ends.
        ASSERT_FALSE(glyphs.empty()) << c.projection;
        // Start with the limits reversed, so that the first glyph vertex sets both. They end up as
        // the label's extent along y.
        double low = 1e9;
        double high = -1e9;
        for (const Primitive& glyph : glyphs)
            for (const Vector3D& v : glyph.vertices) {
                low = std::min(low, v.y);
                high = std::max(high, v.y);
                EXPECT_NEAR(v.z, c.start.z, 0.01) << c.projection;
                EXPECT_NEAR(v.x, 0.45, 0.1) << c.projection;
            }
        // The middle of the text must be the midpoint of the segment from 0.1 to 0.6. The
        // tolerance leaves room for glyph outlines that do not fill their box evenly.
        EXPECT_NEAR((low + high) / 2.0, 0.35, 0.02) << c.projection;
        ASSERT_EQ(strips.size(), 2u) << c.projection;
        // Whichever way the line was traced: one strip from its start to below the label, the
        // other from above the label to its end.
        const auto below = [&](const Points& strip) {
            return std::all_of(strip.begin(), strip.end(),
                               [&](const Vector3D& v) { return v.y <= low + 0.01; });
        };
        // Sorts the two strips by position instead of by drawing order. If neither lies below the
        // label, first falls back to strips[1] and the check that follows reports it.
        const Points& first = below(strips[0]) ? strips[0] : strips[1];
        const Points& second = below(strips[0]) ? strips[1] : strips[0];
        EXPECT_TRUE(below(first)) << c.projection;
        EXPECT_TRUE(std::all_of(second.begin(), second.end(), [&](const Vector3D& v) {
            return v.y >= high - 0.01;
        })) << c.projection;
        EXPECT_TRUE(Near(first.front(), c.start, 1e-3) || Near(first.back(), c.start, 1e-3))
            << c.projection;
        EXPECT_TRUE(Near(second.front(), c.end, 1e-3) || Near(second.back(), c.end, 1e-3))
            << c.projection;
        for (const Points& strip : strips)
            for (const Vector3D& v : strip)
                EXPECT_NEAR(v.z, c.start.z, 1e-3) << c.projection;
    }
}

// A hidden label, an empty label text and a projection without labels leave the whole line; a
// visible label with text cuts the gap.
TEST_F(Plot3DContourRendererTest, LabelAndGapCutsOnlyWhereALabelIsDrawn) {
    PlotSlope({0.5});
    // Written out by hand and passed straight to LabelAndGap, so the span it returns can be
    // applied to the same points afterwards. The span only makes sense together with the line it
    // was computed from.
    const Points line = {
        {0.5, 0, 0.5}, {0.5, 0.1, 0.5}, {0.5, 0.6, 0.5}, {0.5, 0.7, 0.5}, {0.5, 1, 0.5}};
    struct Case {
        std::string name;
        bool visible;
        std::string text;
        Vector3D normal;
        bool gap;
    };
    const Case cases[] = {
        {"visible label", true, "0.5", kZ, true},
        {"hidden label", false, "0.5", kZ, false},
        {"empty label text", true, "", kZ, false},
        {"no label normal", true, "0.5", {}, false},
    };
    for (const Case& c : cases) {
        ContourAttributes attributes;
        attributes.labelVisible = c.visible ? 1 : 0;
        attributes.labelText = c.text;
        attributes.lineColor = kBlue;
        ContourLineSpan span;
        const std::vector<Primitive> drawn =
            Capture(vornContourLine, 0, [&](Plot3DContourRenderer& renderer) {
                // LabelAndGap is called on its own here, outside the usual contour drawing, so the
                // test has to select a font before any label text can be drawn.
                contexts.GetFont3D()->SelectFont(SceneFont(nullptr, nullptr));
                span = renderer.LabelAndGap(line, attributes, c.normal);
            });
        // Drawing and cutting must agree: glyph polygons appear exactly when the span has a gap. A
        // gap without text would leave a hole in the line, and text without a gap would be crossed
        // by it.
        EXPECT_EQ(!Only(drawn, Primitive::kPolygon).empty(), c.gap) << c.name;
        const std::vector<Points> strips = ContourSpanStrips(line, span);
        // The label sits inside an open line, so a gap leaves a strip on either side of it.
        EXPECT_EQ(strips.size(), c.gap ? 2u : 1u) << c.name;
        if (!c.gap) {
            EXPECT_TRUE(SameStrips(strips, {line})) << c.name;
        }
    }
}

TEST_F(Plot3DContourRendererTest, SetupContourLinesSetsColourWidthAndStipple) {
    PlotSlope({0.5});
    // Transparency is a percentage: 25 leaves an opacity of 0.75, the alpha expected below.
    plot->SetTransparency(25);
    struct Case {
        int32_t style;
        double width;
        GLushort pattern; // 0: no stipple
    };
    // OpenGL uses a stipple pattern from its lowest bit upwards. 0x0F0F is four pixels on and four
    // off, 0x1111 one on and three off, and 0x1C47 three on, three off, one on, three off, three
    // on, three off.
    const Case cases[] = {
        {vornLine3DSolid, 1.0, 0},
        {vornLine3DDash, 2.0, 0x0F0F},
        {vornLine3DDot, 0.5, 0x1111},
        {vornLine3DDashDot, 3.0, 0x1C47},
    };
    for (const Case& c : cases) {
        ContourAttributes attributes;
        attributes.lineStyle = c.style;
        attributes.lineWidth = c.width;
        attributes.lineColor = kBlue;
        GLboolean stippled = GL_FALSE;
        GLint pattern = 0;
        GLint repeat = 0;
        GLfloat width = 0.0f;
        GLfloat colour[4] = {};
        // The state is read inside the callback, while the values set by SetupContourLines are
        // still current. Nothing is drawn, so the captured primitives are ignored.
        Capture(vornContourLine, 0, [&](Plot3DContourRenderer& renderer) {
            renderer.SetupContourLines(attributes);
            stippled = glIsEnabled(GL_LINE_STIPPLE);
            glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
            glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
            glGetFloatv(GL_LINE_WIDTH, &width);
            glGetFloatv(GL_CURRENT_COLOR, colour);
        });
        EXPECT_EQ(stippled == GL_TRUE, c.pattern != 0) << c.style;
        // Pattern and repeat have no effect while stippling is off, so for a solid line whatever
        // they hold is left unchecked.
        if (c.pattern != 0) {
            EXPECT_EQ(pattern, c.pattern) << c.style;
            EXPECT_EQ(repeat, 1) << c.style;
        }
        // Widths are given in points and become pixels at 96 per inch, scaled by the zoom: at zoom
        // 1 a width of 3 gives 4 pixels and 0.5 gives about 0.67. OpenGL returns the width as
        // requested, even if it rasterizes with a clamped one.
        EXPECT_NEAR(width, model.ZoomFactor() * 96.0 * c.width / 72.0, 1e-4) << c.style;
        EXPECT_FLOAT_EQ(colour[0], 0.0f);
        EXPECT_FLOAT_EQ(colour[1], 0.0f);
        EXPECT_FLOAT_EQ(colour[2], 1.0f);
        EXPECT_FLOAT_EQ(colour[3], 0.75f);
    }
}

// Surface-Contour fills every cell first and then sends the segments of all cells over the
// fill: a solid one there and back (p1, p2, then p2, p1), a dashed one once.
TEST_F(Plot3DContourRendererTest, SurfaceContourDrawsEverySegmentOverTheFill) {
    PlotSlope({0.3, 0.6});
    Contours().GetContour(1)->SetLineStyle(vornLine3DDash);
    // The style is changed after PlotSlope has built the levels, so they are brought up to date
    // before the cells are counted and drawn.
    Contours().EnsureLevels();
    plot->SetStyle(vornSurfaceContour);
    size_t solid = 0;
    size_t dashed = 0;
    // The expected number of lines is taken from the model's own cells. There are two levels, so
    // contour index 0 is the solid one at 0.3 and everything else is the dashed one at 0.6.
    for (const ContourCell& cell : Contours().GetCells())
        for (const ContourSegment& segment : cell.segments)
            ++(segment.contour == 0 ? solid : dashed);
    // Without segments of both kinds the sum below could match and still say nothing about one of
    // the two rules.
    ASSERT_GT(solid, 0u);
    ASSERT_GT(dashed, 0u);

    const std::vector<Primitive> drawn = CapturePlot();
    const std::vector<Primitive> lines = Only(drawn, Primitive::kLine);
    EXPECT_EQ(lines.size(), 2 * solid + dashed);
    // The first segment sent is solid: p1, p2, then back from p2 to p1.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(Near(lines[1].vertices[0], lines[0].vertices[1], 1e-6));
    EXPECT_TRUE(Near(lines[1].vertices[1], lines[0].vertices[0], 1e-6));
    // The 16 cells of the 5 x 5 grid are filled once each, as two triangles, before any line.
    EXPECT_EQ(Only(drawn, Primitive::kPolygon).size(), 2 * 16u);
    const auto firstLine = std::find_if(
        drawn.begin(), drawn.end(), [](const Primitive& p) { return p.kind == Primitive::kLine; });
    // Searches from the first line to the end. A cell filled after any line had been sent would
    // show up here as a polygon and could cover that line.
    EXPECT_TRUE(std::none_of(firstLine, drawn.end(),
                             [](const Primitive& p) { return p.kind == Primitive::kPolygon; }));
}

// A level that leaves a hundred separate rings labels only a bounded number of them: the glyph
// polygons drawn are those of at most two dozen labels, and at least one.
TEST_F(Plot3DContourRendererTest, ManyLinesOfOneLevelCarryABoundedNumberOfLabels) {
    const auto polygonsWith = [&](int peaks) {
        // Each peak gets its own block of 3 x 3 nodes with the value 1 in the middle and 0 around
        // it, so the 0.5 level makes a separate ring per block. One peak gives a 3 x 3 grid, ten
        // give 30 x 30 nodes and 100 rings.
        const int side = 3 * peaks;
        PlotDataMatrix z(side, side);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                z.At(i, j) = i % 3 == 1 && j % 3 == 1 ? 1.0 : 0.0;
        plot->InitNew();
        plot->SetData(Plot3DSurface::kSimpleSurface,
                      std::make_unique<Plot3DDataSimpleSurface>(std::move(z)));
        SetRanges(0.0, side - 1.0, 0.0, side - 1.0, 0.0, 1.0);
        Contours().SetBasis(vornZ);
        Contours().SetLevelList(std::vector<double>{0.5});
        Contours().EnsureLevels();
        plot->SetStyle(vornContourLine);
        LookFromAbove();
        const std::vector<Primitive> drawn = CapturePlot();
        // Confirms that the rings did not merge: 1 line for one peak, 100 for ten. Otherwise a
        // small number of labels would prove nothing.
        EXPECT_EQ(Contours().GetContour(0)->GetLines().size(), size_t(peaks * peaks));
        return Only(drawn, Primitive::kPolygon).size();
    };
    // All labels show the same level, so the polygons of a single label serve as the unit in which
    // the large plot's labels are counted.
    const size_t oneLabel = polygonsWith(1);
    ASSERT_GT(oneLabel, 0u);
    const size_t many = polygonsWith(10);
    EXPECT_GE(many, oneLabel);
    EXPECT_LE(many, 24 * oneLabel);
}

// Whatever the contour styles change is as before once the plot has drawn, the current colour
// included.
TEST_F(Plot3DContourRendererTest, ContourStylesLeaveTheStateAsTheyFoundIt) {
    PlotSlope({0.3, 0.6});
    Contours().GetContours()->SetLineStyle(vornLine3DDot);
    Contours().GetContours()->SetLineWidth(4.0);
    // Adds a projection to the draw, so the state has to survive more than the plot's own contour
    // pass.
    plot->SetProjectionXY(true);
    for (const int32_t style : {vornContourLine, vornSurfaceContour}) {
        plot->SetStyle(style);
        ASSERT_TRUE(target.BeginDraw(nullptr));
        // Colour, width and lighting get values chosen by the test, different from OpenGL's
        // defaults, so code that merely resets the defaults instead of restoring what it found is
        // caught.
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        glLineWidth(2.0f);
        glEnable(GL_LIGHTING);
        GLint depthBefore = 0;
        // A push without its matching pop, or one pop too many, shows up as a different depth
        // after the draw.
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        GLint ad0 = 0;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &ad0);
        // The qualified name picks the free function; a plain DrawPlot would find the fixture's
        // member of that name first.
        vorn::DrawPlot(*plot, *frame, model, &contexts, false, 96);
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 0.25f) << style;
        EXPECT_FLOAT_EQ(colour[1], 0.5f) << style;
        EXPECT_FLOAT_EQ(colour[2], 0.75f) << style;
        GLfloat width = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 2.0f) << style;
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << style;
        // The dotted style set above makes the contour code turn stippling on, so finding it off
        // shows that it was undone.
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE)) << style;
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << style;
        GLint depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depthBefore) << style;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << style;
        target.Present(nullptr);
    }
}

} // namespace
} // namespace vorn::plot_test
