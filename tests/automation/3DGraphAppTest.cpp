/*
 * Checks what registering and unregistering the component leave in its registry file. Each test
 * has a file in its own temporary folder, so no test sees the entries of another. The module under
 * test writes the file and a separate ComponentRegistry loads it from disk, so the checks see what
 * was really saved. Expected keys are built by the fixture's helpers from the identifiers of the
 * type library and the class factories, while many values are literal text that has to be changed
 * here when the component's names or version change.
 */
#include "automation/3DGraphApp.h"

#include "automation/OleObjectFactory.h"
#include "automation/TypeLibrary.h"
#include "support/TemporaryDirectory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace vorn {
namespace {

// Recorded in the registry as given and compared as text.
const std::string kServer = "/opt/vorn3d/lib/libvorn3d.so";

class C3DGraphAppTest : public ::testing::Test {
protected:
    std::filesystem::path RegistryPath() const {
        return temporary.Path() / "vorn3d" / "registry.ini";
    }
    // Loads the file anew on each call, so the result is a snapshot that does not follow later
    // registrations. EXPECT is used because ASSERT returns without a value and cannot stand in a
    // function that has a result.
    ComponentRegistry Read() const {
        ComponentRegistry registry(RegistryPath());
        EXPECT_TRUE(registry.Load());
        return registry;
    }
    static std::string ClassKey(std::string_view id) { return "CLSID\\" + std::string(id); }
    static std::string TypeLibraryKey() {
        return "TypeLib\\" + std::string(typelib::kLibraryId) + "\\1.2";
    }
    // The first class factory is the control's, and the marks are keys of their own below its
    // class key.
    static std::string CategoryMark(std::string_view category) {
        return ClassKey(ClassFactories().front().ClassId()) + "\\Implemented Categories\\" +
               std::string(category);
    }

