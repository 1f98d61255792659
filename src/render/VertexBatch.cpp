/*
 * Gathers node indices until the next ones would overrun the batch's limits, then hands them to
 * the draw callback as offsets from the lowest node. Add decides when to cut, and Cut draws and
 * keeps the vertices a strip continues from. The caller ends with Flush, since whatever is still
 * collected is not drawn otherwise.
 */
#include "render/VertexBatch.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vorn {

VertexBatch::VertexBatch(Shape shape, size_t maxSpan, size_t maxIndices, Draw draw)
    : shape_(shape), maxSpan_(maxSpan), maxIndices_(maxIndices), draw_(std::move(draw)) {}

// The limits are tested before the nodes go in, so a primitive is never split. With maxSpan 10, a
// line strip 0, 8 that gets 12 would span 12: 0 and 8 are drawn from base 0, 8 is carried over,
// and the new batch covers 8 to 12.
void VertexBatch::Add(std::initializer_list<size_t> nodes) {
    const auto [low, high] = std::minmax(nodes);
    if (!nodes_.empty()) {
        const bool full = shape_ == Shape::kList && nodes_.size() + nodes.size() > maxIndices_;
        const bool wide = std::max(highest_, high) - std::min(lowest_, low) > maxSpan_;
        if (full || wide)
            Cut(true);
    }
    if (nodes_.empty()) {
        lowest_ = low;
        highest_ = high;
    }
    lowest_ = std::min(lowest_, low);
    highest_ = std::max(highest_, high);
    // The tiling of the grid keeps every step within the span; a wider one cannot be addressed.
    if (highest_ - lowest_ > maxSpan_)
        throw std::logic_error("vertices of one primitive lie further apart than a batch reaches");
    nodes_.insert(nodes_.end(), nodes);
}

void VertexBatch::Flush() {
    Cut(false);
}

size_t VertexBatch::CarriedVertices() const {
    switch (shape_) {
    case Shape::kLineStrip:
        return 1;
    case Shape::kQuadStrip:
        return 2;
    case Shape::kList:
        break;
    }
    return 0;
}

size_t VertexBatch::MinimumVertices() const {
    switch (shape_) {
    case Shape::kLineStrip:
        return 2;
    case Shape::kQuadStrip:
        return 4;
    case Shape::kList:
        break;
    }
    return 1;
}

void VertexBatch::Cut(bool carry) {
    // Too few vertices for one primitive are not drawn, such as a lone vertex carried over from
    // the previous cut.
    if (nodes_.size() >= MinimumVertices()) {
        relative_.resize(nodes_.size());
        std::transform(nodes_.begin(), nodes_.end(), relative_.begin(),
                       [this](size_t node) { return static_cast<uint32_t>(node - lowest_); });
        draw_(lowest_, relative_.data(), relative_.size());
    }
    const size_t kept = carry ? std::min(CarriedVertices(), nodes_.size()) : 0;
    nodes_.erase(nodes_.begin(), nodes_.end() - static_cast<std::ptrdiff_t>(kept));
    if (nodes_.empty())
        return;
    // The range must shrink to the carried vertices, or the old lowest node would force another
    // cut at once.
    const auto [low, high] = std::minmax_element(nodes_.begin(), nodes_.end());
    lowest_ = *low;
    highest_ = *high;
}

} // namespace vorn
