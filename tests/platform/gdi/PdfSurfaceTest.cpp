/*
 * Draws on a PdfSurface as on a printer page and checks the finished file by searching its bytes
 * for the header, page count and page size. The file is complete only after Finish or the
 * destructor has run, so the tests read it after one of these.
 */
#include "platform/gdi/PdfSurface.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace vorn::platform {
namespace {

std::string OutputPath(const std::string& name) {
    std::filesystem::create_directories(VORN_TEST_OUTPUT_DIR);
    return std::string(VORN_TEST_OUTPUT_DIR) + "/" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(PdfSurfaceTest, WritesAPdfFileWithThePages) {
    const std::string path = OutputPath("surface_pages.pdf");
    // A file left by an earlier run could otherwise satisfy the checks.
    std::filesystem::remove(path);
    PdfSurface pdf(path, {2480, 3508}, 300); // A4 at 300 dpi
    EXPECT_EQ(pdf.Kind(), DeviceKind::Printer);
    EXPECT_EQ(pdf.ColorDepth(), 24);
    EXPECT_EQ(pdf.Dpi(), 300);
    EXPECT_EQ(pdf.PageSize(), (Size{2480, 3508}));
    pdf.FillRect({100, 100, 1000, 1000}, 0x0000FF);
    pdf.SelectFont(Font({"DejaVu Sans", 60, false, false, 900}));
    pdf.DrawText({200, 2000, 200, 2000}, "Printed text");
    Bitmap band(64, 16);
    band.Fill(0xFF00FF00);
    pdf.StretchBitmap(band, {0, 0, 64, 16}, {0, 1200, 2480, 1820});
    pdf.NextPage();
    pdf.FillRect({0, 0, 10, 10}, 0x00FF00);
    // NextPage is called only between the pages; Finish has to close the last one itself, hence
    // the count of 2.
    ASSERT_TRUE(pdf.Finish());

    const std::string content = ReadAll(path);
    ASSERT_GT(content.size(), 200u);
    EXPECT_EQ(content.substr(0, 4), "%PDF");
    EXPECT_NE(content.find("/Count 2"), std::string::npos);
    // The page is 2480 x 3508 printer pixels at 300 dpi: 595.2 x 841.92 points.
    EXPECT_NE(content.find("/MediaBox [ 0 0 595.2 841.92 ]"), std::string::npos);
}

TEST(PdfSurfaceTest, DestructorFinishesTheFile) {
    const std::string path = OutputPath("surface_unfinished.pdf");
    std::filesystem::remove(path);
    {
        PdfSurface pdf(path, {100, 100}, 72);
        pdf.FillRect({0, 0, 50, 50}, 0x000000);
    }
    EXPECT_EQ(ReadAll(path).substr(0, 4), "%PDF");
}

TEST(PdfSurfaceTest, UnwritablePathFailsWithoutThrowing) {
    PdfSurface pdf("/nonexistent-dir/x/out.pdf", {100, 100});
    EXPECT_FALSE(pdf.IsValid());
    // Drawing on a surface that could not be opened must be harmless; the failure is reported by
    // IsValid and again by Finish.
    pdf.FillRect({0, 0, 50, 50}, 0x000000);
    EXPECT_FALSE(pdf.Finish());
}

} // namespace
} // namespace vorn::platform
