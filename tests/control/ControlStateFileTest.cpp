#include "control/ControlStateFile.h"

#include "automation/Graph3DCtrl.h"
#include "control/StyleFile.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptAccess.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using namespace vorn::testing;

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A graph whose saved state is far larger than the file size limit of the save test.
void FillWithData(CGraph3DCtrl& graph) {
    auto z = platform::SafeArray::Create(platform::VT_R8, {{60, 0}, {60, 0}});
    for (size_t k = 0; k < 3600; ++k)
        z->Elements<double>()[k] = std::sin(0.37 * static_cast<double>(k));
    graph.GetGraphFrame()->Plot3DSimpleSurface(Variant::Array(z), Variant::Missing());
}

TEST(ControlStateFileTest, ASaveStoppedPartWayKeepsThePreviousFile) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    FillWithData(graph);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> save;
    };
    const Case cases[] = {
        {"state.json", [&](const std::string& p) { SaveControlStateFile(graph, p); }},
        {"state.bin", [&](const std::string& p) { SaveControlStateFile(graph, p); }},
        {"look.vornx", [&](const std::string& p) { SaveStyle(graph, p, true); }},
    };
    for (const Case& c : cases) {
        const test::TemporaryDirectory folder;
        const fs::path path = folder.Path() / c.name;
        std::ofstream(path, std::ios::binary) << "the previous file";
        {
            const test::FileSizeLimit limit(4096);
            EXPECT_ANY_THROW(c.save(path.string())) << c.name;
        }
        EXPECT_EQ(ReadAll(path), "the previous file") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
            << c.name << ": a temporary file was left behind";
        c.save(path.string());
        EXPECT_GT(fs::file_size(path), 4096u) << c.name;
    }
}

} // namespace
} // namespace vorn
