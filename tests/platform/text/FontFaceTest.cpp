/*
 * Checks font lookup and glyph outlines against the DejaVu fonts, which must be installed for the
 * exact names and numbers to hold. FindFont maps a family name with bold and italic flags to an
 * installed face, and FontFace::Open loads such a face and hands out outlines scaled to the em.
 * The outline tests share one regular DejaVu Sans face opened by the fixture.
 */
#include "platform/text/FontFace.h"

#include "support/PreferredFamilyScope.h"

#include <gtest/gtest.h>
#include <optional>

namespace vorn::platform {
namespace {

// Twice the signed area of a contour: positive when it winds counter-clockwise.
double SignedArea(const GlyphOutline& outline, std::size_t contour) {
    // An end index is one past the last point of its contour, so the loop stops before it.
    const std::size_t begin = outline.ContourBegin(contour);
    const std::size_t end = outline.contourEnds[contour];
    double area = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const OutlinePoint& a = outline.points[i];
        // The last point is paired with the first to close the contour. The square (0,0), (1,0),
        // (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, twice its area of 1.
        const OutlinePoint& b = outline.points[i + 1 < end ? i + 1 : begin];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

TEST(FontLocatorTest, FindsFamilyWeightAndSlant) {
    struct Case {
        const char* family;
        bool bold;
        bool italic;
        const char* expectedFamily;
        const char* expectedStyle;
    };
    const Case cases[] = {
        {"DejaVu Sans", false, false, "DejaVu Sans", "Book"},
        {"dejavu sans", true, false, "DejaVu Sans", "Bold"},
        {"DejaVu Sans", false, true, "DejaVu Sans", "Oblique"},
        {"DejaVu Sans", true, true, "DejaVu Sans", "Bold Oblique"},
        {"DejaVu Serif", false, false, "DejaVu Serif", "Book"},
        {"sans", false, false, "DejaVu Sans", "Book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
        const std::optional<FontMatch> match = FindFont(c.family, c.bold, c.italic);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->family, c.expectedFamily);
        EXPECT_EQ(match->style, c.expectedStyle);
        // The family has bold and oblique faces of its own, so the match must not ask for a
        // synthetic style.
        EXPECT_FALSE(match->embolden);
        EXPECT_FALSE(match->slant);
    }
}

// The faces of text drawn in 3D do not change with the family a machine prefers: generic names
// are the DejaVu families, and a family that is not installed is DejaVu Sans, never the
// substitute that fontconfig would pick.
TEST(FontLocatorTest, GenericAndMissingFamiliesResolveAlikeOnEveryMachine) {
    struct Case {
        const char* family;
        bool bold;
        const char* expectedFamily;
        const char* expectedStyle;
    };
    const Case cases[] = {
        {"monospace", false, "DejaVu Sans Mono", "Book"},   {"serif", true, "DejaVu Serif", "Bold"},
        {"sans-serif", false, "DejaVu Sans", "Book"},       {"Arial", false, "DejaVu Sans", "Book"},
        {"No Such Face 4711", true, "DejaVu Sans", "Bold"},
    };
    for (const char* preferred : {"", "DejaVu Serif", "DejaVu Sans Mono"}) {
        // The preference lasts for one pass of the outer loop and is withdrawn before the next one
        // is put in force.
        std::optional<test::PreferredFamilyScope> machine;
        if (*preferred)
            machine.emplace(preferred);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.family) + " preferring " + preferred);
            const std::optional<FontMatch> match = FindFont(c.family, c.bold, false);
            ASSERT_TRUE(match.has_value());
            EXPECT_EQ(match->family, c.expectedFamily);
            EXPECT_EQ(match->style, c.expectedStyle);
        }
    }
}

TEST(FontLocatorTest, MissingFamilyFallsBackToDejaVuSans) {
    // The fallback has to keep the requested weight: bold was asked for, so the substitute is the
    // Bold face and not Book.
    const auto face = FontFace::Open("No Such Face 4711", true, false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Family(), "DejaVu Sans");
    EXPECT_EQ(face->Style(), "Bold");
}

class FontFaceTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use face without
    // checking it.
    void SetUp() override {
        face = FontFace::Open("DejaVu Sans", false, false);
        ASSERT_NE(face, nullptr);
    }
    std::unique_ptr<FontFace> face;
};

TEST_F(FontFaceTest, ContourCountsFollowTheLetterShapes) {
    // Holes and separate parts count as contours of their own: B has its outline and two holes, i
    // has a stem and a dot. The space has none, yet it must still give an outline, because its
    // advance is needed to place the next letter.
    const struct {
        char32_t character;
        std::size_t contours;
    } cases[] = {{U'o', 2}, {U'l', 1}, {U'B', 3}, {U'i', 2}, {U' ', 0}, {U'8', 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.character));
        const std::optional<GlyphOutline> outline = face->Outline(c.character);
        ASSERT_TRUE(outline.has_value());
        EXPECT_EQ(outline->ContourCount(), c.contours);
        EXPECT_GT(outline->advance, 0.2);
        EXPECT_LT(outline->advance, 1.0);
    }
}

TEST_F(FontFaceTest, HoleOfOWindsAgainstItsOuterContour) {
    const std::optional<GlyphOutline> o = face->Outline(U'o');
    ASSERT_TRUE(o.has_value());
    ASSERT_EQ(o->ContourCount(), 2u);
    const double first = SignedArea(*o, 0);
    const double second = SignedArea(*o, 1);
    // Only the opposite signs matter, so the test holds whichever contour comes first and
    // whichever way the font winds its outer contours.
    EXPECT_LT(first * second, 0);
    // Curves are flattened into many short segments, not just the on-curve points.
    EXPECT_GT(o->points.size(), 40u);
}

TEST_F(FontFaceTest, MetricsAreInEmUnits) {
    EXPECT_EQ(face->UnitsPerEm(), 2048);
    const std::optional<GlyphOutline> o = face->Outline(U'o');
    const std::optional<GlyphOutline> l = face->Outline(U'l');
    const std::optional<GlyphOutline> space = face->Outline(U' ');
    ASSERT_TRUE(o && l && space);
    // DejaVu Sans: 'o' advances 1253 units and reaches from -29 to 1147; 'l' spans 0 to 1556.
    EXPECT_NEAR(o->advance, 1253.0 / 2048, 1e-9);
    // The bottom lies below the baseline, so the height is 1147 - (-29) = 1176 units, or about
    // 0.574 em.
    EXPECT_NEAR(o->blackBoxHeight, (1147.0 + 29.0) / 2048, 1e-9);
    EXPECT_NEAR(o->blackBoxBottom, -29.0 / 2048, 1e-9);
    EXPECT_NEAR(l->blackBoxHeight, 1556.0 / 2048, 1e-9);
    EXPECT_EQ(space->blackBoxHeight, 0);
    // Flattening must not push a point outside the reported box; the small tolerance only absorbs
    // rounding.
    for (const OutlinePoint& p : o->points) {
        EXPECT_GE(p.x, o->blackBoxLeft - 1e-9);
        EXPECT_LE(p.x, o->blackBoxLeft + o->blackBoxWidth + 1e-9);
        EXPECT_GE(p.y, o->blackBoxBottom - 1e-9);
        EXPECT_LE(p.y, o->blackBoxBottom + o->blackBoxHeight + 1e-9);
    }
}

} // namespace
} // namespace vorn::platform
