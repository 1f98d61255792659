/*
 * Tests text drawn as GL geometry: glyph shape, the cache of display lists, alignment, measured
 * extent, the orientation frame and text decoding. The fixture keeps an off-screen context current
 * for the whole test, since glyph lists are built and queried in it. Text is set up by SelectFont
 * and SetOrientation and drawn by DrawText, which fills the cache with the glyphs it needs and
 * updates the measured extent. Results are judged from rendered pixels, from vertices captured in
 * feedback mode, or from the state the font reports.
 */
#include "scene/Font3D.h"

#include "platform/gl/OffscreenGlContext.h"

#include <GL/gl.h>

#include <cmath>
#include <gtest/gtest.h>

namespace vorn {
namespace {

// The view spans two scene units, so one unit is 60 pixels.
constexpr int kSize = 120;

LogicalFont Font(const char* face, double points, bool bold = false, bool italic = false) {
    LogicalFont font;
    font.faceName = face;
    font.pointSize = points;
    font.bold = bold;
    font.italic = italic;
    return font;
}

// A current off-screen context whose view shows x and y from -1 to 1, looking down -z.
class Font3DTest : public testing::Test {
protected:
    void SetUp() override {
        context = platform::OffscreenGlContext::Create(kSize, kSize);
        ASSERT_NE(context, nullptr);
        scope = std::make_unique<platform::GlCurrentScope>(*context);
        ASSERT_TRUE(scope->IsActive());
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Plain left-aligned text along x, facing the viewer. A test that needs another frame sets
        // its own.
        font.SetOrientation(0, {1, 0, 0}, {0, 0, 1}, {0, 0, 0});
    }
    void TearDown() override {
        // Deleting display lists needs their context current. The scope is checked first because
        // TearDown also runs when an assertion in SetUp failed before the scope was made.
        if (scope && scope->IsActive())
            font.ClearCache();
    }

    // Brightness of the pixel showing scene point (x, y).
    int RedAt(double x, double y) {
        const std::vector<uint8_t> pixels = context->ReadPixels();
        // Maps -1 to 1 onto 0 to 120, so x = 0 falls in column 60. A coordinate of exactly 1 would
        // lie past the last pixel.
        const int column = static_cast<int>((x + 1) / 2 * kSize);
        // Rows count upwards with y, so the pixels are taken with the bottom row first.
        const int row = static_cast<int>((y + 1) / 2 * kSize);
        // Four bytes a pixel, of which the first is red. Text here is white on black, so red alone
        // gives the brightness.
        return pixels[(static_cast<size_t>(row) * kSize + column) * 4];
    }

    std::vector<GLfloat> Feedback(const std::string& text, const Vector3D& position) {
        std::vector<GLfloat> buffer(1 << 18);
        // OpenGL wants the feedback buffer set before feedback mode is entered. GL_3D records
        // window x, y and z for each vertex.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        font.DrawText(text, position, OxilColor(0xFFFFFF));
        // Leaving feedback mode returns the number of values written, or a negative number if the
        // buffer overflowed. The overflow case becomes an empty result, which the caller asserts
        // against.
        buffer.resize(static_cast<size_t>(std::max(0, glRenderMode(GL_RENDER))));
        return buffer;
    }