    // Declared before `module`, whose initializer calls RegistryPath() and so needs this folder to
    // be constructed already.
    test::TemporaryDirectory temporary;
    C3DGraphApp module{RegistryPath(), kServer};
};

TEST_F(C3DGraphAppTest, RegisteringRecordsTheLibraryEveryClassAndTheControlAttributes) {
    ASSERT_EQ(module.RegisterServer().code, 0);
    const ComponentRegistry registry = Read();
    EXPECT_EQ(registry.GetValue(TypeLibraryKey(), "Name"), "Vorn3DGraphLib");
    EXPECT_EQ(registry.GetValue(TypeLibraryKey(), "HelpString"), "Ostrel Vorn 3DGraph 1.0");
    EXPECT_EQ(registry.GetValue(TypeLibraryKey(), "Locale"), "1033");
    EXPECT_EQ(registry.GetValue(TypeLibraryKey(), "HelpFile"), "vorn3dgrph.hlp");
    EXPECT_EQ(registry.GetValue(TypeLibraryKey(), "Path"), kServer);
    EXPECT_EQ(
        registry.GetValue("Interface\\" + std::string(typelib::kDVornGraph3DEventsId), "Name"),
        "_DVornGraph3DEvents");

    const std::string control = ClassKey(ClassFactories().front().ClassId());
    const std::pair<const char*, std::string> attributes[] = {
        {"TypeName", "VornGraph3D Control  (Ostrel)"},
        {"ProgID", "Vorn3DGraphLib.VornGraph3D.1"},
        {"InprocServer", kServer},
        {"ThreadingModel", "Apartment"},
        {"ToolboxBitmap", kServer + ",202"},
        {"MiscStatus", "131473"},
        {"TypeLib", std::string(typelib::kLibraryId)},
        {"Version", "1.2"},
        {"DispatchInterface", std::string(typelib::kDVornGraph3DId)},
        {"EventInterface", std::string(typelib::kDVornGraph3DEventsId)},
    };
    for (const auto& [name, value] : attributes)
        EXPECT_EQ(registry.GetValue(control, name), value) << name;

    // The link is checked from both ends: the key of the program identifier names the class, and
    // the class has its own key.
    for (const COleObjectFactory& factory : ClassFactories()) {
        EXPECT_EQ(registry.GetValue(std::string(factory.ProgId()), "CLSID"), factory.ClassId());
        EXPECT_TRUE(registry.HasKey(ClassKey(factory.ClassId()))) << factory.ClassName();
    }
    EXPECT_EQ(registry.GetValue(ClassKey(FindClassFactory(ControlPropertyPageIds()[0])->ClassId()),
                                "Kind"),
              "PropertyPage");
    EXPECT_EQ(registry.GetValue(
                  "Component Categories\\" + std::string(C3DGraphApp::kSafeForScriptingId), "409"),
              "Controls that are safely scriptable");
    EXPECT_TRUE(registry.HasKey(CategoryMark(C3DGraphApp::kSafeForScriptingId)));
    EXPECT_TRUE(registry.HasKey(CategoryMark(C3DGraphApp::kSafeForInitializingId)));
}

TEST_F(C3DGraphAppTest, RegisteringTwiceLeavesOneRegistrationOfEach) {
    ASSERT_EQ(module.RegisterServer().code, 0);
    const std::vector<std::string> once = Read().Keys();
    ASSERT_EQ(module.RegisterServer().code, 0);
    const std::vector<std::string> twice = Read().Keys();
    // Multisets ignore the order of the keys but keep duplicates, so a key written a second time
    // would show as a higher count.
    EXPECT_EQ(std::multiset<std::string>(twice.begin(), twice.end()),
              std::multiset<std::string>(once.begin(), once.end()));
    std::set<std::string> classIds;
    for (const COleObjectFactory& factory : ClassFactories())
        classIds.insert(std::string(factory.ClassId()));
    size_t classKeys = 0;
    // 6 is the length of `CLSID\` and 38 that of an identifier in braces: 32 hexadecimal digits, 4
    // hyphens and 2 braces. The exact length leaves out the longer keys below a class, such as the
    // category marks.
    for (const std::string& key : twice)
        classKeys += key.starts_with("CLSID\\") && key.size() == 6 + 38 ? 1 : 0;
    EXPECT_EQ(classKeys, classIds.size());
}

TEST_F(C3DGraphAppTest, UnregisteringRemovesLibraryAndClassesButNeitherCategoriesNorOthers) {
    // Another component's class is saved before the module registers, so it has to come through
    // both the registering and the unregistering.
    ComponentRegistry other(RegistryPath());
    other.SetKey("CLSID\\{00000000-1111-2222-3333-444444444444}", {{"TypeName", "Other"}});
    ASSERT_TRUE(other.Save());
    ASSERT_EQ(module.RegisterServer().code, 0);
    ASSERT_EQ(module.UnregisterServer().code, 0);
    const ComponentRegistry registry = Read();
    EXPECT_FALSE(registry.HasKey(TypeLibraryKey()));
    EXPECT_FALSE(registry.HasKey("Interface\\" + std::string(typelib::kDVornGraph3DId)));
    for (const COleObjectFactory& factory : ClassFactories()) {
        EXPECT_FALSE(registry.HasKey(ClassKey(factory.ClassId()))) << factory.ClassName();
        EXPECT_FALSE(registry.HasKey(factory.ProgId())) << factory.ClassName();
    }
    // This mark lies below the class key that was just found missing: the class goes without
    // taking the keys under it along.
    EXPECT_TRUE(registry.HasKey(CategoryMark(C3DGraphApp::kSafeForScriptingId)));
    EXPECT_TRUE(registry.HasKey("Component Categories\\" +
                                std::string(C3DGraphApp::kSafeForInitializingId)));
    EXPECT_EQ(registry.GetValue("CLSID\\{00000000-1111-2222-3333-444444444444}", "TypeName"),
              "Other");
    EXPECT_EQ(module.UnregisterServer().code, 0) << "unregistering again is no failure";
}

TEST_F(C3DGraphAppTest, ARegistryThatCannotBeReadOrWrittenFailsAtTheTypeLibrary) {
    // A folder stands where the file belongs, so the registry cannot be read, and both registering
    // and unregistering have to report it.
    std::filesystem::create_directories(RegistryPath());
    const C3DGraphApp::Result unreadable = module.RegisterServer();
    // The code has its top bit set and is negative as a signed number; the cast allows the
    // comparison with the hexadecimal value.
    EXPECT_EQ(static_cast<uint32_t>(unreadable.code), 0x80040200u);
    EXPECT_EQ(unreadable.message, "cannot read the component registry " + RegistryPath().string());
    EXPECT_EQ(static_cast<uint32_t>(module.UnregisterServer().code), 0x80040200u);

    // A plain file takes the place of a parent folder, so nothing can be created below it. The
    // stream is a temporary and closes at the end of the statement, before the path is used.
    std::ofstream(temporary.Path() / "file") << "x";
    const C3DGraphApp blocked(temporary.Path() / "file" / "vorn3d" / "registry.ini", kServer);
    const C3DGraphApp::Result unwritable = blocked.RegisterServer();
    EXPECT_EQ(static_cast<uint32_t>(unwritable.code), 0x80040200u);
    EXPECT_NE(unwritable.message.find("file/vorn3d/registry.ini"), std::string::npos);
}

} // namespace
} // namespace vorn
