/*
 * Draws a small surface graph and checks the images and documents made from it: PNG, PDF, SVG and
 * EPS files, printing, smoothing by samples, and the errors for requests that cannot be met. Most
 * tests write into a temporary directory, then search the bytes for marker text or count differing
 * pixels. The writer reports failure by returning false and filling the error string, so the tests
 * look at both. Vector documents are turned back into pixels by command-line tools and compared
 * with the rendered image; that test is skipped when a tool is missing.
 */
#include "control/ControlRendering.h"

#include "automation/Graph3DCtrl.h"
#include "platform/control/ControlSite.h"
#include "platform/gdi/ImageFileFormat.h"
#include "platform/gl/GlContext.h"
#include "support/ReferenceImage.h"
#include "support/ScriptAccess.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>

namespace vorn {
namespace {

using platform::Variant;
using testing::Call;
using testing::GetObject;
using testing::Item;
using testing::Put;

constexpr platform::Size kSize{320, 240};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, in which no
// marker is found, so a test that a marker is absent needs a size check beside it.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A graph whose first plot is an n x n grid of a smooth hill and valley.
struct SurfaceGraph {
    explicit SurfaceGraph(uint32_t n = 24) {
        // Both dimensions have n elements and a lower bound of 0. The values are filled in before
        // the array is handed to the control.
        auto z = platform::SafeArray::Create(platform::VT_R8, {{n, 0}, {n, 0}});
        double* value = z->Elements<double>().data();
        // 6.0 * i is computed first and is a double, so the division by n is not an integer one.
        // Both angles run from 0 to just under 6, almost a full turn.
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j)
                *value++ = std::sin(6.0 * i / n) * std::cos(6.0 * j / n);
        Call(control, "Plot3DSimpleSurface", {Variant::Array(z)});
    }
    void SetStyle(int32_t style) {
        // The plots are counted from 1 here, so this is the first plot.
        Put(*Item(*GetObject(control, "Plots"), Variant::I4(1)), "Style", Variant::I4(style));
    }
    // The tests compare this count before and after a call to see whether the scene was drawn.
    int ScenePasses() { return control.GetGraphFrame()->GetView().ScenePassCount(); }

