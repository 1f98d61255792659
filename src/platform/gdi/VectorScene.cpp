/*
 * Turns the drawing part of a gl2ps PostScript page into a list of primitives, then reorders the
 * list so that triangles stand in longer runs. The reader goes through the text token by token:
 * numbers pile up on an operand stack, and a procedure name takes its operands from there and
 * either changes the current colour, width or dashes or builds a primitive from them. A name it
 * does not know, or one with too few operands, ends the reading with an error, and no scene is
 * returned. The grouping works on indices and bounding boxes and moves the primitives only once
 * the new order is settled.
 */
#include "platform/gdi/VectorScene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace vorn::platform {

namespace {

// Reads the page's tokens, numbers onto a stack that each procedure takes its operands from.
class Gl2psPageReader {
public:
    Gl2psPageReader(std::string_view body, std::vector<VectorPrimitive>& out)
        : body_(body), out_(out) {}

    // The first grestore ends the page successfully and whatever follows it is not read. Running
    // out of tokens before that counts as a truncated capture and fails.
    bool Read(std::string& error) {
        for (std::string_view token = Next(); !token.empty(); token = Next()) {
            if (double value = 0; Number(token, value)) {
                stack_.push_back(value);
                continue;
            }
            if (token == "grestore")
                return true;
            if (!Apply(token)) {
                error = "the captured scene holds \"" + std::string(token) + "\" with " +
                        std::to_string(stack_.size()) + " operands, which it cannot draw";
                return false;
            }
        }
        error = "the captured scene ends before its page does";
        return false;
    }

private:
    // An empty result means the end of the text, since a real token has at least one character.
    // Brackets are tokens of their own even without spaces, so "[4 2]" gives "[", "4", "2" and
    // "]".
    std::string_view Next() {
        while (position_ < body_.size()) {
            const char c = body_[position_];
            if (c == '%') {
                const size_t end = body_.find('\n', position_);
                // Stops on the newline itself, which the next turn skips as white space.
                position_ = end == std::string_view::npos ? body_.size() : end;
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++position_;
            } else {
                break;
            }
        }
        if (position_ >= body_.size())
            return {};
        if (body_[position_] == '[' || body_[position_] == ']')
            return body_.substr(position_++, 1);
        const size_t start = position_;
        const size_t end = body_.find_first_of(" \n\r\t[]%", start);
        position_ = end == std::string_view::npos ? body_.size() : end;
        return body_.substr(start, position_ - start);
    }

    // The whole token has to be used up, so "1x" is no number. from_chars also accepts "inf" and
    // "nan"; the finite check turns them away, and they then fail as unknown procedures.
    static bool Number(std::string_view token, double& value) {
        const auto [end, result] =
            std::from_chars(token.data(), token.data() + token.size(), value);
        return result == std::errc() && end == token.data() + token.size() && std::isfinite(value);
    }

    // The last n operands, removed from the stack; false when there are fewer.
    bool Take(size_t n, double* values) {
        if (stack_.size() < n)
            return false;
        // Keeps the order in which the operands were written: values[0] is the deepest of the n,
        // the last one was on top.
        std::copy(stack_.end() - static_cast<std::ptrdiff_t>(n), stack_.end(), values);
        stack_.resize(stack_.size() - n);
        return true;
    }

