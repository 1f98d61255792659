#pragma once
// Collects the node indices of one kind of primitive into batched draws whose indices count from
// a base near them. The driver computes byte offsets from the array pointer in signed 32-bit
// arithmetic, so every batch keeps its indices within `maxSpan` of its lowest one and the caller
// points the arrays at that base; a strip cut there goes on in the next batch from its last
// vertices. The surface renderer draws every vertex-array pass of a grid through one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace vorn {

class VertexBatch {
public:
    enum class Shape {
        kList,      // independent primitives (lines, triangles), each added whole
        kLineStrip, // one vertex at a time, consecutive ones joined
        kQuadStrip, // one pair of vertices at a time, consecutive pairs joined
    };
    // Draws `count` indices that count from node `base`.
    using Draw = std::function<void(size_t base, const uint32_t* indices, size_t count)>;

    // `maxIndices` bounds the batches of a list; a strip is cut only where its span requires.
    VertexBatch(Shape shape, size_t maxSpan, size_t maxIndices, Draw draw);

    // A whole primitive of a list, or the next vertex (pair) of a strip. A strip's consecutive
    // vertices, and the vertices of one primitive, must lie within maxSpan of each other.
    void Add(std::initializer_list<size_t> nodes);
    // Strips: draws the strip so far, the next Add starts a new one. Lists: draws what is left.
    void Flush();
    // Whether nothing is collected: a strip's next vertex would start it.
    bool Empty() const { return nodes_.empty(); }

private:
    // Draws the batch, keeping the vertices a strip goes on from when `carry`.
    void Cut(bool carry);
    size_t CarriedVertices() const;
    size_t MinimumVertices() const;

    const Shape shape_;
    const size_t maxSpan_;
    const size_t maxIndices_;
    const Draw draw_;
    std::vector<size_t> nodes_;
    std::vector<uint32_t> relative_;
    size_t lowest_ = 0;
    size_t highest_ = 0;
};

} // namespace vorn
