#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

// A 32-bit image in Cairo's ARGB32 layout (premultiplied, native-endian 0xAARRGGBB words), top
// row first. It stands in for device-independent bitmaps: memory devices draw into it, image
// copies read from it, and render targets hand their read-back pixels over in it.
class Bitmap {
public:
    // Cleared to transparent black; negative sizes become 0.
    Bitmap(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes per row, as Cairo wants it for this width.
    int Stride() const { return stride_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    uint8_t* Data() { return data_.data(); }
    const uint8_t* Data() const { return data_.data(); }

    // Reads outside the image give 0; writes outside it are ignored.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t argb);
    void Fill(uint32_t argb);

    // False with no exception on failure (empty image, unwritable path).
    bool WritePng(const std::string& path) const;
    // Nothing when the file cannot be read as PNG; any PNG is converted to ARGB32.
    static std::optional<Bitmap> ReadPng(const std::string& path);

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint8_t* Row(int y) { return data_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* Row(int y) const { return data_.data() + static_cast<size_t>(y) * stride_; }

    int width_;
    int height_;
    int stride_;
    std::vector<uint8_t> data_;
};

// An opaque ARGB32 pixel from an OLE colour (0x00BBGGRR).
constexpr uint32_t ArgbFromOleColor(uint32_t oleColor) {
    const uint32_t r = oleColor & 0xFF;
    const uint32_t g = (oleColor >> 8) & 0xFF;
    const uint32_t b = (oleColor >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The OLE colour (0x00BBGGRR) of an ARGB32 pixel, ignoring alpha.
constexpr uint32_t OleColorFromArgb(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF;
    const uint32_t g = (argb >> 8) & 0xFF;
    const uint32_t b = argb & 0xFF;
    return r | (g << 8) | (b << 16);
}

} // namespace vorn::platform
