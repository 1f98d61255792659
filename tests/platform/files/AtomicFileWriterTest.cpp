/*
 * Checks that a file is replaced as a whole or not at all. Small helpers prepare a target in a
 * temporary folder, and after the write each test looks at the target's content and often at the
 * folder's entries, where a leftover temporary would show. AtomicFileWriter is used directly and
 * through WriteFileAtomically; the last test also drives the archive, PNG, SVG, WMF and PDF
 * writers through the same failure.
 */
#include "platform/files/AtomicFileWriter.h"

#include "platform/control/FileArchive.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/MetafileRecorder.h"
#include "platform/gdi/PdfSurface.h"
#include "platform/gdi/WindowsMetafile.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a vanished target fails the comparisons
// with its old text.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteText(const fs::path& path, std::string_view text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// The span only borrows the characters, so the text has to outlive it.
std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// An image big enough that none of its encodings fits under the limits below.
Bitmap NoisyImage() {
    Bitmap image(256, 256);
    uint32_t state = 12345;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // Each pixel is opaque and takes 24 pseudo-random bits, which hardly compress: the
            // colour data alone is 256 * 256 * 3 = 196608 bytes.
            image.SetPixel(x, y, 0xFF000000u | (state >> 8));
        }
    return image;
}

TEST(AtomicFileWriterTest, CommitReplacesTheContentAndKeepsThePermissions) {
    const test::TemporaryDirectory folder;
    const fs::path path = folder.Path() / "state.bin";
    WriteText(path, "old");
    // Mode 0640 differs from the 0644 or 0600 that a new file usually gets, so finding it after
    // the commit means it was carried over from the old file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileAtomically(path.string(), AsBytes("new content")));
    EXPECT_EQ(ReadAll(path), "new content");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"state.bin"});
}

TEST(AtomicFileWriterTest, AWriterEndedWithoutCommitLeavesTheOldFileAndNoTemporary) {
    const test::TemporaryDirectory folder;
    const fs::path path = folder.Path() / "state.bin";
    WriteText(path, "old");
    {
        // The block ends this writer without a Commit; the checks after it look at what its
        // destructor leaves behind.
        std::optional<AtomicFileWriter> writer = AtomicFileWriter::Begin(path.string());
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->Write(AsBytes("half of the new")));
        EXPECT_EQ(ReadAll(path), "old") << "nothing reaches the target before the commit";
    }
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"state.bin"});
}

TEST(AtomicFileWriterTest, ASymbolicLinkKeepsPointingAtTheReplacedFile) {
    const test::TemporaryDirectory folder;
    const fs::path real = folder.Path() / "real.json";
    const fs::path link = folder.Path() / "link.json";
    WriteText(real, "old");
    fs::create_symlink(real, link);
    ASSERT_TRUE(WriteFileAtomically(link.string(), AsBytes("new")));
    // Replacing the path by name alone would turn the link into a regular file and leave real.json
    // with its old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "new");
}

TEST(AtomicFileWriterTest, TargetsThatCannotBeReplacedAreRefused) {
    const test::TemporaryDirectory folder;
    const fs::path readOnly = folder.Path() / "read-only";
    WriteText(readOnly, "keep");
    fs::permissions(readOnly, fs::perms::owner_read);
    // Permission bits do not stop root, so the protected file is a valid case only for other
    // users.
    const bool root = geteuid() == 0;
    struct Case {
        std::string path;
        const char* why;
    };
    // The last path is built from std::string pieces because the NUL has to stay inside it. Passed
    // on as a C string it would end at "name" and create a different file, which the check after
    // the loop looks for.
    std::vector<Case> cases = {
        {folder.Path().string(), "a folder"},
        {(folder.Path() / "missing" / "file").string(), "a missing folder"},
        {"", "an empty path"},
        {(folder.Path() / "name").string() + std::string(1, '\0') + "tail", "an embedded NUL"},
    };
    if (!root)
        cases.push_back({readOnly.string(), "a file its owner protected"});
    for (const Case& c : cases)
        EXPECT_FALSE(AtomicFileWriter::Begin(c.path)) << c.why;
    EXPECT_EQ(ReadAll(readOnly), "keep");
    EXPECT_FALSE(fs::exists(folder.Path() / "name")) << "the path is not cut at the NUL";
}

