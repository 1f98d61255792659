/*
 * Builds the messages for words the program does not know, with a guess at the name that was
 * meant. The guess is the candidate with the fewest edits within a limit set by the word's length,
 * or failing that the only candidate that the word begins. A refused command-line argument is
 * matched against several explanations in turn, and the guess is used only for one that looks like
 * an option.
 */
#include "commands/Suggestion.h"

#include "commands/DataOptions.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <vector>

namespace vorn {

namespace {

bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Edits between a and b, a swap of neighbours counting as one (optimal string alignment).
size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b, so the first
    // row and column are plain counts.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    std::iota(d[0].begin(), d[0].end(), size_t{0});
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = SameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // `teh` against `the` costs one swap here instead of two replacements.
            if (i > 1 && j > 1 && SameLetter(a[i - 1], b[j - 2]) && SameLetter(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// Leaves out dashes, so that `--set` counts as 3 and its prefix does not widen the allowed edits.
size_t LetterCount(std::string_view word) {
    return static_cast<size_t>(std::ranges::count_if(
        word, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }));
}

} // namespace

std::optional<std::string_view> ClosestName(std::string_view word,
                                            std::span<const std::string_view> candidates) {
    std::optional<std::string_view> best;
    size_t bestDistance = 0;
    for (std::string_view candidate : candidates) {
        const size_t distance = EditDistance(word, candidate);
        // Words of 3 or 4 letters may differ by one edit, longer ones by two, and shorter ones
        // only in case. On a tie the earlier candidate stays.
        if (distance <= 2 && 2 * distance < LetterCount(word) &&
            (!best || distance < bestDistance)) {
            best = candidate;
            bestDistance = distance;
        }
    }
    if (best || LetterCount(word) < 3)
        return best;
    const auto startsWithWord = [word](std::string_view candidate) {
        return candidate.size() > word.size() &&
               std::equal(word.begin(), word.end(), candidate.begin(), SameLetter);
    };
    // A beginning shared by several candidates is ambiguous and gives no guess.
    if (std::ranges::count_if(candidates, startsWithWord) == 1)
        best = *std::ranges::find_if(candidates, startsWithWord);
    return best;
}

std::string UnknownWordMessage(std::string_view what, std::string_view word,
                               std::span<const std::string_view> candidates) {
    std::string message = "unknown " + std::string(what) + " " + std::string(word);
    if (const std::optional<std::string_view> closest = ClosestName(word, candidates))
        message += "; did you mean " + std::string(*closest) + "?";
    return message;
}

std::string RefusedArgumentMessage(std::string_view argument,
                                   std::span<const std::string_view> options) {
    if (std::optional<std::string> usage = DataOptionUsage(argument))
        return *usage;
    // An exact match is a known option that the parser could not take, so its value is missing.
    if (std::ranges::find(options, argument) != options.end())
        return std::string(argument) + " needs a value";
    if (argument.starts_with('-'))
        return UnknownWordMessage("option", argument, options);
    return "unexpected argument \"" + std::string(argument) + "\"";
}

} // namespace vorn
