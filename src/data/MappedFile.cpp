#include "data/MappedFile.h"

#include "data/DataFileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

namespace {

// Closes the descriptor on every path; the mapping stays valid after the close.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

MappedFile::MappedFile(const std::string& path, const std::string& name) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer before fstat can refuse it.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        throw DataFileError(name + ": cannot open: " + std::strerror(errno));
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        throw DataFileError(name + ": cannot read: " + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw DataFileError(name + ": not a regular file");
    size_ = static_cast<size_t>(status.st_size);
    if (size_ == 0)
        return;
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (data == MAP_FAILED)
        throw DataFileError(name + ": cannot read: " + std::strerror(errno));
    data_ = static_cast<const std::byte*>(data);
}

MappedFile::~MappedFile() {
    if (data_)
        ::munmap(const_cast<std::byte*>(data_), size_);
}

} // namespace vorn
