/*
 * Joins segments into polylines by looking up both ends of each in a hash table keyed on exact
 * coordinates. Every line with points has two links in the table, one per end: the constructor
 * enters those of existing lines, and Add unlinks the ends it covers, extends or joins lines, then
 * links the new ends. The links are positions in the line vector, so nothing else may erase or
 * reorder lines until Compact drops the emptied ones and clears the table.
 */
#include "contours/ContourLineChainer.h"

#include <algorithm>
#include <cstring>

namespace vorn {
namespace {

// There is no tolerance: ends meet only when all three coordinates are equal, so neighbouring
// cells must compute a shared crossing identically.
bool SameEnd(const Vector3D& a, const Vector3D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

size_t ContourLineChainer::EndTable::Hash(const Vector3D& p) {
    // Adding 0.0 makes -0.0 hash as 0.0, which compares equal to it.
    const auto bits = [](double v) {
        v += 0.0;
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // The finaliser of splitmix64 after each coordinate, so that every bit of all three reaches
    // the low bits that pick the slot.
    const auto mix = [](uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    return static_cast<size_t>(mix(mix(mix(bits(p.x)) ^ bits(p.y)) ^ bits(p.z)));
}

// The table must not be empty. The mask needs a power-of-two size, which Grow keeps (1024, 2048
// and so on), and the loop ends because at least half the slots are free.
size_t ContourLineChainer::EndTable::Probe(const Vector3D& point) const {
    const size_t mask = slots_.size() - 1;
    size_t k = Hash(point) & mask;
    while (slots_[k].used && !Same(slots_[k].point, point))
        k = (k + 1) & mask;
    return k;
}

const ContourLineChainer::Ends* ContourLineChainer::EndTable::Find(const Vector3D& point) const {
    if (slots_.empty())
        return nullptr;
    const Slot& slot = slots_[Probe(point)];
    return slot.used ? &slot.ends : nullptr;
}

ContourLineChainer::Ends* ContourLineChainer::EndTable::Find(const Vector3D& point) {
    if (slots_.empty())
        return nullptr;
    Slot& slot = slots_[Probe(point)];
    return slot.used ? &slot.ends : nullptr;
}

ContourLineChainer::Ends& ContourLineChainer::EndTable::FindOrAdd(const Vector3D& point) {
    // At most half full, so that probes stay short.
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    // Probing follows growing, which moves the entries. The returned reference holds only until
    // the next insertion or removal, since both can move entries too.
    Slot& slot = slots_[Probe(point)];
    if (!slot.used) {
        slot.point = point;
        // A slot freed by Remove can still hold its old links.
        slot.ends = Ends{};
        slot.used = true;
        ++used_;
    }
    return slot.ends;
}

void ContourLineChainer::EndTable::Remove(const Vector3D& point) {
    if (slots_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    size_t hole = Probe(point);
    if (!slots_[hole].used)
        return;
    slots_[hole].used = false;
    --used_;
    // Entries after the hole whose probe passed through it move back into it.
    for (size_t k = (hole + 1) & mask; slots_[k].used; k = (k + 1) & mask) {
        const size_t home = Hash(slots_[k].point) & mask;
        // The second form is for a scan that has wrapped past the end of the array. With hole 5
        // and k 7, an entry with home 5 moves, while one with home 6 stays, as it would be lost
        // before its home. With hole 1022 and k 1, home 1020 moves but 1023 and 0 stay.
        const bool passesHole = hole <= k ? (home <= hole || home > k) : (home <= hole && home > k);
        if (!passesHole)
            continue;
        slots_[hole] = std::move(slots_[k]);
        slots_[k].used = false;
        hole = k;
    }
}

void ContourLineChainer::EndTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(1024, 2 * old.size()), Slot{});
    used_ = 0;
    for (Slot& slot : old) {
        if (!slot.used)
            continue;
        Slot& target = slots_[Probe(slot.point)];
        target = std::move(slot);
        ++used_;
    }
}

void ContourLineChainer::EndTable::Clear() {
    slots_.clear();
    used_ = 0;
}

ContourLineChainer::ContourLineChainer(std::vector<ContourLine>& lines) : lines_(lines) {
    for (uint32_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].points.empty())
            continue;
        // A closed line gets two links at the same point, so that Unlink can take them off one at
        // a time.
        Link(lines_[k].points.front(), k);
        Link(lines_[k].points.back(), k);
    }
}

uint32_t ContourLineChainer::FirstAt(const Vector3D& point, int64_t after) const {
    const Ends* ends = ends_.Find(point);
    if (!ends)
        return kNone;
    // The links are in no order, because Unlink moves later ones into freed places, so all are
    // compared.
    uint32_t first = kNone;
    const auto consider = [&](uint32_t line) {
        if (line != kNone && static_cast<int64_t>(line) > after)
            first = std::min(first, line);
    };
    consider(ends->first[0]);
    consider(ends->first[1]);
    for (const uint32_t line : ends->more)
        consider(line);
    return first;
}

void ContourLineChainer::Link(const Vector3D& point, uint32_t line) {
    Ends& ends = ends_.FindOrAdd(point);
    for (uint32_t& slot : ends.first) {
        if (slot == kNone) {
            slot = line;
            return;
        }
    }
    ends.more.push_back(line);
}

void ContourLineChainer::Unlink(const Vector3D& point, uint32_t line) {
    Ends* ends = ends_.Find(point);
    if (!ends)
        return;
    // One end of the line goes; a line closed on itself keeps its other end here.
    if (uint32_t* slot = std::find(std::begin(ends->first), std::end(ends->first), line);
        slot != std::end(ends->first))
        *slot = kNone;
    else if (const auto more = std::find(ends->more.begin(), ends->more.end(), line);
             more != ends->more.end())
        ends->more.erase(more);
    // `more` is used only while both fixed places are taken. Once they are refilled, two empty
    // places mean that no link is left and the entry can go.
    for (uint32_t& slot : ends->first) {
        if (slot == kNone && !ends->more.empty()) {
            slot = ends->more.back();
            ends->more.pop_back();
        }
    }
    if (ends->first[0] == kNone && ends->first[1] == kNone)
        ends_.Remove(point);
}

std::pair<Vector3D, Vector3D> ContourLineChainer::Add(const Vector3D& a, const Vector3D& b) {
    Vector3D shared = a;
    Vector3D other = b;
    const uint32_t viaA = FirstAt(a, -1);
    const uint32_t viaB = FirstAt(b, -1);
    // kNone is the largest value, so the minimum prefers a real line.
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
    // The second line is copied so that `other` lands next to `shared`. With `shared` Q and
    // `other` R, P-Q and either R-S or S-R give P-Q-R-S; if `shared` is P instead, the result is
    // S-R-P-Q.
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
    ends_.Clear();
}

} // namespace vorn
