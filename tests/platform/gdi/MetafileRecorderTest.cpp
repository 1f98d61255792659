/*
 * Records drawing calls and checks what comes out when they are replayed onto a bitmap or written
 * as PNG or SVG. Most tests run the same drawing function on a recorder and, for comparison,
 * directly on an ImageSurface, then compare pixels; this works because both are used through
 * Surface. The others look at the written files, at failing output, and at ownership: a recorder
 * must keep its own copy of an image and release it when it goes.
 */
#include "platform/gdi/MetafileRecorder.h"

#include "platform/gdi/FrameDrawer.h"
#include "platform/gdi/ImageSurface.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>

namespace vorn::platform {
namespace {

std::string OutputPath(const std::string& name) {
    std::filesystem::create_directories(VORN_TEST_OUTPUT_DIR);
    return std::string(VORN_TEST_OUTPUT_DIR) + "/" + name;
}

// Any colour other than the highlight and the shadow becomes the face grey.
uint32_t Resolve(uint32_t color) {
    return color == kSystemColor3DHighlight ? 0xFFFFFF
           : color == kSystemColor3DShadow  ? 0x808080
                                            : 0xC0C0C0;
}

// A little of everything that is exact on pixels: fills, frames, pixels, elbows, an image copy.
void DrawScene(Surface& s) {
    s.FillRect({0, 0, 60, 40}, 0xFFFFFF);
    DrawFrame(s, {0, 0, 60, 40}, kSystemColor3DFace, 0xC0C0C0, 0x4200, 2, Resolve);
    DrawFrame(s, {10, 10, 50, 30}, 0x336699, 0xFFFFFF, 0x4100, 1, Resolve);
    s.SetColors(0x0000FF, 0x0000FF);
    s.MoveTo(15, 25);
    s.ElbowTo(45, 15, false);
    Bitmap image(4, 3);
    image.Fill(0xFF00FF00);
    image.SetPixel(1, 1, 0xFF000000);
    s.CopyBitmap(image, {0, 0, 4, 3}, {20, 18});
    // The fill covers the whole scene but may only reach the clip, x 30 to 39 and y 20 to 27, so a
    // replay that loses the clip paints everything yellow. The scope object lives until the
    // function returns, which is why the clipped fill comes last.
    const ClipScope clip(s, {30, 20, 40, 28});
    s.FillRect({0, 0, 60, 40}, 0x00FFFF);
}

Bitmap DrawDirect() {
    Bitmap bitmap(60, 40);
    ImageSurface surface(bitmap);
    DrawScene(surface);
    return bitmap;
}

TEST(MetafileRecorderTest, ReplayAtTheLogicalSizeEqualsDirectDrawing) {
    MetafileRecorder recorder({60, 40});
    EXPECT_EQ(recorder.Kind(), DeviceKind::Metafile);
    DrawScene(recorder);
    Bitmap replayed(60, 40);
    {
        ImageSurface surface(replayed);
        recorder.Replay(surface, {0, 0, 60, 40});
    }
    const Bitmap direct = DrawDirect();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(replayed.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
}

TEST(MetafileRecorderTest, ReplayStretchesTheExtentOntoTheDestination) {
    MetafileRecorder recorder({60, 40});
    DrawScene(recorder);
    Bitmap replayed(180, 80);
    {
        ImageSurface surface(replayed);
        recorder.Replay(surface, {0, 0, 180, 80});
    }
    const Bitmap direct = DrawDirect();
    // Every pixel of the stretched picture comes from the pixel it was scaled from, except
    // along the edges of the cells, where the image copy may blend its neighbours.
    int differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 180; ++x)
            differing += replayed.Pixel(x, y) != direct.Pixel(x / 3, y / 2);
    // The picture is stretched 3 times across and 2 times down, so the 4 x 3 image covers 12 x 6 =
    // 72 pixels. A limit of 60 allows blending along its edges but not an image that is wrong
    // throughout.
    EXPECT_LT(differing, 60);
}

TEST(MetafileRecorderTest, ReplayIntoPartOfATargetLeavesTheRestAlone) {
    MetafileRecorder recorder({10, 10});
    recorder.FillRect({0, 0, 10, 10}, 0x0000FF);
    Bitmap target(30, 30);
    target.Fill(0xFFFFFFFF);
    {
        ImageSurface surface(target);
        surface.MarkDirty();
        // The 10 x 10 extent is squeezed into 10 x 5 pixels. Right and bottom are exclusive, so
        // (19, 14) is the last pixel painted and (19, 15) must stay white.
        recorder.Replay(surface, {10, 10, 20, 15});
    }
    EXPECT_EQ(target.Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(target.Pixel(19, 14), 0xFFFF0000u);
    EXPECT_EQ(target.Pixel(19, 15), 0xFFFFFFFFu);
    EXPECT_EQ(target.Pixel(9, 10), 0xFFFFFFFFu);
}

TEST(MetafileRecorderTest, TextReplaysCloseToDirectDrawing) {
    const auto draw = [](Surface& s) {
        s.FillRect({0, 0, 120, 40}, 0xFFFFFF);
        s.SelectFont(Font({"DejaVu Sans", 16}));
        s.DrawText({5, 5, 115, 35}, "Caption");
    };
    MetafileRecorder recorder({120, 40});
    draw(recorder);
    Bitmap replayed(120, 40), direct(120, 40);
    {
        ImageSurface surface(replayed);
        recorder.Replay(surface, {0, 0, 120, 40});
        ImageSurface directSurface(direct);
        draw(directSurface);
    }
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint32_t a = replayed.Pixel(x, y), b = direct.Pixel(x, y);
            // Glyph edges may be smoothed a little differently in a replay, so only differences
            // above 48 levels in the low colour byte count, and fewer than 20 of the 4800 pixels
            // may have one.
            differing += std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF)) > 48;
        }
    EXPECT_LT(differing, 20);
}

