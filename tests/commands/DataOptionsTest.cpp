/*
 * Follows the data options from command-line words to plot data. ParseDataOption and
 * ParseStateStep turn words into steps, ApplyStateSteps reads the files and hands them to a
 * control, and the tests read points and magnitudes back from its first plot. Other tests run the
 * whole render command to pin its error messages and the absence of output files, or compare
 * rendered pixels across file formats.
 */
#include "commands/DataOptions.h"

#include "automation/Graph3DCtrl.h"
#include "commands/RenderCommand.h"
#include "commands/SettingsCommand.h"
#include "data/Plot3DData.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/control/ControlSite.h"
#include "plots/Plot3DSurface.h"
#include "support/NpyImage.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace vorn {
namespace {

using test::ElementBytes;
using test::NpyImage;

// The 3 × 4 matrix z(i, j) = 10 i + j, as text.
constexpr const char* kMatrixCsv = "0,1,2,3\n10,11,12,13\n20,21,22,23\n";

// Exact comparison works because the test data are small whole numbers, which doubles hold without
// error.
void ExpectPoint(const Vector3D& actual, const Vector3D& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

class DataOptionsTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (directory_.Path() / name).string(); }
    std::string Text(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
        return Path(name);
    }
    // The steps of `arguments` applied to a fresh graph; the status of ApplyStateSteps.
    int Apply(const std::vector<std::string>& arguments) {
        // Steps are parsed in full before the first is applied, so words that do not parse leave
        // the control untouched and give -1.
        std::vector<StateStep> steps;
        for (size_t i = 0; i < arguments.size(); ++i) {
            // The parser moves i to the last word it used, and the loop's increment then reaches
            // the next option.
            std::optional<StateStep> step = ParseStateStep(arguments, i);
            if (!step) {
                errors_ << "unparsed " << arguments[i];
                return -1;
            }
            steps.push_back(std::move(*step));
        }
        return ApplyStateSteps(control_, steps, errors_);
    }
    // Dereferences the plot without a check, so a test calls it after an Apply that succeeded.
    const Plot3DSurface& Plot(int32_t index = 0) const {
        return *control_.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(index);
    }
    Vector3D Point(int i, int j) const { return Plot().GetData()->GetPoint(i, j, 0); }

    test::TemporaryDirectory directory_;
    // Declared before control_, which holds its address: members are destroyed in reverse order,
    // so the site outlives the control.
    platform::HeadlessControlSite site_;
    CGraph3DCtrl control_{&site_};
    std::ostringstream errors_;
};

TEST_F(DataOptionsTest, EachOptionCallsItsPlotMethodWithTheFiles) {
    const std::string z = Text("z.csv", kMatrixCsv);
    const std::string x = Text("x.txt", "100\n200\n300\n");
    const std::string y = Text("y.txt", "5 6 7 8\n");
    struct Case {
        std::vector<std::string> arguments;
        int32_t plotType;
        Vector3D point; // the second row's third point, of a curve its second point
    };
    // The matrix holds 10 i + j, so node (1, 2) is 12. --simple takes the indices as x and y,
    // --surface looks them up as x(1) = 200 and y(2) = 7, and --parametric reads the same matrix
    // for all three coordinates.
    const Case cases[] = {
        {{"--simple", z}, 4, {1, 2, 12}},
        {{"--surface", x, y, z}, 3, {200, 7, 12}},
        {{"--parametric", z, z, z}, 5, {12, 12, 12}},
        {{"--curve", x, x, x}, 2, {200, 200, 200}},
    };
    for (const Case& c : cases) {
        // A new control for each row keeps the plot type of one option from passing for that of
        // the next.
        platform::HeadlessControlSite site;
        CGraph3DCtrl control(&site);
        std::vector<StateStep> steps;
        for (size_t i = 0; i < c.arguments.size(); ++i)
            steps.push_back(*ParseStateStep(c.arguments, i));
        ASSERT_EQ(ApplyStateSteps(control, steps, errors_), 0) << errors_.str();
        const auto* plot = control.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(0);
        SCOPED_TRACE(c.arguments.front());
        ASSERT_TRUE(plot->GetData());
        EXPECT_EQ(plot->GetPlotType(), c.plotType);
        // A curve's points are its rows: the second is (1, 0).
        const bool curve = c.plotType == 2;
        ExpectPoint(plot->GetData()->GetPoint(1, curve ? 0 : 2, 0), c.point);
    }
}

