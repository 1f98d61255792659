/*
 * Parsing is one forward pass over a byte vector, which a small helper can load from disk: fixed
 * offsets give the two headers, then each record's stated length leads to the next. Values are
 * assembled low byte first, so the host's byte order does not matter. Malformed input ends the
 * pass early, keeping what was read and leaving the completeness flag false.
 */
#pragma once
// Reads back the parts of a Windows metafile that the tests check: the placeable header, the
// metafile header and the records, each as its function and its parameter bytes.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

struct MetafileRecord {
    // Counts 16-bit words for the whole record, size and function included: 5 words leave 4
    // parameter bytes.
    uint32_t words = 0;
    uint16_t function = 0;
    std::vector<uint8_t> parameters;

    // The offset is in bytes and unchecked, so offset + 1 must lie inside the parameters.
    uint16_t U16(size_t offset) const { return parameters[offset] | parameters[offset + 1] << 8; }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) const { return U16(offset) | uint32_t{U16(offset + 2)} << 16; }
};

struct WindowsMetafileContent {
    uint32_t key = 0;
    int16_t bounds[4] = {};
    uint16_t unitsPerInch = 0;
    bool checksumMatches = false;
    uint16_t type = 0;
    uint16_t headerWords = 0;
    uint16_t version = 0;
    uint32_t sizeWords = 0;
    uint32_t largestRecord = 0;
    std::vector<MetafileRecord> records;
    // The file's length beyond the placeable header, in words.
    size_t metafileWords = 0;
    bool complete = false;
};

inline WindowsMetafileContent ReadWindowsMetafile(const std::vector<uint8_t>& bytes) {
    WindowsMetafileContent content;
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | uint32_t{u16(at + 2)} << 16; };
    // The headers take 22 + 18 bytes; this keeps the fixed offsets below in range.
    if (bytes.size() < 40)
        return content;
    content.key = u32(0);
    for (int i = 0; i < 4; ++i)
        content.bounds[i] = static_cast<int16_t>(u16(6 + 2 * i));
    content.unitsPerInch = u16(14);
    uint16_t checksum = 0;
    for (size_t at = 0; at < 20; at += 2)
        checksum ^= u16(at);
    content.checksumMatches = checksum == u16(20);
    content.type = u16(22);
    content.headerWords = u16(24);
    content.version = u16(26);
    content.sizeWords = u32(28);
    content.largestRecord = u32(34);
    content.metafileWords = (bytes.size() - 22) / 2;
    size_t at = 22 + 18;
    while (at + 6 <= bytes.size()) {
        MetafileRecord record;
        record.words = u32(at);
        record.function = u16(at + 4);
        const size_t end = at + size_t{record.words} * 2;
        // A length under 3 words cannot cover the record's own size and function, and zero would
        // never advance.
        if (record.words < 3 || end > bytes.size())
            return content;
        record.parameters.assign(bytes.begin() + at + 6, bytes.begin() + end);
        content.records.push_back(std::move(record));
        at = end;
        if (content.records.back().function == 0)
            break;
    }
    // Bytes after the terminating record, or a missing terminator, make this false.
    content.complete =
        at == bytes.size() && !content.records.empty() && content.records.back().function == 0;
    return content;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace vorn::test
