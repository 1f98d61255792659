/*
 * Checks how contour lines are traced over a grid and how single segments are chained into lines.
 * ContourTraceTest sets data and levels and runs Trace over the whole grid, while AddSegmentTest
 * feeds segments in by hand to control their order and direction. Both read the outcome from the
 * lines kept per contour and from the table of cells with their segments. In the grids set here, x
 * is the row index and y the column index, so expected points can be worked out by interpolation.
 */
#include "contours/ContourData.h"

#include "contours/ContourFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using test::kNan;

struct XY {
    double x, y;
    // Compares the doubles exactly. The expected coordinates, such as 0.25 and 0.5, have exact
    // binary forms, so no tolerance is needed.
    bool operator==(const XY&) const = default;
};

std::vector<XY> Points(const ContourLine& line) {
    std::vector<XY> points;
    for (const Vector3D& p : line.points)
        points.push_back({p.x, p.y});
    return points;
}

class ContourTraceTest : public test::PlotFixture {
protected:
    // Traces one contour at `level` over a simple surface.
    void TraceAt(int rows, int cols, const std::vector<double>& z, double level) {
        // Values are given row by row: in a 2 by 4 grid the first four belong to x = 0 and the
        // next four to x = 1.
        SetZ(rows, cols, z);
        Model().SetLevelList(std::vector<double>{level});
        Model().Trace(*plot->GetData(), vornCartesian);
    }
    const std::vector<ContourLine>& Lines(int32_t contour = 0) const {
        return Model().GetContour(contour)->GetLines();
    }
};

TEST_F(ContourTraceTest, APeakGivesOneClosedLine) {
    // Only the centre node (1, 1) is raised, so level 0.5 crosses its four edges halfway and each
    // of the four cells gives one segment.
    TraceAt(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 0.5);
    ASSERT_TRUE(Model().IsTraced());
    ASSERT_EQ(Lines().size(), 1u);
    const ContourLine& line = Lines()[0];
    EXPECT_TRUE(line.IsClosed());
    // Four crossings plus the repeated first point, since a closed line ends with the point it
    // starts with.
    ASSERT_EQ(line.points.size(), 5u);
    // The four crossings around the peak, each once, then the first again.
    const std::vector<XY> points = Points(line);
    // Stops one short of the end to leave out that repeated point. Counting makes the check
    // independent of where the line starts and which way it runs.
    for (const XY& p : {XY{0.5, 1}, XY{1, 1.5}, XY{1.5, 1}, XY{1, 0.5}})
        EXPECT_EQ(std::count(points.begin(), points.end() - 1, p), 1) << p.x << ", " << p.y;
    EXPECT_EQ(Model().GetCells().size(), 4u);
}

TEST_F(ContourTraceTest, ARidgeAcrossTheGridGivesOneOpenLine) {
    // Three cells in a row give three segments, which chain into four points at x = 0.5.
    TraceAt(2, 4, {0, 0, 0, 0, 1, 1, 1, 1}, 0.5);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_FALSE(Lines()[0].IsClosed());
    std::vector<XY> points = Points(Lines()[0]);
    // The direction of an open line is not part of the contract, so it is normalised to rising y
    // before the comparison.
    if (points.front().y > points.back().y)
        std::reverse(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<XY>{{0.5, 0}, {0.5, 1}, {0.5, 2}, {0.5, 3}}));
}

TEST_F(ContourTraceTest, ANonFiniteCornerSplitsTheLine) {
    // The NaN is at row 0, column 2. Cell 0 spans columns 0 to 1 and cell 3 spans columns 3 to 4,
    // so each still gives one segment of two points.
    TraceAt(2, 5, {0, 0, kNan, 0, 0, 1, 1, 1, 1, 1}, 0.5);
    // Cells 1 and 2 touch the NaN: the parts before and after stay separate lines.
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].points.size(), 2u);
    EXPECT_EQ(Lines()[1].points.size(), 2u);
    // Cells without a segment have no record, so the lookup returns null for them.
    EXPECT_EQ(Model().FindCell(1), nullptr);
    EXPECT_EQ(Model().FindCell(2), nullptr);
    ASSERT_NE(Model().FindCell(3), nullptr);
    // Only two cells have records, so finding number 3 shows that the lookup goes by cell index
    // and not by position in the table.
    EXPECT_EQ(Model().FindCell(3)->index, 3);
}

