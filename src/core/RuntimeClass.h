#pragma once
// Class records of the persistable tree classes: name, creation function and base, and the
// module-wide registry through which loading finds a class by its stored name.
#include <string_view>
#include <vector>

namespace vorn {

class CVornObject;

struct RuntimeClass {
    const char* name;
    CVornObject* (*create)(); // null for abstract classes
    const RuntimeClass* base;

    bool IsDerivedFrom(const RuntimeClass* other) const;
    // A new object of this class with reference count 1, or null for an abstract class.
    CVornObject* CreateObject() const { return create ? create() : nullptr; }
};

// The registry of every class declared with VORN_IMPLEMENT_CLASS.
class ClassRegistry {
public:
    static void Register(const RuntimeClass* runtimeClass);
    // Exact, case-sensitive lookup by class name.
    static const RuntimeClass* Find(std::string_view name);
    static const std::vector<const RuntimeClass*>& All();
};

} // namespace vorn

// In the class body: the class record and its accessor.
#define VORN_DECLARE_CLASS(ClassName)                                                              \
public:                                                                                            \
    static const ::vorn::RuntimeClass kRuntimeClass;                                               \
    const ::vorn::RuntimeClass* GetRuntimeClass() const override {                                 \
        return &kRuntimeClass;                                                                     \
    }

// In the source file of a concrete class with a default constructor.
#define VORN_IMPLEMENT_CLASS(ClassName, BaseName)                                                  \
    const ::vorn::RuntimeClass ClassName::kRuntimeClass{                                           \
        #ClassName, []() -> ::vorn::CVornObject* { return new ClassName(); },                      \
        &BaseName::kRuntimeClass};                                                                 \
    static const bool ClassName##Registered =                                                      \
        (::vorn::ClassRegistry::Register(&ClassName::kRuntimeClass), true);

// In the source file of an abstract class.
#define VORN_IMPLEMENT_ABSTRACT_CLASS(ClassName, BaseName)                                         \
    const ::vorn::RuntimeClass ClassName::kRuntimeClass{#ClassName, nullptr,                       \
                                                        &BaseName::kRuntimeClass};                 \
    static const bool ClassName##Registered =                                                      \
        (::vorn::ClassRegistry::Register(&ClassName::kRuntimeClass), true);
