#include "contours/ContourLineChainer.h"

#include <algorithm>
#include <functional>

namespace vorn {
namespace {

bool SameEnd(const Vector3D& a, const Vector3D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

size_t ContourLineChainer::PointHash::operator()(const Vector3D& p) const {
    // Adding 0.0 makes -0.0 hash as 0.0, which compares equal to it.
    const std::hash<double> h;
    size_t seed = h(p.x + 0.0);
    seed ^= h(p.y + 0.0) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= h(p.z + 0.0) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

ContourLineChainer::ContourLineChainer(std::vector<ContourLine>& lines) : lines_(lines) {
    for (uint32_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].points.empty())
            continue;
        Link(lines_[k].points.front(), k);
        Link(lines_[k].points.back(), k);
    }
}

uint32_t ContourLineChainer::FirstAt(const Vector3D& point, int64_t after) const {
    uint32_t first = kNone;
    const auto [begin, end] = ends_.equal_range(point);
    for (auto it = begin; it != end; ++it)
        if (static_cast<int64_t>(it->second) > after)
            first = std::min(first, it->second);
    return first;
}

void ContourLineChainer::Unlink(const Vector3D& point, uint32_t line) {
    const auto [begin, end] = ends_.equal_range(point);
    for (auto it = begin; it != end; ++it) {
        if (it->second == line) {
            ends_.erase(it);
            return;
        }
    }
}

std::pair<Vector3D, Vector3D> ContourLineChainer::Add(const Vector3D& a, const Vector3D& b) {
    Vector3D shared = a;
    Vector3D other = b;
    const uint32_t viaA = FirstAt(a, -1);
    const uint32_t viaB = FirstAt(b, -1);
    const uint32_t first = std::min(viaA, viaB);
    if (first == kNone) {
        const auto line = static_cast<uint32_t>(lines_.size());
        lines_.push_back(ContourLine{{a, b}});
        Link(a, line);
        Link(b, line);
        return {shared, other};
    }
    // The line is reached through a unless only b touches it.
    if (viaA != first)
        std::swap(shared, other);
    const uint32_t second = FirstAt(other, first);
    std::deque<Vector3D>& points = lines_[first].points;
    const bool atFront = SameEnd(points.front(), shared);
    Unlink(shared, first);
    if (second == kNone) {
        // A segment back to the line's other end closes it: its first point ends it again.
        if (atFront)
            points.push_front(other);
        else
            points.push_back(other);
        Link(other, first);
        return {shared, other};
    }
    // The second line's end at `other` disappears inside the joined line; its far end now ends
    // the first line.
    std::deque<Vector3D>& q = lines_[second].points;
    const bool otherStartsSecond = SameEnd(q.front(), other);
    const Vector3D farEnd = otherStartsSecond ? q.back() : q.front();
    Unlink(other, second);
    Unlink(farEnd, second);
    if (SameEnd(points.back(), shared)) {
        if (otherStartsSecond)
            points.insert(points.end(), q.begin(), q.end());
        else
            points.insert(points.end(), q.rbegin(), q.rend());
    } else if (otherStartsSecond) {
        points.insert(points.begin(), q.rbegin(), q.rend());
    } else {
        points.insert(points.begin(), q.begin(), q.end());
    }
    Link(farEnd, first);
    q.clear();
    emptied_ = true;
    return {shared, other};
}

void ContourLineChainer::Compact() {
    if (emptied_)
        std::erase_if(lines_, [](const ContourLine& line) { return line.points.empty(); });
    emptied_ = false;
    ends_.clear();
}

} // namespace vorn
