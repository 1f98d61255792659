#include "automation/ModuleEntryPoints.h"

#include "automation/3DGraphApp.h"
#include "automation/OleObjectFactory.h"
#include "automation/PropertyPageServer.h"
#include "platform/automation/MemberTable.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFalse = 1;
constexpr auto kNoInterface = static_cast<int32_t>(0x80004002);
constexpr auto kNullPointer = static_cast<int32_t>(0x80004003);
constexpr auto kFailure = static_cast<int32_t>(0x80004005);
constexpr auto kClassNotAvailable = static_cast<int32_t>(0x80040111);

constexpr std::string_view kUnknownInterfaceId = "{00000000-0000-0000-C000-000000000046}";
constexpr std::string_view kClassFactoryInterfaceId = "{00000001-0000-0000-C000-000000000046}";

std::optional<vorn::C3DGraphApp> DefaultModule() {
    const auto path = vorn::ComponentRegistry::DefaultPath();
    if (!path)
        return std::nullopt;
    return vorn::C3DGraphApp(*path, vorn::C3DGraphApp::ModulePath());
}

// The property pages are served by their own library (it needs the widget toolkit): a request
// for a page class loads it from beside this library, where it is installed, or from the
// loader's search path; once loaded it installs its page server and stays.
void LoadPageServer() {
    if (vorn::GetPropertyPageServer())
        return;
    constexpr const char* kPagesLibrary = "libvorn3d_pages.so";
    const std::filesystem::path beside =
        std::filesystem::path(vorn::C3DGraphApp::ModulePath()).parent_path() / kPagesLibrary;
    if (!dlopen(beside.c_str(), RTLD_NOW | RTLD_GLOBAL))
        dlopen(kPagesLibrary, RTLD_NOW | RTLD_GLOBAL);
}

// Nothing may leave an entry point as an exception.
template <class Action> int32_t Guarded(Action action) {
    try {
        return action();
    } catch (...) {
        return kFailure;
    }
}

} // namespace

int32_t DllRegisterServer() {
    return Guarded([] {
        const auto module = DefaultModule();
        return module ? module->RegisterServer().code : vorn::C3DGraphApp::kTypeLibraryFailure;
    });
}

int32_t DllUnregisterServer() {
    return Guarded([] {
        const auto module = DefaultModule();
        return module ? module->UnregisterServer().code : vorn::C3DGraphApp::kTypeLibraryFailure;
    });
}

int32_t DllGetClassObject(const char* classId, const char* interfaceId, void** factory) {
    if (!factory)
        return kNullPointer;
    *factory = nullptr;
    const vorn::COleObjectFactory* found = classId ? vorn::FindClassFactory(classId) : nullptr;
    if (found && found->Kind() == vorn::FactoryKind::kPropertyPage)
        LoadPageServer();
    if (!found || !found->CanCreate())
        return kClassNotAvailable;
    if (interfaceId && !vorn::platform::NamesEqual(interfaceId, kClassFactoryInterfaceId) &&
        !vorn::platform::NamesEqual(interfaceId, kUnknownInterfaceId))
        return kNoInterface;
    *factory = const_cast<vorn::COleObjectFactory*>(found);
    return kOk;
}

int32_t DllCanUnloadNow() {
    return vorn::COleObjectFactory::CanUnloadNow() ? kOk : kFalse;
}
