#include "contours/ContourLineChainer.h"

#include <algorithm>

namespace vorn {
namespace {

bool SameEnd(const Vector3D& a, const Vector3D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

size_t ContourLineChainer::PointHash::operator()(const Vector3D& p) const {
    // Adding 0.0 makes -0.0 hash as 0.0, which compares equal to it.
    const auto bits = [](double v) {
        v += 0.0;
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    uint64_t h = bits(p.x) * 0x9e3779b97f4a7c15ULL;
    h ^= (h >> 29) ^ (bits(p.y) * 0xbf58476d1ce4e5b9ULL);
    h ^= (h >> 31) ^ (bits(p.z) * 0x94d049bb133111ebULL);
    return static_cast<size_t>(h ^ (h >> 32));
}

ContourLineChainer::ContourLineChainer(std::vector<ContourLine>& lines) : lines_(lines) {
    ends_.reserve(2 * lines_.size() + 1024);
    for (uint32_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].points.empty())
            continue;
        Link(lines_[k].points.front(), k);
        Link(lines_[k].points.back(), k);
    }
}

uint32_t ContourLineChainer::FirstAt(const Vector3D& point, int64_t after) const {
    const auto found = ends_.find(point);
    if (found == ends_.end())
        return kNone;
    uint32_t first = kNone;
    const auto consider = [&](uint32_t line) {
        if (line != kNone && static_cast<int64_t>(line) > after)
            first = std::min(first, line);
    };
    consider(found->second.first[0]);
    consider(found->second.first[1]);
    for (const uint32_t line : found->second.more)
        consider(line);
    return first;
}

void ContourLineChainer::Link(const Vector3D& point, uint32_t line) {
    Ends& ends = ends_[point];
    for (uint32_t& slot : ends.first) {
        if (slot == kNone) {
            slot = line;
            return;
        }
    }
    ends.more.push_back(line);
}

void ContourLineChainer::Unlink(const Vector3D& point, uint32_t line) {
    const auto found = ends_.find(point);
    if (found == ends_.end())
        return;
    Ends& ends = found->second;
    // One end of the line goes; a line closed on itself keeps its other end here.
    if (uint32_t* slot = std::find(std::begin(ends.first), std::end(ends.first), line);
        slot != std::end(ends.first))
        *slot = kNone;
    else if (const auto more = std::find(ends.more.begin(), ends.more.end(), line);
             more != ends.more.end())
        ends.more.erase(more);
    for (uint32_t& slot : ends.first) {
        if (slot == kNone && !ends.more.empty()) {
            slot = ends.more.back();
            ends.more.pop_back();
        }
    }
    if (ends.first[0] == kNone && ends.first[1] == kNone)
        ends_.erase(found);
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
