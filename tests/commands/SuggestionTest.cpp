#include "commands/Suggestion.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SuggestionTest, ATypoFindsTheKnownWordButAStrangerFindsNone) {
    constexpr std::string_view kOptions[] = {"--set",  "--load",   "--save",
                                             "--size", "--design", "-o"};
    struct Case {
        std::string_view word;
        std::optional<std::string_view> closest;
    };
    const Case cases[] = {
        {"--sze", "--size"},      // a letter left out
        {"--sizze", "--size"},    // one too many
        {"--szie", "--size"},     // two swapped
        {"--SIZE", "--size"},     // letter case
        {"--lod", "--load"},      //
        {"--desgni", "--design"}, // two edits in a longer word
        {"--sav", "--save"},      // the nearest of several at one edit
        {"--des", "--design"},    // cut short
        {"--s", {}},              // cut short, but the start of several
        {"--colour", {}},         // nothing like it
        {"-x", {}},               // one letter: any change would be half of it
        {"--sxyz", {}},           // three edits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClosestName(c.word, kOptions), c.closest) << c.word;
    EXPECT_EQ(ClosestName("--sze", {}), std::nullopt);
}

TEST(SuggestionTest, MessagesNameTheWordAndTheSuggestion) {
    constexpr std::string_view kCommands[] = {"render", "format"};
    EXPECT_EQ(UnknownWordMessage("command", "rendr", kCommands),
              "unknown command rendr; did you mean render?");
    EXPECT_EQ(UnknownWordMessage("command", "plot", kCommands), "unknown command plot");
    constexpr std::string_view kOptions[] = {"--size", "-o"};
    EXPECT_EQ(RefusedArgumentMessage("-o", kOptions), "-o needs a value");
    EXPECT_EQ(RefusedArgumentMessage("--siz", kOptions),
              "unknown option --siz; did you mean --size?");
    EXPECT_EQ(RefusedArgumentMessage("graph.png", kOptions), "unexpected argument \"graph.png\"");
}

} // namespace
} // namespace vorn