    // Members are destroyed in reverse order: the font first, then the scope that keeps the
    // context current, then the context itself.
    std::unique_ptr<platform::OffscreenGlContext> context;
    std::unique_ptr<platform::GlCurrentScope> scope;
    Font3D font;
};

TEST_F(Font3DTest, HoleOfORendersAsHole) {
    // 100 points: one em is one unit of the scene.
    font.SelectFont(Font("DejaVu Sans", 100));
    // A second, independent opening of the face supplies the expected measures in em units.
    const auto face = platform::FontFace::Open("DejaVu Sans", false, false);
    const auto o = face->Outline(U'o');
    ASSERT_TRUE(o.has_value());
    const Vector3D origin{-0.3, -0.3, 0};
    font.DrawText("o", origin, OxilColor(0xFFFFFF));

    const double middleY = origin.y + o->blackBoxBottom + o->blackBoxHeight / 2;
    const double centreX = origin.x + o->blackBoxLeft + o->blackBoxWidth / 2;
    // A point 0.04 units, a little over two pixels, inside the left edge at mid-height, where the
    // stroke of the letter is.
    const double ringX = origin.x + o->blackBoxLeft + 0.04;
    EXPECT_EQ(RedAt(centreX, middleY), 0);
    EXPECT_EQ(RedAt(ringX, middleY), 255);
    EXPECT_EQ(RedAt(origin.x - 0.1, middleY), 0);
}

TEST_F(Font3DTest, SizesOfOneFaceShareGlyphLists) {
    font.SelectFont(Font("DejaVu Sans", 8));
    // The scale is the point size divided by 100, so glyphs are stored for one em and scaled when
    // drawn.
    EXPECT_DOUBLE_EQ(font.Scale(), 0.08);
    font.DrawText("A", {0, 0, 0}, OxilColor(0xFFFFFF));
    const Glyph* small = font.CachedGlyph(U'A');
    ASSERT_NE(small, nullptr);
    const std::uint32_t list = small->displayList;
    ASSERT_NE(list, 0u);
    EXPECT_EQ(font.DeviceFontFamily(), "DejaVu Sans");

    // The face name is compared without regard to case.
    font.SelectFont(Font("dejavu SANS", 12));
    // A new size changes the scale but adds no cache entry: face, bold and italic decide which
    // entry is used, as the next tests show.
    EXPECT_DOUBLE_EQ(font.Scale(), 0.12);
    EXPECT_EQ(font.CachedFontCount(), 1u);
    const Glyph* large = font.CachedGlyph(U'A');
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->displayList, list);
    // Only the key changing releases the face outlines are read from.
    EXPECT_EQ(font.DeviceFontFamily(), "DejaVu Sans");
}

TEST_F(Font3DTest, FifthFaceEvictsLeastRecentlySelected) {
    const LogicalFont faces[] = {Font("DejaVu Sans", 10), Font("DejaVu Serif", 10),
                                 Font("DejaVu Sans Mono", 10), Font("DejaVu Sans", 10, true),
                                 Font("DejaVu Sans", 10, false, true)};
    // The list numbers are noted so that their deletion can be checked once the cache entries are
    // gone.
    std::uint32_t lists[5] = {};
    for (int i = 0; i < 4; ++i) {
        font.SelectFont(faces[i]);
        font.DrawText("g", {0, 0, 0}, OxilColor(0xFFFFFF));
        ASSERT_NE(font.CachedGlyph(U'g'), nullptr);
        lists[i] = font.CachedGlyph(U'g')->displayList;
        EXPECT_TRUE(glIsList(lists[i]));
    }
    // Selecting the first again makes the second the least recently used.
    font.SelectFont(faces[0]);
    font.SelectFont(faces[4]);
    // The cache is full again with four faces. From oldest to newest selection they are now 2, 3,
    // 0 and 4.
    EXPECT_EQ(font.CachedFontCount(), Font3D::kMaxFonts);
    EXPECT_FALSE(font.IsCached(faces[1]));
    // Evicting a face also deletes its display lists, not just the cache entry.
    EXPECT_FALSE(glIsList(lists[1]));
    for (const int kept : {0, 2, 3}) {
        EXPECT_TRUE(font.IsCached(faces[kept]));
        EXPECT_TRUE(glIsList(lists[kept]));
    }

    // Selecting the evicted face again builds its glyphs anew.
    font.SelectFont(faces[1]);
    EXPECT_EQ(font.CachedGlyph(U'g'), nullptr);
    font.DrawText("g", {0, 0, 0}, OxilColor(0xFFFFFF));
    ASSERT_NE(font.CachedGlyph(U'g'), nullptr);
    EXPECT_TRUE(glIsList(font.CachedGlyph(U'g')->displayList));
    // Bringing back face 1 pushed out face 2, the oldest in the order left by the selections
    // above.
    EXPECT_FALSE(font.IsCached(faces[2]));
}

TEST_F(Font3DTest, AlignmentMovesTheStartByTheMeasuredExtent) {
    font.SelectFont(Font("DejaVu Sans", 20));
    const auto face = platform::FontFace::Open("DejaVu Sans", false, false);
    const auto h = face->Outline(U'H');
    const auto y = face->Outline(U'y');
    // Advances are in em units, and 20 points give a scale of 0.2. The height is that of the
    // tallest black box, not a sum.
    const double width = (h->advance + y->advance) * 0.2;
    const double height = std::max(h->blackBoxHeight, y->blackBoxHeight) * 0.2;

    // The low digit moves the start down, by a full height for 1 and half for 2. The high digit
    // moves it back along the text, by half the width for 1 and all of it for 2. So 0x12 centres
    // the text both ways.
    const struct {
        int flags;
        double alongDirection; // multiples of the width
        double alongUp;        // multiples of the height
    } cases[] = {{0x00, 0, 0},  {0x01, 0, -1},      {0x02, 0, -0.5}, {0x10, -0.5, 0},
                 {0x20, -1, 0}, {0x12, -0.5, -0.5}, {0x11, -0.5, -1}};
    // A frame whose up is not y, so that both axes of the frame are exercised.
    const Vector3D direction{0, 1, 0};
    // The frame's up is normal cross direction: z cross y gives -x.
    const Vector3D normal{0, 0, 1};
    const Vector3D up{-1, 0, 0};
    const Vector3D p0{0.1, -0.2, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        font.SetOrientation(c.flags, direction, normal, {0, 0, 0});
        // The text is drawn once with the alignment flag and once unaligned from a start moved by
        // hand. Equal vertices mean the font made the same move.
        const std::vector<GLfloat> aligned = Feedback("Hy", p0);
        EXPECT_NEAR(font.TextWidth(), width, 1e-12);
        EXPECT_NEAR(font.TextHeight(), height, 1e-12);

        font.SetOrientation(0, direction, normal, {0, 0, 0});
        const Vector3D start =
            p0 + direction * (c.alongDirection * width) + up * (c.alongUp * height);
        const std::vector<GLfloat> placed = Feedback("Hy", start);
        // Sizes are compared first, since the loop below indexes both buffers.
        ASSERT_EQ(aligned.size(), placed.size());
        ASSERT_FALSE(aligned.empty());
        for (size_t i = 0; i < aligned.size(); ++i)
            ASSERT_NEAR(aligned[i], placed[i], 1e-3) << "feedback value " << i;
    }
}

TEST_F(Font3DTest, ExtentAccumulatesMaximaUntilOrientationResets) {
    font.SelectFont(Font("DejaVu Sans", 10));
    font.DrawText("", {0, 0, 0}, OxilColor(0xFFFFFF));
    EXPECT_EQ(font.TextWidth(), 0);
    EXPECT_EQ(font.TextHeight(), 0);
    font.DrawText("mmm", {0, 0, 0}, OxilColor(0xFFFFFF));
    const double wide = font.TextWidth();
    font.DrawText("l", {0, 0, 0}, OxilColor(0xFFFFFF));
    // A narrower string leaves the width alone, while the taller l raises the height. The two
    // maxima are kept apart.
    EXPECT_EQ(font.TextWidth(), wide);
    EXPECT_GT(font.TextHeight(), font.CachedGlyph(U'm')->height * 0.1);
    font.DrawText("", {0, 0, 0}, OxilColor(0xFFFFFF));
    EXPECT_EQ(font.TextWidth(), wide);
    // Setting the orientation is what starts a new measurement, even if the frame stays the same.
    font.SetOrientation(kAlignDefault, {1, 0, 0}, {0, 0, 1}, {0, 0, 0});
    EXPECT_EQ(font.TextWidth(), 0);
    EXPECT_EQ(font.TextHeight(), 0);
}

TEST_F(Font3DTest, OrientationFrameIsMadeOrthonormal) {
    const double r = std::sqrt(0.5);
    // Up is facing cross direction. In the third case the normal leans towards the direction:
    // removing its x part leaves (0, 0, r), which is stretched back to (0, 0, 1).
    const struct {
        Vector3D direction;
        Vector3D normal;
        Vector3D up;
        Vector3D facing;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {{1, 0, 0}, {r, 0, r}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        font.SetOrientation(kAlignDefault, c.direction, c.normal, {0, 0, 0});
        // The matrix is stored column by column as OpenGL expects, so column c starts at index 4 *
        // c. Direction, up and facing fill the first three.
        const std::array<double, 16>& m = font.OrientationMatrix();
        const Vector3D columns[3] = {c.direction, c.up, c.facing};
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(m[column * 4 + 0], columns[column].x, 1e-12);
            EXPECT_NEAR(m[column * 4 + 1], columns[column].y, 1e-12);
            EXPECT_NEAR(m[column * 4 + 2], columns[column].z, 1e-12);
            EXPECT_EQ(m[column * 4 + 3], 0);
        }
        EXPECT_EQ(m[15], 1);
    }
}

TEST_F(Font3DTest, TextIsDecodedAsUtf8WithLatin1Fallback) {
    font.SelectFont(Font("DejaVu Sans", 10));
    // These two bytes are the UTF-8 form of U+00E9. The absence of U+00C3 shows that they were not
    // read one by one as Latin-1.
    font.DrawText("\xC3\xA9", {0, 0, 0}, OxilColor(0xFFFFFF));
    EXPECT_NE(font.CachedGlyph(U'\u00E9'), nullptr);
    EXPECT_EQ(font.CachedGlyph(U'\u00C3'), nullptr);
    // The byte 0xFC cannot start a valid UTF-8 sequence, so the string is taken as Latin-1, where
    // it stands for U+00FC. The exclamation mark after it must not be swallowed.
    font.DrawText("\xFC!", {0, 0, 0}, OxilColor(0xFFFFFF));
    EXPECT_NE(font.CachedGlyph(U'\u00FC'), nullptr);
    EXPECT_NE(font.CachedGlyph(U'!'), nullptr);
}

TEST_F(Font3DTest, NothingIsDrawnBeforeAFontIsSelected) {
    font.DrawText("abc", {0, 0, 0}, OxilColor(0xFFFFFF));
    EXPECT_EQ(font.TextWidth(), 0);
    EXPECT_EQ(font.CachedFontCount(), 0u);
}

} // namespace
} // namespace vorn
