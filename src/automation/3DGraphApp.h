#pragma once
// The component module: registers and unregisters its type library, its class factories and
// the control's component categories in the component registry, the way the platform's module
// does it on DllRegisterServer and DllUnregisterServer.
#include "automation/ComponentRegistry.h"
#include "platform/automation/AutomationError.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vorn {

class COleObjectFactory;

class C3DGraphApp {
public:
    // The platform's self-registration failures: type library, class.
    static constexpr platform::HResult kTypeLibraryFailure =
        static_cast<platform::HResult>(0x80040200);
    static constexpr platform::HResult kClassFailure = static_cast<platform::HResult>(0x80040201);
    // The published categories of controls safe for scripting and safe to initialise from
    // persistent data.
    static constexpr std::string_view kSafeForScriptingId =
        "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
    static constexpr std::string_view kSafeForInitializingId =
        "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";
    // The toolbox bitmap resource and the miscellaneous status bits of the control.
    static constexpr int kToolboxBitmap = 202;
    static constexpr uint32_t kMiscStatus = 0x20191;

    struct Result {
        platform::HResult code = 0;
        // What failed, for people; empty on success.
        std::string message;
    };

    // A module registering into the registry file at registryPath, naming serverPath as the
    // file that serves its classes.
    C3DGraphApp(std::filesystem::path registryPath, std::string serverPath);

    // The shared library this module lives in, as an absolute path.
    static std::string ModulePath();

    Result RegisterServer() const;
    // The type library and every class go; the component-category marks stay.
    Result UnregisterServer() const;

private:
    void RegisterTypeLibrary(ComponentRegistry& registry) const;
    static void UnregisterTypeLibrary(ComponentRegistry& registry);
    void UpdateRegistry(ComponentRegistry& registry, const COleObjectFactory& factory) const;
    static void RemoveRegistration(ComponentRegistry& registry, const COleObjectFactory& factory);
    static void RegisterCategories(ComponentRegistry& registry);
    // A registry that cannot be read fails as the type library would, before anything changes.
    Result Load(ComponentRegistry& registry) const;
    Result Save(const ComponentRegistry& registry, platform::HResult failure) const;

    std::filesystem::path registryPath_;
    std::string serverPath_;
};

} // namespace vorn