    bool Apply(std::string_view op) {
        double v[15];
        // Both are accepted only between complete operations, with no operands left over; neither
        // puts anything on the stack.
        if (op == "mark" || op == "gsave")
            return stack_.empty();
        // Only the identity scale passes, because coordinates are stored as read and any other
        // factor would be lost.
        if (op == "scale")
            return Take(2, v) && v[0] == 1 && v[1] == 1;
        if (op == "C") {
            if (!Take(3, v))
                return false;
            color_ = {v[0], v[1], v[2]};
            return true;
        }
        if (op == "W")
            return Take(1, &width_);
        if (op == "[") {
            // Remembers the stack depth at the bracket, so that setdash can tell the dash lengths
            // from operands below them.
            dashStart_ = stack_.size();
            return true;
        }
        if (op == "]")
            return dashStart_ <= stack_.size();
        if (op == "setdash")
            return SetDash();
        if (op == "LS")
            return StartLine();
        if (op == "L" || op == "LE")
            return ContinueLine(op == "LE");
        if (op == "T") {
            if (!Take(6, v))
                return false;
            // Operands run from the last corner to the first.
            VectorPrimitive triangle;
            triangle.kind = VectorPrimitive::Kind::Triangle;
            // For "0 0 10 0 5 8 T", corner 2 becomes (0, 0), corner 1 (10, 0) and corner 0 (5, 8),
            // all in the current colour.
            for (int i = 0; i < 3; ++i)
                triangle.triangle.corners[2 - i] = {v[2 * i], v[2 * i + 1], color_};
            out_.push_back(std::move(triangle));
            return true;
        }
        if (op == "ST") {
            if (!Take(15, v))
                return false;
            VectorPrimitive triangle;
            triangle.kind = VectorPrimitive::Kind::Triangle;
            for (int i = 0; i < 3; ++i) {
                // Five operands per corner: x, y, red, green, blue. The current colour is neither
                // used nor changed.
                const double* c = v + 5 * i;
                triangle.triangle.corners[2 - i] = {c[0], c[1], {c[2], c[3], c[4]}};
            }
            out_.push_back(std::move(triangle));
            return true;
        }
        if (op == "P") {
            if (!Take(3, v))
                return false;
            VectorPrimitive point;
            point.kind = VectorPrimitive::Kind::Point;
            point.point = {{v[0], v[1], color_}, v[2]};
            out_.push_back(std::move(point));
            return true;
        }
        return false;
    }

    bool SetDash() {
        double offset = 0;
        if (!Take(1, &offset) || dashStart_ > stack_.size())
            return false;
        // For "[4 2] 0 setdash" the offset 0 has already been taken, leaving 4 and 2 above
        // dashStart_ as the dashes. An empty array leaves no dashes, which makes the following
        // lines solid.
        dashes_.assign(stack_.begin() + static_cast<std::ptrdiff_t>(dashStart_), stack_.end());
        stack_.resize(dashStart_);
        dashOffset_ = offset;
        dashStart_ = 0;
        return true;
    }

    bool StartLine() {
        double v[2];
        if (!Take(2, v))
            return false;
        // Width and dashes are copied here, so changing them before the line ends affects only
        // later lines.
        line_ = VectorLine{{{v[0], v[1], color_}}, color_, width_, dashes_, dashOffset_};
        inLine_ = true;
        return true;
    }

    bool ContinueLine(bool last) {
        double v[2];
        // A continuation needs a line begun by LS. "0 0 LS 10 0 L 10 5 LE" yields one line
        // primitive of three points, added to the output only at LE.
        if (!inLine_ || !Take(2, v))
            return false;
        line_.points.push_back({v[0], v[1], color_});
        if (last) {
            VectorPrimitive line;
            line.kind = VectorPrimitive::Kind::Line;
            line.line = std::move(line_);
            out_.push_back(std::move(line));
            inLine_ = false;
        }
        return true;
    }

    std::string_view body_;
    size_t position_ = 0;
    std::vector<VectorPrimitive>& out_;
    std::vector<double> stack_;
    VectorColor color_;
    double width_ = 1;
    size_t dashStart_ = 0;
    std::vector<double> dashes_;
    double dashOffset_ = 0;
    VectorLine line_;
    bool inLine_ = false;
};

struct Box {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    // Only widens the box, so it must start at one of the shape's own vertices; a default box
    // would draw the origin in.
    void Add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // Boxes that merely touch count as overlapping.
    bool Overlaps(const Box& other) const {
        return left <= other.right && other.left <= right && bottom <= other.top &&
               other.bottom <= top;
    }
};

// The area a primitive may touch, with a pixel to spare for antialiased edges.
Box BoundsOf(const VectorPrimitive& primitive) {
    const auto around = [](const VectorVertex& vertex) {
        return Box{vertex.x, vertex.y, vertex.x, vertex.y};
    };
    Box box;
    double margin = 1;
    switch (primitive.kind) {
    case VectorPrimitive::Kind::Triangle:
        box = around(primitive.triangle.corners[0]);
        for (const VectorVertex& corner : primitive.triangle.corners)
            box.Add(corner.x, corner.y);
        break;
    case VectorPrimitive::Kind::Line:
        box = around(primitive.line.points.front());
        for (const VectorVertex& point : primitive.line.points)
            box.Add(point.x, point.y);
        // Half the stroke lies on each side of the path. A line of width 3 from (10, 10) to (20,
        // 10) gets margin 2.5 and the box 7.5 to 22.5 by 7.5 to 12.5.
        margin += primitive.line.width / 2;
        break;
    case VectorPrimitive::Kind::Point:
        box = around(primitive.point.centre);
        margin += primitive.point.radius;
        break;
    }
    return {box.left - margin, box.bottom - margin, box.right + margin, box.top + margin};
}

// A stretch of primitives of one sort: triangles, or lines and points.
struct Segment {
    bool triangles = false;
    std::vector<size_t> members;
};

// Compares bounding boxes, not shapes, so it may report an overlap where the shapes stay apart;
// that costs only a longer run, not a correct picture. The boxes of b are computed once, as each
// member of a is tested against them.
bool AnyOverlap(const std::vector<VectorPrimitive>& primitives, const Segment& a,
                const Segment& b) {
    std::vector<Box> boxes;
    boxes.reserve(b.members.size());
    for (const size_t j : b.members)
        boxes.push_back(BoundsOf(primitives[j]));
    for (const size_t i : a.members) {
        const Box box = BoundsOf(primitives[i]);
        for (const Box& other : boxes)
            if (box.Overlaps(other))
                return true;
    }
    return false;
}

} // namespace

