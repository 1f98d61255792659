/*
 * Calls the format command in process, with one string stream for its results and one for its
 * messages, so that exit code, output and error text are checked apart.
 */
#include "commands/FormatCommand.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vorn {
namespace {

TEST(FormatCommandTest, PrintsOneTextPerValue) {
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(RunFormatCommand("0.00", {"1", "2.5", " -3 "}, out, errors), 0);
    EXPECT_EQ(out.str(), "1.00\n2.50\n-3.00\n");
    EXPECT_TRUE(errors.str().empty());
}

TEST(FormatCommandTest, ReadsDateTexts) {
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(RunFormatCommand("m/d/yyyy", {"1997-01-08"}, out, errors), 0);
    EXPECT_EQ(out.str(), "1/8/1997\n");
}

TEST(FormatCommandTest, RefusesTextThatIsNoValue) {
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(RunFormatCommand("0.0", {"1", "banana"}, out, errors), 2);
    // The value before the bad one is already printed: code 2 does not mean empty output.
    EXPECT_EQ(out.str(), "1.0\n");
    EXPECT_NE(errors.str().find("banana"), std::string::npos);
}

} // namespace
} // namespace vorn
