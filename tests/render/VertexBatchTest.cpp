#include "render/VertexBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {
namespace {

using Shape = VertexBatch::Shape;
// A primitive as the nodes it joins: a segment of a line strip, a quad of a quad strip, or one
// group of a list.
using Primitive = std::vector<size_t>;
// Groups added one after another, then a flush.
using Stroke = std::vector<std::vector<size_t>>;

struct Draw {
    size_t base;
    std::vector<uint32_t> indices;
};

// The primitives that the strokes make, as the shape joins their groups.
std::vector<Primitive> PrimitivesOf(Shape shape, const std::vector<std::vector<size_t>>& groups) {
    std::vector<Primitive> primitives;
    for (size_t k = 0; k < groups.size(); ++k) {
        if (shape == Shape::kList) {
            primitives.push_back(groups[k]);
        } else if (k > 0) {
            Primitive joined = groups[k - 1];
            joined.insert(joined.end(), groups[k].begin(), groups[k].end());
            primitives.push_back(joined);
        }
    }
    return primitives;
}

// The groups a draw holds: one vertex (pair) of a strip, one primitive of a list of `listGroup`.
std::vector<std::vector<size_t>> GroupsOf(Shape shape, const Draw& draw, size_t listGroup) {
    const size_t size = shape == Shape::kList ? listGroup : shape == Shape::kQuadStrip ? 2 : 1;
    std::vector<std::vector<size_t>> groups;
    for (size_t k = 0; k + size <= draw.indices.size(); k += size) {
        std::vector<size_t> group;
        for (size_t n = 0; n < size; ++n)
            group.push_back(draw.base + draw.indices[k + n]);
        groups.push_back(group);
    }
    return groups;
}

// A column of a wide grid, node by node, rising or falling.
Stroke Column(size_t cols, size_t rows, size_t column, bool falling) {
    Stroke stroke;
    for (size_t n = 0; n < rows; ++n) {
        const size_t i = falling ? rows - 1 - n : n;
        stroke.push_back({i * cols + column});
    }
    return stroke;
}

TEST(VertexBatchTest, BatchesStayWithinTheirReachAndDrawEveryPrimitiveOnce) {
    struct Case {
        std::string name;
        Shape shape;
        size_t maxSpan;
        size_t maxIndices;
        std::vector<Stroke> strokes;
        size_t listGroup = 1;
    };
    // Quad strip along the row pair 0-1 of a 40-column grid; cells of a 6 x 6 grid as triangles.
    Stroke rowPair;
    for (size_t j = 0; j < 40; ++j)
        rowPair.push_back({j, 40 + j});
    Stroke cells;
    for (size_t i = 0; i < 5; ++i)
        for (size_t j = 0; j < 5; ++j) {
            const size_t k = i * 6 + j;
            cells.push_back({k + 6, k + 7, k, k + 7, k + 1, k});
        }
    const std::vector<Case> cases = {
        {"column rising", Shape::kLineStrip, 2500, 12, {Column(1000, 50, 7, false)}},
        {"column falling", Shape::kLineStrip, 2500, 12, {Column(1000, 50, 7, true)}},
        {"column, one step a batch", Shape::kLineStrip, 1000, 12, {Column(1000, 9, 0, false)}},
        {"two columns broken apart",
         Shape::kLineStrip,
         2500,
         12,
         {Column(1000, 20, 3, false), Column(1000, 20, 4, true)}},
        {"row within reach", Shape::kLineStrip, 1u << 20, 12, {Column(1, 300, 0, false)}},
        {"quad strip", Shape::kQuadStrip, 45, 12, {rowPair}},
        {"cells", Shape::kList, 7, 12, {cells}, 6},
        {"cells, many a batch", Shape::kList, 100, 60, {cells}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Draw> draws;
        VertexBatch batch(c.shape, c.maxSpan, c.maxIndices,
                          [&](size_t base, const uint32_t* indices, size_t count) {
                              draws.push_back({base, {indices, indices + count}});
                          });
        std::vector<Primitive> expected;
        for (const Stroke& stroke : c.strokes) {
            for (const std::vector<size_t>& group : stroke) {
                if (group.size() == 1)
                    batch.Add({group[0]});
                else if (group.size() == 2)
                    batch.Add({group[0], group[1]});
                else
                    batch.Add({group[0], group[1], group[2], group[3], group[4], group[5]});
            }
            batch.Flush();
            const std::vector<Primitive> made = PrimitivesOf(c.shape, stroke);
            expected.insert(expected.end(), made.begin(), made.end());
        }
        std::vector<Primitive> drawn;
        for (const Draw& draw : draws) {
            ASSERT_FALSE(draw.indices.empty());
            // The base is the batch's lowest node and nothing lies beyond the reach.
            EXPECT_EQ(*std::min_element(draw.indices.begin(), draw.indices.end()), 0u);
            EXPECT_LE(*std::max_element(draw.indices.begin(), draw.indices.end()), c.maxSpan);
            if (c.shape == Shape::kList) {
                EXPECT_LE(draw.indices.size(), c.maxIndices);
            }
            const std::vector<Primitive> made =
                PrimitivesOf(c.shape, GroupsOf(c.shape, draw, c.listGroup));
            drawn.insert(drawn.end(), made.begin(), made.end());
        }
        EXPECT_EQ(drawn, expected);
    }
}

TEST(VertexBatchTest, AStripOfOneVertexDrawsNothing) {
    int draws = 0;
    VertexBatch batch(Shape::kLineStrip, 10, 10, [&](size_t, const uint32_t*, size_t) { ++draws; });
    batch.Add({5});
    batch.Flush();
    batch.Add({6});
    batch.Flush();
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(batch.Empty());
}

TEST(VertexBatchTest, AStepBeyondTheReachIsRefused) {
    VertexBatch strip(Shape::kLineStrip, 10, 10, [](size_t, const uint32_t*, size_t) {});
    strip.Add({0});
    EXPECT_THROW(strip.Add({11}), std::logic_error);
    VertexBatch list(Shape::kList, 10, 10, [](size_t, const uint32_t*, size_t) {});
    EXPECT_THROW(list.Add({0, 5, 11}), std::logic_error);
}

} // namespace
} // namespace vorn