    // Declared before the control, which takes its address. Members are destroyed in reverse
    // order, so the site also outlives the control.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
};

TEST(ControlRenderingTest, UnsupportedExtensionsAreRefusedBeforeAnythingIsDrawn) {
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    // Only the last extension counts, so graph.png.bak is refused. A name without an extension is
    // refused too.
    for (const char* name : {"graph.jpg", "graph", "graph.png.bak", "graph.svgz"}) {
        SCOPED_TRACE(name);
        const std::string path = (directory.Path() / name).string();
        const int passes = graph.ScenePasses();
        std::string error;
        EXPECT_FALSE(WriteControlImageFile(graph.control, path, {}, error));
        EXPECT_EQ(error, platform::UnsupportedImageFileMessage(path));
        EXPECT_NE(error.find(".png, .pdf, .svg or .eps"), std::string::npos) << error;
        // The extension is checked before any drawing: a refused name costs no scene pass and
        // leaves no file.
        EXPECT_EQ(graph.ScenePasses(), passes);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(ControlRenderingTest, EachFormatIsWrittenAsItsExtensionNamesAtTheImageSize) {
    struct Case {
        const char* name;
        const char* start;
        // The page size: 320 x 240 pixels at 96 dpi.
        const char* size;
    };
    // Points are 1/72 inch, so 320 pixels at 96 dpi make 320 * 72 / 96 = 240 points and 240 pixels
    // make 180. The SVG gives its size in pixels instead. The name graph.PDF shows that the case
    // of the extension does not matter.
    const Case cases[] = {
        {"graph.png", "\x89PNG", ""},
        {"graph.PDF", "%PDF-", "/MediaBox [ 0 0 240 180 ]"},
        {"graph.svg", "<?xml", "width=\"320px\" height=\"240px\""},
        {"graph.eps", "%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 240 180"},
    };
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = directory.Path() / c.name;
        std::string error;
        ASSERT_TRUE(WriteControlImageFile(graph.control, path.string(), {kSize}, error)) << error;
        const std::string content = ReadFile(path);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(content.rfind(c.start, 0), 0u);
        EXPECT_NE(content.find(c.size), std::string::npos);
    }
    // The documents state their size as text; for the PNG it is read from the decoded image.
    const std::optional<platform::Bitmap> png =
        platform::Bitmap::ReadPng((directory.Path() / "graph.png").string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), kSize.cx);
    EXPECT_EQ(png->Height(), kSize.cy);
}

TEST(ControlRenderingTest, PrintingWritesPdfPagesOnly) {
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    // Only the size is given here and the other options keep their defaults until print is set.
    ImageFileOptions print{kSize};
    print.print = true;
    std::string error;
    const std::filesystem::path pdf = directory.Path() / "printed.pdf";
    ASSERT_TRUE(WriteControlImageFile(graph.control, pdf.string(), print, error)) << error;
    // The printing path brings the scene as raster bands.
    EXPECT_NE(ReadFile(pdf).find("/Subtype /Image"), std::string::npos);

    const std::filesystem::path svg = directory.Path() / "printed.svg";
    // Printing to another format is refused although the same name is accepted for a plain export.
    EXPECT_FALSE(WriteControlImageFile(graph.control, svg.string(), print, error));
    EXPECT_NE(error.find("PDF only"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(svg));
}

TEST(ControlRenderingTest, SampleCountsOutsideTheChoicesAreRefused) {
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    // Zero, a negative number, a number between two choices and one above the highest.
    for (const int samples : {0, -4, 3, 16}) {
        const std::filesystem::path path = directory.Path() / "graph.png";
        std::string error;
        EXPECT_FALSE(WriteControlImageFile(graph.control, path.string(), {kSize, samples}, error));
        EXPECT_NE(error.find("1, 2, 4 or 8"), std::string::npos) << error;
        // The path is the same in each round, so a file left by any earlier round would show here
        // as well.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Counts whole 32-bit pixel values, so two pixels that differ in a single channel are two colours.
int DistinctColours(const platform::Bitmap& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            colours.insert(image.Pixel(x, y));
    return static_cast<int>(colours.size());
}

// One sample gives the pixels that the control draws without being asked for more, whatever was
// drawn before; more samples soften the edges (more colours) without moving anything, and give
// the same image each time.
TEST(ControlRenderingTest, SamplesSmoothTheEdgesAndOneSampleKeepsTheExactPixels) {
    SurfaceGraph graph;
    // Drawn without a sample count, as the reference for the rest of the test.
    const platform::Bitmap exact = RenderControlImage(graph.control, kSize);
    for (const int samples : {2, 4, 8}) {
        SCOPED_TRACE(samples);
        const platform::Bitmap smooth = RenderControlImage(graph.control, kSize, samples);
        EXPECT_GT(test::CountDifferingPixels(smooth, exact, 0), 100);
        EXPECT_GT(DistinctColours(smooth), DistinctColours(exact));
        // Smoothing may change many pixels a little but few of them a lot: fewer than 320 * 240 /
        // 50 = 1536 may differ by more than 96.
        EXPECT_LT(test::CountDifferingPixels(smooth, exact, 96), kSize.cx * kSize.cy / 50);
        // Asks for the scene to be drawn again, so that the equality below compares two renderings
        // and not one kept scene with itself.
        graph.control.GetGraphFrame()->GetView().SetSceneNeedsRedraw(true);
        const platform::Bitmap again = RenderControlImage(graph.control, kSize, samples);
        EXPECT_EQ(test::CountDifferingPixels(again, smooth, 0), 0);
        // Back to one sample after a smoothed image: nothing of the smoothing may remain.
        const platform::Bitmap back = RenderControlImage(graph.control, kSize, 1);
        EXPECT_EQ(test::CountDifferingPixels(back, exact, 0), 0);
    }
    const platform::Bitmap four = RenderControlImage(graph.control, kSize, 4);
    const platform::Bitmap eight = RenderControlImage(graph.control, kSize, 8);
    // If 8 samples were quietly lowered to 4, the two images would be the same.
    EXPECT_GT(test::CountDifferingPixels(eight, four, 0), 0);
}

// The page rasterised by an external tool, or nothing (the test is skipped) without the tool.
std::optional<platform::Bitmap> Rasterise(const std::filesystem::path& document) {
    // With -singlefile, pdftoppm adds .png to the output name it is given. Passing it the
    // document's own name therefore leads to this same path, for example g.pdf.png. At 96 dpi the
    // page of 240 x 180 points becomes 320 x 240 pixels again.
    const std::filesystem::path png = document.string() + ".png";
    std::string command;
    if (document.extension() == ".pdf")
        command = "pdftoppm -png -r 96 -singlefile '" + document.string() + "' '" +
                  document.string() + "'";
    else
        command = "rsvg-convert '" + document.string() + "' -o '" + png.string() + "'";
    if (std::system((command + " 2>/dev/null").c_str()) != 0)
        return std::nullopt;
    return platform::Bitmap::ReadPng(png.string());
}

// std::system runs the line in a shell, whose command -v ends with status 0 only when the name is
// found.
bool HasTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null").c_str()) == 0;
}

// The image averaged over blocks of 4 x 4 pixels: the picture without the renderers' ways of
// antialiasing edges and of weighting thin lines.
platform::Bitmap Blocks(const platform::Bitmap& image) {
    constexpr int kBlock = 4;
    // A partial block at the right or bottom edge is dropped by the integer division. 320 x 240
    // pixels give 80 x 60 blocks with nothing left over.
    platform::Bitmap blocks(image.Width() / kBlock, image.Height() / kBlock);
    for (int y = 0; y < blocks.Height(); ++y)
        for (int x = 0; x < blocks.Width(); ++x) {
            // One block adds up to at most 16 * 255 = 4080 in a channel.
            uint32_t sums[3] = {0, 0, 0};
            for (int dy = 0; dy < kBlock; ++dy)
                for (int dx = 0; dx < kBlock; ++dx) {
                    const uint32_t pixel = image.Pixel(x * kBlock + dx, y * kBlock + dy);
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += (pixel >> (8 * channel)) & 0xFF;
                }
            // Alpha is set to opaque and not averaged, so only the three colour channels can make
            // two blocks differ.
            uint32_t mean = 0xFF000000u;
            for (int channel = 0; channel < 3; ++channel)
                mean |= (sums[channel] / (kBlock * kBlock)) << (8 * channel);
            blocks.SetPixel(x, y, mean);
        }
    return blocks;
}

// The documents, drawn by other renderers, show the picture of the image: at most the given
// share of 4 x 4 blocks may differ by more than 48 of 255 in a channel. Surfaces with lines are
// allowed more: on screen their lines partly sink into the surface where the depth test ties,
// while the documents draw them whole.
TEST(ControlRenderingTest, VectorDocumentsLookLikeTheImageInEveryStyle) {
    if (!HasTool("pdftoppm") || !HasTool("rsvg-convert"))
        GTEST_SKIP() << "pdftoppm and rsvg-convert (scripts/install-deps) are needed";
    struct Style {
        int32_t style;
        const char* name;
        int percentDiffering;
    };
    // The shares are of 80 * 60 = 4800 blocks: 3 percent allows 144, 4 percent 192 and 12 percent
    // 576.
    const Style styles[] = {{5, "surface", 3},
                            {4, "hidden line", 3},
                            {6, "surface with lines", 12},
                            {9, "surface with contours", 4},
                            {2, "points", 3}};
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    for (const Style& style : styles) {
        graph.SetStyle(style.style);
        // Rendered once for each style and then compared with both documents. It is reduced to
        // blocks just as they are, since only images of equal size can be matched pixel by pixel.
        const platform::Bitmap image =
            Blocks(RenderControlImage(graph.control, kSize, kDefaultAntialias));
        for (const char* extension : {".pdf", ".svg"}) {
            SCOPED_TRACE(std::string(style.name) + extension);
            // The same two names are written again for each style, so a document has to be
            // rasterised before the next style replaces it.
            const std::filesystem::path path = directory.Path() / (std::string("g") + extension);
            std::string error;
            ASSERT_TRUE(WriteControlImageFile(graph.control, path.string(), {kSize}, error))
                << error;
            const std::optional<platform::Bitmap> raster = Rasterise(path);
            ASSERT_TRUE(raster);
            EXPECT_LE(test::CountDifferingPixels(Blocks(*raster), image, 48),
                      image.Width() * image.Height() * style.percentDiffering / 100);
        }
    }
}

TEST(ControlRenderingTest, VectorDocumentsHoldNoRasterImages) {
    struct Case {
        const char* name;
        // How the format embeds a raster image.
        const char* image;
    };
    // The PDF marker is the one that the printing test expects to find, so here it tells a vector
    // export from a printed page.
    const Case cases[] = {
        {"graph.pdf", "/Subtype /Image"},
        {"graph.svg", "<image"},
        {"graph.eps", "/ImageType"},
    };
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    // The last round draws the plot translucent, which PostScript cannot show: Cairo would fall
    // back to raster images unless the EPS is drawn opaque.
    for (const int32_t style : {5, 4, 9, -5}) {
        // A negative entry means the same style drawn translucent: -5 is style 5 with Transparency
        // 60. It has to come last, because the property stays set on the graph from then on.
        graph.SetStyle(std::abs(style));
        if (style < 0)
            Put(*Item(*GetObject(graph.control, "Plots"), Variant::I4(1)), "Transparency",
                Variant::I4(60));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " style " + std::to_string(style));
            const std::filesystem::path path = directory.Path() / c.name;
            std::string error;
            ASSERT_TRUE(WriteControlImageFile(graph.control, path.string(), {kSize}, error))
                << error;
            const std::string content = ReadFile(path);
            EXPECT_EQ(content.find(c.image), std::string::npos);
            // Transparency 60 leaves an opacity of 1 - 0.6 = 0.4. Finding it shows that the
            // translucency reached the document, so the lack of raster images is not due to an
            // opaque plot.
            if (style < 0 && std::string(c.name) == "graph.svg") {
                EXPECT_NE(content.find("fill-opacity:0.4;"), std::string::npos);
            }
            // The scene came through: far more than the decorations alone.
            EXPECT_GT(content.size(), 20000u);
        }
    }
}

TEST(ControlRenderingTest, AFineSurfaceMakesAPdfOfReasonableSize) {
    const test::TemporaryDirectory directory;
    // 200 x 200 nodes make 199 * 199 = 39601 cells. The limit of 5 << 20 bytes (5 MiB) leaves
    // about 132 bytes for each cell.
    SurfaceGraph graph(200);
    const std::filesystem::path path = directory.Path() / "fine.pdf";
    std::string error;
    ASSERT_TRUE(WriteControlImageFile(graph.control, path.string(), {{640, 480}}, error)) << error;
    EXPECT_LT(std::filesystem::file_size(path), 5u << 20);
}

TEST(ControlRenderingTest, TheSameGraphExportsTheSameTwiceAndAfterAnImage) {
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    const std::filesystem::path first = directory.Path() / "first.svg";
    const std::filesystem::path second = directory.Path() / "second.svg";
    std::string error;
    ASSERT_TRUE(WriteControlImageFile(graph.control, first.string(), {kSize}, error)) << error;
    // An image of another size and sample count comes between the two exports, so any state it
    // left behind would show in the second document.
    RenderControlImage(graph.control, {200, 100}, 8);
    ASSERT_TRUE(WriteControlImageFile(graph.control, second.string(), {kSize}, error)) << error;
    // Cairo numbers its surfaces through the process.
    const std::regex surfaceId("id=\"surface[0-9]+\"");
    // The numbered ids differ between the two exports even when the drawing is the same, so they
    // are cut out before comparing.
    const std::string a = std::regex_replace(ReadFile(first), surfaceId, "");
    const std::string b = std::regex_replace(ReadFile(second), surfaceId, "");
    EXPECT_EQ(a.size(), b.size());
    // Compared inside EXPECT_TRUE, so a failure does not print both whole documents. The sizes
    // above give a short first hint.
    EXPECT_TRUE(a == b);
}

TEST(ControlRenderingTest, AnExistingDocumentIsReplacedWholeWithNoTemporaryLeft) {
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    for (const char* name : {"old.pdf", "old.svg", "old.eps"}) {
        const std::filesystem::path path = directory.Path() / name;
        // The temporary stream closes at the end of the statement, so the old text is in the file
        // before the export starts.
        std::ofstream(path) << "an older file";
        std::string error;
        ASSERT_TRUE(WriteControlImageFile(graph.control, path.string(), {kSize}, error)) << error;
        EXPECT_EQ(ReadFile(path).find("an older file"), std::string::npos) << name;
        EXPECT_GT(std::filesystem::file_size(path), 20000u) << name;
    }
    // One file for each of the three names. A temporary file left behind would make a fourth.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST(ControlRenderingTest, AnUnwritableDocumentFailsWithItsName) {
    SurfaceGraph graph;
    // The directory does not exist, so the document cannot be created. The error has to contain
    // the full path for both formats.
    for (const char* path : {"/nonexistent-dir/graph.pdf", "/nonexistent-dir/graph.svg"}) {
        std::string error;
        EXPECT_FALSE(WriteControlImageFile(graph.control, path, {kSize}, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// The context stays current on the thread that drew last, so another thread cannot bind it
// until that one lets it go: the error says so in EGL's words, and the graph draws again once
// the context is free.
TEST(ControlRenderingTest, AContextBusyOnAnotherThreadIsNamedInTheError) {
    const test::TemporaryDirectory directory;
    SurfaceGraph graph;
    const std::string path = (directory.Path() / "graph.png").string();
    std::string error;
    // Drawing here makes the context current on the main thread, which sets up the conflict for
    // the next one.
    ASSERT_TRUE(WriteControlImageFile(graph.control, path, {kSize}, error)) << error;
    std::thread other([&] {
        EXPECT_FALSE(WriteControlImageFile(graph.control, path, {kSize}, error));
        platform::ReleaseThreadGlContext();
    });
    // The thread writes to error through a reference, so error may be read only after the join.
    other.join();
    EXPECT_EQ(error, "the 3D scene could not be rendered (no OpenGL context: eglMakeCurrent "
                     "failed (EGL_BAD_ACCESS))");
    // Has to run on the main thread, which drew last and still holds the context. Only then can
    // the next thread bind it.
    platform::ReleaseThreadGlContext();
    std::thread again([&] {
        EXPECT_TRUE(WriteControlImageFile(graph.control, path, {kSize}, error)) << error;
        // This thread drew last, so it lets the context go before it ends, and the graph is later
        // destroyed on the main thread.
        platform::ReleaseThreadGlContext();
    });
    again.join();
}

} // namespace
} // namespace vorn
