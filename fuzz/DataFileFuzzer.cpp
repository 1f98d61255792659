// The data-file readers of the command line and the viewer: text tables with each separator,
// NumPy arrays and NumPy archives. The first byte chooses the reader, the rest is the file. Any
// file either reads into a table or is refused with DataFileError.
#include "data/DataFile.h"
#include "data/DataFileError.h"
#include "data/NpyReader.h"
#include "data/NpzArchive.h"
#include "data/TextTableReader.h"

#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace vorn;

namespace {

const std::string& ArchivePath() {
    static const std::string path = "/tmp/vorn3d-fuzz-data-" + std::to_string(getpid()) + ".npz";
    return path;
}

std::shared_ptr<platform::SafeArray> ReadArchive(std::span<const std::byte> file) {
    {
        std::ofstream out(ArchivePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
    }
    const NpzArchive archive(ArchivePath(), "data.npz");
    std::shared_ptr<platform::SafeArray> last;
    for (const std::string& name : archive.Names()) {
        std::vector<std::byte> storage;
        last = NpyReader("data.npz:" + name).Read(archive.Image(name, storage));
    }
    return last;
}

std::shared_ptr<platform::SafeArray> Read(uint8_t kind, std::span<const std::byte> file) {
    using Separator = TextTableReader::Separator;
    constexpr Separator kSeparators[] = {Separator::kComma, Separator::kTab, Separator::kBlanks};
    switch (kind % 5) {
    case 3:
        return NpyReader("data.npy").Read(file);
    case 4:
        return ReadArchive(file);
    default: {
        std::istringstream text(
            std::string(reinterpret_cast<const char*>(file.data()), file.size()));
        return TextTableReader("data.txt", kSeparators[kind % 5]).Read(text);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    try {
        const std::shared_ptr<platform::SafeArray> table = Read(data[0], file);
        if (table) {
            VectorArgument(table);
            ColumnArgument(*table, 0);
        }
    } catch (const DataFileError&) {
    }
    unlink(ArchivePath().c_str());
    return 0;
}
