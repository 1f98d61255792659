#include "serve/InputMerger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// A control that writes down the input it is given, one line per entry.
class RecordingControl : public platform::ControlBase {
public:
    std::vector<std::string> seen;

protected:
    bool OnMouseMessage(uint32_t message, uint32_t, platform::Point point) override {
        seen.push_back(std::to_string(message) + " " + std::to_string(point.x) + "," +
                       std::to_string(point.y));
        return true;
    }
    bool OnMouseWheelMessage(int32_t rotation, uint32_t keyState, platform::Point) override {
        seen.push_back("wheel " + std::to_string(rotation) +
                       ((keyState & platform::kKeyStateShift) ? " shift" : ""));
        return true;
    }
    bool OnKeyMessage(uint32_t message, uint32_t keyCode, uint32_t) override {
        seen.push_back(std::to_string(message) + " key " + std::to_string(keyCode));
        return true;
    }
};

// What queued while a frame rendered reaches the control at once afterwards: each run of moves
// as its last move, each run of wheel turns as their sum, everything else in order.
TEST(InputMergerTest, RunsOfMovesAndTurnsAreMergedAndTheRestKeepsItsOrder) {
    struct Case {
        std::vector<std::string> messages;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {{"down 0 1 - 10 10", "move 1 - 11 10", "move 1 - 12 10", "move 1 - 30 40",
          "up 0 0 - 30 40"},
         {"513 10,10", "512 30,40", "514 30,40"}},
        {{"wheel 120 0 - 1 1", "wheel 120 0 - 1 1", "wheel -40 0 - 1 1"}, {"wheel 200"}},
        // Turns stop merging at another key state, at Shift, and before 16 bits overflow.
        {{"wheel 120 0 - 1 1", "wheel 120 0 c 1 1"}, {"wheel 120", "wheel 120"}},
        {{"wheel 120 0 s 1 1", "wheel 120 0 s 1 1"}, {"wheel 120 shift", "wheel 120 shift"}},
        {{"wheel 30000 0 - 1 1", "wheel 30000 0 - 1 1"}, {"wheel 30000", "wheel 30000"}},
        // A turn between moves ends their run, and a key ends a run of turns.
        {{"move 0 - 1 1", "move 0 - 2 2", "wheel 120 0 - 2 2", "move 0 - 3 3"},
         {"512 2,2", "wheel 120", "512 3,3"}},
        {{"wheel 120 0 - 1 1", "keydown - ArrowLeft", "wheel 120 0 - 1 1"},
         {"wheel 120", "256 key 37", "wheel 120"}},
    };
    for (const Case& c : cases) {
        RecordingControl control;
        InputMerger merger(control);
        for (const std::string& message : c.messages)
            merger.Apply(*ParsePageInput(message));
        merger.Flush();
        EXPECT_EQ(control.seen, c.seen) << c.messages.front();
    }
}

} // namespace
} // namespace vorn
