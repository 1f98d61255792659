#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "control/ControlStateFile.h"
#include "drawing/VornDrawObj.h"
#include "drawing/VornImage.h"
#include "platform/control/ControlSite.h"
#include "platform/control/PropertyBag.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::PropertyBag;

std::optional<PropertyBag> SavedBag(CGraph3DCtrl& graph) {
    const std::vector<uint8_t> saved = SaveControlState(graph, StateForm::kNamed);
    return PropertyBag::FromJson({reinterpret_cast<const char*>(saved.data()), saved.size()});
}

int64_t IdUnder(const PropertyBag& bag, const std::string& key) {
    for (const auto& [name, value] : bag.Entries())
        if (name == key)
            return std::get<int64_t>(value);
    return -1;
}

const CVornPictImage& PlotFramePicture(const CGraph3DCtrl& graph) {
    const auto* picture =
        dynamic_cast<const CVornPictImage*>(graph.GetGraphFrame()->GetPlotFrame()->GetImage());
    if (!picture)
        throw std::logic_error("the plot frame holds no picture image");
    return *picture;
}

// A picture of a kind the graph never makes itself, in the plot frame of a saved graph.
struct OtherPicture {
    const char* what;
    uint32_t options; // beyond stretch
    std::string url;
    std::string picture; // base64 of the stored bytes; empty: no "Pict" key
    std::optional<int64_t> transparentColor;
    std::vector<uint8_t> keptBytes;
};

TEST(OtherPicturePersistenceTest, PicturesBeyondTheBuiltInFramesKeepTheirKeysThroughSaves) {
    const std::vector<OtherPicture> cases = {
        {"a stored picture", 0, "", "AQIDBAUG", std::nullopt, {1, 2, 3, 4, 5, 6}},
        {"a stored picture with a transparent colour",
         CVornPictImage::kOptionTransparent,
         "",
         "/wD/AA==",
         0x00FF00,
         {0xFF, 0, 0xFF, 0}},
        {"a picture loaded from an address",
         CVornPictImage::kOptionFromUrl,
         "https://example.invalid/logo.png",
         "",
         std::nullopt,
         {}},
        {"an address that is not used",
         0,
         "https://example.invalid/x.png",
         "AAE=",
         std::nullopt,
         {0, 1}},
        {"no picture", 0, "", "", std::nullopt, {}},
    };
    platform::HeadlessControlSite site;
    const test::TemporaryDirectory folder;
    for (const OtherPicture& c : cases) {
        SCOPED_TRACE(c.what);
        CGraph3DCtrl source(&site);
        std::optional<PropertyBag> bag = SavedBag(source);
        ASSERT_TRUE(bag);
        const std::string drawing = std::to_string(IdUnder(*bag, "PlotFrame_1"));
        const std::string image = std::to_string(IdUnder(*bag, "Image_" + drawing));
        bag->Set("opts_" + image, int64_t{CVornPictImage::kOptionStretch | c.options});
        bag->Set("Bltin_" + image, false);
        bag->Remove("Pict_" + image);
        bag->Remove("F_" + image);
        bag->Remove("B_" + image);
        bag->Set("URL_" + image, c.url);
        if (!c.picture.empty())
            bag->Set("Pict_" + image, c.picture);
        if (c.transparentColor)
            bag->Set("F_" + image, *c.transparentColor);
        const fs::path path = folder.Path() / "other.json";
        std::ofstream(path, std::ios::binary) << bag->ToJson();

        // Loaded from disk, saved in both forms and loaded again, twice over.
        CGraph3DCtrl graph(&site);
        ASSERT_NO_THROW(LoadControlStateFile(graph, path.string()));
        for (const char* name : {"again.vorn", "again.json", "again.vorn"}) {
            const fs::path again = folder.Path() / name;
            SaveControlStateFile(graph, again.string());
            CGraph3DCtrl reloaded(&site);
            ASSERT_NO_THROW(LoadControlStateFile(reloaded, again.string())) << name;
            const CVornPictImage& picture = PlotFramePicture(reloaded);
            EXPECT_FALSE(picture.IsBuiltin()) << name;
            EXPECT_EQ(picture.GetStoredPicture(), c.keptBytes) << name;
            EXPECT_EQ(picture.GetUrl(), c.url) << name;
            EXPECT_EQ(picture.GetTransparentColor(), c.transparentColor.value_or(0)) << name;
            EXPECT_EQ(picture.GetImageType(), c.keptBytes.empty() ? 0 : -1) << name;
            EXPECT_TRUE(picture.IsSeeThrough()) << name;
        }
        // Nothing of the picture is drawn, and the graph draws.
        const platform::Bitmap drawn = RenderControlImage(graph, {200, 150});
        EXPECT_EQ(drawn.Width(), 200);
        // A built-in image set afterwards drops the stored picture.
        auto* picture =
            dynamic_cast<CVornPictImage*>(graph.GetGraphFrame()->GetPlotFrame()->GetImage());
        picture->SetBuiltin(1);
        EXPECT_TRUE(picture->GetStoredPicture().empty());
        EXPECT_EQ(picture->GetImageType(), kImageTypeBuiltin);
    }
}

TEST(OtherPicturePersistenceTest, APictureThatIsNoBlockIsRefusedAndChangesNothing) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl source(&site);
    std::optional<PropertyBag> bag = SavedBag(source);
    ASSERT_TRUE(bag);
    const std::string drawing = std::to_string(IdUnder(*bag, "PlotFrame_1"));
    const std::string image = std::to_string(IdUnder(*bag, "Image_" + drawing));
    bag->Set("Bltin_" + image, false);
    bag->Set("Pict_" + image, "not base64 !");
    const std::string text = bag->ToJson();
    CGraph3DCtrl graph(&site);
    const CVornGuiObject* root = graph.GetRoot();
    EXPECT_THROW(
        LoadControlState(graph, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}),
        ControlStateError);
    EXPECT_EQ(graph.GetRoot(), root);
    EXPECT_TRUE(PlotFramePicture(graph).IsBuiltin());
}

} // namespace
} // namespace vorn
