#include "control/StyleFile.h"

#include "automation/Graph3DCtrl.h"
#include "commands/ScriptPath.h"
#include "commands/SettingsCommand.h"
#include "control/ControlStateFile.h"
#include "platform/automation/MessageTable.h"
#include "support/ScriptAccess.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace vorn {
namespace {

using namespace vorn::testing;

const std::vector<std::string> kSettings = {
    "Caption=\"Styled\"", "CaptionColor=&HFF",      "Lighting=True",
    "ViewLatitude=25",    "ViewLongitude=140",      "PlotAreaColor=&H123456",
    "Plots(1).Style=4",   "Plots(1).LineWidth=2.5", "Axes(1).Caption=\"Time\"",
    "Axes(2).Log=True",   "Lights(2).Latitude=-30", "Font.Size=14"};

// The tree's values; the caption and the stock font are read on their own.
const std::vector<std::string> kReads = {"CaptionColor",   "Lighting",           "ViewLatitude",
                                         "ViewLongitude",  "PlotAreaColor",      "Plots.Count",
                                         "Plots(1).Style", "Plots(1).LineWidth", "Axes(1).Caption",
                                         "Axes(2).Log",    "Lights(2).Latitude"};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Concat(std::initializer_list<std::span<const uint8_t>> parts) {
    std::vector<uint8_t> bytes;
    for (std::span<const uint8_t> part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class StyleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream errors;
        ASSERT_EQ(ApplySettings(source, kSettings, errors), 0) << errors.str();
    }

    std::vector<std::string> Read(CGraph3DCtrl& graph, bool withStockValues = true) {
        std::vector<std::string> values;
        for (const std::string& read : kReads)
            values.push_back(Value(graph, read));
        if (withStockValues)
            for (const char* read : {"Caption", "Font.Size"})
                values.push_back(Value(graph, read));
        return values;
    }

    static std::string Value(CGraph3DCtrl& graph, std::string_view path) {
        return FormatScriptValue(ScriptPath::Parse(path).Get(graph));
    }

    std::vector<std::string> ErrorTexts() {
        std::vector<std::string> texts;
        for (const auto& event : site.events)
            if (event.dispatchId == -608)
                texts.push_back(event.arguments[1].GetString());
        return texts;
    }

    Raised Import(CGraph3DCtrl& graph, const std::filesystem::path& path) {
        return Capture([&] { Call(graph, "ImportStyle", {Variant::String(path.string())}); });
    }

    std::filesystem::path Exported() {
        const std::filesystem::path path = folder.Path() / "look.vornx";
        Call(source, "ExportStyle", {Variant::String(path.string())});
        return path;
    }

    CVornGraph3DFrame& EditFrame(CGraph3DCtrl& graph) {
        return *dynamic_cast<CVornGraph3DFrame*>(graph.GetEditCopy());
    }

    test::TemporaryDirectory folder;
    platform::HeadlessControlSite site;
    CGraph3DCtrl source{&site};
    CGraph3DCtrl target{&site};
};

TEST_F(StyleFileTest, AStyleCarriesAGraphToAnotherGraph) {
    const std::filesystem::path path = Exported();
    ASSERT_NE(Read(target), Read(source));
    EXPECT_EQ(Import(target, path).scode, 0);
    EXPECT_EQ(Read(target), Read(source));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(StyleFileTest, TheFileIsHeaderFormatAndClassIdentifiersAndTheSequentialForm) {
    const std::vector<uint8_t> bytes = ReadFile(Exported());
    const uint8_t formatId[] = {0x7B, 0x32, 0x71, 0xEE, 0x12, 0x44, 0xCB, 0x43,
                                0x9A, 0x43, 0xAA, 0xD2, 0xD5, 0x9E, 0x4F, 0xCC};
    const uint8_t classId[] = {0x08, 0xD1, 0x35, 0x6B, 0xF4, 0xB9, 0x83, 0x41,
                               0xA3, 0xDF, 0xA1, 0xF3, 0xDD, 0x9D, 0x1F, 0x73};
    const std::string_view header = "Vorn Saved Style\r\n"
                                    "This file can be loaded from the property page of a Vorn "
                                    "control.\r\n"
                                    "https://www.ostrel.com/vorn\r\n\r\n\r\n\r\n";
    const std::vector<uint8_t> expected = Concat(
        {AsBytes(header), formatId, classId, SaveControlState(source, StateForm::kSequential)});
    EXPECT_EQ(bytes, expected);
}

TEST_F(StyleFileTest, FilesThatAreNoStyleOfThisControlAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> style = ReadFile(Exported());
    const size_t headerSize = kStyleHeaderText.size();
    std::vector<uint8_t> otherClass = style;
    otherClass[headerSize + 16] ^= 0xFF;
    std::vector<uint8_t> otherFormat = style;
    otherFormat[headerSize + 3] ^= 0xFF;
    const std::string_view text = "Plots(1).Style=4\r\n";
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string_view message;
    } kCases[] = {
        {"text file", {text.begin(), text.end()}, kStyleUnrecognized},
        {"empty file", {}, kStyleUnrecognized},
        {"shorter than the header", {style.begin(), style.begin() + 20}, kStyleUnrecognized},
        {"header alone", {style.begin(), style.begin() + headerSize}, kStyleUnrecognized},
        {"short format identifier",
         {style.begin(), style.begin() + static_cast<std::ptrdiff_t>(headerSize) + 10},
         kStyleUnrecognized},
        {"other format identifier", otherFormat, kStyleUnrecognized},
        {"other control class", otherClass, kStyleWrongControl},
    };
    const std::vector<std::string> before = Read(target);
    for (const auto& testCase : kCases) {
        SCOPED_TRACE(testCase.name);
        const std::filesystem::path path = folder.Path() / "refused.vornx";
        WriteFile(path, testCase.bytes);
        const Raised raised = Import(target, path);
        EXPECT_EQ(raised.scode, platform::kScodeIllegalCall);
        EXPECT_EQ(raised.message, testCase.message);
        EXPECT_EQ(raised.helpContext, 500);
        EXPECT_EQ(Read(target), before);
    }
    const Raised missing = Import(target, folder.Path() / "missing.vornx");
    EXPECT_EQ(missing.scode, platform::kScodeIllegalCall);
    EXPECT_EQ(missing.message, kStyleFileNotFound);
    EXPECT_EQ(Read(target), before);
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(StyleFileTest, ATruncatedBodyFiresTheErrorEventAndKeepsTheGraph) {
    std::vector<uint8_t> style = ReadFile(Exported());
    style.resize(style.size() - 40);
    const std::filesystem::path path = folder.Path() / "cut.vornx";
    WriteFile(path, style);
    const std::vector<std::string> before = Read(target);
    const CVornGuiObject* root = target.GetRoot();
    EXPECT_EQ(Import(target, path).scode, 0);
    EXPECT_EQ(target.GetRoot(), root);
    EXPECT_EQ(Read(target), before);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{std::string(platform::LoadMessage(8012))});
}

TEST_F(StyleFileTest, AFileThatCannotBeCreatedIsReported) {
    const Raised raised = Capture([&] {
        Call(source, "ExportStyle", {Variant::String((folder.Path() / "no/such.vornx").string())});
    });
    EXPECT_EQ(raised.scode, platform::kScodeIllegalCall);
    EXPECT_EQ(raised.message, kStyleSaveFailed);
    EXPECT_EQ(raised.helpContext, 500);
}

TEST_F(StyleFileTest, AnImportThroughTheEditCopyReachesTheGraphOnlyWhenApplied) {
    const std::filesystem::path path = Exported();
    const std::vector<std::string> before = Read(target);
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "applied" : "cancelled");
        target.BeginEditCopy();
        LoadStyle(target, path, false);
        EXPECT_EQ(Read(target), before);
        EXPECT_TRUE(target.IsEditCopyModified());
        EXPECT_TRUE(EditFrame(target).GetLighting());
        EXPECT_EQ(EditFrame(target).GetViewLatitude(), 25);
        EXPECT_EQ(EditFrame(target).GetCaptionText(), "Styled");
        if (apply)
            target.ApplyEditCopy();
        target.EndEditCopy();
    }
    // The stock font stays the control's: the pages do not edit it.
    EXPECT_EQ(Read(target, false), Read(source, false));
    EXPECT_EQ(target.GetGraphFrame()->GetCaptionText(), "Styled");
    EXPECT_EQ(Value(target, "Font.Size"), "8");
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(StyleFileTest, AnExportFromTheEditCopyWritesItsUnappliedState) {
    source.BeginEditCopy();
    EditFrame(source).SetCaptionText("Unapplied");
    EditFrame(source).SetLighting(false);
    const std::filesystem::path path = folder.Path() / "edited.vornx";
    SaveStyle(source, path.string(), false);
    source.EndEditCopy();
    EXPECT_EQ(Import(target, path).scode, 0);
    EXPECT_EQ(Value(target, "Caption"), "Unapplied");
    EXPECT_EQ(Value(target, "Lighting"), "False");
    EXPECT_EQ(Value(source, "Caption"), "Styled");
}

TEST_F(StyleFileTest, WithoutAnEditCopyAPageTransferIsRefused) {
    const std::filesystem::path path = Exported();
    const Raised save = Capture([&] { SaveStyle(target, path.string(), false); });
    EXPECT_EQ(save.message, kStyleSaveFailed);
    EXPECT_EQ(ReadFile(path), ReadFile(Exported()));
    const Raised load = Capture([&] { LoadStyle(target, path.string(), false); });
    EXPECT_EQ(load.message, kStyleLoadFailed);
}

} // namespace
} // namespace vorn