TEST_F(ContourTraceTest, ALevelOutsideTheDataTracesNothing) {
    // The data ends at 3, below level 7. The contour still exists and the trace counts as done,
    // with nothing to draw.
    TraceAt(2, 2, {0, 1, 2, 3}, 7);
    EXPECT_EQ(Model().GetContourCount(), 1);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Model().GetCells().empty());
    EXPECT_TRUE(Model().IsTraced());
}

TEST_F(ContourTraceTest, ALevelThroughGridValuesPassesThroughTheNodes) {
    // The level equals the whole middle row: the cells above give that row's nodes through
    // their corners c2 and c3, the cells below through c0 and c1.
    TraceAt(3, 2, {0, 0, 1, 1, 2, 2}, 1);
    ASSERT_EQ(Lines().size(), 1u);
    std::vector<XY> points = Points(Lines()[0]);
    for (const XY& p : points)
        EXPECT_EQ(p.x, 1.0);
    // The cells on both sides can deliver the same nodes, so the line may repeat points. Sorting
    // by y brings equal ones together, as std::unique requires; x was checked above to be 1
    // throughout.
    std::sort(points.begin(), points.end(), [](const XY& a, const XY& b) { return a.y < b.y; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    EXPECT_EQ(points, (std::vector<XY>{{1, 0}, {1, 1}}));
}

TEST_F(ContourTraceTest, TheCellMapHoldsEverySegmentWithItsContour) {
    // Z rises from 0 to 4 between the rows, so level 1 is crossed at x = 1/4 and level 3 at x =
    // 3/4, in both cells.
    SetZ(2, 3, {0, 0, 0, 4, 4, 4});
    Model().SetLevelList(std::vector<double>{1, 3});
    Model().Trace(*plot->GetData(), vornCartesian);
    ASSERT_EQ(Model().GetCells().size(), 2u);
    for (const int64_t cell : {0, 1}) {
        const ContourCell* record = Model().FindCell(cell);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->segments.size(), 2u);
        EXPECT_EQ(record->segments[0].contour, 0);
        EXPECT_EQ(record->segments[1].contour, 1);
        EXPECT_EQ(record->segments[0].a.x, 0.25);
        EXPECT_EQ(record->segments[1].a.x, 0.75);
    }
}

// Two cells give three points. Segments left over from the first trace would show up as extra
// lines or points.
TEST_F(ContourTraceTest, TracingAgainStartsFromScratch) {
    TraceAt(2, 3, {0, 0, 0, 1, 1, 1}, 0.5);
    Model().Trace(*plot->GetData(), vornCartesian);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].points.size(), 3u);
    // Drops lines, cells and the traced flag but keeps the contour itself, which Lines() goes on
    // to dereference.
    Model().InvalidateTrace();
    EXPECT_FALSE(Model().IsTraced());
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Model().GetCells().empty());
}

// A data set that claims a grid of 10^10 nodes: no tracer arrays for it fit in memory.
class GridBeyondMemory final : public Plot3DData {
public:
    int GetRows() const override { return 100000; }
    int GetCols() const override { return 100000; }
    // Computes points from the indices, so the huge grid needs no storage of its own.
    Vector3D GetPoint(int i, int j, int32_t) const override { return Vector3D(i, j, 0); }
    std::unique_ptr<Plot3DData> Clone() const override {
        return std::make_unique<GridBeyondMemory>();
    }
    const PlotDataMatrix& Z() const override { return z_; }

protected:
    void ExchangeGrids(CObjectExchangeContext&) override {}

private:
    PlotDataMatrix z_;
};

