#pragma once
// The kinds of image file the graph can be drawn into, named by their file extension: one table
// that every output path (the command line, Python, the viewer's Save Image, the C++ entry point)
// reads, so that they all accept and refuse the same names.
#include <optional>
#include <span>
#include <string>

namespace vorn::platform {

enum class ImageFileFormat { Png, Pdf, Svg, Eps };

struct ImageFileType {
    ImageFileFormat format;
    // Lower case, with the dot.
    const char* extension;
    // For file dialogs ("PNG image").
    const char* description;
};

// Every supported type, PNG first.
std::span<const ImageFileType> ImageFileTypes();

// The format named by the path's extension, in any case; nothing for other extensions.
std::optional<ImageFileFormat> ImageFileFormatOf(const std::string& path);

// The refusal for a path whose extension names no supported format, listing the supported ones.
std::string UnsupportedImageFileMessage(const std::string& path);

} // namespace vorn::platform