TEST(AtomicFileWriterTest, AFileHeldByAnArchiveIsNotReplaced) {
    const test::TemporaryDirectory folder;
    const fs::path path = folder.Path() / "held";
    WriteText(path, "held");
    // The archive stays open to the end of the test, so the write meets a file that is still held.
    std::optional<FileArchive> reader = FileArchive::OpenForReading(path.string());
    ASSERT_TRUE(reader);
    EXPECT_FALSE(WriteFileAtomically(path.string(), AsBytes("new")));
    EXPECT_EQ(ReadAll(path), "held");
}

TEST(AtomicFileWriterTest, ADeviceIsWrittenDirectly) {
    EXPECT_TRUE(WriteFileAtomically("/dev/null", AsBytes("discarded")));
    // Renaming a temporary over the device would leave a regular file in its place, which this
    // check would notice.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Every writer of the component, stopped part-way by the file size limit: the old file stays
// whole and no temporary is left behind.
TEST(AtomicFileWriterTest, EveryWriterStoppedPartWayKeepsTheOldFile) {
    const Bitmap image = NoisyImage();
    MetafileRecorder drawing({256, 256});
    drawing.StretchBitmap(image, {0, 0, 256, 256}, {0, 0, 256, 256});
    const std::vector<uint8_t> large(64 * 1024, 0x5A);
    struct Case {
        const char* name;
        // Each writer is wrapped to take a path and return one success flag, whether it is a
        // single call or an open, write and finish sequence.
        std::function<bool(const std::string&)> write;
    };
    // The lambdas capture the image, the recorded drawing and the bytes by reference; these are
    // built once and outlive the loop, so both runs of a writer get the same input.
    const Case cases[] = {
        {"bytes", [&](const std::string& p) { return WriteFileAtomically(p, large); }},
        {"archive",
         [&](const std::string& p) {
             std::optional<FileArchive> archive = FileArchive::OpenForWriting(p);
             return archive && archive->Write(large) && archive->Commit();
         }},
        {"png", [&](const std::string& p) { return image.WritePng(p); }},
        {"svg",
         [&](const std::string& p) {
             return drawing.WriteSvg(p, {256, 256});
         }},
        {"wmf",
         [&](const std::string& p) {
             return WriteWindowsMetafile(p, image, {256, 256}, {6773, 6773});
         }},
        {"pdf",
         [&](const std::string& p) {
             PdfSurface pdf(p, {256, 256}, 72);
             pdf.StretchBitmap(image, {0, 0, 256, 256}, {0, 0, 256, 256});
             // Problems while drawing are not looked at on the way; the result of Finish decides.
             return pdf.Finish();
         }},
    };
    for (const Case& c : cases) {
        const test::TemporaryDirectory folder;
        const fs::path path = folder.Path() / "out";
        WriteText(path, "the previous file");
        {
            // The limit lasts only for this block, so the second write below runs without it.
            const test::FileSizeLimit limit(4096);
            EXPECT_FALSE(c.write(path.string())) << c.name;
        }
        EXPECT_EQ(ReadAll(path), "the previous file") << c.name;
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"out"}) << c.name;
        // The same call succeeding now shows that the limit caused the failure. An output above
        // 4096 bytes also confirms that the limit lay inside the file and not beyond its end.
        EXPECT_TRUE(c.write(path.string())) << c.name << " without the limit";
        EXPECT_GT(fs::file_size(path), 4096u) << c.name;
    }
}

} // namespace
} // namespace vorn::platform