// The line of names is not counted as data: row 2 is 8,9,10,11, of which the first three are the
// point and 11 the magnitude.
TEST_F(DataOptionsTest, ACurveTableGivesXYZAndItsFourthColumnTheMagnitude) {
    const std::string table = Text("c.csv", "x,y,z,w\n0,1,2,3\n4,5,6,7\n8,9,10,11\n");
    ASSERT_EQ(Apply({"--curve", table}), 0) << errors_.str();
    EXPECT_EQ(Plot().GetPlotType(), 2);
    ExpectPoint(Point(2, 0), Vector3D(8, 9, 10));
    EXPECT_EQ(Plot().GetData()->GetMagnitude(2, 0), 11.0);
}

// The three calls work on the same control and plot. The last one shows that a magnitude from an
// earlier --w does not survive new data: node (2, 3) goes from -3 back to its z, 23.
TEST_F(DataOptionsTest, WGivesTheMagnitudeOfTheOptionBeforeIt) {
    const std::string z = Text("z.csv", kMatrixCsv);
    const std::string w = Text("w.csv", "1,1,1,1\n2,2,2,2\n3,3,3,-3\n");
    ASSERT_EQ(Apply({"--simple", z, "--w", w}), 0) << errors_.str();
    EXPECT_EQ(Plot().GetData()->GetMagnitude(2, 3), -3.0);
    // The form with an equals sign has to give the same step as two separate words.
    ASSERT_EQ(Apply({"--simple=" + z, "--w=" + w}), 0) << errors_.str();
    EXPECT_EQ(Plot().GetData()->GetMagnitude(1, 0), 2.0);
    // Without --w the magnitude is z.
    ASSERT_EQ(Apply({"--simple", z}), 0) << errors_.str();
    EXPECT_EQ(Plot().GetData()->GetMagnitude(2, 3), 23.0);
}

// An empty field still counts as a column, so the second row keeps its three values and the row
// lengths agree.
TEST_F(DataOptionsTest, NanAndEmptyFieldsReachThePlotAsNan) {
    const std::string z = Text("z.csv", "1,2,3\n4,,nan\n7,8,NaN\n");
    ASSERT_EQ(Apply({"--simple", z}), 0) << errors_.str();
    EXPECT_EQ(Point(1, 0).z, 4.0);
    EXPECT_TRUE(std::isnan(Point(1, 1).z));
    EXPECT_TRUE(std::isnan(Point(1, 2).z));
    EXPECT_TRUE(std::isnan(Point(2, 2).z));
}

// Three file words in a row mean three vectors; anything less means one table, which leaves
// further words to the caller. The word get is not taken as a file although two words follow the
// table name. A lone dash is a file name here, not an option.
TEST_F(DataOptionsTest, CurveTakesOneTableOrThreeVectors) {
    struct Case {
        std::vector<std::string> arguments;
        // Counts the files of the option itself; the one given with --w is kept apart in the step.
        size_t files;
        size_t consumed;
    };
    const Case cases[] = {
        {{"--curve", "c.csv"}, 1, 2},
        {{"--curve", "c.csv", "-o", "out.png"}, 1, 2},
        {{"--curve", "c.csv", "get", "Caption"}, 1, 2},
        {{"--curve", "x", "y", "z"}, 3, 4},
        {{"--curve", "x", "-", "z", "--w", "w"}, 3, 6},
        {{"--curve", "x", "y"}, 1, 2},
    };
    for (const Case& c : cases) {
        size_t i = 0;
        const std::optional<DataStep> step = ParseDataOption(c.arguments, i);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->files.size(), c.files) << c.arguments.size();
        // i is left on the last word used, so one more gives the number of words consumed: 1 for
        // --curve, 3 for its files and 2 for --w make 6.
        EXPECT_EQ(i + 1, c.consumed) << c.arguments.size();
    }
    size_t i = 0;
    EXPECT_FALSE(ParseDataOption({"--surface", "x", "y"}, i));
    EXPECT_FALSE(ParseDataOption({"--w", "w"}, i));
    EXPECT_FALSE(ParseDataOption({"--simple"}, i));
    // A value missing before the next option does not take that option as a file.
    EXPECT_FALSE(ParseDataOption({"--surface", "x", "y", "--screenshot", "s.png"}, i));
    EXPECT_FALSE(ParseDataOption({"--simple", "-o", "out.png"}, i));
    // A --w without its file does not spoil the step before it. The parser stops at z, index 1,
    // and leaves --w as the next word, where the command then reports it.
    i = 0;
    EXPECT_EQ(ParseDataOption({"--simple", "z", "--w", "-o"}, i)->w, "");
    EXPECT_EQ(i, 1u);
}

