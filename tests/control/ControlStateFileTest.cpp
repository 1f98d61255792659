#include "control/ControlStateFile.h"

#include "automation/Graph3DCtrl.h"
#include "commands/SettingsCommand.h"
#include "control/ControlRendering.h"
#include "control/StyleFile.h"
#include "platform/automation/MessageTable.h"
#include "platform/control/PropertyBag.h"
#include "plots/Plot3DSurface.h"
#include "support/FileSizeLimit.h"
#include "support/LargestAllocation.h"
#include "support/ScriptAccess.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <map>
#include <sstream>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using namespace vorn::testing;

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A side x side surface in the graph's first plot.
void FillWithData(CGraph3DCtrl& graph, uint32_t side) {
    auto z = platform::SafeArray::Create(platform::VT_R8, {{side, 0}, {side, 0}});
    for (size_t k = 0; k < side * side; ++k)
        z->Elements<double>()[k] = std::sin(0.37 * static_cast<double>(k));
    graph.GetGraphFrame()->Plot3DSimpleSurface(Variant::Array(z), Variant::Missing());
}

TEST(ControlStateFileTest, ASaveStoppedPartWayKeepsThePreviousFile) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    // A saved state far larger than the file size limit.
    FillWithData(graph, 60);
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

// A graph with contours, a curve plot, value pairs and changed settings: most object classes
// of the tree appear in its saved state.
void Configure(CGraph3DCtrl& graph) {
    FillWithData(graph, 5);
    Call(*GetObject(graph, "Plots"), "Add");
    Call(*GetObject(*Item(*GetObject(graph, "Axes"), Variant::I4(1)), "ValuePairs"), "Add");
    std::ostringstream errors;
    const std::vector<std::string> settings = {
        "Plots(1).Style=7", "Plots(2).Name=\"Second\"",      "Axes(1).Caption=\"T\"",
        "Axes(2).Log=True", "Axes(3).FormatString=\"0.00\"", "Lights(2).Latitude=-30"};
    EXPECT_EQ(ApplySettings(graph, settings, errors), 0) << errors.str();
}

std::vector<uint8_t> Bytes(const platform::PropertyBag& bag) {
    const std::string text = bag.ToJson();
    return {text.begin(), text.end()};
}

// Every stored object reference replaced by null, by an earlier object of each class (of another
// class, repeated, or one of its own containers) and by ids not read yet: each state either
// loads, and then draws, saves and loads again, or is refused with the graph unchanged.
TEST(ControlStateFileTest, EveryObjectReferenceMayBeNullOfAnotherClassOrNotYetRead) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl source(&site);
    Configure(source);
    const std::vector<uint8_t> saved = SaveControlState(source, StateForm::kNamed);
    const auto bag = platform::PropertyBag::FromJson(
        {reinterpret_cast<const char*>(saved.data()), saved.size()});
    ASSERT_TRUE(bag);
    std::map<int64_t, std::string> classes;
    // The first object of each class: references to an object met earlier, of every kind.
    std::map<std::string, int64_t> firstOfClass;
    for (const auto& [key, value] : bag->Entries())
        if (key.starts_with("ClassName_")) {
            const int64_t id = std::stoll(key.substr(10));
            classes[id] = std::get<std::string>(value);
            firstOfClass.try_emplace(classes[id], id);
        }
    const int64_t lastId = classes.rbegin()->first;
    CGraph3DCtrl target(&site);
    const CVornGuiObject* root = target.GetRoot();
    const auto& entries = bag->Entries();
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        const auto& [key, value] = entries[i];
        const int64_t* id = std::get_if<int64_t>(&value);
        if (!id || !classes.contains(*id) || key.starts_with("_"))
            continue;
        // The reference that creates an object is followed by its class; the id after it would
        // skip one.
        const bool creates = entries[i + 1].first == "ClassName_" + std::to_string(*id);
        std::vector<int64_t> replacements = {0, *id + 1, lastId + 1};
        for (const auto& [name, first] : firstOfClass)
            if (first < *id)
                replacements.push_back(first);
        for (const int64_t replacement : replacements) {
            SCOPED_TRACE(key + " = " + std::to_string(replacement) + " instead of " +
                         std::to_string(*id) + " (" + classes[*id] + ")");
            platform::PropertyBag damaged = *bag;
            damaged.Set(key, replacement);
            try {
                LoadControlState(target, Bytes(damaged));
            } catch (const ControlStateError& error) {
                EXPECT_EQ(target.GetRoot(), root) << error.what();
                continue;
            }
            EXPECT_FALSE(creates && replacement == *id + 1) << "an id beyond the next one loaded";
            root = target.GetRoot();
            // Drawing is what dereferences most of the tree; a replaced reference that loads
            // is mostly a null one.
            if (replacement == 0)
                RenderControlImage(target, {48, 36});
            CGraph3DCtrl reloaded(&site);
            LoadControlState(reloaded, SaveControlState(target, StateForm::kSequential));
        }
    }
}