TEST_F(ContourTraceTest, AGridBeyondMemoryTracesNothingAndLeavesTheModelUsable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process where an allocation fails";
#endif
    // A good trace comes first, so that the failed one has old lines and cells to discard.
    TraceAt(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 0.5);
    ASSERT_EQ(Lines().size(), 1u);
    // Failure is reported through the return value and not by an exception, and no partial result
    // may stay behind.
    EXPECT_FALSE(Model().Trace(GridBeyondMemory(), vornCartesian));
    EXPECT_FALSE(Model().IsTraced());
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Model().GetCells().empty());
    // The same model must trace the small grid again and give the same single line.
    EXPECT_TRUE(Model().Trace(*plot->GetData(), vornCartesian));
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(ContourTraceTest, ContourStylesTraceWhenDataOrStyleArrive) {
    // With the fixture's initial style, data alone starts no trace.
    SetZ(2, 2, {0, 1, 1, 0});
    EXPECT_FALSE(Model().IsTraced());
    plot->SetStyle(vornContourLine);
    EXPECT_TRUE(Model().IsTraced());
    // The five contours come from the default level count.
    EXPECT_EQ(Model().GetContourCount(), 5);
    plot->SetStyle(vornSurfaceContour);
    // New data under a contour style is traced at once, without a call to Trace.
    SetZ(2, 2, {0, 2, 2, 0});
    EXPECT_TRUE(Model().IsTraced());
}

// Segments chained by hand: A B C D are points along a line.
// On noisy data with holes, the chained lines hold every segment of the cell table exactly once
// as two neighbouring points, and no two line ends meet any more (they would have been joined).
TEST_F(ContourTraceTest, NoisyDataChainsEverySegmentIntoMaximalLines) {
    constexpr int kSide = 40;
    std::vector<double> z(kSide * kSide);
    // A fixed seed and the wrap-around of unsigned arithmetic produce the same values on each run.
    uint32_t seed = 12345;
    for (double& v : z) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, and dividing by 2^24 brings the value into the range from 0 up
        // to but excluding 1.
        v = (seed >> 8) / double(1 << 24);
    }
    // Node indices count row by row: 41 is row 1, column 1. All four nodes lie inside the grid, so
    // each hole touches four cells.
    for (const int node : {41, 500, 777, 1234})
        z[node] = kNan;
    SetZ(kSide, kSide, z);
    Model().SetLevelList(std::vector<double>{0.2, 0.4, 0.6, 0.8});
    Model().Trace(*plot->GetData(), vornCartesian);
    using Key = std::tuple<double, double, double>;
    // Exact coordinates serve as identity, so neighbouring cells must compute the identical point
    // on a shared edge. The tuple supplies the ordering that the maps need.
    const auto key = [](const Vector3D& p) { return Key{p.x, p.y, p.z}; };
    for (int32_t k = 0; k < Model().GetContourCount(); ++k) {
        SCOPED_TRACE(k);
        // Works as a balance: a segment in the cell table adds one, a link between neighbouring
        // line points takes one away. A missing link leaves a positive count, and an invented or
        // doubled one a negative count.
        std::map<std::pair<Key, Key>, int> pairs;
        size_t segments = 0;
        for (const ContourCell& cell : Model().GetCells())
            for (const ContourSegment& s : cell.segments)
                if (s.contour == k) {
                    ++segments;
                    // std::minmax puts the two ends in a fixed order, so A to B and B to A share
                    // an entry. It returns references to the temporary keys, which live only until
                    // the end of this statement; the map copies them in time.
                    ++pairs[std::minmax(key(s.a), key(s.b))];
                }
        // Guards against passing with little or nothing traced.
        ASSERT_GT(segments, 20u);
        size_t linked = 0;
        std::map<Key, int> ends;
        for (const ContourLine& line : Lines(k)) {
            // Starts at 1 because a line of p points has p - 1 links.
            for (size_t n = 1; n < line.points.size(); ++n, ++linked)
                --pairs[std::minmax(key(line.points[n - 1]), key(line.points[n]))];
            // Closed lines have no free ends. If a point ended two open lines, it would be counted
            // twice here and fail the last check.
            if (!line.IsClosed()) {
                ++ends[key(line.points.front())];
                ++ends[key(line.points.back())];
            }
        }
        EXPECT_EQ(linked, segments);
        EXPECT_TRUE(
            std::all_of(pairs.begin(), pairs.end(), [](const auto& p) { return p.second == 0; }));
        EXPECT_TRUE(
            std::all_of(ends.begin(), ends.end(), [](const auto& e) { return e.second == 1; }));
    }
}

