#pragma once
// A NumPy .npz archive: a zip file holding one .npy image per named array, stored or deflated, as
// numpy.savez and numpy.savez_compressed write it. The archive is mapped; a stored image is read
// in place, a deflated one is inflated into a buffer no larger than its recorded size allows.
#include "data/MappedFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorn {

class NpzArchive {
public:
    // Maps the archive and reads its directory; raises DataFileError naming `name`.
    NpzArchive(const std::string& path, std::string name);

    // The arrays' names: the entries' names without ".npy".
    std::vector<std::string> Names() const;
    // The .npy image of the array `arrayName`: a view into the archive for a stored entry, else
    // inflated into `storage`. Raises DataFileError for an unknown name or a damaged entry.
    std::span<const std::byte> Image(const std::string& arrayName,
                                     std::vector<std::byte>& storage) const;

private:
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint16_t flags = 0;
        uint32_t crc = 0;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        uint64_t localHeaderOffset = 0;
    };

    void ReadDirectory();
    // The directory entry's 64-bit sizes and offset from its zip64 extra field.
    void ReadZip64Extra(std::span<const std::byte> extra, Entry& entry) const;
    std::span<const std::byte> EntryData(const Entry& entry) const;
    [[noreturn]] void Fail(const std::string& what) const;

    MappedFile file_;
    std::string name_;
    std::vector<Entry> entries_;
};

} // namespace vorn
