/*
 * Feeds ParsePageInput the text messages a page sends and checks the fields of the PageInput that
 * comes back, or that none comes back. The accepting tests go through mouse, wheel, size and key
 * messages, each with its own set of filled fields. The last test lists near misses of those same
 * forms, so a change that loosens the parser shows up there. The tests share no state, and each
 * message is parsed on its own.
 */
#include "serve/PageInput.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using platform::MouseButton;
using Kind = PageInput::Kind;

// The page numbers buttons 0 left, 1 middle, 2 right and held buttons 1 left, 2 right, 4 middle;
// the control's flags and buttons differ from both.
TEST(PageInputTest, ButtonsAndModifiersBecomeTheControlsKeyState) {
    struct Case {
        const char* message;
        Kind kind;
        MouseButton button;
        uint32_t keyState;
        platform::Point point;
    };
    // A pointer message is the kind, the changed button, the held buttons, the modifiers and the
    // point. In "down 1 4 s 0 0" button 1 and held value 4 both mean the middle button. "up 2 0 ca
    // -5 7" has no button held any more, so its key state has only the modifiers. A move names no
    // changed button: its 7 is 1 + 2 + 4, all three held.
    const Case cases[] = {
        {"down 0 1 - 10 20",
         Kind::kDown,
         MouseButton::kLeft,
         platform::kKeyStateLeftButton,
         {10, 20}},
        {"down 1 4 s 0 0",
         Kind::kDown,
         MouseButton::kMiddle,
         platform::kKeyStateMiddleButton | platform::kKeyStateShift,
         {0, 0}},
        {"up 2 0 ca -5 7",
         Kind::kUp,
         MouseButton::kRight,
         platform::kKeyStateControl | platform::kKeyStateAlt,
         {-5, 7}},
        {"dblclick 2 2 - 1 1",
         Kind::kDoubleClick,
         MouseButton::kRight,
         platform::kKeyStateRightButton,
         {1, 1}},
        {"move 7 sca 3 4",
         Kind::kMove,
         MouseButton::kLeft,
         platform::kKeyStateButtons | platform::kKeyStateShift | platform::kKeyStateControl |
             platform::kKeyStateAlt,
         {3, 4}},
    };
    for (const Case& c : cases) {
        const std::optional<PageInput> input = ParsePageInput(c.message);
        // The assertion ends the test on a refused message, before the empty optional would be
        // dereferenced.
        ASSERT_TRUE(input) << c.message;
        EXPECT_EQ(input->kind, c.kind) << c.message;
        // The button in the table's move row is only a filler, as a move message has none to
        // compare.
        if (c.kind != Kind::kMove) {
            EXPECT_EQ(input->button, c.button) << c.message;
        }
        EXPECT_EQ(input->keyState, c.keyState) << c.message;
        EXPECT_EQ(input->point, c.point) << c.message;
    }
}

TEST(PageInputTest, WheelAndSizeKeepTheirNumbers) {
    const std::optional<PageInput> wheel = ParsePageInput("wheel -240 0 a 5 6");
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->kind, Kind::kWheel);
    EXPECT_EQ(wheel->rotation, -240);
    EXPECT_EQ(wheel->keyState, uint32_t{platform::kKeyStateAlt});
    const std::optional<PageInput> size = ParsePageInput("size 4096 1");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->size, (platform::Size{4096, 1}));
    // A size message without a third number means a ratio of 1.
    EXPECT_EQ(size->pixelRatio, 1);
    // The size in the page's pixels; the ratio may make the image larger, within its limit.
    const std::optional<PageInput> dense = ParsePageInput("size 2048 300 1.999");
    // 2048 * 1.999 is about 4094, just inside the limit of 4096 on the image. The refusal test has
    // the other side: 3000 * 2 = 6000.
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->size, (platform::Size{2048, 300}));
    EXPECT_DOUBLE_EQ(dense->pixelRatio, 1.999);
}

