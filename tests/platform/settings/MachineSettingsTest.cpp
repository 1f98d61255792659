/*
 * Reads integers out of INI text by section and key, matching both without regard to case and
 * trimming blanks around them.
 */
#include "platform/settings/MachineSettings.h"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(MachineSettingsTest, AValueIsFoundInItsSectionWhateverTheCase) {
    const char* const ini = "[Other]\nVersion=1\n"
                            "[software\\ostrel\\vorn\\VORN3DGRAPH\\VornSaveAs]\r\n"
                            "  version = 0x10001 \r\nBad=12x\n";
    const char* const key = "SOFTWARE\\Ostrel\\Vorn\\VORN3DGRAPH\\VornSaveAs";
    EXPECT_EQ(FindSettingLong(ini, key, "Version"), 0x10001);
    EXPECT_EQ(FindSettingLong(ini, "Other", "Version"), 1);
    // The digits 12 are followed by x, so the value counts as unreadable and is not cut to 12.
    EXPECT_EQ(FindSettingLong(ini, key, "Bad"), std::nullopt);
    EXPECT_EQ(FindSettingLong(ini, key, "Missing"), std::nullopt);
    EXPECT_EQ(FindSettingLong("Version=3", key, "Version"), std::nullopt);
}

} // namespace
} // namespace vorn::platform