class AddSegmentTest : public test::PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        // AddSegment is called with contour index 0, so one contour must exist beforehand.
        Model().SetLevelList(std::vector<double>{1});
        Model().EnsureLevels();
    }
    // The cell number is only recorded and need not fit the coordinates, so tests about chaining
    // can leave it at 0.
    void Add(const XY& a, const XY& b, int64_t cell = 0) {
        Model().AddSegment(Vector3D(a.x, a.y, 0), Vector3D(b.x, b.y, 0), 0, cell);
    }
    std::vector<std::vector<XY>> Lines() const {
        std::vector<std::vector<XY>> lines;
        for (const ContourLine& line : Model().GetContour(0)->GetLines())
            lines.push_back(Points(line));
        return lines;
    }

    // Points one unit apart on the x axis, so a correctly chained line lists them in order.
    const XY A{0, 0}, B{1, 0}, C{2, 0}, D{3, 0}, E{4, 0};
};

TEST_F(AddSegmentTest, SegmentsGrowALineAtEitherEnd) {
    // The line grows from B C to B C D, then A B C D, then A B C D E. Points are compared without
    // reversing, so extending must keep the direction of the first segment.
    Add(B, C);
    Add(C, D); // appended at the end
    Add(A, B); // put in front
    Add(E, D); // the shared end given second
    EXPECT_EQ(Lines(), (std::vector<std::vector<XY>>{{A, B, C, D, E}}));
}

TEST_F(AddSegmentTest, LinesGrowingTowardsEachOtherMerge) {
    struct Case {
        std::string name;
        std::vector<XY> first, second; // added as segments in this order
        XY joinA, joinB;
    };
    // The first four cases combine both directions of both lines, so the join has to reverse a
    // part where they disagree. The last gives the joining segment itself from C to B.
    const Case cases[] = {
        {"end to start", {A, B}, {C, D}, B, C},
        {"end to end", {A, B}, {D, C}, B, C},
        {"start to end", {B, A}, {C, D}, B, C},
        {"start to start", {B, A}, {D, C}, B, C},
        {"joined from the far side", {A, B}, {C, D}, C, B},
    };
    for (const Case& c : cases) {
        // Clears the lines of the previous case while contour 0 remains for the next one.
        Model().InvalidateTrace();
        Add(c.first[0], c.first[1]);
        Add(c.second[0], c.second[1]);
        Add(c.joinA, c.joinB);
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        std::vector<XY> merged = lines[0];
        // Which of the two lines keeps its direction is left open, so a result starting at D is
        // turned round before the comparison.
        if (merged.front() == D)
            std::reverse(merged.begin(), merged.end());
        EXPECT_EQ(merged, (std::vector<XY>{A, B, C, D})) << c.name;
    }
}

TEST_F(AddSegmentTest, ASegmentBackToTheStartClosesTheLine) {
    // Lies off the x axis, so the three segments form a triangle. Three segments give four points,
    // because the start is repeated at the end.
    const XY P{0, 1};
    Add(A, B);
    Add(B, P);
    Add(P, A);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[0].front(), lines[0].back());
    EXPECT_TRUE(Model().GetContour(0)->GetLines()[0].IsClosed());
}

// Cells may arrive in any order and more than once: cell 7 collects two segments, and the lower
// number 2 comes after it.
TEST_F(AddSegmentTest, EverySegmentIsRecordedUnderItsCell) {
    Add(A, B, 7);
    Add(C, D, 7);
    Add(B, C, 2);
    ASSERT_NE(Model().FindCell(7), nullptr);
    EXPECT_EQ(Model().FindCell(7)->segments.size(), 2u);
    EXPECT_EQ(Model().FindCell(2)->segments.size(), 1u);
    EXPECT_EQ(Model().FindCell(3), nullptr);
}

} // namespace
} // namespace vorn
