#pragma once
// Reads a fuzzer's bytes as a sequence of small values, for targets that build structured input
// (variants, format strings) from them. Past the end every value reads as zero.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace vorn::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <class T> T Take() {
        T value{};
        const size_t count = std::min(sizeof value, size_ - position_);
        if (count > 0)
            std::memcpy(&value, data_ + position_, count);
        position_ += count;
        return value;
    }
    // A value in [0, bound), bound > 0.
    uint32_t TakeBelow(uint32_t bound) { return Take<uint32_t>() % bound; }
    // Up to `length` bytes as text.
    std::string TakeText(size_t length) {
        const size_t count = std::min(length, size_ - position_);
        std::string text(reinterpret_cast<const char*>(data_ + position_), count);
        position_ += count;
        return text;
    }
    std::string TakeRest() { return TakeText(size_ - position_); }
    size_t Remaining() const { return size_ - position_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

} // namespace vorn::fuzz
