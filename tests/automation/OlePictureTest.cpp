/*
 * Checks the picture object that a control's ControlImage returns: its size and properties, its
 * likeness to the control on the screen, and the files SaveAs writes. The fixture paints the plot
 * area red, so images can be compared by the share and the bounds of their red pixels instead of
 * pixel by pixel. A second control, painted but never asked for a picture, supplies the screen
 * image to compare with. Files go to a directory under the test output.
 */
#include "automation/OlePicture.h"

#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "support/ReferenceImage.h"
#include "support/ScriptAccess.h"
#include "support/WindowsMetafileReader.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using testing::Call;
using testing::Capture;
using testing::DispatchRef;
using testing::Get;
using testing::Object;
using testing::Put;
using testing::Raised;

constexpr uint32_t kRed = 0x0000FF;

// An OLE color keeps red in the low byte, then green, then blue. The limits leave room for blended
// edges: 0x0000FF passes, while 0x3C0000 added to it fails, since a blue of 60 is no longer below
// 60.
bool IsRed(uint32_t argb) {
    const uint32_t color = platform::OleColorFromArgb(argb);
    return (color & 0xFF) > 200 && ((color >> 8) & 0xFF) < 60 && ((color >> 16) & 0xFF) < 60;
}

// The image needs an area; with no pixels the division would be 0 by 0.
double RedShare(const platform::Bitmap& image) {
    int red = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            red += IsRed(image.Pixel(x, y)) ? 1 : 0;
    return static_cast<double>(red) / (image.Width() * image.Height());
}

// The bounding box of the red pixels.
platform::Rect RedBounds(const platform::Bitmap& image) {
    // Starts inside out so that the first red pixel sets each side. Right and bottom are
    // exclusive: a single red pixel at (5, 7) gives {5, 7, 6, 8}. Without red the inverted
    // rectangle is returned as it is.
    platform::Rect bounds{image.Width(), image.Height(), 0, 0};
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (IsRed(image.Pixel(x, y)))
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y),
                          std::max(bounds.right, x + 1), std::max(bounds.bottom, y + 1)};
    return bounds;
}

class OlePictureTest : public ::testing::Test {
protected:
    OlePictureTest() {
        control.SetControlSize({400, 300});
        Put(control, "PlotAreaColor", platform::Variant::UI4(kRed));
        // Cleared after the setup, so that a set flag in a test can be blamed on what the test
        // did.
        control.SetModifiedFlag(false);
    }

    DispatchRef ControlImage() { return Object(Call(control, "ControlImage")); }
    // A cast to a reference throws if the object is not a COlePicture. The result belongs to that
    // object, so the caller has to keep the DispatchRef while using it.
    static const platform::Picture& PictureOf(const DispatchRef& object) {
        return dynamic_cast<const COlePicture&>(*object).GetPicture();
    }
    // Another control like this one that was only ever painted on the screen.
    CGraph3DCtrl& ScreenControl() {
        // Made on first use and painted once straight away, so its graph is already laid out when
        // a test reads just its model.
        if (!screenControl_) {
            screenControl_ = std::make_unique<CGraph3DCtrl>();
            Put(*screenControl_, "PlotAreaColor", platform::Variant::UI4(kRed));
            RenderControlImage(*screenControl_, {400, 300});
        }
        return *screenControl_;
    }
    platform::Bitmap ScreenOfAFreshControl() {
        return RenderControlImage(ScreenControl(), {400, 300});
    }
    // Creating a directory that already exists is no error, so tests can ask for paths in any
    // order.
    static std::string OutputPath(const std::string& name) {
        const auto directory = std::filesystem::path(VORN_TEST_OUTPUT_DIR) / "control";
        std::filesystem::create_directories(directory);
        return (directory / name).string();
    }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    std::unique_ptr<CGraph3DCtrl> screenControl_;
};

TEST_F(OlePictureTest, AGraphOf400By300GivesA1200SquareDrawingShownAt399By299Pixels) {
    const DispatchRef picture = ControlImage();
    EXPECT_EQ(PictureOf(picture).LogicalExtent(), (platform::Size{1200, 1200}));
    // One pixel is 2540 / 96 = 26.458 units: 399 pixels give 10556.9 and 299 give 7911.04, each
    // rounded to the nearest whole number.
    EXPECT_EQ(Get(*picture, "Width").GetI4(), 10557); // 399 pixels at 96 dpi in 0.01 mm
    EXPECT_EQ(Get(*picture, "Height").GetI4(), 7911);
    EXPECT_EQ(Get(*picture, "Type").GetI2(), COlePicture::kTypeMetafile);
    EXPECT_EQ(picture->GetInterfaceInfo().name, "Picture");
    // Taking a picture is not a change to the document.
    EXPECT_FALSE(control.IsModified());
}

TEST_F(OlePictureTest, TwoCallsGiveTwoPicturesWithTheSameContent) {
    const DispatchRef first = ControlImage();
    const DispatchRef second = ControlImage();
    EXPECT_NE(first.Get(), second.Get());
    // Equal content still means separate handles, so one picture does not depend on the other.
    EXPECT_NE(Get(*first, "Handle").GetI4(), Get(*second, "Handle").GetI4());
    EXPECT_NE(Get(*first, "Handle").GetI4(), 0);
    EXPECT_EQ(test::CountDifferingPixels(PictureOf(first).Drawing().Render({399, 299}),
                                         PictureOf(second).Drawing().Render({399, 299}), 0),
              0);
}

