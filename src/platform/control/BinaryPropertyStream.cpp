/*
 * Flattens property values into a byte vector and reads them back by copying their memory images.
 * Writer calls append through Put or PutBytes; reader calls go through Take, the one place that
 * moves the read position forward. Since neither keys nor types are stored, loading must make the
 * same Exchange calls in the same order as saving did. Keys and defaults are ignored on both
 * sides, and a value that cannot be read keeps its old content while the call returns false.
 */
#include "platform/control/BinaryPropertyStream.h"

#include <bit>
#include <cstring>
#include <limits>

namespace vorn::platform {

static_assert(std::endian::native == std::endian::little,
              "the sequential form stores values in the machine's little-endian layout");

// Appends the object's bytes unchanged and without padding for alignment: the int32_t 258 becomes
// 02 01 00 00.
template <class T> bool BinaryPropertyWriter::Put(T value) {
    uint8_t raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes_.insert(bytes_.end(), raw, raw + sizeof value);
    return true;
}

bool BinaryPropertyWriter::PutBytes(std::span<const uint8_t> bytes) {
    // Checked before anything is written, so a refused block leaves the stream as it was. An empty
    // block is valid and takes just its four length bytes.
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return false;
    Put(static_cast<uint32_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return true;
}

bool BinaryPropertyWriter::ExchangeLong(std::string_view, int32_t& value, int32_t) {
    return Put(value);
}

bool BinaryPropertyWriter::ExchangeULong(std::string_view, uint32_t& value, uint32_t) {
    return Put(value);
}

bool BinaryPropertyWriter::ExchangeShort(std::string_view, int16_t& value, int16_t) {
    return Put(value);
}

bool BinaryPropertyWriter::ExchangeFloat(std::string_view, float& value, float) {
    return Put(value);
}

bool BinaryPropertyWriter::ExchangeDouble(std::string_view, double& value, double) {
    return Put(value);
}

bool BinaryPropertyWriter::ExchangeBool(std::string_view, bool& value, bool) {
    return Put(static_cast<uint8_t>(value ? 1 : 0));
}

bool BinaryPropertyWriter::ExchangeString(std::string_view, std::string& value, std::string_view) {
    return PutBytes({reinterpret_cast<const uint8_t*>(value.data()), value.size()});
}

bool BinaryPropertyWriter::ExchangeBlob(std::string_view, std::vector<uint8_t>& block) {
    return PutBytes(block);
}

std::span<const uint8_t> BinaryPropertyReader::Take(size_t count) {
    // Comparing with the remainder avoids the overflow that position_ + count could have;
    // position_ never passes the size, so the subtraction cannot wrap.
    if (count > bytes_.size() - position_)
        return {};
    const std::span<const uint8_t> taken(bytes_.data() + position_, count);
    position_ += count;
    return taken;
}

template <class T> bool BinaryPropertyReader::Get(T& value) {
    const std::span<const uint8_t> raw = Take(sizeof value);
    if (raw.size() != sizeof value)
        return false;
    std::memcpy(&value, raw.data(), sizeof value);
    return true;
}

bool BinaryPropertyReader::GetSized(std::span<const uint8_t>& bytes) {
    const size_t start = position_;
    uint32_t length = 0;
    if (!Get(length))
        return false;
    bytes = Take(length);
    // Take yields either all the bytes or none, so a stored length of 0 succeeds with an empty
    // span while a length beyond the end fails.
    if (bytes.size() == length)
        return true;
    // Gives the length field back too: with 6 bytes left and a stored length of 10, the position
    // returns to where those 6 began.
    position_ = start;
    return false;
}

bool BinaryPropertyReader::ExchangeLong(std::string_view, int32_t& value, int32_t) {
    return Get(value);
}

bool BinaryPropertyReader::ExchangeULong(std::string_view, uint32_t& value, uint32_t) {
    return Get(value);
}

bool BinaryPropertyReader::ExchangeShort(std::string_view, int16_t& value, int16_t) {
    return Get(value);
}

bool BinaryPropertyReader::ExchangeFloat(std::string_view, float& value, float) {
    return Get(value);
}

bool BinaryPropertyReader::ExchangeDouble(std::string_view, double& value, double) {
    return Get(value);
}

// Any byte other than 0 and 1 marks a corrupted stream.
bool BinaryPropertyReader::ExchangeBool(std::string_view, bool& value, bool) {
    uint8_t raw = 0;
    if (!Get(raw) || raw > 1)
        return false;
    value = raw == 1;
    return true;
}

bool BinaryPropertyReader::ExchangeString(std::string_view, std::string& value, std::string_view) {
    std::span<const uint8_t> bytes;
    if (!GetSized(bytes))
        return false;
    value.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

bool BinaryPropertyReader::ExchangeBlob(std::string_view, std::vector<uint8_t>& block) {
    std::span<const uint8_t> bytes;
    if (!GetSized(bytes))
        return false;
    block.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace vorn::platform
