/*
 * Feeds text to a table reader and checks either the two-dimensional array of doubles that comes
 * back or the message of the error thrown. Lines become the first dimension and fields the second,
 * with the first varying fastest in memory, which the At helper takes into account. ReadText runs
 * the reader on a string stream, and ErrorOf wraps it to turn a failure into a comparable string.
 * Positions in those messages count lines and fields from 1. Field parsing and the choice of
 * separator from a path are also tested on their own.
 */
#include "data/TextTableReader.h"

#include "data/DataFileError.h"
#include "support/GermanLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <sstream>

namespace vorn {
namespace {

using Separator = TextTableReader::Separator;

// The data come from the text alone; the name matters for the error messages, which begin with it.
std::shared_ptr<platform::SafeArray> ReadText(const std::string& text, Separator separator,
                                              const std::string& name = "z.csv") {
    std::istringstream input(text);
    return TextTableReader(name, separator).Read(input);
}

// Element (i, j) of a two-dimensional array whose first dimension varies fastest.
double At(const platform::SafeArray& array, uint32_t i, uint32_t j) {
    // With 2 rows, element (1, 2) is at 1 + 2 * 2 = 5, the last of the six values of a 2 x 3
    // table.
    return array.Elements<double>()[i + array.GetDimension(0).count * j];
}

// Only DataFileError is caught, so any other exception escapes and fails the test. A read that
// wrongly succeeds gives "no error", which matches none of the expected messages.
std::string ErrorOf(const std::string& text, Separator separator = Separator::kComma) {
    try {
        ReadText(text, separator);
    } catch (const DataFileError& error) {
        return error.what();
    }
    return "no error";
}

TEST(TextTableReaderTest, LinesAreRowsAndFieldsAreColumnsForEverySeparator) {
    struct Case {
        Separator separator;
        const char* text;
    };
    // Every text spells the same 2 x 3 table, so one loop can check them all. They differ in
    // padding, CRLF line ends, a missing final newline, runs of blanks and a header behind the
    // byte order mark. The mark is a literal of its own because a hex escape would otherwise take
    // in a following digit such as the 1.
    const Case cases[] = {
        {Separator::kComma, "1,2,3\n4,5,6\n"},
        {Separator::kComma, " 1 , 2,3\r\n4,5 ,6"},
        {Separator::kTab, "1\t2\t3\n4\t5\t6\n"},
        {Separator::kBlanks, "1 2 3\n  4\t 5   6  \n"},
        // A UTF-8 byte order mark, as spreadsheets write it, is not part of the first field.
        {Separator::kComma, "\xEF\xBB\xBF"
                            "1,2,3\n4,5,6\n"},
        {Separator::kTab, "\xEF\xBB\xBF"
                          "1\t2\t3\n4\t5\t6\n"},
        {Separator::kBlanks, "\xEF\xBB\xBF"
                             "1 2 3\n4 5 6\n"},
        {Separator::kComma, "\xEF\xBB\xBF"
                            "x,y,z\n1,2,3\n4,5,6\n"},
    };
    for (const Case& c : cases) {
        const auto array = ReadText(c.text, c.separator);
        ASSERT_EQ(array->DimensionCount(), 2u) << c.text;
        EXPECT_EQ(array->GetDimension(0).count, 2u) << c.text;
        EXPECT_EQ(array->GetDimension(1).count, 3u) << c.text;
        EXPECT_EQ(array->GetDimension(0).lowerBound, 0);
        // The expected values run from 1 to 6 along the lines: element (0, 1) is 2 and (1, 0) is 1
        // + 3 = 4. A transposed array would swap such values and fail.
        for (uint32_t i = 0; i < 2; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                EXPECT_EQ(At(*array, i, j), 1 + 3 * i + j) << c.text;
    }
}

TEST(TextTableReaderTest, CommentsBlankLinesAndAHeaderAreSkipped) {
    // The header is still recognised after a comment and a blank line, so "first line" means the
    // first one with content.
    const auto array =
        ReadText("# exported\n\nx,y,z\n  # a note\n1,2,3\n\n4,5,6\n", Separator::kComma);
    ASSERT_EQ(array->GetDimension(0).count, 2u);
    EXPECT_EQ(At(*array, 1, 2), 6.0);
    // Only the first line may be a header: a later line of words is an error.
    EXPECT_EQ(ErrorOf("x,y\n1,2\nx,y\n"), "z.csv:3:1: not a number: \"x\"");
}

TEST(TextTableReaderTest, EmptyFieldsAndNanAreNanAndInfinitiesAreKept) {
    const auto array = ReadText("1,,nan\nNaN,inf,-inf\n", Separator::kComma);
    EXPECT_EQ(At(*array, 0, 0), 1.0);
    EXPECT_TRUE(std::isnan(At(*array, 0, 1)));
    EXPECT_TRUE(std::isnan(At(*array, 0, 2)));
    EXPECT_TRUE(std::isnan(At(*array, 1, 0)));
    EXPECT_EQ(At(*array, 1, 1), INFINITY);
    EXPECT_EQ(At(*array, 1, 2), -INFINITY);
}

TEST(TextTableReaderTest, FieldsAreNumbersByTheCLocaleRules) {
    struct Case {
        const char* field;
        bool number;
        double value;
    };
    // A field must be a number as a whole. Blanks around it and a single sign are fine, but a
    // decimal comma, a doubled sign, hexadecimal notation or leftover characters make it fail.
    const Case cases[] = {
        {"2.5", true, 2.5},  {" -1e3 ", true, -1000.0}, {"+4", true, 4.0},
        {".5", true, 0.5},   {"7.", true, 7.0},         {"Infinity", true, INFINITY},
        {"2,5", false, 0},   {"--1", false, 0},         {"+-1", false, 0},
        {"1.2.3", false, 0}, {"five", false, 0},        {"1 2", false, 0},
        {"0x10", false, 0},  {"+", false, 0},
    };
    for (const Case& c : cases) {
        double value = 0.0;
        EXPECT_EQ(TextTableReader::ParseField(c.field, value), c.number) << c.field;
        // The value is compared only for accepted fields; what a refused field leaves in it is not
        // tested.
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.field;
        }
    }
}

TEST(TextTableReaderTest, ANumericLocaleWithADecimalCommaChangesNothing) {
    const test::GermanLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no German locale can be built here";
    // A parser that followed the locale would stop at the point and read 2.25 as 2.
    EXPECT_EQ(At(*ReadText("1.5 2.25\n", Separator::kBlanks), 0, 1), 2.25);
    EXPECT_EQ(At(*ReadText("1.5,2.25\n", Separator::kComma), 0, 1), 2.25);
}

TEST(TextTableReaderTest, BadInputNamesTheFileAndThePlace) {
    struct Case {
        const char* text;
        Separator separator;
        const char* message;
    };
    const Case cases[] = {
        {"1,2,3\n4,5,6\n7,8\n", Separator::kComma, "z.csv:3: 2 fields, expected 3"},
        {"a,b,c\n1,2,3\n4,5,6,7\n", Separator::kComma, "z.csv:3: 4 fields, expected 3"},
        {"1,2,3\n4,five,6\n", Separator::kComma, "z.csv:2:2: not a number: \"five\""},
        {"1\t2\n3\t 4x \n", Separator::kTab, "z.csv:2:2: not a number: \"4x\""},
        // Commas read as blank-separated text: the quoted field is cut short.
        {"1 2\n3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19 20\n", Separator::kBlanks,
         "z.csv:2:1: not a number: \"3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18...\""},
        {"1 2\n3 4 5\n", Separator::kBlanks, "z.csv:2: 3 fields, expected 2"},
        {"", Separator::kComma, "z.csv: no numbers"},
        {"# only a comment\n\nx,y\n", Separator::kComma, "z.csv: no numbers"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text, c.separator), c.message) << c.text;
}

TEST(TextTableReaderTest, TheSeparatorFollowsTheExtension) {
    // The extension is matched without regard to case. A bare "csv" has no dot and hence no
    // extension, so it falls back to blanks as "z.txt" does.
    EXPECT_EQ(TextTableReader::SeparatorForPath("data/z.CSV"), Separator::kComma);
    EXPECT_EQ(TextTableReader::SeparatorForPath("z.tsv"), Separator::kTab);
    EXPECT_EQ(TextTableReader::SeparatorForPath("z.txt"), Separator::kBlanks);
    EXPECT_EQ(TextTableReader::SeparatorForPath("csv"), Separator::kBlanks);
}

TEST(TextTableReaderTest, ALargeTableIsReadWhole) {
    std::ostringstream text;
    // Each cell holds i * 1000 + j, which is unique because j stays below 400, so a misplaced cell
    // shows up. The table has 500 * 400 = 200000 elements.
    for (int i = 0; i < 500; ++i) {
        for (int j = 0; j < 400; ++j)
            text << (j ? "," : "") << i * 1000 + j;
        text << "\n";
    }
    const auto array = ReadText(text.str(), Separator::kComma);
    EXPECT_EQ(array->ElementCount(), 200000u);
    EXPECT_EQ(At(*array, 499, 399), 499399.0);
    EXPECT_EQ(At(*array, 123, 45), 123045.0);
}

} // namespace
} // namespace vorn
