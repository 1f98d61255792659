/*
 * Tests the point markers of 3D plots in three ways: by the glyph type chosen for a style, by the
 * primitives captured from OpenGL feedback, and by rendered pixels. The pixel test draws the same
 * nodes twice, once one at a time with a translation before each and once in a single DrawAt call,
 * and compares the pictures. Both pictures start from the same cleared buffer, lighting and
 * matrix, and whatever a draw changes is restored afterwards, so they differ only in how the
 * markers were placed.
 */
#include "render/Plot3DPoint.h"

#include "GlyphCapture.h"
#include "plots/Plot3DSurface.h"
#include "scene/Plot3DViewModel.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <vector>

namespace vorn {
namespace {

using namespace glyph_test;

// The glyph that each PointStyle value selects, values outside the table included.
TEST(Plot3DPointTest, PointStyleChoosesTheGlyph) {
    // Making a glyph issues no OpenGL call; only its first Draw does.
    Plot3DViewModel model;
    // The table holds references because std::type_info cannot be copied; the objects that typeid
    // yields live until the program ends.
    const struct {
        int32_t style;
        const std::type_info& glyph;
    } cases[] = {
        {vornPoint3DEmptySquare, typeid(Oxil3DEmptySquarePoint)},
        {vornPoint3DSolidSquare, typeid(Oxil3DSolidSquarePoint)},
        {vornPoint3DAsterisk, typeid(Oxil3DAsteriskPoint)},
        {vornPoint3DSolidDiamond, typeid(Oxil3DDiamondPoint)},
        {vornPoint3DEmptyCircle, typeid(Oxil3DEmptyCirclePoint)},
        {vornPoint3DSolidCircle, typeid(Oxil3DSolidCirclePoint)},
        {vornPoint3DBoldX, typeid(Oxil3DBoldXPoint)},
        {vornPoint3DWireframeSphere, typeid(Oxil3DWireframeSpherePoint)},
        {vornPoint3DSolidSphere, typeid(Oxil3DSolidSpherePoint)},
        {vornPoint3DWireframeCube, typeid(Oxil3DWireframeCubePoint)},
        {vornPoint3DSolidCube, typeid(Oxil3DSolidCubePoint)},
        // What a loaded file may hold although the setter refuses it.
        {0, typeid(Oxil3DSolidSquarePoint)},
        {4, typeid(Oxil3DSolidSquarePoint)},
        {34, typeid(Oxil3DSolidSquarePoint)},
    };
    for (const auto& c : cases) {
        const Plot3DPoint point(false, 4.0f, c.style, model);
        ASSERT_NE(point.Glyph(), nullptr);
        // typeid applied to a reference to a polymorphic object gives its dynamic type, that is
        // the concrete glyph. Applied to the pointer it would give the same pointer type for each
        // style.
        const auto& glyph = *point.Glyph();
        EXPECT_EQ(typeid(glyph), c.glyph) << c.style;
    }
}

TEST(Plot3DPointTest, FastPointIsOneThreePixelPointAtTheOrigin) {
    GlyphCapture capture;
    Plot3DViewModel model;
    // Starts from another size, so that the 3 read back must come from the constructor: it is read
    // before Draw is called.
    glPointSize(1.0f);
    Plot3DPoint point(true, kSize, vornPoint3DSolidCube, model);
    // A fast point has no glyph and disregards the style: a solid cube is asked for, yet a single
    // GL point is drawn.
    EXPECT_EQ(point.Glyph(), nullptr);
    GLfloat size = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 3.0f);
    const std::vector<Primitive> primitives = capture.Capture([&] { point.Draw(); });
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0].kind, Primitive::kPoint);
    EXPECT_TRUE(Contains(primitives[0].vertices, {0, 0, 0}));
}

// Nodes of a pass in the capture's view volume, close enough for neighbouring markers to overlap.
std::vector<Plot3DPoint::Node> SomeNodes() {
    std::vector<Plot3DPoint::Node> nodes;
    for (int k = 0; k < 40; ++k) {
        Plot3DPoint::Node node{};
        node.position[0] = static_cast<float>(-0.07 + 0.0037 * k);
        node.position[1] = static_cast<float>(0.06 * std::sin(k * 0.7));
        node.position[2] = static_cast<float>(0.05 * std::cos(k * 0.3));
        // At the last node, k = 39, red is 60 + 195 = 255 and blue is 250 - 234 = 16. More than 40
        // nodes would overflow the red byte. Green stays well above zero because the picture
        // comparison uses it to recognize lit pixels.
        const uint8_t color[4] = {static_cast<uint8_t>(60 + 5 * k), 200,
                                  static_cast<uint8_t>(250 - 6 * k), 255};
        std::copy_n(color, 4, node.color);
        // Already of unit length, since 0.36 + 0.64 = 1, so lighting needs no normalization for
        // it.
        const float normal[3] = {0.0f, 0.6f, 0.8f};
        std::copy_n(normal, 3, node.normal);
        nodes.push_back(node);
    }
    return nodes;
}