TEST(PageInputTest, KeysGetTheControlsCodesAndPrintableOnesTheirCharacter) {
    struct Case {
        const char* message;
        std::optional<uint32_t> keyCode;
        uint32_t character;
    };
    // Letters share one key code in either case, while the character keeps the case typed. A keyup
    // has a key code but character 0, so a release types nothing. The blank key appears as a
    // second blank after the separator. U+1F600 needs two UTF-16 units, and the first is 0xD800 +
    // (0xF600 >> 10) = 0xD83D. A genuine U+FFFD must be accepted, so it can't double as a mark for
    // bad UTF-8.
    const Case cases[] = {
        {"keydown - ArrowLeft", platform::kKeyLeft, 0},
        {"keydown - ArrowDown", platform::kKeyDown, 0},
        {"keyup s Shift", platform::kKeyShift, 0},
        {"keydown c Control", platform::kKeyControl, 0},
        {"keydown - a", 'A', 'a'},
        {"keydown s Z", 'Z', 'Z'},
        {"keyup - 7", '7', 0},
        {"keydown - +", std::nullopt, '+'},
        {"keydown -  ", std::nullopt, ' '},
        {"keydown - Enter", std::nullopt, 0},
        // Other characters than ASCII: their first UTF-16 unit, as the Qt host passes it.
        {"keydown - \xC3\xA9", std::nullopt, 0xE9},
        {"keydown s \xC3\x89", std::nullopt, 0xC9},
        {"keydown - \xE2\x82\xAC", std::nullopt, 0x20AC},
        {"keydown - \xEF\xBF\xBD", std::nullopt, 0xFFFD},
        {"keydown - \xF0\x9F\x98\x80", std::nullopt, 0xD83D},
        {"keyup - \xC3\xA9", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const std::optional<PageInput> input = ParsePageInput(c.message);
        ASSERT_TRUE(input) << c.message;
        EXPECT_EQ(input->keyCode, c.keyCode) << c.message;
        EXPECT_EQ(input->character, c.character) << c.message;
    }
}

TEST(PageInputTest, MalformedOrOutOfRangeMessagesAreRefused) {
    // It begins as a well-formed move and is longer than kMaxPageMessage through its blanks alone.
    // The string is a named local because the table below keeps a pointer into it.
    const std::string tooLong = "move 1 - 1 2" + std::string(kMaxPageMessage, ' ');
    // Most entries are one step away from a valid message: a field missing or added, a number just
    // past its range, a modifier repeated or mixed with "-". The forms 0x10, +1, 1e0 and nan are
    // ones that common library number parsers take, so they pin down that plain decimal notation
    // is required. A key must be one character or a known name, without control characters.
    const char* const messages[] = {
        "",
        "move",
        "move 1 - 1",
        "move 1 - 1 2 3",
        "move 1  1 2",
        "move 8 - 1 2",
        "move -1 - 1 2",
        "move 1 x 1 2",
        "move 1 ss 1 2",
        "move 1 s- 1 2",
        "move 1 - 32768 0",
        "move 1 - 1.5 2",
        "move 1 - 0x10 2",
        "move 1 - +1 2",
        "down 3 1 - 1 2",
        "down 0 1 - 1",
        "wheel 32768 0 - 1 2",
        "wheel 1 0 - 1",
        "size 0 1",
        "size 1 4097",
        "size 1",
        "size 1 2 3 4",
        "size 100 100 0",
        "size 100 100 9",
        "size 100 100 nan",
        "size 100 100 1e0",
        "size 3000 10 2",
        "keydown -",
        "keydown - ",
        "keydown - \x01",
        "keydown x a",
        // Not UTF-8: a lone continuation byte, a cut sequence, an overlong form, a surrogate,
        // beyond U+10FFFF; and control characters (DEL, C1).
        "keydown - \x80",
        "keydown - \xC3",
        "keydown - \xE2\x82",
        "keydown - \xC0\xA9",
        "keydown - \xE0\x80\xAF",
        "keydown - \xED\xA0\x80",
        "keydown - \xF4\x90\x80\x80",
        "keydown - \xFF",
        "keydown - \x7F",
        "keydown - \xC2\x85",
        "keydown - a\xC2\x85",
        "jump 1 2",
        "MOVE 1 - 1 2",
        tooLong.c_str(),
    };
    for (const char* message : messages)
        EXPECT_FALSE(ParsePageInput(message)) << '"' << message << '"';
}

} // namespace
} // namespace vorn
