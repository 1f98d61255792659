/*
 * Writes and removes the component's entries in a ComponentRegistry: the type library with its two
 * interfaces, each class from ClassFactories(), and the control's categories. Each public
 * operation loads the registry file into a local object, edits that in memory and saves it after
 * every stage. The stage that fails decides the result code, and stages already saved stay in the
 * file. Keys are backslash-separated paths built by the small helpers below, which registration
 * and removal share so that both address the same entries.
 */
#include "automation/3DGraphApp.h"

#include "automation/ModuleEntryPoints.h"
#include "automation/OleObjectFactory.h"
#include "automation/TypeLibrary.h"

#include <dlfcn.h>

namespace vorn {

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// Reported when the last stage of registration, the categories, cannot be saved. The type library
// and class stages have their own codes.
constexpr platform::HResult kFailure = static_cast<platform::HResult>(0x80004005);
// Category descriptions are registered with locale 0x409 and hold at most 127 characters.
constexpr std::string_view kCategoryLocale = "409";
// Longer descriptions are cut in RegisterCategories. Both present ones are well below the limit.
constexpr size_t kMaxCategoryDescription = 127;

struct Category {
    std::string_view id;
    std::string_view description;
};
// Each row yields two keys: the category's description and the control's mark as a member of it.
constexpr Category kCategories[] = {
    {C3DGraphApp::kSafeForScriptingId, "Controls that are safely scriptable"},
    {C3DGraphApp::kSafeForInitializingId, "Controls safely initializable from persistent data"},
};

// The version is part of the key, so removing this library leaves entries of the same library
// under another version alone.
std::string TypeLibraryKey() {
    return "TypeLib\\" + std::string(typelib::kLibraryId) + "\\" +
           std::string(typelib::kLibraryVersion);
}

std::string InterfaceKey(std::string_view id) {
    return "Interface\\" + std::string(id);
}

std::string ClassKey(std::string_view classId) {
    return "CLSID\\" + std::string(classId);
}

// Gives CLSID\<class>\Implemented Categories\<category>, a key of its own beside the class key and
// not a value inside it.
std::string ImplementedCategoryKey(std::string_view classId, std::string_view category) {
    return ClassKey(classId) + "\\Implemented Categories\\" + std::string(category);
}

} // namespace

C3DGraphApp::C3DGraphApp(std::filesystem::path registryPath, std::string serverPath)
    : registryPath_(std::move(registryPath)), serverPath_(std::move(serverPath)) {}

// Asks the dynamic linker which loaded file contains DllRegisterServer, so the answer follows the
// binary this code was linked into. The reported name may be relative and is resolved against the
// current folder. If that fails it is returned as reported, and if the lookup itself fails the
// result is empty.
std::string C3DGraphApp::ModulePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname)
        return {};
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string(info.dli_fname) : path.lexically_normal().string();
}

// The library is saved before the classes and the classes before the categories. A failure
// therefore leaves the earlier stages registered and returns the code of the stage that failed.
C3DGraphApp::Result C3DGraphApp::RegisterServer() const {
    ComponentRegistry registry(registryPath_);
    if (Result loaded = Load(registry); loaded.code)
        return loaded;
    // Clears old library entries only in memory. The file is not written until the new ones are in
    // place, so it never lacks them in between.
    UnregisterTypeLibrary(registry);
    RegisterTypeLibrary(registry);
    if (Result saved = Save(registry, kTypeLibraryFailure); saved.code)
        return saved;
    for (const COleObjectFactory& factory : ClassFactories())
        UpdateRegistry(registry, factory);
    if (Result saved = Save(registry, kClassFailure); saved.code)
        return saved;
    RegisterCategories(registry);
    return Save(registry, kFailure);
}

// Mirrors RegisterServer without a category stage. If the first save fails, the file keeps its
// classes too.
C3DGraphApp::Result C3DGraphApp::UnregisterServer() const {
    ComponentRegistry registry(registryPath_);
    if (Result loaded = Load(registry); loaded.code)
        return loaded;
    UnregisterTypeLibrary(registry);
    if (Result saved = Save(registry, kTypeLibraryFailure); saved.code)
        return saved;
    for (const COleObjectFactory& factory : ClassFactories())
        RemoveRegistration(registry, factory);
    return Save(registry, kClassFailure);
}

