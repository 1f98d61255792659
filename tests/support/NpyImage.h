/*
 * Builds .npy and zip images in memory from parts the caller chooses, without checking that they
 * fit together, so that damaged files are as easy to make as good ones. ElementBytes turns values
 * into raw element data, and NpyImage writes the header dictionary and hands both to
 * NpyImageWithHeader for framing. The result can be tested directly, become the content of a
 * ZipMember for ZipArchive, or go to disk through WriteFile.
 */
#pragma once
// NumPy .npy images and zip archives of them built byte by byte, so that the data-file readers
// can be tested on every element type, byte order and damage without NumPy.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn::test {

// An .npy image: magic, version, header length, the header dictionary `header` padded with
// blanks, then `data` as given.
inline std::vector<std::byte> NpyImageWithHeader(std::string header,
                                                 const std::vector<uint8_t>& data, int major = 1) {
    // Six bytes of magic and two of version come first, then a header length of two bytes in
    // version 1 and of four in later ones.
    const size_t prefix = major == 1 ? 10 : 12;
    // Blanks are added until the data starts at a multiple of 64, counting the closing newline. A
    // 60-character header in version 1 gives 10 + 60 + 1 = 71, so 57 blanks bring it to 128.
    while ((prefix + header.size() + 1) % 64 != 0)
        header += ' ';
    header += '\n';
    std::string image = "\x93NUMPY";
    image += static_cast<char>(major);
    image += '\0';
    // The stored length includes the padding and the newline, 118 in that example, but not the
    // prefix.
    const size_t length = header.size();
    for (size_t k = 0; k < prefix - 8; ++k)
        image += static_cast<char>((length >> (8 * k)) & 0xFF);
    image += header;
    std::vector<std::byte> bytes(image.size() + data.size());
    std::memcpy(bytes.data(), image.data(), image.size());
    if (!data.empty())
        std::memcpy(bytes.data() + image.size(), data.data(), data.size());
    return bytes;
}

// The shape is inserted as written, so the caller supplies the whole tuple, such as "(2, 3)".
// Neither it nor the type is compared with the amount of data.
inline std::vector<std::byte> NpyImage(const std::string& descr, bool fortranOrder,
                                       const std::string& shape, const std::vector<uint8_t>& data,
                                       int major = 1) {
    return NpyImageWithHeader("{'descr': '" + descr + "', 'fortran_order': " +
                                  (fortranOrder ? "True" : "False") + ", 'shape': " + shape + ", }",
                              data, major);
}

// The bytes of `values` as elements of type T, reversed within each element when `swap`.
template <class T> std::vector<uint8_t> ElementBytes(const std::vector<T>& values, bool swap) {
    // T must be trivially copyable, as its bytes are taken in the host's order. On a little-endian
    // host the uint16_t 0x0102 gives 02 01, and 01 02 with swap.
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    if (swap)
        for (size_t k = 0; k < bytes.size(); k += sizeof(T))
            std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(k),
                         bytes.begin() + static_cast<std::ptrdiff_t>(k + sizeof(T)));
    return bytes;
}

struct ZipMember {
    std::string name;
    std::vector<std::byte> content;
    bool deflate = false;
};

// A zip archive of the members, stored or deflated, with its central directory.
inline std::vector<uint8_t> ZipArchive(const std::vector<ZipMember>& members) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    // Zip fields are little-endian: 0x04034b50 in four bytes becomes 50 4B 03 04. Higher bytes
    // that don't fit the field are dropped, so sizes and offsets have to stay below 4 GiB.
    const auto put = [](std::vector<uint8_t>& to, uint64_t value, int size) {
        for (int k = 0; k < size; ++k)
            to.push_back(static_cast<uint8_t>(value >> (8 * k)));
    };
    for (const ZipMember& member : members) {
        const auto* raw = reinterpret_cast<const Bytef*>(member.content.data());
        const uint32_t crc = crc32(0, raw, static_cast<uInt>(member.content.size()));
        // Deflate can enlarge data that doesn't compress, and the single call below needs room for
        // its whole output. 100 bytes of content get 100 + 64 + 1 = 165.
        std::vector<uint8_t> data(member.content.size() + 64 + member.content.size() / 100);
        if (member.deflate) {
            z_stream stream{};
            // Negative window bits make a raw deflate stream without zlib's header and checksum,
            // which is the form a zip member holds.
            deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            stream.next_in = const_cast<Bytef*>(raw);
            stream.avail_in = static_cast<uInt>(member.content.size());
            stream.next_out = data.data();
            stream.avail_out = static_cast<uInt>(data.size());
            deflate(&stream, Z_FINISH);
            data.resize(stream.total_out);
            deflateEnd(&stream);
        } else {
            data.assign(raw, raw + member.content.size());
        }
        // Taken before the local header is appended, because the central record must point to that
        // header's start.
        const uint64_t offset = out.size();
        // The local header and the central record share most fields in the same order, so one pass
        // writes each. Only the local one is followed by the member's data.
        for (std::vector<uint8_t>* record : {&out, &directory}) {
            const bool central = record == &directory;
            put(*record, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                put(*record, 20, 2); // made by
            put(*record, 20, 2);     // version needed
            put(*record, 0, 2);      // flags
            put(*record, member.deflate ? 8 : 0, 2);
            put(*record, 0, 4); // time and date
            put(*record, crc, 4);
            put(*record, data.size(), 4);
            put(*record, member.content.size(), 4);
            put(*record, member.name.size(), 2);
            put(*record, 0, 2); // extra
            if (central) {
                put(*record, 0, 2); // comment
                put(*record, 0, 2); // disk
                put(*record, 0, 2); // internal attributes
                put(*record, 0, 4); // external attributes
                put(*record, offset, 4);
            }
            record->insert(record->end(), member.name.begin(), member.name.end());
            if (!central)
                out.insert(out.end(), data.begin(), data.end());
        }
    }
    // The directory starts where the last member ends, so the offset is read before the directory
    // is appended.
    const uint64_t directoryOffset = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    put(out, 0x06054b50, 4);
    put(out, 0, 4);
    // The member count is written twice, for this disk and for the whole archive, which are the
    // same in a single-disk archive.
    put(out, members.size(), 2);
    put(out, members.size(), 2);
    put(out, directory.size(), 4);
    put(out, directoryOffset, 4);
    put(out, 0, 2);
    return out;
}

// Elements must be one byte wide, since size() is used as the number of bytes. An existing file is
// replaced, and the directory must already exist.
template <class Bytes> void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace vorn::test
