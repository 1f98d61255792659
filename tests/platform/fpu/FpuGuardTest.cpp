/*
 * Checks how the guards switch the floating-point environment of the calling thread at the border
 * between the component and its host. CFpuEntryGuard goes in: it masks traps, rounds to nearest
 * and puts the caller's mode back when it ends. CFpuCallOutGuard goes out for a while, giving the
 * host its own mode, and returns to the component's mode afterwards. The outside flag of
 * FpuThreadState decides which guard acts: an entry inside the component and a call-out outside it
 * are both inactive.
 */
#include "platform/fpu/FpuGuard.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

// Divides at run time so that the compiler cannot fold the division away.
double Divide(double numerator, double denominator) {
    volatile double n = numerator;
    volatile double d = denominator;
    volatile double quotient = n / d;
    return quotient;
}

// Each test starts from the default environment outside the component and leaves it so.
class FpuGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment is saved before the assertion because TearDown runs even when SetUp
        // fails, and it needs something to restore.
        std::fegetenv(&saved_);
        ASSERT_TRUE(FpuThreadState().outside);
    }
    void TearDown() override {
        // This resets rounding, traps and flags together, so a test that stops half-way cannot
        // pass its mode on to the next one.
        std::fesetenv(&saved_);
        EXPECT_TRUE(FpuThreadState().outside);
    }

private:
    std::fenv_t saved_{};
};

TEST_F(FpuGuardTest, OutermostEntryIsActiveAndNestedEntryIsNot) {
    {
        const CFpuEntryGuard outer;
        EXPECT_TRUE(outer.IsActive());
        EXPECT_FALSE(FpuThreadState().outside);
        {
            // The outer guard has already cleared the outside flag, so this one changes nothing,
            // neither on entry nor on exit.
            const CFpuEntryGuard nested;
            EXPECT_FALSE(nested.IsActive());
            EXPECT_FALSE(FpuThreadState().outside);
        }
        EXPECT_FALSE(FpuThreadState().outside) << "a nested exit does not leave the component";
    }
    EXPECT_TRUE(FpuThreadState().outside);
}

TEST_F(FpuGuardTest, EntryMasksTrapsAndRoundsToNearestThenRestoresTheCallersMode) {
    // Both settings differ from what the guard installs, so the checks inside can tell its mode
    // from the caller's, and those after it can tell a real restore.
    std::fesetround(FE_DOWNWARD);
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    {
        const CFpuEntryGuard guard;
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        EXPECT_EQ(fegetexcept(), 0);
    }
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO | FE_INVALID);
    // Traps are turned off again at once, before later code raises a flag that would stop the
    // process.
    fedisableexcept(FE_ALL_EXCEPT);
}

TEST_F(FpuGuardTest, EntryExitClearsPendingFlags) {
    {
        const CFpuEntryGuard guard;
        EXPECT_TRUE(std::isinf(Divide(1.0, 0.0)));
        // The flag shows that the division really took place and was masked; it also gives the
        // guard's exit something to clear.
        EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    }
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);

    std::feraiseexcept(FE_OVERFLOW);
    { const CFpuEntryGuard guard; }
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "flags pending before entry are cleared too";
}

TEST_F(FpuGuardTest, DivisionByZeroInsideTheGuardDoesNotTrapWhenTheCallerEnabledTraps) {
    // The body runs in a child process, so an unexpected SIGFPE ends only the child. Exit code 2
    // means a wrong quotient, 3 a wrong state after the guard, and 0 success.
    EXPECT_EXIT(
        {
            feenableexcept(FE_DIVBYZERO);
            {
                const CFpuEntryGuard guard;
                if (!std::isinf(Divide(1.0, 0.0)))
                    std::exit(2);
            }
            // The caller's trap is armed again and no flag is left to fire it.
            if (fegetexcept() != FE_DIVBYZERO || std::fetestexcept(FE_ALL_EXCEPT) != 0)
                std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The child has to die from SIGFPE in the division. If the trap were not armed it would reach exit
// code 0, and the test would fail.
TEST_F(FpuGuardTest, DivisionByZeroTrapsWithoutTheGuard) {
    // Shows that the trap the previous test relies on is really armed on this machine.
    EXPECT_EXIT(
        {
            feenableexcept(FE_DIVBYZERO);
            Divide(1.0, 0.0);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGFPE), "");
}

TEST_F(FpuGuardTest, CallOutRestoresTheCallersModeAndReentersAfterwards) {
    std::fesetround(FE_UPWARD);
    feenableexcept(FE_DIVBYZERO);
    {
        const CFpuEntryGuard entry;
        ASSERT_EQ(std::fegetround(), FE_TONEAREST);
        {
            // From here to the end of the block the thread counts as outside, so the caller's
            // upward rounding and armed trap apply again.
            const CFpuCallOutGuard callOut;
            EXPECT_TRUE(callOut.IsActive());
            EXPECT_TRUE(FpuThreadState().outside);
            EXPECT_EQ(std::fegetround(), FE_UPWARD) << "the host runs in its own mode";
            EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
            {
                // The host's handler calls back into the component.
                const CFpuEntryGuard reentry;
                // This guard is active although an entry guard is still alive further out, because
                // the call-out has set the thread back to outside.
                EXPECT_TRUE(reentry.IsActive());
                EXPECT_EQ(std::fegetround(), FE_TONEAREST);
                EXPECT_TRUE(std::isinf(Divide(1.0, 0.0)));
            }
            EXPECT_TRUE(FpuThreadState().outside);
            EXPECT_EQ(std::fegetround(), FE_UPWARD);
        }
        EXPECT_FALSE(FpuThreadState().outside);
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        EXPECT_EQ(fegetexcept(), 0);
        EXPECT_TRUE(std::isinf(Divide(1.0, 0.0))) << "still masked after the call-out";
    }
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    fedisableexcept(FE_ALL_EXCEPT);
}

TEST_F(FpuGuardTest, CallOutClearsPendingFlagsOnBothSides) {
    const CFpuEntryGuard entry;
    // Leaves the divide-by-zero flag pending, so the call-out has something to keep from the host.
    Divide(1.0, 0.0);
    {
        const CFpuCallOutGuard callOut;
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "component flags do not reach the host";
        std::feraiseexcept(FE_INVALID);
    }
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "host flags do not reach the component";
}

TEST_F(FpuGuardTest, CallOutOutsideTheComponentIsInactive) {
    // Rounding toward zero is not the default, so a guard that wrongly installed either mode would
    // show up. TearDown puts the rounding back.
    std::fesetround(FE_TOWARDZERO);
    {
        const CFpuCallOutGuard callOut;
        EXPECT_FALSE(callOut.IsActive());
        EXPECT_TRUE(FpuThreadState().outside);
        EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    }
    EXPECT_TRUE(FpuThreadState().outside);
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
}

} // namespace
} // namespace vorn::platform
