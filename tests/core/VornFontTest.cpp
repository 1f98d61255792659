/*
 * Covers the font description and the font object that holds it. Bold and weight are kept in step
 * by their setters, and SampleFont supplies a description that the other tests send through a
 * stream, a setter or a copy. Unusable sizes are treated differently by route: loading replaces
 * them with the default, while SetDescription throws and keeps the old description.
 */
#include "core/VornFont.h"
#include "core/ObjectExchangeContext.h"
#include "platform/automation/AutomationError.h"
#include "support/StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

FontDescription SampleFont() {
    FontDescription font;
    font.name = "DejaVu Serif";
    font.size = 13.5;
    font.italic = true;
    font.underline = true;
    font.strikethrough = true;
    // The weight goes through its setter so that bold follows: 800 also makes the font bold.
    font.SetWeight(800);
    font.charset = 2;
    return font;
}

TEST(FontDescriptionTest, BoldAndWeightFollowEachOther) {
    FontDescription font;
    font.SetBold(true);
    EXPECT_EQ(font.weight, FontDescription::kWeightBold);
    // The threshold lies between these two values: 551 counts as bold, 550 does not.
    font.SetWeight(551);
    EXPECT_TRUE(font.bold);
    font.SetWeight(550);
    EXPECT_FALSE(font.bold);
    // Bold is already false at this point, yet the call must still move the weight from 550 to the
    // normal one.
    font.SetBold(false);
    EXPECT_EQ(font.weight, FontDescription::kWeightNormal);
}

TEST(VornFontTest, EveryValueSurvivesTheStream) {
    const Ref<CVornFont> font = CVornFont::Create(nullptr, SampleFont());
    platform::MemoryPropertyExchange store;
    const Ref<CVornFont> loaded = testing::SaveAndLoad(*font, kVersion20, &store);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetDescription(), SampleFont());
    // The font's values are stored under a prefix made with its object id, here 1. The check pins
    // the key itself, which a round trip alone would not notice changing.
    EXPECT_TRUE(store.Contains("Font_1.Strikethrough"));
}

TEST(VornFontTest, MissingValuesLoadAsTheDefaultAndAnUnusableSizeToo) {
    const Ref<CVornFont> font = CVornFont::Create(nullptr, SampleFont());
    platform::MemoryPropertyExchange saved;
    testing::SaveAndLoad(*font, kVersion20, &saved);
    platform::MemoryPropertyExchange store;
    // The saved values are copied without the name, and the size is then stored as -3.0, so one
    // load meets both a missing and an unusable value. Italic shows that the rest is still read.
    for (const auto& [key, value] : saved.Values())
        if (key != "Font_1.Name" && key != "Font_1.Size")
            store.Set(key, value);
    store.Set("Font_1.Size", -3.0);
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    Ref<CVornObject> loaded;
    context.ExchangeObjectRef("Root", loaded, &CVornFont::kRuntimeClass);
    const FontDescription& description = dynamic_cast<CVornFont&>(*loaded).GetDescription();
    EXPECT_EQ(description.name, FontDescription{}.name);
    EXPECT_EQ(description.size, FontDescription{}.size);
    EXPECT_TRUE(description.italic);
}

TEST(VornFontTest, SetDescriptionStoresOnlyChangesAndRefusesUnusableSizes) {
    const Ref<CVornFont> font = CVornFont::Create(nullptr, FontDescription{});
    EXPECT_FALSE(font->SetDescription(FontDescription{}));
    EXPECT_TRUE(font->SetDescription(SampleFont()));
    // NaN and infinity are in the list because a plain test for zero or less would accept both.
    for (const double size : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
        FontDescription bad = SampleFont();
        bad.size = size;
        EXPECT_THROW(font->SetDescription(bad), platform::AutomationError) << size;
        EXPECT_EQ(font->GetDescription(), SampleFont());
    }
}

TEST(VornFontTest, CopiesTakeTheDescription) {
    const Ref<CVornFont> source = CVornFont::Create(nullptr, SampleFont());
    const Ref<CVornFont> copy = CVornFont::Create(nullptr, FontDescription{});
    copy->CopyFrom(*source, source.Get(), nullptr);
    EXPECT_EQ(copy->GetDescription(), SampleFont());
}

} // namespace
} // namespace vorn