TEST(MetafileRecorderTest, WritesPngAndSvg) {
    MetafileRecorder recorder({60, 40});
    DrawScene(recorder);
    recorder.SelectFont(Font({"DejaVu Sans", 10}));
    recorder.DrawText({12, 12, 48, 28}, "SVG");

    const std::string png = OutputPath("recorder.png");
    ASSERT_TRUE(recorder.WritePng(png, {120, 80}));
    const std::optional<Bitmap> back = Bitmap::ReadPng(png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Width(), 120);
    EXPECT_EQ(back->Height(), 80);
    // The PNG is twice the logical size, so (70, 50) shows the scene's point (35, 25), which lies
    // inside the clip of the yellow fill.
    EXPECT_EQ(OleColorFromArgb(back->Pixel(70, 50)), 0x00FFFFu); // the clipped fill

    const std::string svg = OutputPath("recorder.svg");
    ASSERT_TRUE(recorder.WriteSvg(svg, {300, 200}));
    std::ifstream file(svg);
    const std::string content{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    EXPECT_NE(content.find("<svg"), std::string::npos);
    // The size asked for, in points, decides the width, not the recorder's extent of 60.
    EXPECT_NE(content.find("width=\"300pt\""), std::string::npos);
}

// A recorder holding an image, written as SVG and then gone, leaves nothing behind, also when
// images are drawn elsewhere afterwards (which is when a kept recording would show as a leak).
TEST(MetafileRecorderTest, ARecorderWrittenAsSvgIsFreed) {
    Bitmap image(256, 256);
    uint32_t seed = 17;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The fixed seed gives the same noise in each run.
            seed = seed * 1664525u + 1013904223u;
            image.SetPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    const std::string svg = OutputPath("freed.svg");
    const auto writeAndDrop = [&] {
        {
            MetafileRecorder recorder({256, 256});
            recorder.StretchBitmap(image, {0, 0, 256, 256}, {0, 0, 256, 256});
            EXPECT_TRUE(recorder.WriteSvg(svg, {256, 256}));
            // A second export from the same recorder has to work too, and must not keep anything
            // of its own.
            EXPECT_TRUE(recorder.WriteSvg(svg, {256, 256}));
        }
        Bitmap other(256, 256);
        ImageSurface surface(other);
        surface.StretchBitmap(image, {0, 0, 256, 256}, {0, 0, 256, 256});
    };
    // One round goes ahead of the measurement, so that memory allocated once and then kept, such
    // as caches, is already part of the baseline.
    writeAndDrop();
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 20; ++i)
        writeAndDrop();
    // Each recorder kept would hold a copy of the image: 256 kB.
    EXPECT_LT(mallinfo2().uordblks, before + 1024 * 1024) << "bytes still held after 20 recorders";
}

// A size with a zero or negative side and a directory that does not exist are both reported by a
// false result, not by an exception.
TEST(MetafileRecorderTest, OutputFailsQuietly) {
    MetafileRecorder recorder({10, 10});
    recorder.FillRect({0, 0, 10, 10}, 0x000000);
    EXPECT_FALSE(recorder.WritePng(OutputPath("empty.png"), {0, 10}));
    EXPECT_FALSE(recorder.WritePng("/nonexistent-dir/x.png", {10, 10}));
    EXPECT_FALSE(recorder.WriteSvg("/nonexistent-dir/x.svg", {10, 10}));
    EXPECT_FALSE(recorder.WriteSvg(OutputPath("empty.svg"), {10, -1}));
}

TEST(MetafileRecorderTest, ImagesAreCopiedWhenRecorded) {
    MetafileRecorder recorder({4, 4});
    {
        Bitmap image(4, 4);
        image.Fill(0xFF0000FF);
        recorder.CopyBitmap(image, {0, 0, 4, 4}, {0, 0});
        image.Fill(0xFFFF0000); // changed and then freed before the replay
    }
    Bitmap target(4, 4);
    {
        ImageSurface surface(target);
        recorder.Replay(surface, {0, 0, 4, 4});
    }
    // Blue is the colour at the time of recording. Red would mean that the recorder had looked at
    // the caller's image again.
    EXPECT_EQ(target.Pixel(2, 2), 0xFF0000FFu);
}

} // namespace
} // namespace vorn::platform
