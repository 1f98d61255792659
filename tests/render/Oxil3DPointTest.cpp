#include "render/Oxil3DPoint.h"

#include "GlyphCapture.h"
#include "plots/Plot3DSurface.h"
#include "render/Plot3DPoint.h"
#include "scene/Plot3DViewModel.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vorn {
namespace {

using namespace glyph_test;

class Oxil3DPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Looking straight down: the viewer-facing frame is then the identity.
        model.SetViewMode(Plot3DViewModel::kViewXYPlane);
    }

    std::vector<Primitive> CaptureGlyph(int32_t pointStyle) {
        std::unique_ptr<Oxil3DPoint> glyph = Plot3DPoint::MakeGlyph(pointStyle, kSize, model);
        return capture.Capture([&] { glyph->Draw(); });
    }

    struct Coverage {
        int lit = 0;
        int left = kViewport;
        int right = -1;
    };

    // Renders the glyph white on black in the capture's view and measures what it covers.
    Coverage Render(Oxil3DPoint& glyph) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3d(1, 1, 1);
        glyph.Draw();
        std::vector<GLubyte> pixels(static_cast<size_t>(kViewport) * kViewport * 4);
        glReadPixels(0, 0, kViewport, kViewport, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Coverage coverage;
        for (int y = 0; y < kViewport; ++y)
            for (int x = 0; x < kViewport; ++x) {
                if (pixels[(static_cast<size_t>(y) * kViewport + x) * 4] < 128)
                    continue;
                ++coverage.lit;
                coverage.left = std::min(coverage.left, x);
                coverage.right = std::max(coverage.right, x);
            }
        return coverage;
    }

    Plot3DViewModel model;
    GlyphCapture capture;
};

TEST_F(Oxil3DPointTest, HalfSizeIsTheSizeOverFiveHundred) {
    // PointSize 3 at 96 dots per inch is 4 pixels.
    const float size = static_cast<float>(96 * 3.0 / 72);
    EXPECT_FLOAT_EQ(Oxil3DSolidSquarePoint(size, model).HalfSize(), 0.008f);
    EXPECT_FLOAT_EQ(Oxil3DSolidCubePoint(kSize).HalfSize(), 0.05f);
}

