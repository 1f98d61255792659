// The stock events that the control base fires for the input that reaches the control, in the
// order of the platform's control: around the control's own handling of each message.
#include "platform/control/ControlBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn::platform {
namespace {

// A control that writes what it handles into the same log as the events its site hears.
class LoggingControl : public ControlBase {
public:
    // Control and site keep a reference to the log and not a copy, so the log must outlive both.
    explicit LoggingControl(std::vector<std::string>& log) : log_(log) {}
    bool takesArrows = true;
    bool firing = true;

protected:
    // The entry shows where the control's own handling falls among the events in the shared log.
    bool OnMouseMessage(uint32_t message, uint32_t, Point) override {
        log_.push_back("handled " + std::to_string(message));
        return true;
    }
    bool OnKeyMessage(uint32_t message, uint32_t keyCode, uint32_t) override {
        log_.push_back("handled " + std::to_string(message) + " " + std::to_string(keyCode));
        return true;
    }
    // The switch affects the arrow keys alone; the control wants every other key in either
    // setting.
    bool WantsKey(uint32_t keyCode) const override { return takesArrows || !IsArrowKey(keyCode); }
    bool CanFireStockEvents() const override { return firing; }

private:
    std::vector<std::string>& log_;
};

// Logs each event as its name and values.
class LoggingSite : public HeadlessControlSite {
public:
    explicit LoggingSite(std::vector<std::string>& log) : log_(log) {}

    void OnEvent(int32_t dispatchId, std::vector<Variant>& arguments) override {
        static const char* const kNames[] = {"Click", "DblClick",        "KeyDown",   "KeyPress",
                                             "KeyUp", "MouseDown",       "MouseMove", "MouseUp",
                                             "Error", "ReadyStateChange"};
        // The event ids count downwards from Click in the order of the table, so the difference is
        // the index: DblClick lies one below and gives 1. The table covers ids down to nine below
        // Click, and a new event needs its name at the matching place.
        std::string entry = kNames[kDispidClick - dispatchId];
        for (const Variant& argument : arguments) {
            Variant text;
            // An argument may be a reference to another variant, so it is followed first; the
            // change to text then gives numbers of different types one form in the log.
            argument.Dereferenced().ChangeType(text, VT_BSTR);
            entry += " " + text.GetString();
        }
        log_.push_back(entry);
    }

private:
    std::vector<std::string>& log_;
};

class ControlBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        control.SetSite(&site);
        // The width of 100 decides which releases count as outside: x = 150 in a case below does.
        control.SetControlSize({100, 80});
    }
    // Members are destroyed in reverse order, so the log outlives the site and the control that
    // refer to it, and the site outlives the control.
    std::vector<std::string> log;
    LoggingSite site{log};
    LoggingControl control{log};
};

