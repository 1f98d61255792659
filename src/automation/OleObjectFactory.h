#pragma once
// The module's class factories: one per creatable class, with its class identifier,
// programmatic identifier, user type name (a string-table message) and kind, in the order the
// module registers them. The control's factory makes controls; the factories of the property
// pages hand their classes to the installed page server (PropertyPageServer.h). Server locks and
// the live automation objects decide whether the module may be unloaded.
#include "platform/automation/DispatchObject.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

enum class FactoryKind { kControl, kPropertyPage };

// The class identifier of the graph control, VornGraph3D.
inline constexpr std::string_view kVornGraph3DClassId = "{6B35D108-B9F4-4183-A3DF-A1F3DD9D1F73}";

class COleObjectFactory {
public:
    using CreateFunction = platform::DispatchObject* (*)();

    constexpr COleObjectFactory(std::string_view className, std::string_view classId,
                                std::string_view progId, uint32_t typeNameMessage, FactoryKind kind,
                                CreateFunction create = nullptr)
        : className_(className), classId_(classId), progId_(progId),
          typeNameMessage_(typeNameMessage), kind_(kind), create_(create) {}

    std::string_view ClassName() const { return className_; }
    // In registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
    std::string_view ClassId() const { return classId_; }
    std::string_view ProgId() const { return progId_; }
    uint32_t TypeNameMessage() const { return typeNameMessage_; }
    // The user type name: the text of TypeNameMessage.
    std::string TypeName() const;
    FactoryKind Kind() const { return kind_; }
    // A control can always be made; a page when the installed page server has it.
    bool CanCreate() const;

    // A new object with one reference for the caller. A class that cannot be made raises
    // std::logic_error naming it.
    platform::DispatchObject* CreateInstance() const;

    // Locks keep the module loaded without an object alive (the platform's LockServer).
    static void LockServer(bool lock);
    static int32_t ServerLockCount();
    // No automation object (control, wrapper, font, picture, enumerator) and no lock is alive.
    static bool CanUnloadNow();

private:
    std::string_view className_;
    std::string_view classId_;
    std::string_view progId_;
    uint32_t typeNameMessage_;
    FactoryKind kind_;
    CreateFunction create_;
};

// Every factory of the module, the control's first.
std::span<const COleObjectFactory> ClassFactories();
// The factory registered under classId (any letter case, braces required), or null. Classes
// sharing one identifier answer with the first of them.
const COleObjectFactory* FindClassFactory(std::string_view classId);
// The class identifiers of the control's property pages in the order it lists them to its
// container.
std::span<const std::string_view> ControlPropertyPageIds();

} // namespace vorn