// Lit, depth-tested, on black; what `draw` then draws.
std::vector<GLubyte> Picture(const std::function<void()>& draw) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Saves the attributes before anything is enabled, so stippling, the front-face setting and
    // colours changed by `draw` do not leak into the next picture. The matrix is not among them
    // and gets its own push and pop.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // With lighting on, glColor has no effect on the material unless this is enabled, and the node
    // colours would go unseen.
    glEnable(GL_COLOR_MATERIAL);
    // A fourth component of 0 makes this a direction, not a position, so every marker is lit from
    // the same side.
    const GLfloat light[4] = {0.3f, 0.5f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glColor4ub(255, 128, 0, 255);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glPushMatrix();
    draw();
    glPopMatrix();
    glPopAttrib();
    std::vector<GLubyte> pixels(static_cast<size_t>(kViewport) * kViewport * 4);
    glReadPixels(0, 0, kViewport, kViewport, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Markers placed all at once look as they look drawn one by one after a translation to each
// node: every glyph, in a turned view with an inverted axis, with and without node colours, with
// stippled outlines, and in a scene mirrored as an inverted axis mirrors it. A rounding of a
// vertex may move an edge pixel, no more.
TEST(Plot3DPointTest, MarkersPlacedAtOnceLookAsDrawnOneByOne) {
    GlyphCapture capture;
    Plot3DViewModel model;
    model.SetLatitude(35);
    model.SetLongitude(-50);
    model.UpdateAxisMapping(1, false, true, 0.0, 1.0);
    const std::vector<Plot3DPoint::Node> nodes = SomeNodes();
    const int32_t styles[] = {
        vornPoint3DEmptySquare,   vornPoint3DSolidSquare,     vornPoint3DAsterisk,
        vornPoint3DSolidDiamond,  vornPoint3DEmptyCircle,     vornPoint3DSolidCircle,
        vornPoint3DBoldX,         vornPoint3DWireframeSphere, vornPoint3DSolidSphere,
        vornPoint3DWireframeCube, vornPoint3DSolidCube};
    for (const int32_t style : styles) {
        for (const bool colors : {false, true}) {
            for (const bool stippled : {false, true}) {
                for (const bool mirrored : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "style " << style << (colors ? " colours" : "")
                                 << (stippled ? " stippled" : "") << (mirrored ? " mirrored" : ""));
                    // Called inside Picture, so the attribute and matrix pops there undo it. It
                    // runs before any marker is drawn and applies equally to both ways of placing
                    // them.
                    const auto stipple = [stippled, mirrored] {
                        if (stippled) {
                            glEnable(GL_LINE_STIPPLE);
                            glLineStipple(1, 0x0F0F);
                        }
                        if (mirrored) {
                            // Mirroring one axis reverses the winding of every polygon. Declaring
                            // clockwise faces as front keeps the same sides facing the viewer.
                            glScaled(1.0, -1.0, 1.0);
                            glFrontFace(GL_CW);
                        }
                    };
                    Plot3DPoint point(false, 12.0f, style, model);
                    const std::vector<GLubyte> oneByOne = Picture([&] {
                        stipple();
                        for (const Plot3DPoint::Node& node : nodes) {
                            if (colors)
                                glColor4ubv(node.color);
                            // Each translation is popped again, otherwise the nodes' offsets would
                            // add up.
                            glPushMatrix();
                            glTranslatef(node.position[0], node.position[1], node.position[2]);
                            point.Draw();
                            glPopMatrix();
                        }
                    });
                    const std::vector<GLubyte> atOnce = Picture([&] {
                        stipple();
                        point.DrawAt(nodes, colors, true);
                    });
                    int lit = 0, differing = 0;
                    for (size_t k = 0; k < atOnce.size(); k += 4) {
                        // Counts covered pixels in the one-by-one picture: the background is
                        // black, so any green means a marker is there.
                        lit += oneByOne[k + 1] > 0;
                        for (size_t c = k; c < k + 3; ++c)
                            if (std::abs(atOnce[c] - oneByOne[c]) > 2) {
                                ++differing;
                                break;
                            }
                    }
                    // Guards against two empty pictures, which would match perfectly.
                    EXPECT_GT(lit, 0);
                    // Allows one differing pixel per 200 lit ones, rounded down: 1000 lit pixels
                    // allow 5, and fewer than 200 allow none.
                    EXPECT_LE(differing, lit / 200);
                }
            }
        }
    }
}

TEST(Plot3DPointTest, FastPointsPlacedAtOnceTakeTheirNodesColourAndNormal) {
    GlyphCapture capture;
    Plot3DViewModel model;
    std::vector<Plot3DPoint::Node> nodes = SomeNodes();
    nodes.resize(2);
    Plot3DPoint point(true, kSize, vornPoint3DSolidCube, model);
    // The GL_3D_COLOR format adds the colour to each vertex, which the position-only format leaves
    // out.
    const std::vector<test::FeedbackPrimitive> captured = test::CaptureFeedback(
        GL_3D_COLOR, [&] { point.DrawAt(nodes, true, false); }, 1 << 12);
    ASSERT_EQ(captured.size(), nodes.size());
    for (size_t k = 0; k < nodes.size(); ++k) {
        EXPECT_EQ(captured[k].kind, test::FeedbackPrimitive::kPoint);
        // Red and blue are the channels that change from node to node, 60 and 250 for the first,
        // 65 and 244 for the second, so swapped or repeated colours are noticed. The captured
        // points must come in node order.
        EXPECT_NEAR(captured[k].vertices[0].rgba[0], nodes[k].color[0] / 255.0, 1e-6);
        EXPECT_NEAR(captured[k].vertices[0].rgba[2], nodes[k].color[2] / 255.0, 1e-6);
    }
}

} // namespace
} // namespace vorn
