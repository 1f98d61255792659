/*
 * Checks how a string setting is put into INI text and how the same edit works on the user's file.
 * The text tests call WithSettingString and read the result back with FindSettingString; the file
 * test redirects the environment to a temporary folder, so the real settings stay untouched.
 */
#include "platform/settings/UserSettings.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorn::platform {
namespace {

constexpr const char* kKey = "SOFTWARE\\Ostrel\\Vorn";

TEST(UserSettingsTest, AnEntryIsSetInItsSectionAndTheRestStays) {
    struct Case {
        const char* before;
        const char* after;
    };
    // An absent section is appended, and a key of the same name in another section is left alone.
    // A replaced line loses its padding and its carriage return, while its neighbours keep theirs.
    // A new key goes to the end of its own section, and a last line without a line break gets one
    // first.
    const Case cases[] = {
        {"", "[SOFTWARE\\Ostrel\\Vorn]\nPathStyle=/home/a\n"},
        {"[Other]\nPathStyle=x\n",
         "[Other]\nPathStyle=x\n[SOFTWARE\\Ostrel\\Vorn]\nPathStyle=/home/a\n"},
        {"[software\\ostrel\\vorn]\r\n pathstyle = /old \r\nKeep=1\n[Next]\nB=2\n",
         "[software\\ostrel\\vorn]\r\nPathStyle=/home/a\nKeep=1\n[Next]\nB=2\n"},
        {"[SOFTWARE\\Ostrel\\Vorn]\nKeep=1\n[Next]\nB=2",
         "[SOFTWARE\\Ostrel\\Vorn]\nKeep=1\nPathStyle=/home/a\n[Next]\nB=2\n"},
        {"[SOFTWARE\\Ostrel\\Vorn]\nKeep=1",
         "[SOFTWARE\\Ostrel\\Vorn]\nKeep=1\nPathStyle=/home/a\n"},
    };
    for (const Case& c : cases) {
        const std::string after = WithSettingString(c.before, kKey, "PathStyle", "/home/a");
        EXPECT_EQ(after, c.after) << c.before;
        EXPECT_EQ(FindSettingString(after, kKey, "PathStyle"), "/home/a") << c.before;
    }
    EXPECT_EQ(FindSettingString("[Other]\nPathStyle=x\n", kKey, "PathStyle"), std::nullopt);
}

TEST(UserSettingsTest, TheUserFileLivesInTheConfigurationFolderAndKeepsWhatWasWritten) {
    const test::TemporaryDirectory home;
    const std::string config = (home.Path() / "config").string();
    {
        const test::ScopedEnvironment xdg("XDG_CONFIG_HOME", config.c_str());
        EXPECT_EQ(UserSettingsPath(), config + "/vorn3d/settings.ini");
        EXPECT_EQ(ReadUserSettingString(kKey, "PathStyle"), std::nullopt);
        // Nothing here creates the config folder, so the first write has to make the folders as
        // well as the file.
        ASSERT_TRUE(WriteUserSettingString(kKey, "PathStyle", "/data/looks"));
        ASSERT_TRUE(WriteUserSettingString(kKey, "Other", "1"));
        ASSERT_TRUE(WriteUserSettingString(kKey, "PathStyle", "/data/other looks"));
        EXPECT_EQ(ReadUserSettingString(kKey, "PathStyle"), "/data/other looks");
        EXPECT_EQ(ReadUserSettingString(kKey, "Other"), "1");
        // A line break would split the entry: refused, the file as it was.
        EXPECT_FALSE(WriteUserSettingString(kKey, "PathStyle", "/a\nInjected=1"));
        EXPECT_EQ(ReadUserSettingString(kKey, "PathStyle"), "/data/other looks");
        EXPECT_EQ(ReadUserSettingString(kKey, "Injected"), std::nullopt);
    }
    const std::string homePath = home.Path().string();
    // Given as null, XDG_CONFIG_HOME no longer decides the path, and .config under HOME takes
    // over.
    const test::ScopedEnvironment noXdg("XDG_CONFIG_HOME", nullptr);
    const test::ScopedEnvironment homeVariable("HOME", homePath.c_str());
    EXPECT_EQ(UserSettingsPath(), homePath + "/.config/vorn3d/settings.ini");
}

} // namespace
} // namespace vorn::platform