TEST_F(Oxil3DPointTest, FlatGlyphsLieInTheirPlaneWithTheTabledCorners) {
    const double h = kHalf;
    // Feedback reports polygons as the triangles they are rasterised as.
    struct Case {
        int32_t style;
        Primitive::Kind kind;
        size_t primitives;
        std::vector<Vertex> corners;
    };
    const Case cases[] = {
        {vornPoint3DEmptySquare,
         Primitive::kLine,
         4,
         {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}},
        {vornPoint3DSolidSquare,
         Primitive::kPolygon,
         2,
         {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}},
        {vornPoint3DSolidDiamond,
         Primitive::kPolygon,
         2,
         {{-h, 0, 0}, {0, -h, 0}, {h, 0, 0}, {0, h, 0}}},
        {vornPoint3DAsterisk,
         Primitive::kLine,
         4,
         {{-h, -h, 0},
          {h, h, 0},
          {-h, h, 0},
          {h, -h, 0},
          {h, 0, 0},
          {-h, 0, 0},
          {0, h, 0},
          {0, -h, 0}}},
        {vornPoint3DBoldX, Primitive::kLine, 2, {{-h, -h, 0}, {h, h, 0}, {-h, h, 0}, {h, -h, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const std::vector<Primitive> primitives = CaptureGlyph(c.style);
        EXPECT_EQ(primitives.size(), c.primitives);
        EXPECT_EQ(CountKind(primitives, c.kind), c.primitives);
        const std::vector<Vertex> vertices = DistinctVertices(primitives);
        EXPECT_EQ(vertices.size(), c.corners.size());
        for (const Vertex& corner : c.corners)
            EXPECT_TRUE(Contains(vertices, corner)) << corner.x << ", " << corner.y;
    }
}

TEST_F(Oxil3DPointTest, EmptyCircleIsTwentySided) {
    const std::vector<Primitive> empty = CaptureGlyph(vornPoint3DEmptyCircle);
    EXPECT_EQ(empty.size(), 20u);
    EXPECT_EQ(CountKind(empty, Primitive::kLine), 20u);
    const std::vector<Vertex> rim = DistinctVertices(empty);
    EXPECT_EQ(rim.size(), 20u);
    for (const Vertex& v : rim)
        EXPECT_NEAR(Radius(v), kHalf, kTolerance);
    EXPECT_TRUE(Contains(rim, {kHalf, 0, 0}));
}

TEST_F(Oxil3DPointTest, WireframeSphereHasRadiusH) {
    const std::vector<Primitive> primitives = CaptureGlyph(vornPoint3DWireframeSphere);
    ASSERT_FALSE(primitives.empty());
    EXPECT_EQ(CountKind(primitives, Primitive::kLine), primitives.size());
    const std::vector<Vertex> vertices = DistinctVertices(primitives);
    for (const Vertex& v : vertices)
        EXPECT_NEAR(Radius(v), kHalf, kTolerance);
    // Both poles: the sphere is not flattened towards the viewer.
    EXPECT_TRUE(Contains(vertices, {0, 0, kHalf}));
    EXPECT_TRUE(Contains(vertices, {0, 0, -kHalf}));
}

// The filled quadrics are rendered rather than captured: Mesa's feedback and selection modes
// crash on display lists holding them.
TEST_F(Oxil3DPointTest, SolidCircleAndSphereCoverADiskOfRadiusH) {
    for (const int32_t style : {vornPoint3DSolidCircle, vornPoint3DSolidSphere}) {
        std::unique_ptr<Oxil3DPoint> glyph = Plot3DPoint::MakeGlyph(style, kSize, model);
        const Coverage covered = Render(*glyph);
        // h = 0.05 is a quarter of the 0.2 wide view: 250 pixels. Ten slices inscribe a
        // decagon, 2.94 r^2 of area, in the circle's 3.14 r^2; across its flats it is
        // 2 r cos(pi / 10) wide.
        const double r = kViewport / 4.0;
        const int width = covered.right - covered.left + 1;
        EXPECT_GE(width, 2 * r * std::cos(M_PI / 10) - 2) << style;
        EXPECT_LE(width, 2 * r + 1) << style;
        EXPECT_NEAR(covered.lit, 2.939 * r * r, 0.01 * r * r) << style;
    }
}

TEST_F(Oxil3DPointTest, CubesAreSixFacesInTheTabledOrder) {
    const std::vector<Primitive> solid = CaptureGlyph(vornPoint3DSolidCube);
    // Two triangles per face.
    ASSERT_EQ(solid.size(), 12u);
    // Face order: -x, +x, -y, +y, -z, +z.
    const struct {
        int axis;
        double value;
    } faces[] = {{0, -kHalf}, {0, kHalf}, {1, -kHalf}, {1, kHalf}, {2, -kHalf}, {2, kHalf}};
    for (size_t t = 0; t < 12; ++t) {
        const size_t f = t / 2;
        ASSERT_EQ(solid[t].vertices.size(), 3u);
        for (const Vertex& v : solid[t].vertices) {
            const double coordinate[] = {v.x, v.y, v.z};
            EXPECT_NEAR(coordinate[faces[f].axis], faces[f].value, kTolerance) << "face " << f;
        }
    }
    const std::vector<Primitive> wireframe = CaptureGlyph(vornPoint3DWireframeCube);
    EXPECT_EQ(wireframe.size(), 24u);
    EXPECT_EQ(CountKind(wireframe, Primitive::kLine), 24u);
    EXPECT_EQ(DistinctVertices(wireframe).size(), 8u);
}

// With the view's model-view matrix and an orthographic projection whose depth range spans
// [near, far] in front of the eye, in the capture's units.
void LoadView(Plot3DViewModel& model, double near, double far) {
    model.SetupMatrices();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kExtent, kExtent, -kExtent, kExtent, near, far);
    glMatrixMode(GL_MODELVIEW);
}

// A flat glyph at the box centre lies across the line of sight: its corners share one depth.
TEST_F(Oxil3DPointTest, FlatGlyphsFaceTheViewer) {
    const struct {
        int latitude;
        int longitude;
    } views[] = {{45, 45}, {30, 60}, {80, -120}, {0, 0}, {120, 200}};
    for (const auto& view : views) {
        model.SetLatitude(view.latitude);
        model.SetLongitude(view.longitude);
        Oxil3DSolidSquarePoint square(kSize, model);
        // The centre lies at the eye distance 1.1; depth then converts one to one.
        const std::vector<Primitive> primitives = capture.Capture([&] {
            LoadView(model, 1.1 - kExtent, 1.1 + kExtent);
            glTranslated(0.5, 0.5, 0.5);
            square.Draw();
        });
        const std::vector<Vertex> corners = DistinctVertices(primitives);
        ASSERT_EQ(corners.size(), 4u);
        for (const Vertex& corner : corners)
            EXPECT_NEAR(corner.z, corners[0].z, 1e-4) << view.latitude << " / " << view.longitude;
        // Not foreshortened either: the square keeps its edge 2h on screen.
        EXPECT_NEAR(std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y), 2 * kHalf,
                    1e-4);
    }
}

// The scene mirrors an inverted axis about the box; a flat glyph undoes that mirror for itself,
// a cube does not.
TEST_F(Oxil3DPointTest, InvertedAxisMirrorsCubesButNotFlatGlyphs) {
    model.SetLatitude(50);
    model.SetLongitude(30);
    const auto firstPolygon = [&](Oxil3DPoint& glyph, double x, bool mirrored) {
        const std::vector<Primitive> primitives = capture.Capture([&] {
            LoadView(model, 0.1, 2.1);
            if (mirrored)
                model.ApplyAxisMirroring();
            glTranslated(x, 0.5, 0.5);
            glyph.Draw();
        });
        return primitives.empty() ? std::vector<Vertex>{} : primitives[0].vertices;
    };
    const auto same = [](const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
        if (a.size() != b.size() || a.empty())
            return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (std::abs(a[k].x - b[k].x) > 1e-4 || std::abs(a[k].y - b[k].y) > 1e-4 ||
                std::abs(a[k].z - b[k].z) > 1e-4)
                return false;
        return true;
    };
    // Unmirrored references at 0.52, where the mirror puts x = 0.48.
    Oxil3DDiamondPoint plainDiamond(kSize, model);
    Oxil3DSolidCubePoint plainCube(kSize);
    const std::vector<Vertex> diamondReference = firstPolygon(plainDiamond, 0.52, false);
    const std::vector<Vertex> cubeReference = firstPolygon(plainCube, 0.52, false);

    model.UpdateAxisMapping(0, false, true, 0.0, 1.0);
    Oxil3DDiamondPoint diamond(kSize, model);
    Oxil3DSolidCubePoint cube(kSize);
    EXPECT_TRUE(same(firstPolygon(diamond, 0.48, true), diamondReference));
    // The cube's first face (-x) now lies on the far side of its centre.
    EXPECT_FALSE(same(firstPolygon(cube, 0.48, true), cubeReference));
}

TEST_F(Oxil3DPointTest, DisplayListIsCompiledOnceAndDeletedWithTheGlyph) {
    uint32_t list = 0;
    {
        Oxil3DAsteriskPoint glyph(kSize, model);
        EXPECT_EQ(glyph.DisplayList(), 0u);
        const size_t first = capture.Capture([&] { glyph.Draw(); }).size();
        list = glyph.DisplayList();
        ASSERT_NE(list, 0u);
        EXPECT_TRUE(glIsList(list));
        const size_t second = capture.Capture([&] { glyph.Draw(); }).size();
        EXPECT_EQ(glyph.DisplayList(), list);
        EXPECT_EQ(second, first);
    }
    EXPECT_FALSE(glIsList(list));
}

TEST_F(Oxil3DPointTest, GlyphDrawLeavesMatricesAndAttributesAsFound) {
    Oxil3DBoldXPoint glyph(kSize, model);
    glLineWidth(1.0f);
    glFrontFace(GL_CW);
    glTranslated(0.25, 0.5, 0.75);
    GLdouble before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    glyph.Draw();
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    EXPECT_TRUE(std::equal(before, before + 16, after));
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CW);
}

TEST_F(Oxil3DPointTest, BoldXDrawsThreePixelLines) {
    // Rendered, not captured: the width is a rasterisation setting.
    Oxil3DBoldXPoint bold(kSize, model);
    Oxil3DAsteriskPoint thin(kSize, model);
    const auto coverage = [](Oxil3DPoint& glyph) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3d(1, 1, 1);
        glyph.Draw();
        // Pixels lit on the row a quarter of the glyph above its centre.
        std::vector<GLubyte> row(kViewport * 4);
        glReadPixels(0, kViewport / 2 + kViewport / 8, kViewport, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     row.data());
        int lit = 0;
        for (int x = 0; x < kViewport; ++x)
            lit += row[static_cast<size_t>(x) * 4] > 128 ? 1 : 0;
        return lit;
    };
    // The asterisk's vertical stroke crosses that row too.
    EXPECT_EQ(coverage(thin), 3);
    EXPECT_GE(coverage(bold), 6);
}

} // namespace
} // namespace vorn
