/*
 * Writes small zip archives to a temporary directory and checks that NpzArchive finds their arrays
 * by name and refuses damaged ones. The images it hands out are decoded by NpyReader, so the first
 * test covers the whole way from archive to numbers. The damage tests start from one good archive
 * and change single bytes at computed offsets.
 */
#include "data/NpzArchive.h"

#include "data/DataFileError.h"
#include "data/NpyReader.h"
#include "support/NpyImage.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::ElementBytes;
using test::NpyImage;

std::vector<std::byte> Vector(const std::vector<double>& values) {
    return NpyImage("<f8", false, "(" + std::to_string(values.size()) + ",)",
                    ElementBytes(values, false));
}

class NpzArchiveTest : public ::testing::Test {
protected:
    // The file name is fixed, so each call replaces the archive written before it.
    std::string Write(const std::vector<uint8_t>& bytes) {
        const auto path = directory_.Path() / "a.npz";
        test::WriteFile(path, bytes);
        return path.string();
    }
    std::string ErrorOf(const std::vector<uint8_t>& bytes, const std::string& name) {
        try {
            // Opening and extracting share one try block because damage to the directory and
            // damage to an entry may be reported at different steps.
            const NpzArchive archive(Write(bytes), "a.npz");
            std::vector<std::byte> storage;
            archive.Image(name, storage);
        } catch (const DataFileError& error) {
            return error.what();
        }
        return "no error";
    }

    test::TemporaryDirectory directory_;
};

TEST_F(NpzArchiveTest, StoredAndDeflatedArraysAreFoundByName) {
    const std::vector<double> large(5000, 2.5);
    const std::string path = Write(test::ZipArchive({
        {"x.npy", Vector({1, 2, 3}), false},
        {"z.npy", Vector(large), true},
    }));
    const NpzArchive archive(path, "a.npz");
    EXPECT_EQ(archive.Names(), (std::vector<std::string>{"x", "z"}));
    std::vector<std::byte> storage;
    // The image of a stored entry refers to the archive's own memory, so the archive must outlive
    // its use. A deflated entry needs storage, which must likewise stay alive while the image is
    // read.
    const auto x = NpyReader("x").Read(archive.Image("x", storage));
    EXPECT_EQ(x->Elements<double>()[2], 3.0);
    EXPECT_TRUE(storage.empty()) << "a stored array is read in place";
    const auto z = NpyReader("z").Read(archive.Image("z.npy", storage));
    ASSERT_EQ(z->ElementCount(), 5000u);
    // Checking the last of 5000 values shows that the data was inflated to its end.
    EXPECT_EQ(z->Elements<double>()[4999], 2.5);
}

TEST_F(NpzArchiveTest, DamagedArchivesAndUnknownNamesAreRefused) {
    const std::vector<uint8_t> good = test::ZipArchive({{"x.npy", Vector({1, 2}), true}});
    std::vector<uint8_t> badCrc = good;
    // The local header's and the directory's CRC: the directory's is the one checked.
    const size_t directory = good.size() - 22 - 46 - 5;
    // The directory entry begins before its 46 fixed bytes, the 5 letters of "x.npy" and the
    // 22-byte end record. Within it the CRC is at 16, the uncompressed size at 24 and the local
    // header's offset at 42; adding 3 reaches a field's top byte.
    badCrc[directory + 16] ^= 0xFF;
    std::vector<uint8_t> hugeSize = good;
    hugeSize[directory + 24 + 3] = 0x7F; // recorded size far beyond what deflate can produce
    std::vector<uint8_t> badOffset = good;
    badOffset[directory + 42 + 3] = 0x7F;
    std::vector<uint8_t> cutDirectory = good;
    // The directory is 46 + 5 = 51 bytes long; a low byte of 0xF0 claims at least 240.
    cutDirectory[good.size() - 22 + 12] = 0xF0; // directory size beyond the end record
    struct Case {
        std::vector<uint8_t> bytes;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {good, "y", "a.npz: no array \"y\""},
        {badCrc, "x", "a.npz: damaged entry \"x.npy\""},
        {hugeSize, "x", "a.npz: damaged entry \"x.npy\""},
        {badOffset, "x", "a.npz: damaged entry \"x.npy\""},
        {cutDirectory, "x", "a.npz: damaged archive directory"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 40), "x",
         "a.npz: not a NumPy .npz archive"},
        {std::vector<uint8_t>(100, 0), "x", "a.npz: not a NumPy .npz archive"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.bytes, c.name), c.message) << c.message;
}

} // namespace
} // namespace vorn
