/*
 * Checks that ReadDataFile turns text, NPY and NPZ input into a matrix of doubles and that its
 * errors name the file concerned. The tests write their input into a temporary directory, read it
 * through the fixture and compare shapes, values or messages. The last test passes the matrices on
 * to VectorArgument and ColumnArgument, which make variants of them.
 */
#include "data/DataFile.h"

#include "data/DataFileError.h"
#include "support/NpyImage.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sstream>

namespace vorn {
namespace {

using test::ElementBytes;
using test::NpyImage;

// The framework builds a new fixture for each test, so file names can be reused between tests
// without clashing.
class DataFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (directory_.Path() / name).string(); }
    void WriteText(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read.
        std::ofstream(Path(name)) << text;
    }
    std::shared_ptr<platform::SafeArray> Read(const std::string& name) const {
        // Stands in for standard input and is empty, so a named file can't get its numbers from
        // there.
        std::istringstream none;
        return ReadDataFile(Path(name), none);
    }
    // Returns the message without the leading temporary directory, whose path differs between
    // runs. A read that succeeds gives "no error", which then fails the comparison.
    std::string ErrorOf(const std::string& name) const {
        try {
            Read(name);
        } catch (const DataFileError& error) {
            const std::string message = error.what();
            const std::string prefix = directory_.Path().string() + "/";
            return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
        }
        return "no error";
    }

    test::TemporaryDirectory directory_;
};

// Also covers a header row, a comment line, a name without extension, which is read as text, and
// an extension in capitals.
TEST_F(DataFileTest, TheFormatFollowsTheNameAndEveryFormatGivesTheSameMatrix) {
    WriteText("m.csv", "a,b,c\n1,2,3\n4,5,6\n");
    WriteText("m.tsv", "1\t2\t3\n4\t5\t6\n");
    WriteText("m.txt", "# m\n1 2 3\n4 5 6\n");
    WriteText("m", "1 2 3\n4 5 6\n");
    test::WriteFile(Path("m.npy"),
                    NpyImage("<f8", false, "(2, 3)",
                             ElementBytes(std::vector<double>{1, 2, 3, 4, 5, 6}, false)));
    // The flag true marks column order, so the values are listed down the columns: 1, 4, then 2,
    // 5, then 3, 6.
    test::WriteFile(
        Path("f.NPY"),
        NpyImage("<f4", true, "(2, 3)", ElementBytes(std::vector<float>{1, 4, 2, 5, 3, 6}, false)));
    const auto integers = NpyImage("<i8", false, "(2, 3)",
                                   ElementBytes(std::vector<int64_t>{1, 2, 3, 4, 5, 6}, false));
    const auto other = NpyImage("<f8", false, "(1,)", ElementBytes(std::vector<double>{0}, false));
    test::WriteFile(Path("a.npz"), test::ZipArchive({{"w.npy", other}, {"m.npy", integers, true}}));
    const auto expected = Read("m.csv");
    // The part after the colon picks an array in the archive by its name without ".npy".
    for (const char* name : {"m.tsv", "m.txt", "m", "m.npy", "f.NPY", "a.npz:m"}) {
        const auto array = Read(name);
        ASSERT_EQ(array->Dimensions().size(), 2u) << name;
        EXPECT_EQ(array->GetDimension(0).count, 2u) << name;
        EXPECT_EQ(array->GetDimension(1).count, 3u) << name;
        const auto values = std::as_const(*array).Elements<double>();
        const auto want = std::as_const(*expected).Elements<double>();
        EXPECT_TRUE(std::equal(values.begin(), values.end(), want.begin(), want.end())) << name;
    }
}

TEST_F(DataFileTest, StandardInputIsText) {
    std::istringstream input("1 2\n3 4\n");
    const auto array = ReadDataFile("-", input);
    EXPECT_EQ(array->GetDimension(0).count, 2u);
    // The first dimension varies fastest in memory, so index 1 is the second row of the first
    // column, 3.
    EXPECT_EQ(std::as_const(*array).Elements<double>()[1], 3.0);
    std::istringstream empty;
    try {
        ReadDataFile("-", empty);
        ADD_FAILURE();
    } catch (const DataFileError& error) {
        EXPECT_STREQ(error.what(), "standard input: no numbers");
    }
}

TEST_F(DataFileTest, AnArchiveOfOneArrayNeedsNoNameAndOfSeveralNamesThem) {
    const auto one = NpyImage("<f8", false, "(1,)", ElementBytes(std::vector<double>{7}, false));
    test::WriteFile(Path("one.npz"), test::ZipArchive({{"only.npy", one}}));
    EXPECT_EQ(std::as_const(*Read("one.npz")).Elements<double>()[0], 7.0);
    test::WriteFile(Path("two.npz"), test::ZipArchive({{"x.npy", one}, {"y.npy", one}}));
    const std::string two = Path("two.npz");
    // ErrorOf strips only the leading directory, so the path repeated inside the message is still
    // complete.
    EXPECT_EQ(ErrorOf("two.npz"), "two.npz: holds 2 arrays (x, y): name one as " + two + ":NAME");
    EXPECT_EQ(ErrorOf("two.npz:z"), "two.npz: no array \"z\"");
}

TEST_F(DataFileTest, MissingAndUnreadableFilesAreNamed) {
    std::filesystem::create_directory(Path("folder.csv"));
    // An ASSERT, because without the pipe the last check would meet a missing file instead.
    ASSERT_EQ(mkfifo(Path("pipe.npy").c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf("none.csv"), "none.csv: cannot open: No such file or directory");
    EXPECT_EQ(ErrorOf("none.npy"), "none.npy: cannot open: No such file or directory");
    EXPECT_EQ(ErrorOf("none.npz:x"), "none.npz: cannot open: No such file or directory");
    EXPECT_EQ(ErrorOf("folder.csv"), "folder.csv: not a regular file");
    // A named pipe without a writer is refused, not waited for.
    EXPECT_EQ(ErrorOf("pipe.npy"), "pipe.npy: not a regular file");
}

TEST_F(DataFileTest, VectorsAreOneRowOrOneColumnAndOtherShapesStayMatrices) {
    struct Case {
        const char* text;
        size_t dimensions;
    };
    // A single column and a single row both become one dimension of three elements; 2 x 2 stays a
    // matrix.
    const Case cases[] = {{"1\n2\n3\n", 1}, {"1 2 3\n", 1}, {"1 2\n3 4\n", 2}};
    for (const Case& c : cases) {
        WriteText("v.txt", c.text);
        const platform::Variant vector = VectorArgument(Read("v.txt"));
        ASSERT_TRUE(vector.IsArray());
        EXPECT_EQ(vector.GetArray()->DimensionCount(), c.dimensions) << c.text;
        if (c.dimensions == 1) {
            EXPECT_EQ(std::as_const(*vector.GetArray()).Elements<double>()[2], 3.0) << c.text;
        }
    }
    WriteText("t.txt", "1 10 100\n2 20 200\n");
    // Columns count from 0, so 1 selects the values 10 and 20.
    const platform::Variant column = ColumnArgument(*Read("t.txt"), 1);
    const auto values = std::as_const(*column.GetArray()).Elements<double>();
    EXPECT_EQ(std::vector<double>(values.begin(), values.end()), (std::vector<double>{10, 20}));
}

} // namespace
} // namespace vorn
