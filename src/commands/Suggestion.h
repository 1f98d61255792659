#pragma once
// Names a word that the command line does not know, with the known word it most likely stands
// for: "unknown option --sze; did you mean --size?".
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

// The candidate that `word` most likely misspells (letter case ignored): the one fewest edits
// away (an edit inserts, removes or replaces a letter, or swaps two neighbours), when that is at
// most two edits and fewer than half of the word's letters. Nothing when none is that close.
std::optional<std::string_view> ClosestName(std::string_view word,
                                            std::span<const std::string_view> candidates);

// "unknown WHAT WORD", followed by "; did you mean CANDIDATE?" when one is close.
std::string UnknownWordMessage(std::string_view what, std::string_view word,
                               std::span<const std::string_view> candidates);

// Why an argument where `options` are expected is refused: a known option whose value is missing
// ("--size needs a value"), an unknown option with the closest known one, or a stray word.
std::string RefusedArgumentMessage(std::string_view argument,
                                   std::span<const std::string_view> options);

} // namespace vorn
