/*
 * Feeds small PostScript pages to VectorScene::FromGl2psPostScript and checks the primitives that
 * come out. Page wraps a few drawing commands in the frame around them, so each test states only
 * its own commands. A readable page yields triangles, lines and points that carry the colour,
 * width and dashes in force when they were drawn. Other pages yield no scene and an error text,
 * and the last test checks how lines are reordered among triangles.
 */
#include "platform/gdi/VectorScene.h"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

// A page as gl2ps writes it: prologue, page set-up, then the primitives back to front.
std::string Page(const std::string& body) {
    // The body has to end with a line break, or its last operator would run into the word
    // grestore.
    return "%!PS-Adobe-3.0 EPSF-3.0\n/T  { newpath moveto lineto lineto closepath fill } BD\n"
           "%%EndProlog\n%%Page: 1 1\n%%BeginPageSetup\n%%EndPageSetup\nmark\ngsave\n"
           "1.0 1.0 scale\n" +
           body + "grestore\nshowpage\ncleartomark\n%%Trailer\nend\n%%EOF\n";
}

TEST(VectorSceneTest, ReadsTrianglesLinesAndPointsWithTheirState) {
    std::string error;
    // Covers a flat triangle, a smooth one with a colour at each corner, a dashed line of three
    // points and a point.
    const std::optional<VectorScene> scene = VectorScene::FromGl2psPostScript(
        Page("1 W\n0.5 0 1 C\n50 75 150 25 50 25 T\n"
             "100 100 0 0 1 200 0 0 1 0 0 0 1 0 0 ST\n"
             "2 W\n[0 4 4 0] 1 setdash\n0 1 1 C\n0 90 LS\n100 90 L\n200 95 LE\n"
             "[] 0 setdash\n180 10 2.5 P\n"),
        error);
    ASSERT_TRUE(scene) << error;
    const std::vector<VectorPrimitive>& primitives = scene->Primitives();
    ASSERT_EQ(primitives.size(), 4u);

    ASSERT_EQ(primitives[0].kind, VectorPrimitive::Kind::Triangle);
    const VectorTriangle& flat = primitives[0].triangle;
    // Corners come out in reverse of the written order, as when operands are popped from a stack:
    // the last pair, 50 25, becomes corner 0 and the first, 50 75, corner 2.
    EXPECT_EQ(flat.corners[0].x, 50);
    EXPECT_EQ(flat.corners[0].y, 25);
    EXPECT_EQ(flat.corners[2].y, 75);
    EXPECT_EQ(flat.corners[1].color, (VectorColor{0.5, 0, 1}));

    const VectorTriangle& smooth = primitives[1].triangle;
    // Each corner of ST is written as x, y and three colour parts. The last group, 0 0 1 0 0,
    // gives corner 0 its red.
    EXPECT_EQ(smooth.corners[0].color, (VectorColor{1, 0, 0}));
    EXPECT_EQ(smooth.corners[1].x, 200);
    EXPECT_EQ(smooth.corners[2].color, (VectorColor{0, 0, 1}));

    ASSERT_EQ(primitives[2].kind, VectorPrimitive::Kind::Line);
    const VectorLine& line = primitives[2].line;
    EXPECT_EQ(line.points.size(), 3u);
    EXPECT_EQ(line.points[2].y, 95);
    EXPECT_EQ(line.width, 2);
    EXPECT_EQ(line.color, (VectorColor{0, 1, 1}));
    EXPECT_EQ(line.dashes, (std::vector<double>{0, 4, 4, 0}));
    EXPECT_EQ(line.dashOffset, 1);

    ASSERT_EQ(primitives[3].kind, VectorPrimitive::Kind::Point);
    EXPECT_EQ(primitives[3].point.radius, 2.5);
    // The point has no colour of its own and takes the one set before the line, so drawing a line
    // does not reset it.
    EXPECT_EQ(primitives[3].point.centre.color, (VectorColor{0, 1, 1}));
}

TEST(VectorSceneTest, PagesItCannotDrawAreRefusedWithTheReason) {
    struct Case {
        std::string page;
        const char* reason;
    };
    // In order: no page, an unknown token, too few operands, a line continued without a start, a
    // second scale and a page cut off before its grestore. The message has to name the offending
    // token.
    const Case cases[] = {
        {"no page at all", "has no page"},
        {Page("(text) 10 10 12 /Helvetica S\n"), "\"(text)\""},
        {Page("1 2 T\n"), "\"T\" with 2 operands"},
        {Page("10 10 L\n"), "\"L\""},
        {Page("2 2 scale\n"), "\"scale\""},
        {Page("0 0 LS\n").substr(0, Page("0 0 LS\n").find("grestore")), "ends before its page"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(VectorScene::FromGl2psPostScript(c.page, error)) << c.page;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Two runs of triangles with a line between: the line moves behind the second run where it
// overlaps none of its triangles, and stays where it covers one of them.
TEST(VectorSceneTest, LinesMoveBehindTheNextTrianglesOnlyWhereTheyDoNotOverlap) {
    const std::string first = "0 0 0 C\n0 0 10 0 0 10 T\n";
    const std::string later = "100 100 110 100 100 110 T\n";
    struct Case {
        const char* line;
        std::vector<VectorPrimitive::Kind> order;
    };
    using Kind = VectorPrimitive::Kind;
    // The later triangle spans 100 to 110 both ways. The first line ends at x = 60 and can pass
    // it; the second crosses it at y = 105 and must stay in between, or the picture would change.
    const Case cases[] = {
        {"50 0 LS\n60 0 LE\n", {Kind::Triangle, Kind::Triangle, Kind::Line}},
        {"90 105 LS\n120 105 LE\n", {Kind::Triangle, Kind::Line, Kind::Triangle}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<VectorScene> scene =
            VectorScene::FromGl2psPostScript(Page(first + c.line + later), error);
        ASSERT_TRUE(scene) << error;
        std::vector<Kind> order;
        for (const VectorPrimitive& primitive : scene->Primitives())
            order.push_back(primitive.kind);
        EXPECT_EQ(order, c.order) << c.line;
    }
}

} // namespace
} // namespace vorn::platform
