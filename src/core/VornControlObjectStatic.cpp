/*
 * Keeps one creation context per thread. Each scope saves the context it replaces, so nested
 * scopes must end in reverse order to restore the outer one.
 */
#include "core/VornControlObjectStatic.h"

namespace vorn {

CVornControlObjectStatic& CVornControlObjectStatic::Current() {
    thread_local CVornControlObjectStatic context;
    return context;
}

CreationContextScope::CreationContextScope(OwnerControl* control, bool editCopy)
    : saved_(CVornControlObjectStatic::Current()) {
    CVornControlObjectStatic::Current() = {control, editCopy};
}

CreationContextScope::~CreationContextScope() {
    CVornControlObjectStatic::Current() = saved_;
}

} // namespace vorn
