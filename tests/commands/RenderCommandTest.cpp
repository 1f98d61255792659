/*
 * Drives the render command through its layers: the argument parser alone, the whole command down
 * to the written file, and the drawing functions on live controls. Arguments become options whose
 * steps are applied to a graph before it is drawn, and the extension of the output file picks the
 * format. Exit codes keep the causes apart: 0 for a written file, 2 for refused arguments or
 * settings, 1 for a file that cannot be written. Written files are read back and judged by their
 * first bytes, their pixels or an embedded image marker.
 */
#include "commands/RenderCommand.h"

#include "automation/Graph3DCtrl.h"
#include "commands/SettingsCommand.h"
#include "control/ControlRendering.h"
#include "platform/control/ControlSite.h"
#include "platform/gdi/Bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vorn {
namespace {

// Gives a test a path in a directory that exists and at which no file is left from an earlier run.
// Removing the old file matters: without it a stale picture could pass for a new one, and the test
// that expects no file after a refused setting would fail. Removing a path that does not exist is
// no error.
std::filesystem::path OutputFile(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(VORN_TEST_OUTPUT_DIR) / "cli" / name;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);
    return path;
}

TEST(RenderCommandTest, UnusableArgumentsAreRefusedWithAMessage) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The messages are fragments searched for in the error text, so a row may hold only the part
    // that matters to it. The --colour row ends in a newline to show that no suggestion follows
    // the unknown name. An explicit --antialias is refused for PDF, SVG and EPS whatever its
    // value, even 1, and on either side of -o, so this check cannot be made before all arguments
    // are read.
    const Case cases[] = {
        {{}, "needs an output file"},
        {{"--size", "640x480"}, "needs an output file"},
        {{"-o"}, "-o needs a value"},
        {{"-o", "a.png", "--size"}, "--size needs a value"},
        {{"--sze", "640x480", "-o", "a.png"}, "unknown option --sze; did you mean --size?"},
        {{"--Size", "640x480", "-o", "a.png"}, "unknown option --Size; did you mean --size?"},
        {{"a.png"}, "\"a.png\" is an image, not data or a saved graph: to write it, -o a.png"},
        {{"z.csv"}, "needs an output file"},
        {{"z.csv", "w.csv", "-o", "a.png"}, "unexpected argument \"w.csv\""},
        {{"--size", "640", "-o", "a.png"}, "WIDTHxHEIGHT"},
        {{"--size", "0x480", "-o", "a.png"}, "WIDTHxHEIGHT"},
        {{"--size", "640x-1", "-o", "a.png"}, "WIDTHxHEIGHT"},
        {{"--size", "640x480x2", "-o", "a.png"}, "WIDTHxHEIGHT"},
        {{"--size", "99999x10", "-o", "a.png"}, "WIDTHxHEIGHT"},
        {{"--colour", "red", "-o", "a.png"}, "unknown option --colour\n"},
        {{"-o", "a.jpg"},
         "cannot write \"a.jpg\": the file name must end in .png, .pdf, .svg or .eps"},
        {{"-o", "a"}, "must end in .png, .pdf, .svg or .eps"},
        {{"--antialias", "3", "-o", "a.png"}, "--antialias takes 1, 2, 4 or 8 samples per pixel"},
        {{"--antialias", "four", "-o", "a.png"}, "--antialias takes 1, 2, 4 or 8"},
        {{"-o", "a.png", "--antialias"}, "--antialias needs a value"},
        {{"--print", "-o", "a.svg"}, "--print writes PDF only"},
        {{"--antialias", "8", "-o", "a.pdf"}, "--antialias sets the samples per pixel of a PNG"},
        {{"--antialias", "1", "-o", "a.svg"}, "--antialias sets the samples per pixel of a PNG"},
        {{"-o", "a.eps", "--antialias", "4"}, "--antialias sets the samples per pixel of a PNG"},
        {{"--antialias", "2", "--print", "-o", "a.pdf"}, "PNG image only: -o FILE.png"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, errors;
        EXPECT_EQ(RunRenderCommand(c.arguments, out, errors), 2);
        EXPECT_NE(errors.str().find(c.message), std::string::npos) << errors.str();
        // A refused command must not print a path, since the output stream names the file that was
        // written.
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(RenderCommandTest, SizeAndOutputAreTaken) {
    std::ostringstream errors;
    const std::optional<RenderOptions> options =
        ParseRenderArguments({"-o", "graph.png", "--size", "320x200"}, errors);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->output, "graph.png");
    EXPECT_EQ(options->size, (platform::Size{320, 200}));
    // Without --size the picture is 640 by 480.
    EXPECT_EQ(ParseRenderArguments({"-o", "x.png"}, errors)->size, (platform::Size{640, 480}));
}

// A file named without an option is opened as the viewer opens it, before the options' steps.
TEST(RenderCommandTest, AnInputFileComesFirst) {
    struct Case {
        std::vector<std::string> arguments;
        StateStep::Kind kind;
        const char* file;
    };
    // The name alone decides the kind of step, as none of these files is opened by the parser:
    // .csv, .npy and a lone \"-\" become data to plot, .json and .vorn a graph to load. Graph.VORN
    // shows that letter case does not count.
    const Case cases[] = {
        {{"z.csv", "-o", "a.png"}, StateStep::kPlotData, "z.csv"},
        {{"--set", "Caption=A", "data/z.npy", "-o", "a.png"}, StateStep::kPlotData, "data/z.npy"},
        {{"-", "-o", "a.png"}, StateStep::kPlotData, "-"},
        {{"-o", "a.png", "graph.json"}, StateStep::kLoad, "graph.json"},
        {{"--set", "Caption=A", "Graph.VORN", "-o", "a.png"}, StateStep::kLoad, "Graph.VORN"},
    };
    for (const Case& c : cases) {
        std::ostringstream errors;
        const std::optional<RenderOptions> options = ParseRenderArguments(c.arguments, errors);
        ASSERT_TRUE(options) << errors.str();
        ASSERT_FALSE(options->steps.empty());
        // The step of the input file is in front even in the rows where --set was typed before it;
        // otherwise loading a graph could undo the setting.
        const StateStep& first = options->steps.front();
        EXPECT_EQ(first.kind, c.kind) << c.file;
        if (c.kind == StateStep::kLoad) {
            EXPECT_EQ(first.argument, c.file);
        } else {
            EXPECT_EQ(first.data.method, "Plot3DSimpleSurface");
            EXPECT_EQ(first.data.files, std::vector<std::string>{c.file});
        }
        // Three arguments are the input, -o and its value, which give one step; five add --set and
        // its assignment, which give a second. The output option is never a step.
        EXPECT_EQ(options->steps.size(), c.arguments.size() == 3 ? 1u : 2u) << c.file;
    }
}

TEST(RenderCommandTest, AntialiasAndPrintAreTaken) {
    std::ostringstream errors;
    const std::optional<RenderOptions> defaults = ParseRenderArguments({"-o", "g.png"}, errors);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->antialias, 4);
    EXPECT_FALSE(defaults->print);
    // These four counts are all that the parser takes; 3 is refused in the table above. The
    // upper-case extension must still count as PNG, or --antialias would be refused.
    for (const int samples : {1, 2, 4, 8}) {
        const std::optional<RenderOptions> options =
            ParseRenderArguments({"--antialias", std::to_string(samples), "-o", "g.PNG"}, errors);
        ASSERT_TRUE(options) << errors.str();
        EXPECT_EQ(options->antialias, samples);
    }
    const std::optional<RenderOptions> printed =
        ParseRenderArguments({"--print", "-o", "g.PDF"}, errors);
    ASSERT_TRUE(printed) << errors.str();
    EXPECT_TRUE(printed->print);
}

