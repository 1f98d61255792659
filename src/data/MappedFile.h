#pragma once
// A file mapped read-only into memory, so that a large binary data file is converted straight
// from the page cache into its array without being read into a buffer first.
#include <cstddef>
#include <span>
#include <string>

namespace vorn {

class MappedFile {
public:
    // Maps the regular file at `path`; raises DataFileError naming `name` when it cannot be
    // opened or is not a regular file.
    MappedFile(const std::string& path, const std::string& name);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::byte> Bytes() const { return {data_, size_}; }

private:
    const std::byte* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace vorn
