#include "serve/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>

namespace vorn {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back.
struct JumpingErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

// Compresses into memory that libjpeg allocates with malloc; false on any libjpeg error. Holds
// no C++ object with a destructor, as the jump skips them.
bool Compress(const platform::Bitmap& image, int quality, unsigned char** out,
              unsigned long* size) {
    jpeg_compress_struct info{};
    JumpingErrorManager errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOnError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(image.Width());
    info.image_height = static_cast<JDIMENSION>(image.Height());
    // Cairo's ARGB32 words lie in memory as B, G, R, A on this little-endian machine.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.Data() + info.next_scanline * image.Stride());
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::string EncodeJpeg(const platform::Bitmap& image, int quality) {
    if (image.IsEmpty())
        throw std::runtime_error("an empty frame cannot be encoded as JPEG");
    unsigned char* data = nullptr;
    unsigned long size = 0;
    const bool done = Compress(image, quality, &data, &size);
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(data, &std::free);
    if (!done)
        throw std::runtime_error("the frame could not be encoded as JPEG");
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace vorn
