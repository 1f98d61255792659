#pragma once
// Floating-point environment guards. Code inside the component computes with every floating-point
// exception masked and rounding to nearest, whatever mode the caller uses; event handlers of the
// host run in the host's own mode again.
#include <cfenv>

namespace vorn::platform {

// Per-thread record: whether the thread is outside the component's code, and the caller's
// floating-point environment saved by the outermost entry guard.
struct VORN_FPU_THREAD_STATE {
    bool outside = true;
    std::fenv_t callerEnvironment{};
};

VORN_FPU_THREAD_STATE& FpuThreadState();

// Surrounds every entry from a caller into the component. Nested entries do nothing.
class CFpuEntryGuard {
public:
    CFpuEntryGuard();
    ~CFpuEntryGuard();
    CFpuEntryGuard(const CFpuEntryGuard&) = delete;
    CFpuEntryGuard& operator=(const CFpuEntryGuard&) = delete;

    bool IsActive() const { return active_; }

private:
    bool active_ = false;
    std::fenv_t saved_{};
};

// Surrounds every call out of the component into the host (events): the host's own
// environment is restored for the call and the component's is set again afterwards.
class CFpuCallOutGuard {
public:
    CFpuCallOutGuard();
    ~CFpuCallOutGuard();
    CFpuCallOutGuard(const CFpuCallOutGuard&) = delete;
    CFpuCallOutGuard& operator=(const CFpuCallOutGuard&) = delete;

    bool IsActive() const { return active_; }

private:
    bool active_ = false;
    std::fenv_t kept_{};
};

} // namespace vorn::platform