// The message names the option at fault and what it takes. A --w that lacks its file and a --w
// with no data option before it share one text.
TEST_F(DataOptionsTest, AnOptionWithoutAllItsFilesSaysWhatItTakes) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--simple", "-o", "out.png"}, "error: --simple takes the file Z\n"},
        {{"--surface", "x", "y", "-o", "out.png"}, "error: --surface takes the files X Y Z\n"},
        {{"--simple", "z", "--w", "-o", "out.png"},
         "error: --w takes the file W after a data option\n"},
        {{"--w", "w", "-o", "out.png"}, "error: --w takes the file W after a data option\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, errors;
        EXPECT_EQ(RunRenderCommand(c.arguments, out, errors), 2);
        EXPECT_EQ(errors.str(), c.message);
    }
}

// Covers unreadable files, shapes that do not fit together and standard input named more than
// once. Status 2, a single line of error text and no file on disk are expected in each case, so
// checks on the input have to come before any step with a lasting effect.
TEST_F(DataOptionsTest, BadInputStopsTheCommandWithOneLineAndNothingWritten) {
    const std::string z = Text("z.csv", kMatrixCsv);
    const std::string rows = Text("rows.csv", "1,2,3\n4,5,6\n7,8\n");
    const std::string word = Text("word.csv", "1,2\n3,five\n");
    const std::string pair = Text("pair.csv", "1,2\n3,4\n");
    const std::string x = Text("x.txt", "100\n200\n300\n");
    const std::string y = Text("y.txt", "5 6 7 8\n");
    const std::string transposed = Text("zt.csv", "0,10,20\n1,11,21\n2,12,22\n3,13,23\n");
    const std::string table = Text("c.csv", "0,1,2,3\n4,5,6,7\n8,9,10,11\n");
    const std::string kNeedsZsShape = ": w gives each node of z its colour and needs z's shape";
    // One output path serves all the cases, so a file written by one of them would make the later
    // ones fail too.
    const std::string output = Path("out.png");
    const std::string saved = Path("saved.json");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Positions in messages count from 1: rows.csv:3 is the third line, and word.csv:2:2 the
    // second field of the second line. Where a vector is wanted, a matrix is counted by its
    // values, so the 2x2 pair.csv is 4 values as the w of a curve.
    const Case cases[] = {
        {{"--simple", Path("none.csv")},
         Path("none.csv") + ": cannot open: No such file or directory"},
        {{"--simple", rows}, rows + ":3: 2 fields, expected 3"},
        {{"--simple", word}, word + ":2:2: not a number: \"five\""},
        {{"--surface", z, z, z}, "error 0x800A0005: Array dimension mismatch."},
        {{"--curve", pair}, pair + ": 2 columns, expected 3 or 4 (x, y, z[, w])"},
        // Every file is read before the first step: the graph is not saved either.
        {{"--save", saved, "--simple", z, "--w", rows}, rows + ":3: 2 fields, expected 3"},
        // The methods would drop what the smallest argument does not cover.
        {{"--surface", y, y, z},
         "x (" + y + ") has 4 values but z (" + z + ") has 3 rows: z(i, j) is drawn at x(i), y(j)"},
        {{"--surface", x, x, z},
         "y (" + x + ") has 3 values but z (" + z +
             ") has 4 columns: z(i, j) is drawn at x(i), y(j)"},
        {{"--parametric", z, z, transposed},
         "x (" + z + ") is 3x4, y (" + z + ") is 3x4 and z (" + transposed +
             ") is 4x3: x, y and z need one shape"},
        {{"--curve", x, y, x},
         "x (" + x + ") is 3 values, y (" + y + ") is 4 values and z (" + x +
             ") is 3 values: x, y and z need one length"},
        // Standard input is read once; a second read would find it empty.
        {{"--surface", "-", "-", "-"}, "- (standard input) is given 3 times: it can be read once"},
        {{"--simple", "-", "--w", "-"}, "- (standard input) is given 2 times: it can be read once"},
        {{"--simple", "-", "--curve", x, x, "-"},
         "- (standard input) is given 2 times: it can be read once"},
        // W gives each node of z its colour, so it has z's shape.
        {{"--simple", z, "--w", pair},
         "w (" + pair + ") is 2x2 but z (" + z + ") is 3x4" + kNeedsZsShape},
        {{"--surface", x, y, z, "--w", transposed},
         "w (" + transposed + ") is 4x3 but z (" + z + ") is 3x4" + kNeedsZsShape},
        {{"--curve", x, x, x, "--w", y},
         "w (" + y + ") is 4 values but z (" + x + ") is 3 values" + kNeedsZsShape},
        {{"--curve", table, "--w", pair},
         "w (" + pair + ") is 4 values but z (" + table + ") is 3 values" + kNeedsZsShape},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"-o", output});
        std::ostringstream out, errors;
        EXPECT_EQ(RunRenderCommand(arguments, out, errors), 2);
        // Errors raised by the control come with their number, as in "error 0x800A0005", and
        // already have their opening word. The other rows leave out the "error: " that is added
        // here.
        const std::string message =
            c.message.starts_with("error") ? c.message : "error: " + c.message;
        EXPECT_EQ(errors.str(), message + "\n");
        EXPECT_FALSE(std::filesystem::exists(output)) << c.message;
        EXPECT_FALSE(std::filesystem::exists(saved)) << c.message;
    }
}