// The picture is taken before the control was ever painted, so that it also lays the graph out.
TEST_F(OlePictureTest, AtItsPhysicalSizeThePictureShowsTheControlInItsOwnProportions) {
    const DispatchRef picture = ControlImage();
    const platform::Bitmap shown = PictureOf(picture).Drawing().Render({399, 299});
    const platform::Bitmap screen = ScreenOfAFreshControl();
    // Stops here if too little is red, as the bounds compared below would then say nothing about
    // the plot area.
    ASSERT_GT(RedShare(screen), 0.8) << "the plot area is red";
    // The plot area lies where it lies on the screen, one pixel less at most (the picture is
    // one pixel smaller each way), and stays mostly red; scaled down, lines spread a little.
    const platform::Rect expected = RedBounds(screen);
    const platform::Rect actual = RedBounds(shown);
    EXPECT_NEAR(actual.left, expected.left, 1);
    EXPECT_NEAR(actual.top, expected.top, 1);
    EXPECT_NEAR(actual.right, expected.right, 2);
    EXPECT_NEAR(actual.bottom, expected.bottom, 2);
    EXPECT_NEAR(RedShare(shown), RedShare(screen), 0.05);
    // This control was never painted, so its aspect ratio comes from the layout done for the
    // picture.
    EXPECT_DOUBLE_EQ(control.GetGraphFrame()->GetView().Model().GetAspectRatio(),
                     ScreenControl().GetGraphFrame()->GetView().Model().GetAspectRatio());
}

TEST_F(OlePictureTest, APictureTakenBeforeTheFirstPaintLeavesThePaintAsItWouldBe) {
    // The picture is dropped at once; what matters is the layout it leaves behind in the control.
    ControlImage();
    EXPECT_EQ(test::CountDifferingPixels(RenderControlImage(control, {400, 300}),
                                         ScreenOfAFreshControl(), 0),
              0);
}

TEST_F(OlePictureTest, SaveAsWritesAMetafilePngOrSvgByTheExtension) {
    const DispatchRef picture = ControlImage();
    const std::string wmf = OutputPath("graph.wmf");
    Call(*picture, "SaveAs", {platform::Variant::String(wmf)});
    const test::WindowsMetafileContent content =
        test::ReadWindowsMetafile(test::ReadFileBytes(wmf));
    ASSERT_TRUE(content.complete);
    // The bounds use 15 units to the pixel, which is 1440 to the inch at 96 dpi: 399 * 15 = 5985
    // and 299 * 15 = 4485.
    EXPECT_EQ(content.bounds[2], 5985);
    EXPECT_EQ(content.bounds[3], 4485);

    const std::string png = OutputPath("graph.PNG");
    // Neither the method name nor the extension depends on letter case.
    Call(*picture, "saveas", {platform::Variant::String(png)});
    const std::optional<platform::Bitmap> image = platform::Bitmap::ReadPng(png);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width(), 399);
    EXPECT_GT(RedShare(*image), 0.3);

    const std::string svg = OutputPath("graph.svg");
    Call(*picture, "SaveAs", {platform::Variant::String(svg)});
    const std::vector<uint8_t> bytes = test::ReadFileBytes(svg);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<svg"), std::string::npos);
}

TEST_F(OlePictureTest, RefusedSavesAndWritesRaise) {
    const DispatchRef picture = ControlImage();
    struct Case {
        std::string path;
        uint32_t scode;
        std::string message;
    };
    // The first two fail on the extension. The third has a good extension and gets as far as
    // opening the file, hence the other code and message.
    const Case cases[] = {
        {"graph.bmp", 0x800A0005,
         "Picture.SaveAs writes .wmf, .png or .svg files, not \"graph.bmp\""},
        {"graph", 0x800A0005, "Picture.SaveAs writes .wmf, .png or .svg files, not \"graph\""},
        {"/nonexistent-dir/graph.wmf", 0x800A004B,
         "Path/File access error: Picture.SaveAs could not write \"/nonexistent-dir/graph.wmf\""},
    };
    for (const Case& c : cases) {
        const Raised raised =
            Capture([&] { Call(*picture, "SaveAs", {platform::Variant::String(c.path)}); });
        EXPECT_EQ(static_cast<uint32_t>(raised.scode), c.scode) << c.path;
        EXPECT_EQ(raised.message, c.message);
    }
    // The size is read-only, and writing to it raises a different code from a failed save.
    EXPECT_EQ(static_cast<uint32_t>(
                  Capture([&] { Put(*picture, "Width", platform::Variant::I4(1)); }).scode),
              0x800A017Fu);
}

TEST_F(OlePictureTest, AControlWithoutSizeGivesAnEmptyPictureThatCannotBeSaved) {
    // The picture is one pixel smaller than the control each way, so a control of 1 by 1 leaves
    // nothing. ControlImage still returns an object, and the error comes with SaveAs.
    control.SetControlSize({1, 1});
    const DispatchRef picture = ControlImage();
    EXPECT_EQ(Get(*picture, "Width").GetI4(), 0);
    const Raised raised =
        Capture([&] { Call(*picture, "SaveAs", {platform::Variant::String("x.png")}); });
    EXPECT_EQ(raised.message, "Picture.SaveAs: the picture is empty (the control has no size)");
}

TEST_F(OlePictureTest, ThePictureOutlivesItsControl) {
    DispatchRef picture;
    {
        // Destroyed at the closing brace while the picture is still held, so saving must work from
        // what the picture itself owns.
        CGraph3DCtrl other;
        other.SetControlSize({200, 100});
        picture = Object(Call(other, "ControlImage"));
    }
    const std::string png = OutputPath("orphan.png");
    Call(*picture, "SaveAs", {platform::Variant::String(png)});
    EXPECT_TRUE(platform::Bitmap::ReadPng(png).has_value());
}

} // namespace
} // namespace vorn
