/*
 * Checks that message texts are found by id and by signed error number. FindMessage and
 * FindNumberedErrorText give a result that tests false when there is no text, while LoadMessage
 * hands back a plain string for the same ids.
 */
#include "platform/automation/MessageTable.h"

#include <climits>
#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

// The comparison is exact, so the double spaces in 8011 and the spelling of 8021 are part of what
// callers get. Tidying a text in the table fails here.
TEST(MessageTableTest, TextsAreTheComponentsOwnSpellingIncluded) {
    struct Case {
        uint32_t id;
        std::string_view text;
    };
    const Case cases[] = {
        {429, "Array dimension mismatch."},
        {8000, "Value out of range."},
        {8001, "Value not in enumeration."},
        {8002, "The object specified is not part of the control or is not of the correct type."},
        {8011, "Error loading control.  A newer version needed.  The default settings for the "
               "control will be used."},
        {8014, "Invalid index"},
        {8019, "Can't access item"},
        {8021, "Remove not uspported"},
        {8022, "RemoveAll not supported"},
        {8037, "No error text exists for this error number."},
        {8064, ".vornx"},
        {8065, "Vorn Styles\"*.vornx\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindMessage(c.id), c.text) << c.id;
        EXPECT_EQ(LoadMessage(c.id), c.text) << c.id;
    }
}

TEST(MessageTableTest, NamedIdsMatchTheirTexts) {
    EXPECT_EQ(LoadMessage(kMsgRemoveNotSupported), "Remove not uspported");
    EXPECT_EQ(LoadMessage(kMsgArrayDimensionMismatch), "Array dimension mismatch.");
    EXPECT_EQ(LoadMessage(kMsgNoErrorText), "No error text exists for this error number.");
}

TEST(MessageTableTest, UnknownIdsHaveNoText) {
    EXPECT_FALSE(FindMessage(0));
    // 8003 directly follows ids that have texts, so a lookup that settles for the nearest lower id
    // would be caught.
    EXPECT_FALSE(FindMessage(8003));
    EXPECT_EQ(LoadMessage(8003), "");
}

TEST(MessageTableTest, NumberedErrorTexts) {
    struct Case {
        int32_t number;
        std::string_view text;
    };
    // The sign is dropped before the lookup. The last case is -95543: its magnitude 95543 less
    // 65536 leaves 30007.
    const Case cases[] = {
        {30000, "An unexpected error has occurred."},
        {30003, "You have passed an invalid type into a parameter of a VARIANT type."},
        {-30005, "The result of a calculation is an imaginary number."},
        {-30006, "An overflow error has occurred."},
        {30007, "Out of memory."},
        // Only the low 16 bits of the magnitude select the text.
        {-(30007 + 0x10000), "Out of memory."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNumberedErrorText(c.number), c.text) << c.number;
    EXPECT_FALSE(FindNumberedErrorText(30001));
    EXPECT_FALSE(FindNumberedErrorText(0));
    // INT_MIN has no positive counterpart in 32 bits, so its magnitude must be formed without a
    // signed negation. Its low 16 bits are 0, which has no text.
    EXPECT_FALSE(FindNumberedErrorText(INT_MIN));
}

} // namespace
} // namespace vorn::platform
