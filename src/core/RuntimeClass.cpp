/*
 * Collects the class records that static initialisers register, finds them again by name for
 * loading, and answers ancestry questions by following base pointers.
 */
#include "core/RuntimeClass.h"

#include <algorithm>

namespace vorn {
namespace {

// The function-local static is built on first use, so a registration from another source file's
// static initialiser always finds a constructed vector.
std::vector<const RuntimeClass*>& Registry() {
    static std::vector<const RuntimeClass*> classes;
    return classes;
}

} // namespace

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const {
    for (const RuntimeClass* c = this; c; c = c->base)
        if (c == other)
            return true;
    return false;
}

void ClassRegistry::Register(const RuntimeClass* runtimeClass) {
    auto& classes = Registry();
    if (std::find(classes.begin(), classes.end(), runtimeClass) == classes.end())
        classes.push_back(runtimeClass);
}

const RuntimeClass* ClassRegistry::Find(std::string_view name) {
    for (const RuntimeClass* c : Registry())
        if (name == c->name)
            return c;
    return nullptr;
}

const std::vector<const RuntimeClass*>& ClassRegistry::All() {
    return Registry();
}

} // namespace vorn
