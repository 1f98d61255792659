/*
 * Finds the zip directory at the end of a mapped file, keeps one Entry per record and later hands
 * out an array's bytes on request. The constructor runs ReadDirectory once, which passes each
 * record's extra field to ReadZip64Extra before storing the entry; Names and Image then work from
 * entries_ alone. Image looks up the entry, has EntryData locate its bytes through the local
 * header, and returns them in place or inflates them into the caller's buffer. Offsets and sizes
 * from the file are compared with the bytes available before they are used, and a mismatch ends in
 * Fail, which throws.
 */
#include "data/NpzArchive.h"

#include "data/DataFileError.h"

#include <algorithm>
#include <zlib.h>

namespace vorn {

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kDirectoryEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
// Deflate expands at most about 1032 to 1: a recorded size beyond that is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Assembles a little-endian number of up to 8 bytes, whatever the machine's own order: 50 4B 05 06
// gives 0x06054b50. It checks no bounds, so callers must first make sure that offset + size lies
// within the span.
uint64_t Read(std::span<const std::byte> bytes, size_t offset, size_t size) {
    uint64_t value = 0;
    for (size_t k = 0; k < size; ++k)
        value |= static_cast<uint64_t>(bytes[offset + k]) << (8 * k);
    return value;
}

} // namespace

// file_ is declared before name_, so it receives the name before the move empties it.
// ReadDirectory needs both members, for the bytes and for error messages.
NpzArchive::NpzArchive(const std::string& path, std::string name)
    : file_(path, name), name_(std::move(name)) {
    ReadDirectory();
}

void NpzArchive::Fail(const std::string& what) const {
    throw DataFileError(name_ + ": " + what);
}

void NpzArchive::ReadDirectory() {
    const std::span<const std::byte> bytes = file_.Bytes();
    if (bytes.size() < kEndRecordSize)
        Fail("not a NumPy .npz archive");
    // The end record is last, followed only by a comment of at most 65535 bytes.
    size_t end = bytes.size() - kEndRecordSize;
    // For a file of 70000 bytes the search starts at 69978 and stops at 4443; a file with less
    // than 65536 bytes before the end record is searched down to 0.
    const size_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
    while (Read(bytes, end, 4) != kEndOfDirectory) {
        if (end == lowest)
            Fail("not a NumPy .npz archive");
        --end;
    }
    const uint64_t count = Read(bytes, end + 10, 2);
    const uint64_t directorySize = Read(bytes, end + 12, 4);
    const uint64_t directoryOffset = Read(bytes, end + 16, 4);
    // Subtracting from end instead of adding offset and size keeps the test free of overflow, and
    // makes the directory finish before the end record.
    if (directoryOffset > end || directorySize > end - directoryOffset)
        Fail("damaged archive directory");
    const std::span<const std::byte> directory = bytes.subspan(directoryOffset, directorySize);
    size_t at = 0;
    // at never passes directory.size(), because each record's full length is checked before at
    // advances; the unsigned subtractions below rely on that.
    for (uint64_t k = 0; k < count; ++k) {
        if (directory.size() - at < kDirectoryEntrySize ||
            Read(directory, at, 4) != kDirectoryEntry)
            Fail("damaged archive directory");
        Entry entry;
        entry.flags = static_cast<uint16_t>(Read(directory, at + 8, 2));
        entry.method = static_cast<uint16_t>(Read(directory, at + 10, 2));
        entry.crc = static_cast<uint32_t>(Read(directory, at + 16, 4));
        entry.compressedSize = Read(directory, at + 20, 4);
        entry.size = Read(directory, at + 24, 4);
        const size_t nameLength = Read(directory, at + 28, 2);
        const size_t extraLength = Read(directory, at + 30, 2);
        const size_t commentLength = Read(directory, at + 32, 2);
        entry.localHeaderOffset = Read(directory, at + 42, 4);
        // The name, extra field and comment follow the fixed part in that order. A record named
        // "x.npy" with neither extra field nor comment takes 46 + 5 = 51 bytes.
        const size_t entrySize = kDirectoryEntrySize + nameLength + extraLength + commentLength;
        if (directory.size() - at < entrySize)
            Fail("damaged archive directory");
        entry.name.assign(
            reinterpret_cast<const char*>(directory.data() + at + kDirectoryEntrySize), nameLength);
        ReadZip64Extra(directory.subspan(at + kDirectoryEntrySize + nameLength, extraLength),
                       entry);
        entries_.push_back(std::move(entry));
        at += entrySize;
    }
}

