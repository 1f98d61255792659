/*
 * Checks a COM-style in-process server through its exported entry points. Class objects are
 * requested by class and interface id, unloading is refused while objects or locks remain, and
 * registration is followed into a registry file and back out. The first entry of ClassFactories()
 * serves as the sample class throughout.
 */
#include "automation/ModuleEntryPoints.h"

#include "automation/ComponentRegistry.h"
#include "automation/OleObjectFactory.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

constexpr std::string_view kClassFactoryInterface = "{00000001-0000-0000-c000-000000000046}";

// The page classes are served by the pages library (its own tests).
TEST(ModuleEntryPointsTest, ClassObjectsComeOnlyForClassesThatCanBeMade) {
    const COleObjectFactory& control = ClassFactories().front();
    const std::string controlId(control.ClassId());
    struct Case {
        const char* classId;
        const char* interfaceId;
        uint32_t status;
    };
    // A null interface id is accepted, while a known class asked for an interface its factory
    // lacks gives E_NOINTERFACE. An unknown or null class id gives CLASS_E_CLASSNOTAVAILABLE.
    const Case cases[] = {
        {controlId.c_str(), nullptr, 0},
        {controlId.c_str(), kClassFactoryInterface.data(), 0},
        {controlId.c_str(), "{00000000-0000-0000-C000-000000000046}", 0},
        {controlId.c_str(), "{00020400-0000-0000-C000-000000000046}", 0x80004002},
        {"{00000000-0000-0000-0000-000000000000}", nullptr, 0x80040111},
        {nullptr, nullptr, 0x80040111},
    };
    for (const Case& c : cases) {
        // Starts out non-null, so the failing cases prove that the call itself clears the result.
        void* factory = &factory;
        EXPECT_EQ(static_cast<uint32_t>(DllGetClassObject(c.classId, c.interfaceId, &factory)),
                  c.status)
            << (c.classId ? c.classId : "(null)");
        EXPECT_EQ(factory, c.status == 0 ? &control : nullptr);
    }
    EXPECT_EQ(static_cast<uint32_t>(DllGetClassObject(controlId.c_str(), nullptr, nullptr)),
              0x80004003u);
}

TEST(ModuleEntryPointsTest, UnloadingWaitsForObjectsAndLocks) {
    // Objects left alive elsewhere in the process would make this 1, so the last check compares
    // with this starting answer instead of 0.
    const int32_t idle = DllCanUnloadNow();
    EXPECT_EQ(idle, platform::DispatchObject::LiveObjectCount() == 0 ? 0 : 1);
    COleObjectFactory::LockServer(true);
    EXPECT_EQ(DllCanUnloadNow(), 1);
    COleObjectFactory::LockServer(false);
    platform::DispatchObject* control = ClassFactories().front().CreateInstance();
    EXPECT_EQ(DllCanUnloadNow(), 1);
    control->Release();
    EXPECT_EQ(DllCanUnloadNow(), idle);
}

TEST(ModuleEntryPointsTest, RegistrationWritesTheDataHomeRegistryNamingThisLibrary) {
    const test::TemporaryDirectory temporary;
    // Must be set before registering, so that the registry file lands in the temporary directory.
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", temporary.Path().c_str());
    ASSERT_EQ(DllRegisterServer(), 0);
    ComponentRegistry registry(temporary.Path() / "vorn3d" / "registry.ini");
    ASSERT_TRUE(registry.Load());
    const std::string controlKey = "CLSID\\" + std::string(ClassFactories().front().ClassId());
    const std::optional<std::string> server = registry.GetValue(controlKey, "InprocServer");
    ASSERT_TRUE(server.has_value());
    EXPECT_TRUE(std::filesystem::path(*server).is_absolute());
    EXPECT_TRUE(std::filesystem::exists(*server));
    EXPECT_NE(server->find("libvorn3d.so"), std::string::npos);
    ASSERT_EQ(DllUnregisterServer(), 0);
    // Loaded again because the removal was made through the entry point, not through this object.
    ASSERT_TRUE(registry.Load());
    EXPECT_FALSE(registry.HasKey(controlKey));
}

} // namespace
} // namespace vorn