TEST_F(DataOptionsTest, TheSameMatrixFromEveryFormatDrawsTheSameSurface) {
    // In row order, so z(i, j) is values[i * 4 + j]. The 25 at (2, 2) breaks the plane 10 i + j
    // that the other nodes lie on.
    const std::vector<double> values = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 25, 23};
    // The same matrix column by column, beginning 0, 10, 20, as a Fortran-ordered array stores it.
    // These whole numbers fit a float exactly, so the narrower type cannot change the picture.
    std::vector<float> fortran;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            fortran.push_back(static_cast<float>(values[i * 4 + j]));
    const std::vector<std::string> files = {
        Text("z.csv", "z0,z1,z2,z3\n0,1,2,3\n10,11,12,13\n20,21,25,23\n"),
        Text("z.tsv", "0\t1\t2\t3\n10\t11\t12\t13\n20\t21\t25\t23\n"),
        Text("z.txt", "# z\n0 1 2 3\n10 11 12 13\n20 21 25 23\n"),
        Path("z.npy"),
        Path("f.npy"),
    };
    // Indexes 3 and 4 are the two .npy paths in the list above; Text has already written the first
    // three files, so reordering the list means changing these too.
    test::WriteFile(files[3], NpyImage("<f8", false, "(3, 4)", ElementBytes(values, false)));
    test::WriteFile(files[4], NpyImage("<f4", true, "(3, 4)", ElementBytes(fortran, false)));
    // Draws with a control of its own each time, so the file is the one thing that differs between
    // two pictures. If rendering fails the result is empty.
    const auto draw = [&](const std::string& file) {
        platform::HeadlessControlSite site;
        CGraph3DCtrl control(&site);
        std::ostringstream errors;
        EXPECT_EQ(ApplyStateSteps(control,
                                  {{StateStep::kPlotData, {}, {"Plot3DSimpleSurface", {file}, {}}}},
                                  errors),
                  0)
            << errors.str();
        std::optional<platform::Bitmap> image = RenderGraphImage(control, {160, 120}, errors);
        EXPECT_TRUE(image) << errors.str();
        std::vector<uint8_t> pixels;
        if (image)
            pixels.assign(image->Data(), image->Data() + image->Stride() * image->Height());
        return pixels;
    };
    const std::vector<uint8_t> expected = draw(files[0]);
    // Without this, failed renderings would compare as equal empty pictures.
    ASSERT_FALSE(expected.empty());
    for (size_t k = 1; k < files.size(); ++k)
        EXPECT_TRUE(draw(files[k]) == expected) << files[k];
    // Another matrix draws another surface: the comparison sees the data.
    EXPECT_FALSE(draw(Text("other.csv", "0,1,2,3\n10,11,12,13\n20,21,22,-23\n")) == expected);
}

} // namespace
} // namespace vorn