// Walks the blocks of an extra field, each a 2-byte id, a 2-byte length and that many bytes.
// Blocks with another id than 1 are skipped by their length, and fewer than 4 bytes left over end
// the walk.
void NpzArchive::ReadZip64Extra(std::span<const std::byte> extra, Entry& entry) const {
    constexpr uint64_t kInExtra = 0xFFFFFFFF;
    size_t at = 0;
    while (extra.size() - at >= 4) {
        const uint64_t id = Read(extra, at, 2);
        const size_t length = Read(extra, at + 2, 2);
        if (extra.size() - at - 4 < length)
            Fail("damaged archive directory");
        if (id == 1) {
            // Only the fields whose 32-bit value is all ones are present, in this order.
            size_t field = at + 4;
            for (uint64_t* value : {&entry.size, &entry.compressedSize, &entry.localHeaderOffset}) {
                if (*value != kInExtra)
                    continue;
                // With two fields marked but a block length of 8, the first value uses up the
                // block and the second would end at at + 20, past at + 12, so the entry is
                // refused.
                if (field + 8 > at + 4 + length)
                    Fail("damaged archive directory");
                *value = Read(extra, field, 8);
                field += 8;
            }
        }
        at += 4 + length;
    }
}

std::vector<std::string> NpzArchive::Names() const {
    std::vector<std::string> names;
    for (const Entry& entry : entries_) {
        std::string name = entry.name;
        if (name.ends_with(".npy"))
            name.resize(name.size() - 4);
        names.push_back(std::move(name));
    }
    return names;
}

// The data's start comes from the lengths in the local header, since its extra field may differ in
// size from the directory's. The sizes come from the directory entry.
std::span<const std::byte> NpzArchive::EntryData(const Entry& entry) const {
    const std::span<const std::byte> bytes = file_.Bytes();
    const uint64_t offset = entry.localHeaderOffset;
    if (offset > bytes.size() || bytes.size() - offset < kLocalHeaderSize ||
        Read(bytes, offset, 4) != kLocalHeader)
        Fail("damaged entry \"" + entry.name + "\"");
    const uint64_t dataStart =
        offset + kLocalHeaderSize + Read(bytes, offset + 26, 2) + Read(bytes, offset + 28, 2);
    if (dataStart > bytes.size() || bytes.size() - dataStart < entry.compressedSize)
        Fail("damaged entry \"" + entry.name + "\"");
    return bytes.subspan(dataStart, entry.compressedSize);
}

// A stored entry's view stays valid as long as the archive's mapping, an inflated one's only while
// storage is neither resized nor destroyed. For a stored entry storage is left untouched.
std::span<const std::byte> NpzArchive::Image(const std::string& arrayName,
                                             std::vector<std::byte>& storage) const {
    // Either form of the name is accepted, with or without ".npy"; if several entries match, the
    // first in directory order is taken.
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.name == arrayName + ".npy" || entry.name == arrayName;
    });
    if (found == entries_.end())
        Fail("no array \"" + arrayName + "\"");
    const Entry& entry = *found;
    if (entry.flags & 1)
        Fail("encrypted entry \"" + entry.name + "\"");
    const std::span<const std::byte> data = EntryData(entry);
    if (entry.method == kStored) {
        if (entry.size != entry.compressedSize)
            Fail("damaged entry \"" + entry.name + "\"");
        return data;
    }
    if (entry.method != kDeflated)
        Fail("entry \"" + entry.name + "\" is compressed with an unsupported method");
    // zlib counts in 32 bits; no image of an array within the value limit is larger.
    if (entry.size > entry.compressedSize * kMaxDeflateRatio + 64 || entry.size > UINT32_MAX ||
        data.size() > UINT32_MAX)
        Fail("damaged entry \"" + entry.name + "\"");
    // Allocated only after the ratio test, so a small entry cannot demand a huge buffer: 10
    // compressed bytes allow at most 10 * 1032 + 64 = 10384.
    storage.resize(entry.size);
    z_stream stream{};
    // Negative window bits select raw deflate data, as zip entries hold it, without zlib's header
    // and checksum. The CRC is therefore compared separately below.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        Fail("cannot inflate entry \"" + entry.name + "\"");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(storage.data());
    stream.avail_out = static_cast<uInt>(storage.size());
    // Input and output are both complete, so one call must reach the end of the stream; any other
    // status counts as damage.
    const int status = inflate(&stream, Z_FINISH);
    const uint64_t produced = stream.total_out;
    // The stream's state is released before the checks, because Fail throws and would otherwise
    // skip the release.
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != entry.size ||
        crc32(0, reinterpret_cast<const Bytef*>(storage.data()),
              static_cast<uInt>(storage.size())) != entry.crc)
        Fail("damaged entry \"" + entry.name + "\"");
    return storage;
}

} // namespace vorn
