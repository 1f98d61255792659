#pragma once
// Replaces a file only once its new content is complete, so that a save that fails part-way
// (disk full, file size limit, an error of the caller) leaves the previous file as it was. The
// bytes go to a temporary file in the target's folder; Commit flushes it to disk and renames it
// over the target. A writer destroyed without a successful Commit removes its temporary. Every
// file writer of the component (state, style, image and vector output) goes through it.
//
// While the writer exists an existing target is held with the same exclusive advisory lock that
// the archives take, so a file another archive holds is not replaced. A target that exists and
// is not a regular file (a terminal, a pipe, /dev/null) is written directly: it cannot be
// replaced by renaming.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vorn::platform {

class AtomicFileWriter {
public:
    // Nothing when `path` holds a NUL character, is held elsewhere, or its folder cannot take a
    // temporary file.
    static std::optional<AtomicFileWriter> Begin(const std::string& path);

    AtomicFileWriter(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter& operator=(AtomicFileWriter&&) = delete;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    // False once a write has failed; later writes and the commit then fail too.
    bool Write(std::span<const uint8_t> bytes);
    // Makes the written bytes the target's content. On failure the temporary is removed and the
    // target keeps its previous content.
    bool Commit();

    // The file that receives the bytes, for libraries that can only write to a named file (the
    // temporary, or the target when it is written directly); do not mix it with Write.
    const std::string& PathToWrite() const { return temporary_.empty() ? target_ : temporary_; }

private:
    AtomicFileWriter(std::string target, std::string temporary, int descriptor, int targetLock)
        : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor),
          targetLock_(targetLock) {}
    void Discard();

    std::string target_;
    // Empty when the target is written directly.
    std::string temporary_;
    int descriptor_ = -1;
    int targetLock_ = -1;
    bool failed_ = false;
};

// `bytes` as the whole new content of `path`, through an AtomicFileWriter.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// Whether `path` can name a file: not empty and without an embedded NUL character, which the
// system would take as its end (a truncated name would reach another file).
bool IsUsableFilePath(std::string_view path);

} // namespace vorn::platform