// Overwrites the opacity of the later primitives and puts them last, so they are drawn on top. The
// background of this scene stays, and no regrouping happens across the join.
void VectorScene::Append(VectorScene&& later, double opacity) {
    for (VectorPrimitive& primitive : later.primitives_)
        primitive.opacity = opacity;
    primitives_.insert(primitives_.end(), std::make_move_iterator(later.primitives_.begin()),
                       std::make_move_iterator(later.primitives_.end()));
}

void VectorScene::GroupTriangles() {
    std::vector<Segment> segments;
    for (size_t i = 0; i < primitives_.size(); ++i) {
        const bool triangle = primitives_[i].kind == VectorPrimitive::Kind::Triangle;
        if (segments.empty() || segments.back().triangles != triangle)
            segments.push_back({triangle, {}});
        segments.back().members.push_back(i);
    }
    std::vector<Segment> grouped;
    for (Segment& segment : segments) {
        const size_t n = grouped.size();
        // The segments in grouped alternate between the two sorts, so for a triangle run the last
        // one holds the lines and points it would have to pass, and the one before it the
        // triangles it could join.
        const bool joins = segment.triangles && n >= 2 && grouped[n - 2].triangles &&
                           !AnyOverlap(primitives_, grouped[n - 1], segment);
        if (joins) {
            std::vector<size_t>& run = grouped[n - 2].members;
            run.insert(run.end(), segment.members.begin(), segment.members.end());
        } else if (!segment.triangles && n >= 1 && !grouped.back().triangles) {
            // Happens after a join: with T1 L1 T2 L2, T2 joins T1 and L2 then follows L1, giving
            // T1 T2 L1 L2. A further triangle run must clear both L1 and L2.
            std::vector<size_t>& others = grouped.back().members;
            others.insert(others.end(), segment.members.begin(), segment.members.end());
        } else {
            grouped.push_back(std::move(segment));
        }
    }
    std::vector<VectorPrimitive> reordered;
    reordered.reserve(primitives_.size());
    // Each index sits in exactly one segment, so every primitive is moved once and none is lost.
    for (const Segment& segment : grouped)
        for (const size_t i : segment.members)
            reordered.push_back(std::move(primitives_[i]));
    primitives_ = std::move(reordered);
}

std::optional<VectorScene> VectorScene::FromGl2psPostScript(std::string_view page,
                                                            std::string& error) {
    // The drawing follows the page setup; the prologue before it only defines the procedures.
    constexpr std::string_view kPageStart = "%%EndPageSetup";
    const size_t start = page.find(kPageStart);
    if (start == std::string_view::npos) {
        error = "the captured scene has no page";
        return std::nullopt;
    }
    VectorScene scene;
    // The reader appends straight into the scene's list and views the page text without copying
    // it, so both must outlive it.
    Gl2psPageReader reader(page.substr(start + kPageStart.size()), scene.primitives_);
    if (!reader.Read(error))
        return std::nullopt;
    scene.GroupTriangles();
    return scene;
}

} // namespace vorn::platform