// A stream whose plot refers to the graph that contains it (a cycle of counted references) and
// that then fails: every failed load frees what it read. Under the sanitizers LeakSanitizer
// checks the same; here the heap in use must stay flat over many loads.
TEST(ControlStateFileTest, FailedLoadsFreeWhatTheyRead) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl source(&site);
    Configure(source);
    const std::vector<uint8_t> saved = SaveControlState(source, StateForm::kNamed);
    auto bag = platform::PropertyBag::FromJson(
        {reinterpret_cast<const char*>(saved.data()), saved.size()});
    ASSERT_TRUE(bag);
    std::string lastClassKey;
    for (const auto& [key, value] : bag->Entries()) {
        if (key.starts_with("Event_"))
            bag->Set(key, int64_t{1});
        if (key.starts_with("ClassName_"))
            lastClassKey = key;
    }
    bag->Set(lastClassKey, std::string("CNoSuchClass"));
    const std::vector<uint8_t> cyclic = Bytes(*bag);
    CGraph3DCtrl target(&site);
    const auto load = [&] { EXPECT_THROW(LoadControlState(target, cyclic), ControlStateError); };
    for (int i = 0; i < 5; ++i)
        load();
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 300; ++i)
        load();
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 256 * 1024) << "bytes still held after 300 failed loads";
}

// A stock font that the control cannot take (size 0) fails the load before anything changes:
// neither the extent read before it nor the tree is applied, and the error names the file.
TEST(ControlStateFileTest, ALoadIsAllOrNothing) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl source(&site);
    Configure(source);
    source.SetControlSize({333, 222});
    const std::vector<uint8_t> saved = SaveControlState(source, StateForm::kNamed);
    auto bag = platform::PropertyBag::FromJson(
        {reinterpret_cast<const char*>(saved.data()), saved.size()});
    ASSERT_TRUE(bag);
    bag->Set("Font.Size", 0.0);
    const test::TemporaryDirectory folder;
    const fs::path path = folder.Path() / "bad-font.json";
    std::ofstream(path, std::ios::binary) << bag->ToJson();

    CGraph3DCtrl target(&site);
    Call(*GetObject(target, "Plots"), "Add");
    const platform::Size extent = target.GetControlSize();
    const CVornGuiObject* root = target.GetRoot();
    const FontDescription font = target.GetControlFont();
    try {
        LoadControlStateFile(target, path.string());
        ADD_FAILURE() << "a font of size 0 loaded";
    } catch (const ControlStateError& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(target.GetControlSize(), extent);
    EXPECT_EQ(target.GetRoot(), root);
    EXPECT_EQ(target.GetControlFont(), font);
    EXPECT_EQ(target.GetGraphFrame()->GetPlots()->GetCount(), 2);
}

// Files that once crashed or leaked: a plot whose contour model is the plot collection, a plot
// that refers to the graph containing it, a stock font of size 0. Each is refused naming the
// file, and the graph keeps what it showed.
TEST(ControlStateFileTest, DamagedFilesFromDiskAreRefusedAndChangeNothing) {
    struct Case {
        const char* file;
        bool style;
    };
    const Case cases[] = {
        {"contour-data-refers-to-plots.bin", false}, {"contour-data-refers-to-plots.vornx", true},
        {"plot-refers-to-its-graph.bin", false},     {"plot-refers-to-its-graph.vornx", true},
        {"stock-font-size-zero.json", false},
    };
    platform::HeadlessControlSite site;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(VORN_TEST_DATA_DIR) + "/hostile/" + c.file;
        CGraph3DCtrl graph(&site);
        Call(*GetObject(graph, "Plots"), "Add");
        const CVornGuiObject* root = graph.GetRoot();
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                c.style ? ImportStyleFile(graph, path) : LoadControlStateFile(graph, path);
                ADD_FAILURE() << "loaded";
            } catch (const ControlStateError& error) {
                EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
            }
            EXPECT_EQ(graph.GetRoot(), root);
            EXPECT_EQ(graph.GetGraphFrame()->GetPlots()->GetCount(), 2);
        }
    }
}

// Names and files that are no saved graph are refused before anything is read from them: a
// device that never ends, a name the system would cut at a NUL, a file beyond the largest state.
TEST(ControlStateFileTest, FilesThatAreNoSavedGraphAreRefusedBeforeTheyAreRead) {
    const test::TemporaryDirectory folder;
    const fs::path huge = folder.Path() / "huge.bin";
    std::ofstream(huge, std::ios::binary) << "x";
    fs::resize_file(huge, kMaxStateFileBytes + 1); // sparse: nothing of it is on the disk
    const fs::path saved = folder.Path() / "graph.bin";
    const std::string nul = saved.string() + std::string(1, '\0') + ".json";
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/zero", "it is not a saved graph"},
        {"/dev/urandom", "it is not a saved graph"},
        {nul, "NUL character"},
        {"", "cannot be empty"},
        {huge.string(), "the file is too large"},
    };
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    SaveControlStateFile(graph, saved.string());
    Call(*GetObject(graph, "Plots"), "Add");
    for (const Case& c : cases) {
        try {
            LoadControlStateFile(graph, c.path);
            ADD_FAILURE() << c.reason << ": loaded";
        } catch (const ControlStateError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        EXPECT_EQ(graph.GetGraphFrame()->GetPlots()->GetCount(), 2) << c.reason;
    }
}

