/*
 * Compares a rendered bitmap with a stored PNG and leaves images behind for looking at when they
 * disagree. MatchesReferenceImage either rewrites the reference or loads it, counts the pixels
 * outside the tolerance, and on failure writes the actual image and a difference image to the
 * output directory. Counting and drawing use the same per-pixel test, so both agree on which
 * pixels differ.
 */
#include "support/ReferenceImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace vorn::test {

namespace {

// The channels, alpha included, are judged one by one and not summed. 0xFF102030 and 0xFF122030
// are the same at a tolerance of 2 and differ at 1.
bool SamePixel(uint32_t a, uint32_t b, int perChannel) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int difference =
            static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(difference) > perChannel)
            return false;
    }
    return true;
}

std::filesystem::path OutputPath(const std::string& name, const std::string& suffix) {
    const std::filesystem::path path =
        std::filesystem::path(VORN_TEST_OUTPUT_DIR) / (name + suffix + ".png");
    // The name may contain a subdirectory, which has to exist before the PNG is written.
    std::filesystem::create_directories(path.parent_path());
    return path;
}

} // namespace

int CountDifferingPixels(const platform::Bitmap& actual, const platform::Bitmap& expected,
                         int perChannel) {
    // With unequal sizes the whole larger area counts as differing: 10x10 against 10x20 gives 200.
    // Returning here also keeps the loop below from reading outside the smaller image.
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return std::max(actual.Width() * actual.Height(), expected.Width() * expected.Height());
    int count = 0;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            count += SamePixel(actual.Pixel(x, y), expected.Pixel(x, y), perChannel) ? 0 : 1;
    return count;
}

platform::Bitmap DifferenceImage(const platform::Bitmap& actual, const platform::Bitmap& expected,
                                 int perChannel) {
    platform::Bitmap difference(expected.Width(), expected.Height());
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x) {
            const uint32_t e = expected.Pixel(x, y);
            if (!SamePixel(actual.Pixel(x, y), e, perChannel)) {
                difference.SetPixel(x, y, 0xFFFF0000);
                continue;
            }
            // A quarter of the reference's brightness over white keeps the picture readable.
            auto fade = [](uint32_t channel) { return 191 + channel / 4; };
            // A faded channel lies between 191 and 191 + 255 / 4 = 254, so it stays within its
            // eight bits when shifted into place. Unchanged pixels are therefore pale and the red
            // ones stand out.
            difference.SetPixel(x, y,
                                0xFF000000 | fade((e >> 16) & 0xFF) << 16 |
                                    fade((e >> 8) & 0xFF) << 8 | fade(e & 0xFF));
        }
    return difference;
}

::testing::AssertionResult MatchesReferenceImage(const platform::Bitmap& actual,
                                                 const std::string& name,
                                                 const ImageTolerance& tolerance) {
    const std::filesystem::path reference =
        std::filesystem::path(VORN_TEST_DATA_DIR) / (name + ".png");
    // The variable only has to exist, whatever its value. The run then compares nothing and
    // succeeds once the file is written.
    if (std::getenv("VORN_REGENERATE_REFERENCES")) {
        std::filesystem::create_directories(reference.parent_path());
        if (!actual.WritePng(reference.string()))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "regenerated " << reference;
    }
    const std::optional<platform::Bitmap> expected = platform::Bitmap::ReadPng(reference.string());
    const std::filesystem::path actualPath = OutputPath(name, ".actual");
    if (!expected) {
        // The image is kept even without a reference, so that it can be looked at and taken as the
        // new one.
        actual.WritePng(actualPath.string());
        return ::testing::AssertionFailure()
               << "no reference image " << reference << "; the actual image is " << actualPath;
    }
    const int differing = CountDifferingPixels(actual, *expected, tolerance.perChannel);
    // The limit is inclusive: with a maximum of 5, five differing pixels pass and six fail.
    if (differing <= tolerance.maxDifferingPixels)
        return ::testing::AssertionSuccess();
    const std::filesystem::path differencePath = OutputPath(name, ".diff");
    actual.WritePng(actualPath.string());
    DifferenceImage(actual, *expected, tolerance.perChannel).WritePng(differencePath.string());
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << reference << " by more than "
           << tolerance.perChannel << " (at most " << tolerance.maxDifferingPixels
           << " may); actual " << actualPath << ", difference " << differencePath;
}

} // namespace vorn::test
