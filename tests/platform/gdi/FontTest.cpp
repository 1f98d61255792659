#include "platform/gdi/Font.h"

#include <gtest/gtest.h>
#include <string>

namespace vorn::platform {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(FontTest, KnownFacesResolveToThemselves) {
    struct Case {
        FontSpec request;
        std::string family;
        std::string fileName; // part of the chosen file's name
    };
    const Case cases[] = {
        {{"DejaVu Sans", 12}, "DejaVu Sans", "DejaVuSans.ttf"},
        {{"dejavu serif", 12}, "DejaVu Serif", "DejaVuSerif.ttf"},
        {{"DejaVu Sans", 12, true}, "DejaVu Sans", "DejaVuSans-Bold.ttf"},
        {{"DejaVu Sans", 12, false, true}, "DejaVu Sans", "DejaVuSans-Oblique.ttf"},
        {{"DejaVu Sans Mono", 12, true, true}, "DejaVu Sans Mono", "DejaVuSansMono-BoldOblique"},
    };
    for (const Case& c : cases) {
        const Font font(c.request);
        EXPECT_FALSE(font.IsFallback()) << c.request.faceName;
        EXPECT_EQ(font.FamilyName(), c.family);
        EXPECT_TRUE(Contains(font.FileName(), c.fileName)) << font.FileName();
        EXPECT_NE(font.Face(), nullptr);
    }
}

TEST(FontTest, UnknownFacesFallBackToDejaVuSans) {
    for (const std::string name : {"No Such Face 12345", "Arial", ""}) {
        const Font font(FontSpec{name, 10, true});
        EXPECT_TRUE(font.IsFallback()) << name;
        EXPECT_EQ(font.FamilyName(), Font::kFallbackFace) << name;
        EXPECT_TRUE(Contains(font.FileName(), "DejaVuSans-Bold")) << font.FileName();
        EXPECT_EQ(font.Request().faceName, name);
    }
}

TEST(FontTest, GenericFamiliesAreAccepted) {
    EXPECT_FALSE(Font({"monospace", 10}).IsFallback());
    EXPECT_EQ(Font({"monospace", 10}).FamilyName(), "DejaVu Sans Mono");
    EXPECT_FALSE(Font({"serif", 10}).IsFallback());
}

TEST(FontTest, DefaultFontIsTheFallbackFace) {
    const Font font;
    EXPECT_EQ(font.FamilyName(), "DejaVu Sans");
    EXPECT_FALSE(font.IsFallback());
    EXPECT_EQ(font.Request(), FontSpec{});
}

} // namespace
} // namespace vorn::platform