// A graph saved in the named form before the blocks of its data were read and written in bulk
// loads with every value bit for bit (negative zero, the smallest denormal, the largest double,
// not-a-number, the infinities), and saving it again writes the same text.
TEST(ControlStateFileTest, ANamedFileSavedEarlierLoadsBitForBitAndSavesTheSameText) {
    const std::string path = std::string(VORN_TEST_DATA_DIR) + "/saved/special-values.json";
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    LoadControlStateFile(graph, path);
    const auto* plot = graph.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(0);
    ASSERT_TRUE(plot && plot->GetData());
    const PlotDataMatrix& z = plot->GetData()->Z();
    const double expected[3][4] = {
        {-0.0, 5e-324, 1.7976931348623157e308, 0.1},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
         -std::numeric_limits<double>::infinity(), 2.2250738585072014e-308},
        {1, 2, 3, 4}};
    ASSERT_EQ(z.Rows(), 3);
    ASSERT_EQ(z.Cols(), 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(std::memcmp(&z.At(i, j), &expected[i][j], sizeof(double)), 0)
                << i << ", " << j << ": " << z.At(i, j);
    const test::TemporaryDirectory directory;
    const fs::path again = directory.Path() / "again.json";
    SaveControlStateFile(graph, again.string());
    EXPECT_EQ(ReadAll(again), ReadAll(path));
}

// Text that is not UTF-8 cannot be written as JSON that other readers accept: that save is
// refused with the key, the file on disk stays, and the binary form keeps the text.
TEST(ControlStateFileTest, TextThatIsNotUtf8IsRefusedByTheNamedFormOnly) {
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    Put(graph, "Caption", Variant::String("bad \xFF\xFE text"));
    const test::TemporaryDirectory folder;
    const fs::path json = folder.Path() / "graph.json";
    std::ofstream(json, std::ios::binary) << "{}";
    try {
        SaveControlStateFile(graph, json.string());
        ADD_FAILURE() << "saved";
    } catch (const ControlStateError& error) {
        EXPECT_NE(std::string(error.what()).find("\"Caption\" is not valid UTF-8"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadAll(json), "{}");
    const fs::path binary = folder.Path() / "graph.bin";
    SaveControlStateFile(graph, binary.string());
    CGraph3DCtrl loaded(&site);
    LoadControlStateFile(loaded, binary.string());
    EXPECT_EQ(Get(loaded, "Caption").GetString(), "bad \xFF\xFE text");
}

// A hostile count anywhere in a saved state (a text or block length, an array count, a grid's
// rows or columns): loading sets aside no more than the file can back, and never a block over
// 64 MiB, in either form.
TEST(ControlStateFileTest, HostileCountsAllocateNoMoreThanTheFileCanHold) {
    constexpr size_t kLimit = size_t{64} << 20;
    constexpr int32_t kHostile = 0x7FFFFFF0;
    platform::HeadlessControlSite site;
    CGraph3DCtrl source(&site);
    Configure(source);
    CGraph3DCtrl target(&site);
    const std::vector<uint8_t> binary = SaveControlState(source, StateForm::kSequential);
    for (size_t at = 0; at + sizeof kHostile <= binary.size(); ++at) {
        std::vector<uint8_t> damaged = binary;
        std::memcpy(damaged.data() + at, &kHostile, sizeof kHostile);
        const test::LargestAllocation largest;
        try {
            LoadControlState(target, damaged);
        } catch (const ControlStateError&) {
        }
        ASSERT_LE(largest.Bytes(), kLimit) << "count at byte " << at;
    }
    const std::vector<uint8_t> saved = SaveControlState(source, StateForm::kNamed);
    const auto bag = platform::PropertyBag::FromJson(
        {reinterpret_cast<const char*>(saved.data()), saved.size()});
    ASSERT_TRUE(bag);
    for (const auto& [key, value] : bag->Entries()) {
        if (!std::holds_alternative<int64_t>(value))
            continue;
        platform::PropertyBag damaged = *bag;
        damaged.Set(key, int64_t{kHostile});
        const std::vector<uint8_t> text = Bytes(damaged);
        const test::LargestAllocation largest;
        try {
            LoadControlState(target, text);
        } catch (const ControlStateError&) {
        }
        ASSERT_LE(largest.Bytes(), kLimit) << key;
    }
}

} // namespace
} // namespace vorn
