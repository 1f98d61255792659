/*
 * Checks the functions that raise AutomationError from a message id, from a given text or from a
 * numbered error, and the fields the exception then carries. Each call goes through Raised, which
 * turns a throw into a value the test can inspect and a normal return into nothing. A code that is
 * not negative means success and raises nothing. Other codes give either a full automation
 * exception with help file and code word, or a plain failure that carries only its scode.
 */
#include "platform/automation/AutomationError.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>

namespace vorn::platform {
namespace {

// Runs `raise` and returns the automation error it threw, or nothing when it returned.
template <class F> std::optional<AutomationError> Raised(F raise) {
    // Only AutomationError is caught; an exception of another type passes through and fails the
    // test.
    try {
        raise();
    } catch (const AutomationError& error) {
        return error;
    }
    return std::nullopt;
}

constexpr std::string_view kInvalidValueText =
    "You have passed an invalid value for one of the parameters to the function, method or "
    "property.";

TEST(AutomationErrorTest, ErrorByIdCarriesMessageHelpContextAndHelpFile) {
    // Without a third argument, the message id 8014 also serves as the help context.
    const auto error = Raised([] { ThrowErrorById(static_cast<HResult>(0x800A0005), 8014); });
    ASSERT_TRUE(error);
    EXPECT_EQ(static_cast<uint32_t>(error->Scode()), 0x800A0005u);
    EXPECT_EQ(error->Message(), "Invalid index");
    EXPECT_STREQ(error->what(), "Invalid index");
    EXPECT_EQ(error->HelpContext(), 8014);
    EXPECT_EQ(error->HelpFile(), "vorn3dgrph.hlp");
    EXPECT_EQ(error->CodeWord(), 0x240);
    EXPECT_FALSE(error->IsPlainFailure());
}

TEST(AutomationErrorTest, ErrorByIdKeepsAGivenHelpContext) {
    const auto error = Raised([] { ThrowErrorById(kScodeIllegalCall, 8000, 77); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), "Value out of range.");
    EXPECT_EQ(error->HelpContext(), 77);
}

TEST(AutomationErrorTest, ErrorByIdOfAnUnknownMessageHasNoText) {
    // An id without a stored message still raises the error: the text is empty, but the id is kept
    // as help context.
    const auto error = Raised([] { ThrowErrorById(kScodeIllegalCall, 99999); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), "");
    EXPECT_EQ(error->HelpContext(), 99999);
}

TEST(AutomationErrorTest, NonNegativeCodesRaiseNothing) {
    EXPECT_FALSE(Raised([] { ThrowErrorById(0, 8014); }));
    EXPECT_FALSE(Raised([] { ThrowErrorById(1, 8014); }));
    EXPECT_FALSE(Raised([] { ThrowErrorText(0, "text", 5); }));
    // 0x7FFFFFFF is the largest non-negative code; the next bit up is the sign bit that marks a
    // failure.
    EXPECT_FALSE(Raised([] { ThrowErrorText(0x7FFFFFFF); }));
    EXPECT_FALSE(Raised([] { ThrowNumberedError(0, 8000); }));
    // A numbered error is raised for negative numbers only, although NumberedErrorText looks up a
    // positive number as well.
    EXPECT_FALSE(Raised([] { ThrowNumberedError(30002, 8000); }));
}

TEST(AutomationErrorTest, ErrorTextOutsideControlAndInterfaceFacilitiesIsAPlainFailure) {
    // The facility sits in the bits above the low 16: 0x80020005 has facility 2 and 0x800B0001 has
    // 11. Only facility 4 (interface) and 10 (control) lead to a full exception.
    const HResult scodes[] = {kScodeFail, kScodeTypeMismatch, kScodeOutOfMemory,
                              static_cast<HResult>(0x800B0001)};
    for (const HResult scode : scodes) {
        const auto error = Raised([scode] { ThrowErrorText(scode, "some text", 0); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Scode(), scode);
        EXPECT_TRUE(error->IsPlainFailure());
        EXPECT_EQ(error->Message(), "") << "the text is dropped";
        EXPECT_EQ(error->HelpFile(), "");
        EXPECT_NE(std::string(error->what()), "");
    }
}

TEST(AutomationErrorTest, APlainFailureDescribesItsScodeAsTheSystemDoes) {
    struct Case {
        HResult scode;
        const char* what;
    };
    // The text of what() is the scode in hexadecimal followed by the system's description. The
    // last code has no description, so its text ends after the number.
    const Case cases[] = {
        {kScodeTypeMismatch, "automation error 0x80020005: Type mismatch."},
        {kScodeBadParamCount, "automation error 0x8002000E: Invalid number of parameters."},
        {kScodeFail, "automation error 0x80004005: Unspecified error"},
        {static_cast<HResult>(0x800B0001), "automation error 0x800B0001"},
    };
    for (const Case& c : cases) {
        const auto error = Raised([&c] { ThrowErrorText(c.scode); });
        ASSERT_TRUE(error);
        EXPECT_EQ(std::string(error->what()), c.what);
        EXPECT_EQ(error->Message(), "") << "the exception itself still carries no text";
    }
}

TEST(AutomationErrorTest, ErrorTextInControlAndInterfaceFacilitiesIsAnAutomationException) {
    struct Case {
        HResult scode;
        int32_t helpContext;
        int32_t expectedHelpContext;
    };
    // A help context of -1 stands for "not given" and becomes 500, while 0 is a real value and is
    // kept. The codes are two of facility 10 (0x800A) and one of facility 4 (0x8004).
    const Case cases[] = {
        {static_cast<HResult>(0x800A0141), -1, 500},
        {static_cast<HResult>(0x800A017C), 0, 0},
        {static_cast<HResult>(0x80040200), 1234, 1234},
    };
    for (const Case& c : cases) {
        const auto error = Raised([&c] { ThrowErrorText(c.scode, "failed", c.helpContext); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Scode(), c.scode);
        EXPECT_FALSE(error->IsPlainFailure());
        EXPECT_EQ(error->Message(), "failed");
        EXPECT_EQ(error->HelpContext(), c.expectedHelpContext);
        EXPECT_EQ(error->HelpFile(), "vorn3dgrph.hlp");
        EXPECT_EQ(error->CodeWord(), 0x240);
    }
    // Leaving out both text and help context gives an empty message and the default context 500.
    const auto noText = Raised([] { ThrowErrorText(kScodeIllegalCall); });
    ASSERT_TRUE(noText);
    EXPECT_EQ(noText->Message(), "");
    EXPECT_EQ(noText->HelpContext(), 500);
}

TEST(AutomationErrorTest, NumberedErrorJoinsMessageAndNumberText) {
    const auto error = Raised([] { ThrowNumberedError(-30002, 8000); });
    ASSERT_TRUE(error);
    // The magnitude 30002 is 0x7532, which is placed in the low word of 0x800A0000.
    EXPECT_EQ(static_cast<uint32_t>(error->Scode()), 0x800A7532u);
    // Message 8000 comes first, then a blank line, then the text for the number.
    EXPECT_EQ(error->Message(), "Value out of range.\n\n" + std::string(kInvalidValueText));
    // Here 8000 picks the message only; the help context is the default 500, unlike in
    // ThrowErrorById.
    EXPECT_EQ(error->HelpContext(), 500);
    EXPECT_EQ(error->HelpFile(), "vorn3dgrph.hlp");
    EXPECT_FALSE(error->IsPlainFailure());
}

TEST(AutomationErrorTest, NumberedErrorWithoutStoredTextSaysSo) {
    const auto error = Raised([] { ThrowNumberedError(-5000, 8014); });
    ASSERT_TRUE(error);
    EXPECT_EQ(static_cast<uint32_t>(error->Scode()), 0x800A1388u);
    EXPECT_EQ(error->Message(), "Invalid index\n\nNo error text exists for this error number.");
}

TEST(AutomationErrorTest, NumberedErrorScodes) {
    struct Case {
        int32_t number;
        HResult scode;
    };
    // Magnitudes from 1001 to 32766 go into the low word of 0x800A0000, so -1001 gives 0x800A03E9.
    // The numbers just outside, -1000 and -32767, and those further out give -30000 itself as the
    // scode. That value is negative too, so the error is still raised.
    const Case cases[] = {
        {-1001, static_cast<HResult>(0x800A03E9)},
        {-30000, static_cast<HResult>(0x800A7530)},
        {-32766, static_cast<HResult>(0x800A7FFE)},
        {-1000, -30000},
        {-1, -30000},
        {-32767, -30000},
        {-70000, -30000},
        {INT_MIN, -30000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScodeForNumberedError(c.number), c.scode) << c.number;
        const auto error = Raised([&c] { ThrowNumberedError(c.number, 8000); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Scode(), c.scode) << c.number;
    }
}

// The sign does not matter for the lookup. INT_MIN is included because its magnitude does not fit
// an int, and it must end at the fallback text.
TEST(AutomationErrorTest, NumberedErrorTextsAreLookedUpByMagnitude) {
    EXPECT_EQ(NumberedErrorText(-30002), kInvalidValueText);
    EXPECT_EQ(NumberedErrorText(30004), "A divide by zero error has occurred.");
    EXPECT_EQ(NumberedErrorText(-30001), "No error text exists for this error number.");
    EXPECT_EQ(NumberedErrorText(INT_MIN), "No error text exists for this error number.");
}

} // namespace
} // namespace vorn::platform