TEST(RenderCommandTest, WritesVectorDocumentsByTheExtension) {
    struct Case {
        const char* name;
        const char* start;
    };
    for (const Case& c : {Case{"graph.pdf", "%PDF-"}, Case{"graph.svg", "<?xml"},
                          Case{"graph.eps", "%!PS-Adobe-3.0 EPSF-3.0"}}) {
        const std::filesystem::path path = OutputFile(c.name);
        std::ostringstream out, errors;
        // The size is kept small for speed of drawing, while --design puts a sample surface into
        // the scene, so that there is something to write as vectors without an input file.
        ASSERT_EQ(
            RunRenderCommand({"--design", "--size", "200x150", "-o", path.string()}, out, errors),
            0)
            << errors.str();
        // Binary mode keeps the bytes as they were written, with no translation of line ends.
        std::ifstream file(path, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
        // A reverse search from position 0 can match only at the very start, so this asks whether
        // the content begins with the text, without scanning the rest.
        EXPECT_EQ(content.rfind(c.start, 0), 0u) << c.name;
        // The 3D scene as vector primitives, not the printing path's bands.
        EXPECT_EQ(content.find("/Subtype /Image"), std::string::npos) << c.name;
    }
}

TEST(RenderCommandTest, WritesAPngOfTheRequestedSize) {
    const std::filesystem::path path = OutputFile("graph.png");
    std::ostringstream out, errors;
    ASSERT_EQ(RunRenderCommand({"--size", "200x150", "-o", path.string()}, out, errors), 0)
        << errors.str();
    // On success the command prints the path it wrote and nothing else.
    EXPECT_EQ(out.str(), path.string() + "\n");
    const std::optional<platform::Bitmap> image = platform::Bitmap::ReadPng(path.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 200);
    EXPECT_EQ(image->Height(), 150);
    // The plot area is cleared white, the graph frame is button face.
    EXPECT_EQ(image->Pixel(100, 10), 0xFFFFFFFFu);
    // Pixels read as 0xAARRGGBB. The point lies one pixel in from the left edge, halfway down the
    // 150 rows, and so on the frame.
    EXPECT_EQ(image->Pixel(1, 75), 0xFFC0C0C0u);
}

TEST(RenderCommandTest, WritesAPdfThroughThePrintingPath) {
    const std::filesystem::path path = OutputFile("graph.PDF");
    std::ostringstream out, errors;
    // With --print the same extension leads to another path than in the vector test: there the
    // image marker must be absent, here it must be present.
    ASSERT_EQ(RunRenderCommand({"--print", "--size", "200x150", "-o", path.string()}, out, errors),
              0)
        << errors.str();
    std::ifstream pdf(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(pdf),
                              std::istreambuf_iterator<char>()};
    EXPECT_EQ(content.rfind("%PDF-", 0), 0u);
    // The scene comes as the bands' raster images.
    EXPECT_NE(content.find("/Subtype /Image"), std::string::npos);
}

// At 300 dpi a page wider or taller than 5242 screen pixels would exceed the renderer's
// 16384-pixel target: such pages are printed at the resolution that fits, and the command says so.
TEST(RenderCommandTest, APdfPageBeyondTheRendererIsPrintedAtALowerResolution) {
    // A screen pixel is 1/96 inch, so a side of n pixels needs n * dpi / 96 target pixels. 5242 at
    // 300 dpi gives 16381.25, which fits; 5243 gives 16384.375, which does not, and 16384 * 96 /
    // 5243 = 299.99 is cut to 299. Rounding up instead would exceed the target again. The longer
    // side decides, whether it is the width or the height.
    const std::pair<platform::Size, double> resolutions[] = {
        {{640, 480}, 300}, {{5242, 100}, 300}, {{100, 5243}, 299}, {{16384, 100}, 96}};
    for (const auto& [size, dpi] : resolutions)
        EXPECT_EQ(PdfResolutionFor(size), dpi) << size.cx << " x " << size.cy;
    const std::filesystem::path path = OutputFile("wide.pdf");
    std::ostringstream out, errors;
    ASSERT_EQ(RunRenderCommand({"--print", "--size", "6000x100", "-o", path.string()}, out, errors),
              0)
        << errors.str();
    // 16384 * 96 / 6000 = 262.1, cut to 262. The note goes to the error stream although the exit
    // code is 0, so text there is not by itself a failure.
    EXPECT_NE(errors.str().find("printed at 262 dpi"), std::string::npos) << errors.str();
    std::ifstream pdf(path, std::ios::binary);
    std::string magic(5, '\0');
    pdf.read(magic.data(), 5);
    EXPECT_EQ(magic, "%PDF-");
}

TEST(RenderCommandTest, SettingsApplyBeforeDrawing) {
    const std::filesystem::path path = OutputFile("settings.png");
    std::ostringstream out, errors;
    // Both spellings of the option are used, with the assignment as its own argument and joined by
    // an equals sign. The colour 255 has red in its lowest byte, whereas a pixel of the bitmap has
    // red in bits 16 to 23, so it is read back as 0xFFFF0000.
    ASSERT_EQ(RunRenderCommand({"--set", "PlotAreaColor=255", "--set=GraphFrameVisible=0", "--size",
                                "80x60", "-o", path.string()},
                               out, errors),
              0)
        << errors.str();
    const std::optional<platform::Bitmap> image = platform::Bitmap::ReadPng(path.string());
    ASSERT_TRUE(image);
    // No graph frame: the red plot area reaches the corner.
    EXPECT_EQ(image->Pixel(1, 1), 0xFFFF0000u);
}

// Pixels whose red, green and blue differ: the spectrum-coloured surface, not the grey box.
int ColouredPixels(const platform::Bitmap& image) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint32_t p = image.Pixel(x, y);
            // Adds 1 when red differs from green or green from blue; if both pairs agree, red
            // equals blue as well. Alpha is left out. 0xFFC0C0C0 adds 0 and 0xFFFF0000 adds 1.
            count += ((p >> 16) & 0xFF) != ((p >> 8) & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF);
        }
    return count;
}