// HelpDir is the folder of the server file: /opt/app/lib/x.so gives /opt/app/lib. The interfaces
// refer back to the library by its id and version, so these must match the parts of
// TypeLibraryKey.
void C3DGraphApp::RegisterTypeLibrary(ComponentRegistry& registry) const {
    const std::string libraryId(typelib::kLibraryId);
    const std::string version(typelib::kLibraryVersion);
    registry.SetKey(TypeLibraryKey(),
                    {{"HelpString", std::string(typelib::kLibraryHelpString)},
                     {"Name", std::string(typelib::kLibraryName)},
                     {"Locale", std::to_string(typelib::kLibraryLocale)},
                     {"HelpFile", std::string(typelib::kLibraryHelpFile)},
                     {"HelpDir", std::filesystem::path(serverPath_).parent_path().string()},
                     {"Path", serverPath_},
                     {"Flags", "0"}});
    const std::pair<std::string_view, std::string_view> interfaces[] = {
        {typelib::kDVornGraph3DId, typelib::kDVornGraph3D.name},
        {typelib::kDVornGraph3DEventsId, typelib::kDVornGraph3DEvents.name}};
    for (const auto& [id, name] : interfaces)
        registry.SetKey(
            InterfaceKey(id),
            {{"Name", std::string(name)}, {"TypeLib", libraryId}, {"Version", version}});
}

void C3DGraphApp::UnregisterTypeLibrary(ComponentRegistry& registry) {
    registry.RemoveKey(TypeLibraryKey());
    registry.RemoveKey(InterfaceKey(typelib::kDVornGraph3DId));
    registry.RemoveKey(InterfaceKey(typelib::kDVornGraph3DEventsId));
}

// Writes two keys that point at each other: the class key names the ProgID, and the ProgID key
// names the class id. RemoveRegistration must drop both.
void C3DGraphApp::UpdateRegistry(ComponentRegistry& registry,
                                 const COleObjectFactory& factory) const {
    const std::string classId(factory.ClassId());
    const std::string progId(factory.ProgId());
    Values values = {{"TypeName", factory.TypeName()},
                     {"Class", std::string(factory.ClassName())},
                     {"ProgID", progId},
                     {"InprocServer", serverPath_},
                     {"ThreadingModel", "Apartment"}};
    if (factory.Kind() == FactoryKind::kControl) {
        // Numbers are stored as decimal text, so kMiscStatus, 0x20191, is written as 131473. The
        // toolbox bitmap is the server path, a comma and the resource number, ending in ",202".
        values.insert(values.end(),
                      {{"Kind", "Control"},
                       {"ToolboxBitmap", serverPath_ + "," + std::to_string(kToolboxBitmap)},
                       {"MiscStatus", std::to_string(kMiscStatus)},
                       {"TypeLib", std::string(typelib::kLibraryId)},
                       {"Version", std::string(typelib::kLibraryVersion)},
                       {"DispatchInterface", std::string(typelib::kDVornGraph3DId)},
                       {"EventInterface", std::string(typelib::kDVornGraph3DEventsId)}});
    } else {
        // Every factory kind other than the control is registered as a property page.
        values.emplace_back("Kind", "PropertyPage");
    }
    // SetKey replaces all values of an existing key, so registering again does not pile up
    // duplicates.
    registry.SetKey(ClassKey(classId), std::move(values));
    registry.SetKey(progId, {{"TypeName", factory.TypeName()}, {"CLSID", classId}});
}

// Removes exactly these two keys. The category marks lie under longer keys of their own and are
// not touched.
void C3DGraphApp::RemoveRegistration(ComponentRegistry& registry,
                                     const COleObjectFactory& factory) {
    registry.RemoveKey(ClassKey(factory.ClassId()));
    registry.RemoveKey(factory.ProgId());
}

// Takes the first factory to be the control, so ClassFactories() must not be empty and must keep
// the control at the front.
void C3DGraphApp::RegisterCategories(ComponentRegistry& registry) {
    const COleObjectFactory& control = ClassFactories().front();
    for (const Category& category : kCategories) {
        const std::string description(category.description.substr(0, kMaxCategoryDescription));
        registry.SetKey("Component Categories\\" + std::string(category.id),
                        {{std::string(kCategoryLocale), description}});
        // The key has no values, since its existence alone is the mark.
        registry.SetKey(ImplementedCategoryKey(control.ClassId(), category.id), {});
    }
}

C3DGraphApp::Result C3DGraphApp::Load(ComponentRegistry& registry) const {
    if (registry.Load())
        return {};
    return {kTypeLibraryFailure, "cannot read the component registry " + registryPath_.string()};
}

// The caller passes the code of its stage, because the same write error means a different failure
// in each.
C3DGraphApp::Result C3DGraphApp::Save(const ComponentRegistry& registry,
                                      platform::HResult failure) const {
    if (registry.Save())
        return {};
    return {failure, "cannot write the component registry " + registryPath_.string()};
}

} // namespace vorn
