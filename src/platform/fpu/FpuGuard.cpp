/*
 * Switches a thread's floating-point environment as control crosses the component's boundary. A
 * per-thread flag tells which side the thread is on, so an entry guard acts on the outermost
 * crossing and a call-out guard when it starts inside. Each active guard undoes its own switch on
 * destruction, so guards have to be destroyed in reverse order.
 */
#include "platform/fpu/FpuGuard.h"

namespace vorn::platform {
namespace {

// The component's own mode: all exceptions masked, round to nearest.
void EnterComponentMode() {
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
    std::fesetround(FE_TONEAREST);
}

} // namespace

VORN_FPU_THREAD_STATE& FpuThreadState() {
    thread_local VORN_FPU_THREAD_STATE state;
    return state;
}

CFpuEntryGuard::CFpuEntryGuard() {
    VORN_FPU_THREAD_STATE& state = FpuThreadState();
    if (!state.outside)
        return;
    std::fegetenv(&saved_);
    state.callerEnvironment = saved_;
    EnterComponentMode();
    state.outside = false;
    active_ = true;
}

CFpuEntryGuard::~CFpuEntryGuard() {
    if (!active_)
        return;
    std::fesetenv(&saved_);
    // Comes after fesetenv, which would otherwise bring back the status flags saved on entry.
    std::feclearexcept(FE_ALL_EXCEPT);
    FpuThreadState().outside = true;
}

CFpuCallOutGuard::CFpuCallOutGuard() {
    VORN_FPU_THREAD_STATE& state = FpuThreadState();
    if (!state.outside) {
        std::fegetenv(&kept_);
        std::fesetenv(&state.callerEnvironment);
        state.outside = true;
        active_ = true;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

CFpuCallOutGuard::~CFpuCallOutGuard() {
    if (active_) {
        std::fesetenv(&kept_);
        FpuThreadState().outside = false;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace vorn::platform
