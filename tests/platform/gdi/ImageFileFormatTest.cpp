/*
 * Checks how an output path is mapped to an image format, and that the message for a refused path
 * agrees with the table of supported types.
 */
#include "platform/gdi/ImageFileFormat.h"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(ImageFileFormatTest, TheExtensionNamesTheFormatInAnyCase) {
    struct Case {
        const char* path;
        std::optional<ImageFileFormat> format;
    };
    // Only the part after the last dot of the file name counts, so "graph.png.bak" has no format,
    // nor does a dot in a directory name give one. A name that is nothing but an extension is
    // accepted.
    const Case cases[] = {
        {"graph.png", ImageFileFormat::Png},
        {"GRAPH.PNG", ImageFileFormat::Png},
        {"out/graph.Pdf", ImageFileFormat::Pdf},
        {"graph.svg", ImageFileFormat::Svg},
        {"graph.eps", ImageFileFormat::Eps},
        {"graph.tar.eps", ImageFileFormat::Eps},
        {"graph.jpg", std::nullopt},
        {"graph.png.bak", std::nullopt},
        {"graph", std::nullopt},
        {"images.png/graph", std::nullopt},
        {".png", ImageFileFormat::Png},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageFileFormatOf(c.path), c.format) << c.path;
}

TEST(ImageFileFormatTest, TheRefusalNamesThePathAndEverySupportedExtension) {
    const std::string message = UnsupportedImageFileMessage("graph.jpg");
    EXPECT_EQ(message, "cannot write \"graph.jpg\": the file name must end in .png, .pdf, .svg or "
                       ".eps");
    // Walking the table means a newly added type must also appear in the message and be recognised
    // by the lookup.
    for (const ImageFileType& type : ImageFileTypes()) {
        EXPECT_NE(message.find(type.extension), std::string::npos) << type.extension;
        EXPECT_EQ(ImageFileFormatOf(std::string("a") + type.extension), type.format);
    }
}

} // namespace
} // namespace vorn::platform
