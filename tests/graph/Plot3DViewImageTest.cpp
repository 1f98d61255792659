// Whole scenes drawn headless through the control, compared with the reference images under
// tests/data/scenes (scripts/regenerate-references rewrites them).
#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

namespace vorn {
namespace {

// Smoothed lines differ by a few levels between off-screen buffer kinds and renderer builds;
// a handful of pixels along them may differ more.
constexpr test::ImageTolerance kSceneTolerance{24, 60};
// The references hold pixels for this size, so a change here calls for new reference images.
constexpr platform::Size kSceneSize{240, 180};

struct SceneCase {
    // The name serves three ends: the label in failure output, the suffix of the test's name and
    // the file name below scenes/. As a test name it may hold only letters, digits and
    // underscores, and it must be unique in the list.
    const char* name;
    // Runs once on a new frame, before its first draw. An empty function leaves the defaults to be
    // drawn.
    std::function<void(CVornGraph3DFrame&)> setUp;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SceneCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SceneCase& scene, std::ostream* out) {
    *out << scene.name;
}

class Plot3DViewImageTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(Plot3DViewImageTest, SceneMatchesItsReferenceImage) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    GetParam().setUp(*control.GetGraphFrame());
    const platform::Bitmap image = RenderControlImage(control, kSceneSize);
    EXPECT_TRUE(test::MatchesReferenceImage(image, std::string("scenes/") + GetParam().name,
                                            kSceneTolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, Plot3DViewImageTest,
    ::testing::Values(SceneCase{"default_view", [](CVornGraph3DFrame&) {}},
                      SceneCase{"xy_plane", [](CVornGraph3DFrame& frame) { frame.SetViewMode(0); }},
                      SceneCase{"xz_plane", [](CVornGraph3DFrame& frame) { frame.SetViewMode(1); }},
                      SceneCase{"yz_plane", [](CVornGraph3DFrame& frame) { frame.SetViewMode(2); }},
                      SceneCase{"caption_colours_no_frame",
                                [](CVornGraph3DFrame& frame) {
                                    frame.SetCaptionText("Surface temperature");
                                    frame.SetCaptionColor(0x0000A0);
                                    // SetColor takes red in the lowest byte: 0xE0FFFF is a pale
                                    // yellow and 0xA00000 a dark blue. Bitmap pixels have the
                                    // other order, with alpha on top, then red, green and blue.
                                    frame.SetColor(kPlotAreaColor, 0xE0FFFF);
                                    frame.SetColor(kGridFrameColor, 0xA00000);
                                    // Without the graph frame the plot area also loses its inset,
                                    // so the scene gets larger as well as losing its border.
                                    frame.SetGraphFrameVisible(false);
                                    frame.SetViewLongitude(30);
                                    frame.SetViewLatitude(60);
                                }},
                      SceneCase{"axes_both_positions",
                                [](CVornGraph3DFrame& frame) {
                                    const char* captions[] = {"Time", "Depth", "Level"};
                                    // The direction doubles as the index into captions, so the
                                    // axis constants must run from 0 without a gap.
                                    for (int32_t d = kAxisX; d <= kAxisZ; ++d) {
                                        auto* axis =
                                            dynamic_cast<CVornAxis3D*>(frame.GetAxis(0, d));
                                        axis->SetCaption(captions[d]);
                                        axis->SetCaptionOpposite(true);
                                        axis->SetLabelOpposite(true);
                                        axis->SetTicksOutside(true);
                                        axis->SetMinorGrid(true);
                                        axis->SetColor(kMinorGridColor, 0xA0A0A0);
                                    }
                                }}),
    [](const ::testing::TestParamInfo<SceneCase>& tested) { return std::string(tested.param.name); });

// Tests the comparison helper itself: ten pixels of a known reference are changed, then compared
// with a limit that just allows them and one that just does not.
TEST(ReferenceComparisonTest, AFailingComparisonWritesTheActualAndADifferenceImage) {
    const std::optional<platform::Bitmap> reference =
        platform::Bitmap::ReadPng(std::string(VORN_TEST_DATA_DIR) + "/scenes/xz_plane.png");
    ASSERT_TRUE(reference);
    platform::Bitmap changed = *reference;
    // x runs from 10 to 19 in row 50, which makes exactly ten opaque blue pixels.
    for (int x = 10; x < 20; ++x)
        changed.SetPixel(x, 50, 0xFF0000FF);
    EXPECT_EQ(test::CountDifferingPixels(changed, *reference, 24), 10);
    // The limit is inclusive: ten differing pixels pass with a limit of 10.
    EXPECT_TRUE(test::MatchesReferenceImage(changed, "scenes/xz_plane", {24, 10}));
    if (std::getenv("VORN_REGENERATE_REFERENCES"))
        GTEST_SKIP() << "would overwrite the reference";

    const std::filesystem::path output(VORN_TEST_OUTPUT_DIR);
    // Files left by an earlier run would satisfy the reads below even if this run wrote nothing.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(output / "scenes/xz_plane.actual.png");
    std::filesystem::remove(output / "scenes/xz_plane.diff.png");
    // One pixel fewer is allowed than differ, so the comparison fails and writes both images.
    EXPECT_FALSE(test::MatchesReferenceImage(changed, "scenes/xz_plane", {24, 9}));
    const auto actual = platform::Bitmap::ReadPng((output / "scenes/xz_plane.actual.png").string());
    const auto difference =
        platform::Bitmap::ReadPng((output / "scenes/xz_plane.diff.png").string());
    ASSERT_TRUE(actual && difference);
    EXPECT_EQ(actual->Pixel(15, 50), 0xFF0000FFu);
    // The difference image marks a differing pixel in opaque red. Pixel (15, 50) lies in the
    // changed run, while (15, 60) ten rows below was left as it was.
    EXPECT_EQ(difference->Pixel(15, 50), 0xFFFF0000u);
    EXPECT_NE(difference->Pixel(15, 60), 0xFFFF0000u);
}

} // namespace
} // namespace vorn
