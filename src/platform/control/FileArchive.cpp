/*
 * Moves bytes between a caller and a file through one in-memory buffer, where start_ to end_ marks
 * the bytes still waiting. When writing, these are bytes not yet handed to the AtomicFileWriter;
 * when reading, bytes fetched but not yet delivered. A failed read or write sets failed_, which is
 * not cleared again, so Commit also reports a failure from an earlier Write.
 */
#include "platform/control/FileArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace vorn::platform {

namespace {

// The descriptor, locked exclusively, or -1 (closed again) when it is held elsewhere.
int LockExclusively(int descriptor) {
    if (descriptor < 0)
        return -1;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for its owner. The lock
    // belongs to the open descriptor, so closing that in the destructor also releases it.
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return descriptor;
    close(descriptor);
    return -1;
}

} // namespace

std::optional<FileArchive> FileArchive::OpenForWriting(const std::string& path) {
    std::optional<AtomicFileWriter> writer = AtomicFileWriter::Begin(path);
    if (!writer)
        return std::nullopt;
    return FileArchive(std::move(*writer));
}

std::optional<FileArchive> FileArchive::OpenForReading(const std::string& path) {
    if (!IsUsableFilePath(path))
        return std::nullopt;
    const int descriptor =
        LockExclusively(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (descriptor < 0)
        return std::nullopt;
    return FileArchive(descriptor);
}

// The source gives up its descriptor for -1, so that only one of the two destructors closes it and
// the lock survives the move.
FileArchive::FileArchive(FileArchive&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), writer_(std::move(other.writer_)),
      failed_(other.failed_), atEnd_(other.atEnd_), buffer_(other.buffer_), start_(other.start_),
      end_(other.end_) {}

FileArchive::~FileArchive() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

bool FileArchive::Write(std::span<const uint8_t> bytes) {
    while (!failed_ && !bytes.empty()) {
        if (end_ == buffer_.size() && !Flush())
            break;
        const size_t count = std::min(bytes.size(), buffer_.size() - end_);
        std::memcpy(buffer_.data() + end_, bytes.data(), count);
        end_ += count;
        bytes = bytes.subspan(count);
    }
    return !failed_;
}

bool FileArchive::Flush() {
    if (!writer_)
        return false;
    if (!failed_ && start_ < end_)
        failed_ = !writer_->Write(std::span(buffer_).subspan(start_, end_ - start_));
    // The buffer is emptied even when the write failed: those bytes are dropped, not kept for
    // another try.
    start_ = end_ = 0;
    return !failed_;
}

bool FileArchive::Commit() {
    // Flush fails without a writer, so the short circuit also keeps writer_ from being used when
    // the archive was opened for reading.
    if (!Flush() || !writer_->Commit())
        failed_ = true;
    return !failed_;
}

bool FileArchive::Fill() {
    start_ = end_ = 0;
    while (!failed_ && !atEnd_) {
        const ssize_t count = read(descriptor_, buffer_.data(), buffer_.size());
        if (count > 0) {
            end_ = static_cast<size_t>(count);
            return true;
        }
        if (count == 0)
            atEnd_ = true;
        else if (errno != EINTR)
            failed_ = true;
    }
    return false;
}

size_t FileArchive::Read(std::span<uint8_t> bytes) {
    size_t total = 0;
    while (total < bytes.size() && (start_ < end_ || Fill())) {
        const size_t count = std::min(bytes.size() - total, end_ - start_);
        std::memcpy(bytes.data() + total, buffer_.data() + start_, count);
        start_ += count;
        total += count;
    }
    return total;
}

bool FileArchive::ReadToEnd(std::vector<uint8_t>& bytes, size_t limit) {
    while (start_ < end_ || Fill()) {
        // Bytes already in the vector count against the limit. The check precedes the insert, so a
        // refused chunk is not appended, but earlier chunks stay.
        if (end_ - start_ > limit - bytes.size())
            return false;
        bytes.insert(bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
                     buffer_.begin() + static_cast<std::ptrdiff_t>(end_));
        start_ = end_;
    }
    return !failed_;
}

} // namespace vorn::platform
