#pragma once
// Image tests against checked-in reference images under tests/data: a comparison with an explicit
// per-channel tolerance and a maximum count of differing pixels. A failing comparison writes the
// actual image and a difference image into the build tree's test output directory. With
// VORN_REGENERATE_REFERENCES set in the environment the actual image becomes the reference
// (scripts/regenerate-references does this).
#include "platform/gdi/Bitmap.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::test {

struct ImageTolerance {
    // Largest difference in any channel that still counts as the same pixel.
    int perChannel = 0;
    // How many pixels may differ by more than that.
    int maxDifferingPixels = 0;
};

// How many pixels differ by more than perChannel in some channel; images of different sizes
// differ everywhere.
int CountDifferingPixels(const platform::Bitmap& actual, const platform::Bitmap& expected,
                         int perChannel);

// The pixels that differ, in red on a faded copy of the expected image.
platform::Bitmap DifferenceImage(const platform::Bitmap& actual, const platform::Bitmap& expected,
                                 int perChannel);

// `name` is a path below tests/data without the extension, e.g. "scenes/default-view".
::testing::AssertionResult MatchesReferenceImage(const platform::Bitmap& actual,
                                                 const std::string& name,
                                                 const ImageTolerance& tolerance);

} // namespace vorn::test
