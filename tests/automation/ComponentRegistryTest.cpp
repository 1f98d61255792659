/*
 * Checks the component registry from the choice of its default path down to the file on disk. The
 * tests with the path `/unused` stay in memory and go through Parse and Text, while the later ones
 * load and save in a temporary folder. The rules held here are that keys and names are found in
 * any letter case, that a value cannot open a section of its own, and that a link in the file's
 * place is replaced and not followed.
 */
#include "automation/ComponentRegistry.h"

#include "support/ScopedEnvironment.h"
#include "support/TemporaryDirectory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vorn {
namespace {

using test::ScopedEnvironment;
using test::TemporaryDirectory;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ComponentRegistryTest, ThePathFollowsTheDataHomeAndFallsBackToTheHomeFolder) {
    // HOME is set for the whole test and the data home for one case at a time, so the caller's own
    // environment does not decide the outcome.
    const ScopedEnvironment home("HOME", "/home/someone");
    struct Case {
        const char* dataHome;
        const char* expected;
    };
    // A null data home means an unset variable, as against an empty one. In the second case `..`
    // cancels `data` and the trailing slash adds no empty part, which leaves `/srv/other`.
    const Case cases[] = {
        {"/srv/data", "/srv/data/vorn3d/registry.ini"},
        {"/srv/data/../other/", "/srv/other/vorn3d/registry.ini"},
        {nullptr, "/home/someone/.local/share/vorn3d/registry.ini"},
        {"", "/home/someone/.local/share/vorn3d/registry.ini"},
        // A relative data home is not valid and is ignored.
        {"relative/data", "/home/someone/.local/share/vorn3d/registry.ini"},
    };
    for (const Case& c : cases) {
        const ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        const auto path = ComponentRegistry::DefaultPath();
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(path->string(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

TEST(ComponentRegistryTest, KeysAndNamesIgnoreLetterCaseAndOtherSectionsStay) {
    ComponentRegistry registry("/unused");
    registry.Parse("; a comment\n[Other\\Component]\nName = kept\n\n[CLSID\\{AB}]\nA=1\n");
    EXPECT_TRUE(registry.HasKey("clsid\\{ab}"));
    EXPECT_EQ(registry.GetValue("CLSID\\{AB}", "a"), "1");
    registry.SetKey("clsid\\{AB}", {{"B", "2"}});
    registry.SetKey("Empty\\Mark", {});
    registry.RemoveKey("Missing");
    // SetKey has replaced the whole key, so A is gone, but the key keeps its place and its first
    // spelling. The comment line and the spaces around `=` are not written back, and a key without
    // values is a bare section line.
    EXPECT_EQ(registry.Text(), "[Other\\Component]\nName=kept\n\n[CLSID\\{AB}]\nB=2\n\n"
                               "[Empty\\Mark]\n");
    registry.RemoveKey("CLSID\\{ab}");
    EXPECT_EQ(registry.Keys(), (std::vector<std::string>{"Other\\Component", "Empty\\Mark"}));
}

TEST(ComponentRegistryTest, LineBreaksInValuesCannotStartEntries) {
    ComponentRegistry registry("/unused");
    // Written out unchanged, this value would end its line and open a section `[CLSID\{X}]` with
    // an entry B.
    registry.SetKey("Key", {{"Path", "/tmp/a\n[CLSID\\{X}]\nB=1"}});
    ComponentRegistry read("/unused");
    read.Parse(registry.Text());
    EXPECT_EQ(read.Keys(), (std::vector<std::string>{"Key"}));
}

TEST(ComponentRegistryTest, SavesThroughNewPrivateFoldersAndLoadsBack) {
    const TemporaryDirectory temporary;
    const std::filesystem::path path = temporary.Path() / "data" / "vorn3d" / "registry.ini";
    ComponentRegistry registry(path);
    ASSERT_TRUE(registry.Load()) << "a missing file is an empty registry";
    EXPECT_TRUE(registry.Keys().empty());
    registry.SetKey("TypeLib\\{L}\\1.2", {{"Name", "Vorn3DGraphLib"}});
    ASSERT_TRUE(registry.Save());
    // The keyword is needed, because the function `stat` hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(stat(path.parent_path().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds; 0700 leaves the folder to its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
    ComponentRegistry loaded(path);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetValue("TypeLib\\{L}\\1.2", "Name"), "Vorn3DGraphLib");
}

TEST(ComponentRegistryTest, ALinkInPlaceOfTheFileIsNeitherReadNorWrittenThrough) {
    const TemporaryDirectory temporary;
    const std::filesystem::path elsewhere = temporary.Path() / "elsewhere.ini";
    std::ofstream(elsewhere) << "[Secret]\nValue=1\n";
    const std::filesystem::path path = temporary.Path() / "registry.ini";
    std::filesystem::create_symlink(elsewhere, path);
    ComponentRegistry registry(path);
    // Unlike a missing file, a link makes loading fail, and nothing of its target may reach the
    // memory.
    EXPECT_FALSE(registry.Load());
    EXPECT_FALSE(registry.HasKey("Secret"));
    registry.SetKey("Mine", {{"A", "1"}});
    ASSERT_TRUE(registry.Save());
    EXPECT_FALSE(std::filesystem::is_symlink(path)) << "the link itself was replaced";
    EXPECT_EQ(ReadText(elsewhere), "[Secret]\nValue=1\n");
}

TEST(ComponentRegistryTest, FoldersOrFilesInTheWayMakeLoadingAndSavingFail) {
    const TemporaryDirectory temporary;
    // A folder in the file's own place stops the loading; further down, a plain file among the
    // parent folders stops the saving.
    std::filesystem::create_directories(temporary.Path() / "registry.ini");
    EXPECT_FALSE(ComponentRegistry(temporary.Path() / "registry.ini").Load());
    std::ofstream(temporary.Path() / "file") << "x";
    EXPECT_FALSE(ComponentRegistry(temporary.Path() / "file" / "vorn3d" / "registry.ini").Save());
}

} // namespace
} // namespace vorn
