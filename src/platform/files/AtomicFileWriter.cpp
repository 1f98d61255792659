/*
 * Writes a file's new content to a temporary neighbour and renames it over the target, or writes
 * straight to a target that is not a regular file. Begin resolves links, checks and locks an
 * existing target and opens the descriptor; Write then fills it and Commit publishes the result.
 * An empty temporary_ marks the direct mode, and -1 marks a descriptor or lock that is not held.
 * Discard releases whatever is left, from the destructor as well as from Commit.
 */
#include "platform/files/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::platform {

namespace {

// The file a path ends at: a symbolic link is followed, so that saving through it replaces the
// file it points to rather than the link.
std::string ResolvedTarget(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Gives "." for "a.txt", "/" for "/a.txt" and "/tmp" for "/tmp/a.txt". The temporary must be in
// this folder because rename cannot cross file systems.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new hidden file next to `target`, created with the permissions a new file would get.
int CreateTemporary(const std::string& target, std::string& temporary) {
    // Shared by all writers of the process, while the process id separates processes: for
    // "/tmp/a.txt", process 12 and counter 0 the name is "/tmp/.a.txt.12.0.tmp".
    static std::atomic<unsigned> counter{0};
    const std::string stem =
        FolderOf(target) + "/." + NameOf(target) + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_string(counter++) + ".tmp";
        const int descriptor =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        // O_EXCL refuses a name already present, and only that error is worth another name; others
        // return -1 at once.
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// Flushes the folder entry so that the rename itself survives a crash. It is best effort: the new
// content is already in place, so errors are not reported.
void SyncFolder(const std::string& path) {
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    fsync(folder);
    close(folder);
}

} // namespace

bool IsUsableFilePath(std::string_view path) {
    return !path.empty() && path.find('\0') == std::string_view::npos;
}

std::optional<AtomicFileWriter> AtomicFileWriter::Begin(const std::string& path) {
    if (!IsUsableFilePath(path))
        return std::nullopt;
    const std::string target = ResolvedTarget(path);
    // Zeroed so that st_mode stays 0 when stat fails; the tests below use a non-zero mode to mean
    // that the target exists.
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        // Renaming needs write permission on the folder only, so a write-protected file has to be
        // refused here.
        if (S_ISDIR(existing.st_mode) || access(target.c_str(), W_OK) != 0)
            return std::nullopt;
        if (!S_ISREG(existing.st_mode)) {
            const int descriptor = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (descriptor < 0)
                return std::nullopt;
            return AtomicFileWriter(target, {}, descriptor, -1);
        }
    }
    int targetLock = -1;
    if (existing.st_mode != 0) {
        targetLock = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        // LOCK_NB makes a file locked elsewhere fail Begin at once instead of waiting. The
        // descriptor stays open because closing it would drop the lock.
        if (targetLock < 0 || flock(targetLock, LOCK_EX | LOCK_NB) != 0) {
            if (targetLock >= 0)
                close(targetLock);
            return std::nullopt;
        }
    }
    std::string temporary;
    const int descriptor = CreateTemporary(target, temporary);
    if (descriptor < 0) {
        if (targetLock >= 0)
            close(targetLock);
        return std::nullopt;
    }
    // The replaced file's permissions carry over to its new content.
    if (existing.st_mode != 0)
        fchmod(descriptor, existing.st_mode & 07777);
    return AtomicFileWriter(target, std::move(temporary), descriptor, targetLock);
}

// The source gives up its descriptors and temporary name, so its destructor neither closes nor
// deletes what the new writer now owns.
AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      targetLock_(std::exchange(other.targetLock_, -1)), failed_(other.failed_) {
    other.temporary_.clear();
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

bool AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
    while (!failed_ && !bytes.empty()) {
        // A write may take only part of the bytes: if 4 of 10 are accepted, the loop goes on with
        // the remaining 6. An interrupted call is repeated.
        const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
        if (written > 0)
            bytes = bytes.subspan(static_cast<size_t>(written));
        else if (written < 0 && errno == EINTR)
            continue;
        else
            failed_ = true;
    }
    return !failed_;
}

bool AtomicFileWriter::Commit() {
    if (descriptor_ < 0)
        return false;
    if (temporary_.empty()) {
        const bool closed = close(std::exchange(descriptor_, -1)) == 0;
        return closed && !failed_;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    const bool written = !failed_ && fsync(descriptor_) == 0;
    const bool closed = close(std::exchange(descriptor_, -1)) == 0;
    if (!written || !closed || rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    // After the rename this name is no longer the writer's, so it is cleared to keep Discard from
    // unlinking it; the last Discard then just releases the lock.
    temporary_.clear();
    SyncFolder(target_);
    Discard();
    return true;
}

// Can run repeatedly, since each resource is marked as gone once released.
void AtomicFileWriter::Discard() {
    if (descriptor_ >= 0)
        close(std::exchange(descriptor_, -1));
    if (!temporary_.empty())
        unlink(temporary_.c_str());
    temporary_.clear();
    if (targetLock_ >= 0)
        close(std::exchange(targetLock_, -1));
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    std::optional<AtomicFileWriter> writer = AtomicFileWriter::Begin(path);
    return writer && writer->Write(bytes) && writer->Commit();
}

} // namespace vorn::platform
