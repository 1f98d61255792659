/*
 * Maps file names to image formats through one table, which also supplies the list of extensions
 * in the refusal message. A new row is therefore recognised and listed without further changes
 * here.
 */
#include "platform/gdi/ImageFileFormat.h"

#include <algorithm>
#include <cctype>

namespace vorn::platform {

namespace {

constexpr ImageFileType kTypes[] = {
    {ImageFileFormat::Png, ".png", "PNG image"},
    {ImageFileFormat::Pdf, ".pdf", "PDF document"},
    {ImageFileFormat::Svg, ".svg", "SVG drawing"},
    {ImageFileFormat::Eps, ".eps", "EPS figure"},
};

std::string LowerCaseExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "out.d/plot" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

std::span<const ImageFileType> ImageFileTypes() {
    return kTypes;
}

std::optional<ImageFileFormat> ImageFileFormatOf(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    for (const ImageFileType& type : kTypes)
        if (extension == type.extension)
            return type.format;
    return std::nullopt;
}

std::string UnsupportedImageFileMessage(const std::string& path) {
    std::string message = "cannot write \"" + path + "\": the file name must end in ";
    for (size_t i = 0; i < std::size(kTypes); ++i) {
        // The last extension is joined differently, giving ".png, .pdf, .svg or .eps".
        if (i > 0)
            message += i + 1 == std::size(kTypes) ? " or " : ", ";
        message += kTypes[i].extension;
    }
    return message;
}

} // namespace vorn::platform