TEST(RenderCommandTest, DesignModeShowsTheSampleSurface) {
    // Both rounds apply the same settings and differ only in --design, so any colour in the second
    // comes from the sample surface. The first shows that a plot without data draws none.
    for (const bool design : {false, true}) {
        SCOPED_TRACE(design ? "design" : "user");
        const std::filesystem::path path = OutputFile("design.png");
        std::vector<std::string> arguments = {"--set",  "Plots(1).Style=vornSurface",
                                              "--set",  "Plots(1).ColorMapStyle=vornColorSpectrum",
                                              "--size", "160x120",
                                              "-o",     path.string()};
        // Must come before the command runs but may stand anywhere among the options; the front
        // avoids splitting an option from its value.
        if (design)
            arguments.insert(arguments.begin(), "--design");
        std::ostringstream out, errors;
        ASSERT_EQ(RunRenderCommand(arguments, out, errors), 0) << errors.str();
        const std::optional<platform::Bitmap> image = platform::Bitmap::ReadPng(path.string());
        ASSERT_TRUE(image);
        // The threshold is loose on purpose of the check: 1000 of the 160 * 120 = 19200 pixels
        // prove a surface without fixing its exact outline.
        if (design)
            EXPECT_GT(ColouredPixels(*image), 1000);
        else
            EXPECT_EQ(ColouredPixels(*image), 0);
    }
}

