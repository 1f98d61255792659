/*
 * Checks which installed font file a FontSpec ends up with. Font resolves the requested face when
 * it is constructed, and the tests read back the family, the file name and whether the fallback
 * was used. Known faces resolve to themselves, generic names go to fixed DejaVu families, and
 * other names fall back to DejaVu Sans. The expectations need the DejaVu fonts to be installed.
 */
#include "platform/gdi/Font.h"

#include "support/PreferredFamilyScope.h"

#include <gtest/gtest.h>
#include <optional>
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
    // The two flags after the size ask for bold and slanted, and the file name shows whether that
    // style was really found. The lower-case request shows that case does not matter.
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
        // Bold is requested, so the fallback has to keep the style and not just the family. The
        // request itself keeps the name that was asked for.
        const Font font(FontSpec{name, 10, true});
        EXPECT_TRUE(font.IsFallback()) << name;
        EXPECT_EQ(font.FamilyName(), Font::kFallbackFace) << name;
        EXPECT_TRUE(Contains(font.FileName(), "DejaVuSans-Bold")) << font.FileName();
        EXPECT_EQ(font.Request().faceName, name);
    }
}

// Whatever family a machine's fontconfig prefers for the generic names, they draw in DejaVu.
TEST(FontTest, GenericFamiliesDrawInTheInstalledDejaVuFamilies) {
    struct Case {
        const char* request;
        const char* family;
    };
    const Case cases[] = {
        {"monospace", "DejaVu Sans Mono"}, {"Mono", "DejaVu Sans Mono"},
        {"serif", "DejaVu Serif"},         {"sans-serif", "DejaVu Sans"},
        {"SANS", "DejaVu Sans"},           {"No Such Face 12345", "DejaVu Sans"},
    };
    for (const char* preferred : {"", "DejaVu Serif", "DejaVu Sans Mono"}) {
        // The scope lives for one pass of the loop, so each preference ends before the next
        // begins. For the empty string no scope is made, and the machine's own settings apply.
        std::optional<test::PreferredFamilyScope> machine;
        if (*preferred)
            machine.emplace(preferred);
        for (const Case& c : cases) {
            const Font font({c.request, 10});
            EXPECT_EQ(font.FamilyName(), c.family) << c.request << " preferring " << preferred;
            // The family alone cannot tell the cases apart: "sans-serif" also gives DejaVu Sans,
            // but as a proper match. Only the unknown name counts as a fallback.
            EXPECT_EQ(font.IsFallback(), c.family == std::string("DejaVu Sans") &&
                                             std::string(c.request).starts_with("No"))
                << c.request;
        }
    }
}

TEST(FontTest, DefaultFontIsTheFallbackFace) {
    const Font font;
    EXPECT_EQ(font.FamilyName(), "DejaVu Sans");
    // The default request is answered with the same family the fallback uses, yet it counts as a
    // direct match.
    EXPECT_FALSE(font.IsFallback());
    EXPECT_EQ(font.Request(), FontSpec{});
}

} // namespace
} // namespace vorn::platform
