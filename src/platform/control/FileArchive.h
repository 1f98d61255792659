#pragma once
// A file opened for the platform's archive: raw bytes, no text translation, held exclusively
// (an advisory lock that other archives respect) while open, and read or written through a
// buffer of 4096 bytes. Opening for reading never blocks: a pipe without a peer fails or reads
// nothing. Writing replaces the file only when Commit succeeds (through an AtomicFileWriter).
#include "platform/files/AtomicFileWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn::platform {

class FileArchive {
public:
    static constexpr size_t kBufferSize = 4096;

    // Starts a new content for the file; nothing when it cannot be written or is held
    // elsewhere.
    static std::optional<FileArchive> OpenForWriting(const std::string& path);
    static std::optional<FileArchive> OpenForReading(const std::string& path);

    FileArchive(FileArchive&& other) noexcept;
    FileArchive& operator=(FileArchive&&) = delete;
    FileArchive(const FileArchive&) = delete;
    FileArchive& operator=(const FileArchive&) = delete;
    // Closes the file; a written file that was not committed keeps its previous content.
    ~FileArchive();

    // Writing: false once a write has failed.
    bool Write(std::span<const uint8_t> bytes);
    bool Flush();
    // Flushes and makes everything written the file's content.
    bool Commit();

    // Reading: the number of bytes read into `bytes`, less than its size at the end of the file
    // or on an error.
    size_t Read(std::span<uint8_t> bytes);
    // Everything up to the end of the file; false on an error or when more than `limit` bytes
    // remain.
    bool ReadToEnd(std::vector<uint8_t>& bytes, size_t limit);

private:
    explicit FileArchive(int descriptor) : descriptor_(descriptor) {}
    explicit FileArchive(AtomicFileWriter writer) : writer_(std::move(writer)) {}
    bool Fill();

    // Reading: the locked descriptor; -1 when writing.
    int descriptor_ = -1;
    std::optional<AtomicFileWriter> writer_;
    bool failed_ = false;
    bool atEnd_ = false;
    std::array<uint8_t, kBufferSize> buffer_{};
    size_t start_ = 0;
    size_t end_ = 0;
};

} // namespace vorn::platform