TEST(RenderCommandTest, AFailingSettingStopsBeforeAnyFileIsWritten) {
    const std::filesystem::path path = OutputFile("refused.png");
    std::ostringstream out, errors;
    // The assignment has a valid form, so it is not the argument parser but the control that
    // refuses the value. The code is 2 all the same.
    EXPECT_EQ(RunRenderCommand({"--set", "ViewMode=9", "-o", path.string()}, out, errors), 2);
    EXPECT_NE(errors.str().find("Value not in enumeration."), std::string::npos) << errors.str();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RenderCommandTest, AnUnwritableFileFails) {
    std::ostringstream out, errors;
    // The arguments are in order and the drawing can be made; only the writing fails, hence 1 and
    // not 2.
    EXPECT_EQ(RunRenderCommand({"-o", "/nonexistent-dir/graph.png"}, out, errors), 1);
    EXPECT_NE(errors.str().find("cannot write"), std::string::npos);
}

// Copies the pixel memory row by row as it lies, including any padding up to the stride, so that
// two images can be compared with one ==. The cast makes the product a size_t before it is added
// to the pointer.
std::vector<uint8_t> Bytes(const platform::Bitmap& image) {
    return {image.Data(), image.Data() + static_cast<size_t>(image.Stride()) * image.Height()};
}

// An unchanged graph presents the image its view kept; that is a result like any other.
TEST(RenderCommandTest, RepeatedDrawingsOfOneAndSeveralGraphsGiveTheSamePixels) {
    // Declared before the controls that are given its address, so that it is destroyed after them.
    platform::HeadlessControlSite site;
    CGraph3DCtrl first(&site);
    CGraph3DCtrl second(&site);
    std::ostringstream errors;
    ASSERT_EQ(ApplySettings(second, {"ViewLatitude=10", "PlotAreaColor=&HFF"}, errors), 0);
    const platform::Size size{120, 90};
    std::vector<platform::Bitmap> expected;
    // The first drawing of each graph is the reference for every later one; the index in expected
    // follows this order, 0 for first and 1 for second.
    for (CGraph3DCtrl* graph : {&first, &second}) {
        std::optional<platform::Bitmap> image = RenderGraphImage(*graph, size, errors);
        ASSERT_TRUE(image) << errors.str();
        expected.push_back(std::move(*image));
    }
    // If both references were equal, a graph that presented the other one's image would go
    // unnoticed below.
    ASSERT_NE(Bytes(expected[0]), Bytes(expected[1]));
    const std::filesystem::path pdf = OutputFile("repeated.pdf");
    // Filled by position, so this line depends on the member order of RenderOptions; members not
    // listed keep their defaults.
    const RenderOptions toPdf{{}, size, pdf.string(), false};
    // The order covers the transitions: an image after an image, an image after a PDF, the same
    // once more, and a plain image when the last PDF is a round back. Within each round the two
    // graphs alternate, so a kept image must belong to its own graph.
    for (const bool printFirst : {false, true, true, false}) {
        for (size_t k = 0; k < expected.size(); ++k) {
            CGraph3DCtrl& graph = k == 0 ? first : second;
            SCOPED_TRACE(testing::Message()
                         << "graph " << k << (printFirst ? ", after a PDF" : ""));
            if (printFirst) {
                ASSERT_EQ(RenderControlToFile(graph, toPdf, errors), 0) << errors.str();
            }
            const std::optional<platform::Bitmap> image = RenderGraphImage(graph, size, errors);
            ASSERT_TRUE(image) << errors.str();
            EXPECT_EQ(Bytes(*image), Bytes(expected[k]));
        }
    }
    EXPECT_TRUE(errors.str().empty()) << errors.str();
}

} // namespace
} // namespace vorn
