#pragma once
// Chains the segments of one contour into polylines as they arrive, finding the lines a segment
// touches through an index keyed on the lines' end points instead of a scan of every line.
// A line that another one is joined onto is emptied in place, so that positions stay put while
// chaining; Compact removes the emptied lines at the end. ContourData uses one per contour while
// it traces.
#include "contours/Contour.h"
#include "data/Vector3D.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vorn {

class ContourLineChainer {
public:
    // Indexes the ends of the lines already in `lines`, which the chainer then works on.
    explicit ContourLineChainer(std::vector<ContourLine>& lines);

    // Chains segment a-b: into the first line (in list order) that ends at a or b, joined with a
    // later line that ends at the segment's other end, or as a new line. Returns the segment
    // with the end it shares with a line first (a first when it shares none).
    std::pair<Vector3D, Vector3D> Add(const Vector3D& a, const Vector3D& b);
    // Removes the lines emptied by joins; the chainer's work on the lines ends with it.
    void Compact();

private:
    // The lines that end at one point: almost always one or two, rarely more (a level through a
    // grid node, or lines that close on themselves).
    struct Ends {
        uint32_t first[2] = {kNone, kNone};
        std::vector<uint32_t> more;
    };
    // Ends by point, in one open-addressed array (linear probing, removal by shifting back), so
    // that chaining allocates nothing per point.
    class EndTable {
    public:
        const Ends* Find(const Vector3D& point) const;
        Ends* Find(const Vector3D& point);
        Ends& FindOrAdd(const Vector3D& point);
        void Remove(const Vector3D& point);
        void Clear();

    private:
        struct Slot {
            Vector3D point;
            Ends ends;
            bool used = false;
        };
        static size_t Hash(const Vector3D& point);
        static bool Same(const Vector3D& a, const Vector3D& b) {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }
        // The slot of `point`, or the free slot where it would go.
        size_t Probe(const Vector3D& point) const;
        void Grow();

        std::vector<Slot> slots_;
        size_t used_ = 0;
    };

    // The first live line at `point` after position `after` (-1: from the start); npos if none.
    uint32_t FirstAt(const Vector3D& point, int64_t after) const;
    void Unlink(const Vector3D& point, uint32_t line);
    void Link(const Vector3D& point, uint32_t line);

    static constexpr uint32_t kNone = UINT32_MAX;
    std::vector<ContourLine>& lines_;
    EndTable ends_;
    bool emptied_ = false;
};

} // namespace vorn
