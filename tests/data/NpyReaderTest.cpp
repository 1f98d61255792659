/*
 * Builds NumPy array images in memory, has NpyReader decode them, and compares the resulting
 * double matrices, or the texts of the errors, with what is expected. Matrix123456 supplies one
 * matrix in both storage orders and the TypeCase table turns it into bytes, so a single loop can
 * vary type, byte order and storage order independently. Decoded values are read through At, which
 * knows the array's column-by-column layout, while refusals go through ErrorOf, which turns the
 * exception into a comparable string. The last test takes the same route through a file on disk.
 */
#include "data/NpyReader.h"

#include "data/DataFileError.h"
#include "support/NpyImage.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vorn {
namespace {

using test::ElementBytes;
using test::NpyImage;

// The decoded array keeps its first index fastest, so j steps over whole columns: in a 2 × 3
// matrix, element (1, 2) is at 1 + 2 * 2 = 5, the last of the six.
double At(const platform::SafeArray& array, uint32_t i, uint32_t j) {
    return array.Elements<double>()[i + array.GetDimension(0).count * j];
}

// Catches DataFileError and nothing else, so an exception of another type still fails the calling
// test. A read that succeeds gives "no error", which matches none of the expected messages.
std::string ErrorOf(const std::vector<std::byte>& image) {
    try {
        NpyReader("z.npy").Read(image);
    } catch (const DataFileError& error) {
        return error.what();
    }
    return "no error";
}

// The values 1 … 6 of a 2 × 3 matrix in C order (row by row) or Fortran order (column by
// column).
template <class T> std::vector<T> Matrix123456(bool fortranOrder) {
    // Both lists describe the rows 1 2 3 and 4 5 6; taken column by column they are 1 4, 2 5 and 3
    // 6.
    if (fortranOrder)
        return {T(1), T(4), T(2), T(5), T(3), T(6)};
    return {T(1), T(2), T(3), T(4), T(5), T(6)};
}

struct TypeCase {
    std::string type; // the descr without its byte-order mark
    std::function<std::vector<uint8_t>(bool fortranOrder, bool swap)> bytes;
};

// The lambda captures nothing and carries T in its body, which lets entries of different element
// types share one table.
template <class T> TypeCase Type(const std::string& type) {
    return {type, [](bool fortranOrder, bool swap) {
                return ElementBytes(Matrix123456<T>(fortranOrder), swap);
            }};
}

TEST(NpyReaderTest, EveryNumericTypeInEitherByteOrderAndEitherOrderGivesTheSameMatrix) {
    // Half-precision bit patterns of 1 to 6, held as integers. For instance 0x4200 has the power
    // 2^1 and the significand 1.5, which gives 3.
    const std::vector<uint16_t> halves = {0x3C00, 0x4000, 0x4200, 0x4400, 0x4500, 0x4600};
    const std::vector<uint16_t> halvesFortran = {0x3C00, 0x4400, 0x4000, 0x4500, 0x4200, 0x4600};
    const TypeCase cases[] = {
        Type<int8_t>("i1"),
        Type<int16_t>("i2"),
        Type<int32_t>("i4"),
        Type<int64_t>("i8"),
        Type<uint8_t>("u1"),
        Type<uint16_t>("u2"),
        Type<uint32_t>("u4"),
        Type<uint64_t>("u8"),
        Type<float>("f4"),
        Type<double>("f8"),
        Type<long double>("f16"),
        {"f2",
         [&](bool fortranOrder, bool swap) {
             return ElementBytes(fortranOrder ? halvesFortran : halves, swap);
         }},
    };
    for (const TypeCase& c : cases) {
        for (const bool bigEndian : {false, true}) {
            for (const bool fortranOrder : {false, true}) {
                // bigEndian also serves as the swap flag below, so the test takes a little-endian
                // host for granted. One-byte types get a mark too, although they have nothing to
                // swap.
                const std::string descr = (bigEndian ? ">" : "<") + c.type;
                const auto image =
                    NpyImage(descr, fortranOrder, "(2, 3)", c.bytes(fortranOrder, bigEndian));
                const auto array = NpyReader("z.npy").Read(image);
                SCOPED_TRACE(descr + (fortranOrder ? " Fortran" : " C"));
                ASSERT_EQ(array->GetDimension(0).count, 2u);
                ASSERT_EQ(array->GetDimension(1).count, 3u);
                // The expected value does not depend on the storage order. A Fortran image taken
                // for C order would show 4 instead of 2 at (0, 1).
                for (uint32_t i = 0; i < 2; ++i)
                    for (uint32_t j = 0; j < 3; ++j)
                        EXPECT_EQ(At(*array, i, j), 1 + 3 * i + j);
            }
        }
    }
}

TEST(NpyReaderTest, BooleansNegativesAndSpecialFloatsConvert) {
    // A nonzero byte counts as true, so the stored 2 must come out as 1.0 and not as 2.0.
    const auto booleans = NpyReader("b.npy").Read(NpyImage("|b1", false, "(3,)", {1, 0, 2}));
    EXPECT_EQ(At(*booleans, 0, 0), 1.0);
    EXPECT_EQ(At(*booleans, 1, 0), 0.0);
    EXPECT_EQ(At(*booleans, 2, 0), 1.0);
    // The sign has to be taken after the bytes are swapped: -32768 is stored as 80 00, and the
    // same bytes in the wrong order would read as 128.
    const auto integers = NpyReader("i.npy").Read(
        NpyImage(">i2", false, "(2,)", ElementBytes(std::vector<int16_t>{-2, -32768}, true)));
    EXPECT_EQ(At(*integers, 0, 0), -2.0);
    EXPECT_EQ(At(*integers, 1, 0), -32768.0);
    // The patterns are -2, infinity, a NaN and the smallest subnormal, 2^-24. The last two need
    // their own handling, since NaN compares unequal to itself and a subnormal has no implicit
    // leading one.
    const auto halves = NpyReader("h.npy").Read(
        NpyImage("<f2", false, "(4,)",
                 ElementBytes(std::vector<uint16_t>{0xC000, 0x7C00, 0x7E00, 0x0001}, false)));
    EXPECT_EQ(At(*halves, 0, 0), -2.0);
    EXPECT_EQ(At(*halves, 1, 0), INFINITY);
    EXPECT_TRUE(std::isnan(At(*halves, 2, 0)));
    EXPECT_EQ(At(*halves, 3, 0), std::ldexp(1.0, -24));
}

TEST(NpyReaderTest, AVectorIsOneColumnAndLaterFormatVersionsAreRead) {
    // The header's length field is two bytes wide in format version 1 and four in versions 2 and
    // 3, so the data starts at a differently computed offset.
    for (const int major : {1, 2, 3}) {
        const auto array = NpyReader("v.npy").Read(NpyImage(
            "<f8", false, "(4,)", ElementBytes(std::vector<double>{1, 2, 3, 4}, false), major));
        EXPECT_EQ(array->GetDimension(0).count, 4u) << major;
        EXPECT_EQ(array->GetDimension(1).count, 1u) << major;
        EXPECT_EQ(At(*array, 3, 0), 4.0) << major;
    }
}

TEST(NpyReaderTest, ArraysThatAreNotNumericMatricesAreRefusedByName) {
    // Sixteen bytes are at least what each nonempty shape below needs, for example two 8-byte
    // objects or one text of four 4-byte characters. The refusal therefore comes from the type or
    // the shape and not from missing data.
    const std::vector<uint8_t> sixteen(16, 0);
    struct Case {
        std::vector<std::byte> image;
        const char* message;
    };
    const Case cases[] = {
        {NpyImage("<f8", false, "(1, 1, 2)", sixteen),
         "z.npy: 3-dimensional arrays are not supported (1 or 2 dimensions)"},
        {NpyImage("<f8", false, "()", sixteen),
         "z.npy: 0-dimensional arrays are not supported (1 or 2 dimensions)"},
        {NpyImage("|O", false, "(2,)", sixteen), "z.npy: object arrays are not supported"},
        {NpyImage("<c16", false, "(1,)", sixteen), "z.npy: complex arrays are not supported"},
        {NpyImage("<U4", false, "(1,)", sixteen), "z.npy: text arrays are not supported"},
        {NpyImage("<M8[ns]", false, "(2,)", sixteen),
         "z.npy: date and time arrays are not supported"},
        {NpyImage("<f3", false, "(2,)", sixteen), "z.npy: unsupported element type \"f3\""},
        {NpyImage("<f0", false, "(2,)", sixteen), "z.npy: unsupported element type \"f0\""},
        {NpyImage("<f8", false, "(0, 3)", {}), "z.npy: no numbers"},
    };
    // ErrorOf returns a std::string, so the comparison is of the characters and not of pointers.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.image), c.message);
    // A structured type is a list, not a text.
    const auto structured = test::NpyImageWithHeader(
        "{'descr': [('a', '<f8'), ('b', '<i4')], 'fortran_order': False, 'shape': (1,), }",
        sixteen);
    EXPECT_EQ(ErrorOf(structured), "z.npy: structured arrays are not supported");
}

TEST(NpyReaderTest, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
    const std::vector<uint8_t> eight(8, 0);
    std::vector<std::byte> cut = NpyImage("<f8", false, "(3,)", eight);
    std::vector<std::byte> longHeader = NpyImage("<f8", false, "(1,)", eight);
    // Bytes 8 and 9 hold the header length in format version 1, low byte first. Setting both to
    // 0xFF claims 65535 bytes of header, far more than the image has.
    longHeader[8] = std::byte{0xFF};
    longHeader[9] = std::byte{0xFF};
    struct Case {
        std::vector<std::byte> image;
        const char* message;
    };
    // The count limit comes before the length check: 10^16 values exceed 268435456 and are refused
    // for that, whereas 200000000 values pass the limit and fail because their 1600000000 bytes
    // are not there.
    const Case cases[] = {
        {cut, "z.npy: truncated: 8 bytes of data, expected 24"},
        // A shape far beyond the file's size allocates nothing.
        {NpyImage("<f8", false, "(100000000, 100000000)", eight),
         "z.npy: more than 268435456 values"},
        {NpyImage("<f8", false, "(200000000,)", eight),
         "z.npy: truncated: 8 bytes of data, expected 1600000000"},
        {NpyImage("<f8", false, "(2, x)", eight),
         "z.npy: not a NumPy array file (damaged shape \"x\")"},
        {longHeader, "z.npy: not a NumPy array file (damaged header)"},
        {std::vector<std::byte>(4, std::byte{0x93}), "z.npy: not a NumPy array file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.image), c.message);
}

TEST(NpyReaderTest, AFileFromDiskIsReadAndAMissingOneNamed) {
    test::TemporaryDirectory directory;
    const auto path = directory.Path() / "m.npy";
    test::WriteFile(
        path, NpyImage("<f4", true, "(2, 3)", ElementBytes(Matrix123456<float>(true), false)));
    const auto array = NpyReader("m.npy").ReadFile(path.string());
    EXPECT_EQ(At(*array, 1, 2), 6.0);
    try {
        // The message starts with the name given to the constructor, not with the path that was
        // opened. The rest is the system's own text for a missing file.
        NpyReader("none.npy").ReadFile((directory.Path() / "none.npy").string());
        ADD_FAILURE() << "a missing file was read";
    } catch (const DataFileError& error) {
        EXPECT_STREQ(error.what(), "none.npy: cannot open: No such file or directory");
    }
}

} // namespace
} // namespace vorn
