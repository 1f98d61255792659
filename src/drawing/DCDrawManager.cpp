/*
 * Tracks the drawable each thread is painting on; nested scopes restore the previous one, so they
 * must end in reverse order.
 */
#include "drawing/DCDrawManager.h"

namespace vorn {

CDCDrawManager& CDCDrawManager::ForThread() {
    thread_local CDCDrawManager manager;
    return manager;
}

CDCDrawManager::Scope::Scope(CDCDrawable& drawable)
    : manager_(ForThread()), previous_(manager_.current_) {
    manager_.current_ = &drawable;
}

CDCDrawManager::Scope::~Scope() {
    manager_.current_ = previous_;
}

} // namespace vorn
