/*
 * Runs the contours command in-process on small grids written to a temporary directory, and checks
 * its exit status, its printed lines and its error text. Run keeps the output of the latest call
 * in out_ and errors_, and ParseLines turns printed rows back into numbers. Grids and levels are
 * chosen so that the crossings are exact binary fractions, which allows comparison without a
 * tolerance.
 */
#include "commands/ContoursCommand.h"

#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace vorn {
namespace {

using Point = std::array<double, 3>;

struct TracedLine {
    int index;
    double level;
    std::vector<Point> points;
};

// A row is an index, a level and then x y z triples up to its end. The inner loop stops at the
// first triple it cannot read in full, so leftover numbers are dropped.
std::vector<TracedLine> ParseLines(const std::string& text) {
    std::vector<TracedLine> lines;
    std::istringstream input(text);
    std::string row;
    while (std::getline(input, row)) {
        std::istringstream fields(row);
        TracedLine line;
        fields >> line.index >> line.level;
        Point point;
        while (fields >> point[0] >> point[1] >> point[2])
            line.points.push_back(point);
        lines.push_back(line);
    }
    return lines;
}

class ContoursCommandTest : public ::testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the file is complete on disk
    // before the path is returned.
    std::string Text(const std::string& name, const std::string& text) const {
        const std::string path = (directory_.Path() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Both streams are emptied first, so a test that runs the command twice sees the second call's
    // output alone.
    int Run(const std::vector<std::string>& arguments) {
        out_.str("");
        errors_.str("");
        return RunContoursCommand(arguments, out_, errors_);
    }

    test::TemporaryDirectory directory_;
    std::ostringstream out_, errors_;
};

TEST_F(ContoursCommandTest, EachLevelCrossesTheCellWhereTheEdgesInterpolateIt) {
    // z = 0 10 / 20 30; three levels over [0, 30] are 7.5, 15 and 22.5. x is the row index, y
    // the column index: level 7.5 crosses the first row at y = 0.75 and the first column at
    // x = 0.375, and so on.
    const std::string z = Text("z.txt", "0 10\n20 30\n");
    ASSERT_EQ(Run({"--simple", z, "--set", "Plots(1).Contours.Levels=3"}), 0) << errors_.str();
    struct Expected {
        double level;
        Point a, b;
    };
    // Level 15 misses the first row, which ends at 10. It crosses the second column, 10 to 30, at
    // x = 5 / 20 = 0.25 and the first column, 0 to 20, at x = 15 / 20 = 0.75.
    const Expected expected[] = {
        {7.5, {0, 0.75, 7.5}, {0.375, 0, 7.5}},
        {15, {0.25, 1, 15}, {0.75, 0, 15}},
        {22.5, {0.625, 1, 22.5}, {1, 0.25, 22.5}},
    };
    const std::vector<TracedLine> lines = ParseLines(out_.str());
    ASSERT_EQ(lines.size(), 3u) << out_.str();
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[k].index, static_cast<int>(k) + 1);
        EXPECT_EQ(lines[k].level, expected[k].level);
        // A line may be traced from either end, so both point lists are sorted before they are
        // compared.
        std::vector<Point> points = lines[k].points;
        std::sort(points.begin(), points.end());
        std::vector<Point> want = {expected[k].a, expected[k].b};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(points, want) << out_.str();
    }
}

TEST_F(ContoursCommandTest, SegmentsOfNeighbouringCellsChainIntoOneLine) {
    // z = 10 j on three rows: the one level, 5, runs down the middle of both cells.
    const std::string z = Text("z.csv", "0,10\n0,10\n0,10\n");
    ASSERT_EQ(Run({"--simple", z, "--set", "Plots(1).Contours.Levels=1"}), 0) << errors_.str();
    const std::vector<TracedLine> lines = ParseLines(out_.str());
    ASSERT_EQ(lines.size(), 1u) << out_.str();
    std::vector<Point> points = lines[0].points;
    // Sorting would hide a broken chain, so the line is at most reversed. The point on the edge
    // shared by the two cells must appear once, which leaves three points and not four.
    if (points.front()[0] > points.back()[0])
        std::reverse(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<Point>{{0, 0.5, 5}, {1, 0.5, 5}, {2, 0.5, 5}}));
}

TEST_F(ContoursCommandTest, TheOutputFileTakesWhatStandardOutputShows) {
    const std::string z = Text("z.txt", "0 10\n20 30\n");
    ASSERT_EQ(Run({"--simple", z}), 0) << errors_.str();
    // Copied before the second Run, which clears out_.
    const std::string shown = out_.str();
    EXPECT_FALSE(shown.empty());
    const std::string path = (directory_.Path() / "lines.txt").string();
    ASSERT_EQ(Run({"--simple", z, "-o", path}), 0) << errors_.str();
    EXPECT_TRUE(out_.str().empty());
    std::ifstream file(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), shown);
}

// A refusal has status 2, one exact message and nothing on standard output. In the last row the
// next option ends the file list after two names, so --surface comes up short.
TEST_F(ContoursCommandTest, UnusableRequestsAreRefusedWithAMessage) {
    const std::string z = Text("z.txt", "0 10\n20 30\n");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--simple", z, "--plot", "2"}, "error: --plot 2: the graph has 1 plot\n"},
        {{"--simple", z, "--plot", "0"}, "error: --plot takes a plot number from 1, not \"0\"\n"},
        {{"--plot", "1"}, "error: plot 1 has no data\n"},
        {{"--simple", z, "--format", "xml"}, "error: --format takes text or json, not \"xml\"\n"},
        {{"--simple", z, "--size", "10x10"}, "error: unknown option --size\n"},
        {{"--simple", z, "--plto", "1"}, "error: unknown option --plto; did you mean --plot?\n"},
        {{"--surface", z, z, "--plot", "1"}, "error: --surface takes the files X Y Z\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments), 2);
        EXPECT_EQ(errors_.str(), c.message);
        EXPECT_TRUE(out_.str().empty());
    }
}

} // namespace
} // namespace vorn