TEST_F(ControlBaseTest, MouseInputFiresTheStockEventsAroundTheControlsHandling) {
    using B = MouseButton;
    struct Case {
        const char* what;
        std::function<void(ControlBase&)> input;
        std::vector<std::string> expected;
    };
    // The numbers after an event are button, shift state, x and y. Left, right and middle are 1, 2
    // and 4, and so are Shift, Ctrl and Alt, so Shift with Ctrl gives 3. MouseDown comes before
    // the control's handling, MouseUp after it, and Click last.
    const Case cases[] = {
        {"a left click",
         [](ControlBase& c) {
             c.OnMouseDown(B::kLeft, 0, {10, 20});
             c.OnMouseUp(B::kLeft, 0, {11, 21});
         },
         {"MouseDown 1 0 10 20", "handled 513", "handled 514", "MouseUp 1 0 11 21", "Click"}},
        {"a right click with Shift and Ctrl",
         [](ControlBase& c) {
             c.OnMouseDown(B::kRight, kKeyStateShift | kKeyStateControl, {5, 5});
             c.OnMouseUp(B::kRight, kKeyStateShift | kKeyStateControl, {5, 5});
         },
         {"MouseDown 2 3 5 5", "handled 516", "handled 517", "MouseUp 2 3 5 5", "Click"}},
        {"a middle click with Alt",
         [](ControlBase& c) {
             c.OnMouseDown(B::kMiddle, kKeyStateAlt, {1, 2});
             c.OnMouseUp(B::kMiddle, kKeyStateAlt, {1, 2});
         },
         {"MouseDown 4 4 1 2", "handled 519", "handled 520", "MouseUp 4 4 1 2", "Click"}},
        {"a double-click: its release is no click",
         [](ControlBase& c) {
             c.OnMouseDown(B::kLeft, 0, {3, 3});
             c.OnMouseUp(B::kLeft, 0, {3, 3});
             // The double-click takes the place of a second press. It fires MouseDown and DblClick
             // before the handling, and the release after it fires MouseUp alone, so the whole
             // sequence holds one Click.
             c.OnMouseDoubleClick(B::kLeft, 0, {3, 3});
             c.OnMouseUp(B::kLeft, 0, {3, 3});
         },
         {"MouseDown 1 0 3 3", "handled 513", "handled 514", "MouseUp 1 0 3 3", "Click",
          "MouseDown 1 0 3 3", "DblClick", "handled 515", "handled 514", "MouseUp 1 0 3 3"}},
        {"a release outside the control",
         [](ControlBase& c) {
             c.OnMouseDown(B::kLeft, 0, {3, 3});
             // The release still belongs to the press inside, so MouseUp fires with the outside
             // position, but no Click follows.
             c.OnMouseUp(B::kLeft, 0, {150, 3});
         },
         {"MouseDown 1 0 3 3", "handled 513", "handled 514", "MouseUp 1 0 150 3"}},
        {"a release whose press was not the control's",
         [](ControlBase& c) {
             // The control still handles the message, but without a press of its own neither
             // MouseUp nor Click fires.
             c.OnMouseUp(B::kLeft, 0, {3, 3});
         },
         {"handled 514"}},
        {"moves with and without buttons",
         [](ControlBase& c) {
             c.OnMouseMove(0, {7, 8});
             // A move can report several buttons at once: left and right add up to 3, and Ctrl is
             // 2 in the shift state.
             c.OnMouseMove(kKeyStateLeftButton | kKeyStateRightButton | kKeyStateControl, {9, 9});
         },
         {"handled 512", "MouseMove 0 0 7 8", "handled 512", "MouseMove 3 2 9 9"}},
    };
    // All cases run on one control and only the log is cleared between them. A case must therefore
    // release what it pressed, or the release without a press would find one pending.
    for (const Case& c : cases) {
        log.clear();
        c.input(control);
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(ControlBaseTest, KeysFireTheirEventsBeforeTheControlTakesThem) {
    EXPECT_TRUE(control.OnKeyDown(65, kKeyStateShift));
    EXPECT_TRUE(control.OnCharacter('A', kKeyStateShift));
    EXPECT_TRUE(control.OnKeyUp(65, kKeyStateShift));
    // Both key events come before the handling, unlike MouseUp, which comes after it. The
    // character fires KeyPress with its code alone and does not reach OnKeyMessage, so no handled
    // entry follows it.
    EXPECT_EQ(log, (std::vector<std::string>{"KeyDown 65 1", "handled 256 65", "KeyPress 65",
                                             "KeyUp 65 1", "handled 257 65"}));
    log.clear();
    EXPECT_TRUE(control.OnKeyDown(kKeyLeft, kKeyStateControl));
    EXPECT_EQ(log, (std::vector<std::string>{"KeyDown 37 2", "handled 256 37"}));
    // A key the control leaves to its container fires nothing.
    log.clear();
    control.takesArrows = false;
    // The false result tells the caller that the key was not used. The control's own handler is
    // skipped too, not just the event.
    EXPECT_FALSE(control.OnKeyDown(kKeyLeft, 0));
    EXPECT_FALSE(control.OnKeyUp(kKeyLeft, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlBaseTest, NothingFiresWhileTheControlMayNotFireEvents) {
    control.firing = false;
    control.OnMouseDown(MouseButton::kLeft, 0, {1, 1});
    control.OnMouseUp(MouseButton::kLeft, 0, {1, 1});
    control.OnKeyDown(65, 0);
    control.SetReadyState(kReadyStateComplete);
    // Only the events are held back. The control still handles its input, and the change of ready
    // state leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"handled 513", "handled 514", "handled 256 65"}));
}

TEST_F(ControlBaseTest, ReadyStateChangeFiresForAChangeOnly) {
    control.SetReadyState(kReadyStateLoading);
    // Setting the state it already has fires nothing, so three calls give two events, each
    // carrying the new state.
    control.SetReadyState(kReadyStateLoading);
    control.SetReadyState(kReadyStateComplete);
    EXPECT_EQ(log, (std::vector<std::string>{"ReadyStateChange 1", "ReadyStateChange 4"}));
    EXPECT_EQ(control.GetReadyState(), kReadyStateComplete);
}

} // namespace
} // namespace vorn::platform
