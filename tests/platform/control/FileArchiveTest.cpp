/*
 * Round-trips temporary files through FileArchive and checks who may hold a path at one time. A
 * writer has to be opened, written and committed before a reader can take the file. An open reader
 * then blocks a second reader and a writer alike.
 */
#include "platform/control/FileArchive.h"

#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vorn::platform {
namespace {

TEST(FileArchiveTest, BytesWrittenAcrossBufferBoundariesReadBackInPieces) {
    const test::TemporaryDirectory folder;
    const std::string path = (folder.Path() / "archive").string();
    // The size is no multiple of the buffer, and writing 5 bytes first leaves the second write
    // starting inside a buffer, so it crosses the boundaries unaligned.
    std::vector<uint8_t> bytes(3 * FileArchive::kBufferSize + 7);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    {
        std::optional<FileArchive> archive = FileArchive::OpenForWriting(path);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(archive->Write(std::span(bytes).first(5)));
        ASSERT_TRUE(archive->Write(std::span(bytes).subspan(5)));
        ASSERT_TRUE(archive->Commit());
    }
    std::optional<FileArchive> archive = FileArchive::OpenForReading(path);
    ASSERT_TRUE(archive);
    std::vector<uint8_t> first(FileArchive::kBufferSize + 1);
    EXPECT_EQ(archive->Read(first), first.size());
    std::vector<uint8_t> rest;
    // After kBufferSize + 1 bytes, 2 * kBufferSize + 6 remain, more than the limit of 100, so
    // ReadToEnd has to report failure.
    EXPECT_FALSE(archive->ReadToEnd(rest, 100));
    std::optional<FileArchive> again = FileArchive::OpenForReading(path);
    ASSERT_FALSE(again) << "the file is held by the first archive";
}

TEST(FileArchiveTest, AFileBeingReadIsNeitherOpenedNorEmptiedForWriting) {
    const test::TemporaryDirectory folder;
    const std::string path = (folder.Path() / "archive").string();
    const uint8_t content[] = {1, 2, 3};
    {
        std::optional<FileArchive> writer = FileArchive::OpenForWriting(path);
        ASSERT_TRUE(writer && writer->Write(content) && writer->Commit());
    }
    std::optional<FileArchive> reader = FileArchive::OpenForReading(path);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(FileArchive::OpenForWriting(path));
    std::vector<uint8_t> read;
    // Reading the three bytes after the refused open shows that the attempt did not truncate the
    // file.
    EXPECT_TRUE(reader->ReadToEnd(read, 100));
    EXPECT_EQ(read, std::vector<uint8_t>(std::begin(content), std::end(content)));
    EXPECT_FALSE(FileArchive::OpenForReading((folder.Path() / "missing").string()));
}

} // namespace
} // namespace vorn::platform
