/*
 * Saves graphs and loads them back through the named form, a bag of keys kept as JSON, and the
 * sequential binary form, and checks what a load leaves behind when data are old, too new or
 * damaged. A typical test fills a control with Configure, moves its state and compares the lists
 * that Read gives. The two routes differ on failure: DoPropExchange, as a container uses it,
 * returns false and leaves the default tree, while LoadControlState throws and keeps the tree it
 * found. The controls report to one site, so its events are cleared where a test counts errors
 * repeatedly.
 */
#include "automation/Graph3DCtrl.h"
#include "commands/ScriptPath.h"
#include "commands/SettingsCommand.h"
#include "control/ControlStateFile.h"
#include "platform/automation/MessageTable.h"
#include "platform/control/BinaryPropertyStream.h"
#include "platform/control/PropertyBag.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <regex>
#include <sstream>

namespace vorn {
namespace {

using namespace vorn::testing;
using platform::PropertyBag;

// Settings that differ from the defaults, through the script interface.
const std::vector<std::string> kSettings = {
    "Caption=\"Saved graph\"", "CaptionColor=&HFF", "Lighting=True", "ViewLatitude=25",
    "ViewLongitude=140", "PlotAreaColor=&H123456", "Enabled=False", "Plots(1).Style=4",
    "Plots(1).LineWidth=2.5", "Plots(1).Name=\"First\"", "Axes(1).Caption=\"Time\"",
    "Axes(2).Log=True", "Axes(3).FormatString=\"0.00\"", "Lights(2).Latitude=-30", "Font.Size=14",
    "Font.Name=\"DejaVu Serif\"",
    // After the stock font, which resets the axis fonts.
    "Axes(1).CaptionFont.Size=20"};

// What the checks read back after a load.
const std::vector<std::string> kReads = {"Caption",
                                         "CaptionColor",
                                         "Lighting",
                                         "ViewLatitude",
                                         "ViewLongitude",
                                         "PlotAreaColor",
                                         "Enabled",
                                         "Plots.Count",
                                         "Plots(1).Style",
                                         "Plots(1).LineWidth",
                                         "Plots(1).Name",
                                         "Plots(2).Name",
                                         "Axes(1).Caption",
                                         "Axes(2).Log",
                                         "Axes(3).FormatString",
                                         "Lights(2).Latitude",
                                         "Font.Size",
                                         "Font.Name",
                                         "Axes(1).ValuePairs.Count",
                                         "Axes(1).ValuePairs(2).Name",
                                         "Axes(1).ValuePairs(2).Value",
                                         "Axes(1).CaptionFont.Size",
                                         "Axes(2).CaptionFont.Size"};

// The first key of the bag that starts with `prefix`.
std::string KeyWithPrefix(const PropertyBag& bag, std::string_view prefix) {
    // Follows the order in which entries were stored, so with several plots the first one written
    // is found.
    for (const auto& [key, value] : bag.Entries())
        if (key.starts_with(prefix))
            return key;
    // Fails the test without stopping it; the caller goes on with an empty key.
    ADD_FAILURE() << "no key starts with " << prefix;
    return {};
}

// The bag with every key decorated by ":" instead of "_", as 1.0 data are.
PropertyBag ToColonKeys(const PropertyBag& bag) {
    // Matches a number at the end of the key, with an optional member name after it: "Reset_0"
    // becomes "Reset:0", and a key ending in "_1.Size" ends in ":1.Size" instead.
    static const std::regex decoration("_([0-9]+)(\\.[A-Za-z]+)?$");
    // Applied to the result of the first replacement, which is why it looks for a colon: a key
    // ending in "_Val_3" first becomes "_Val:3" and then ":Val:3". In the other order nothing
    // would match here.
    static const std::regex valueKey("_Val:");
    PropertyBag colon;
    for (const auto& [key, value] : bag.Entries()) {
        // Header keys such as "_Version" start with the underscore and carry no decoration, so
        // they keep their names.
        const std::string renamed =
            key.starts_with("_") ? key
                                 : std::regex_replace(std::regex_replace(key, decoration, ":$1$2"),
                                                      valueKey, ":Val:");
        colon.Set(renamed, value);
    }
    // A newly constructed bag is one that DoPropExchange saves into. Passing it through JSON gives
    // a bag that it loads from.
    return *PropertyBag::FromJson(colon.ToJson());
}

class PersistenceTest : public ::testing::Test {
protected:
    // A graph with data in two plots that share their axes, changed settings and value pairs.
    void Configure(CGraph3DCtrl& graph) {
        std::ostringstream errors;
        // A failure here leaves Configure but not the test that called it, so the checks after it
        // still run.
        ASSERT_EQ(ApplySettings(graph, kSettings, errors), 0) << errors.str();
        // The first dimension has 3 elements and runs fastest, so element k belongs to point (k %
        // 3, k / 3). The value 3.0 = 1.5 * 2 is therefore at point (2, 0), and the NaN at k = 4 is
        // at point (1, 1), where the tests look for them.
        auto z = platform::SafeArray::Create(platform::VT_R8, {{3, 0}, {2, 0}});
        for (size_t k = 0; k < 6; ++k)
            z->Elements<double>()[k] = k == 4 ? std::nan("") : 1.5 * static_cast<double>(k);
        graph.GetGraphFrame()->Plot3DSimpleSurface(Variant::Array(z), Variant::Missing());
        const DispatchRef plots = GetObject(graph, "Plots");
        // The data above went into the first plot; this one is added so that two plots refer to
        // the same axes, a sharing that a load has to restore.
        const DispatchRef second = Object(Call(*plots, "Add"));
        Put(*second, "Name", Variant::String("Second"));
        const DispatchRef pairs =
            GetObject(*Item(*GetObject(graph, "Axes"), Variant::I4(1)), "ValuePairs");
        // The pairs are appended in this order, so ValuePairs(2) in kReads is "high" with 9.5.
        for (const auto& [name, value] : {std::pair{"low", 1.0}, {"high", 9.5}}) {
            const DispatchRef pair = Object(Call(*pairs, "Add"));
            Put(*pair, "Name", Variant::String(name));
            Put(*pair, "Value", Variant::R8(value));
        }
    }

    std::vector<std::string> Read(CGraph3DCtrl& graph) {
        std::vector<std::string> values;
        for (const std::string& read : kReads) {
            // A path that raises adds its message instead of a value. The list keeps one entry for
            // each path, and a failed read compares equal only to the same text.
            const Raised raised = Capture(
                [&] { values.push_back(FormatScriptValue(ScriptPath::Parse(read).Get(graph))); });
            if (raised.scode)
                values.push_back("error: " + raised.message);
        }
        return values;
    }

    // The Error events that the site received, as (scode, description).
    std::vector<std::pair<platform::HResult, std::string>> Errors() {
        // The event has its description before its code, and the pair turns them round. Events of
        // every control on the site are included, in the order they arrived.
        std::vector<std::pair<platform::HResult, std::string>> errors;
        for (const auto& event : site.events)
            if (event.dispatchId == -608)
                errors.emplace_back(event.arguments[2].GetI4(), event.arguments[1].GetString());
        return errors;
    }

    // Loads `bytes` as a container does (not a transfer).
    bool Load(CGraph3DCtrl& graph, std::vector<uint8_t> bytes) {
        // The first byte picks the form: JSON text of a bag starts with a brace. Empty input goes
        // on to the binary reader.
        if (!bytes.empty() && bytes.front() == '{') {
            auto bag =
                PropertyBag::FromJson({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
            // Text that does not parse gives no bag and counts as a failed load, without reaching
            // the control.
            return bag && graph.DoPropExchange(*bag);
        }
        platform::BinaryPropertyReader reader(std::move(bytes));
        return graph.DoPropExchange(reader);
    }

    // Saved as a container saves it (not a transfer), so that the save-as setting applies.
    std::vector<uint8_t> SavedAsContainer(CGraph3DCtrl& graph, StateForm form) {
        // Both branches call DoPropExchange directly. SaveControlState would not do here, as it
        // writes the newest version whatever the setting says.
        if (form == StateForm::kNamed) {
            const std::string text = SavedBag(graph).ToJson();
            return {text.begin(), text.end()};
        }
        platform::BinaryPropertyWriter writer;
        EXPECT_TRUE(graph.DoPropExchange(writer));
        return writer.Bytes();
    }

    PropertyBag SavedBag(CGraph3DCtrl& graph) {
        PropertyBag bag;
        EXPECT_TRUE(graph.DoPropExchange(bag));
        // Returned in loading mode, so that the result, or a copy of it, can be given straight to
        // DoPropExchange of another control.
        return *PropertyBag::FromJson(bag.ToJson());
    }

    // Declared before the controls, which hold its address: it is built first and destroyed last.
    platform::HeadlessControlSite site;
    CGraph3DCtrl source{&site};
    CGraph3DCtrl target{&site};
};

// Unreadable and too new data share one code, so the message is what tells the two errors apart.
const std::pair<platform::HResult, std::string> kUnreadable{
    platform::kScodeLoadSave, std::string(platform::LoadMessage(8012))};
const std::pair<platform::HResult, std::string> kTooNew{platform::kScodeLoadSave,
                                                        std::string(platform::LoadMessage(8011))};

TEST_F(PersistenceTest, AGraphSurvivesSaveAndLoadInBothForms) {
    Configure(source);
    const std::vector<std::string> expected = Read(source);
    for (const StateForm form : {StateForm::kNamed, StateForm::kSequential}) {
        SCOPED_TRACE(form == StateForm::kNamed ? "named" : "sequential");
        CGraph3DCtrl loaded(&site);
        // A new control for each form, so that the second load cannot pass on what the first one
        // left.
        LoadControlState(loaded, SaveControlState(source, form));
        EXPECT_EQ(Read(loaded), expected);
        EXPECT_FALSE(loaded.IsModified());
        EXPECT_EQ(loaded.GetControlSize(), source.GetControlSize());
        const CVornGraph3DFrame& frame = *loaded.GetGraphFrame();
        const auto* plot1 = frame.GetPlots()->GetAt<Plot3DSurface>(0);
        const auto* plot2 = frame.GetPlots()->GetAt<Plot3DSurface>(1);
        ASSERT_TRUE(plot1->HasData());
        // The third value of the grid, 1.5 * 2. The next check shows that a missing value comes
        // back as NaN and not as a number.
        EXPECT_EQ(plot1->GetData()->GetPoint(2, 0, 0).z, 3.0);
        EXPECT_TRUE(std::isnan(plot1->GetData()->GetPoint(1, 1, 0).z));
        for (int32_t direction : {kAxisX, kAxisY, kAxisZ}) {
            // Compares addresses, because two equal copies of an axis would give the same values
            // in Read. Both plots must point to the axis that the frame itself holds.
            EXPECT_EQ(plot1->GetAxis(direction), plot2->GetAxis(direction));
            EXPECT_EQ(plot1->GetAxis(direction), frame.GetAxis(0, direction));
        }
    }
    EXPECT_TRUE(Errors().empty());
}

// Autoscaling waits for the next drawing; a save before it stores the ranges that drawing gives.
TEST_F(PersistenceTest, AGraphSavedBeforeItsFirstDrawingLoadsWithItsAutoScaledAxes) {
    const auto ranges = [](CGraph3DCtrl& graph) {
        std::vector<std::pair<double, double>> result;
        for (const int32_t direction : {kAxisX, kAxisY, kAxisZ}) {
            const CVornAxis* axis = graph.GetGraphFrame()->GetAxis(0, direction);
            result.emplace_back(axis->GetMinimum(), axis->GetMaximum());
        }
        return result;
    };
    CGraph3DCtrl drawn(&site);
    Configure(drawn);
    // Does at once what the next drawing would do, which gives the ranges to expect without
    // painting anything.
    drawn.GetGraphFrame()->AutoScaleAxes();
    const auto expected = ranges(drawn);
    for (const StateForm form : {StateForm::kNamed, StateForm::kSequential}) {
        SCOPED_TRACE(form == StateForm::kNamed ? "named" : "sequential");
        CGraph3DCtrl graph(&site);
        Configure(graph);
        // The case depends on this state: if the ranges were already computed, the save would have
        // nothing left to do.
        ASSERT_TRUE(graph.GetGraphFrame()->IsAutoScalePending());
        // Configure has modified the graph. Clearing the flag lets the check after the save show
        // that scaling the axes there does not set it again.
        graph.SetModifiedFlag(false);
        const std::vector<uint8_t> saved = SaveControlState(graph, form);
        EXPECT_FALSE(graph.IsModified());
        // The save scales the axes of the graph itself and not just the values it writes.
        EXPECT_EQ(ranges(graph), expected);
        CGraph3DCtrl loaded(&site);
        LoadControlState(loaded, saved);
        EXPECT_EQ(ranges(loaded), expected);
    }
}

TEST_F(PersistenceTest, WrappersOfAReplacedTreeAreDetached) {
    Configure(source);
    const std::vector<uint8_t> bytes = SaveControlState(source, StateForm::kSequential);
    // Taken before the load, so this wrapper belongs to an object of the tree that is about to be
    // replaced.
    const DispatchRef plot = Item(*GetObject(target, "Plots"), Variant::I4(1));
    LoadControlState(target, bytes);
    // The old wrapper must raise rather than reach its removed object or the new plot at the same
    // place. A wrapper fetched again reads 4, the style from kSettings.
    EXPECT_EQ(Capture([&] { Get(*plot, "Style"); }).message, "Can't access item");
    EXPECT_EQ(Get(*Item(*GetObject(target, "Plots"), Variant::I4(1)), "Style").GetI4(), 4);
}

TEST_F(PersistenceTest, NamedFormStoresTheHeaderAndStockEntriesUnderTheirKeys) {
    const PropertyBag bag = SavedBag(source);
    // The order counts as well as the names. The suffix 0 goes with the entries of the control,
    // and 1 is the id of the root object, whose class name follows the entry that refers to it.
    const std::vector<std::string> first = {
        "_Version",    "_ExtentX",         "_ExtentY",    "_StockProps",    "Font.Name",
        "Font.Size",   "Font.Bold",        "Font.Italic", "Font.Underline", "Font.Strikethrough",
        "Font.Weight", "Font.Charset",     "Enabled",     "Caption",        "CaptionColor",
        "Reset_0",     "CompatibleVers_0", "Opts_0",      "Graph3D_0",      "ClassName_1"};
    // Keeps the index in the loop below within the entries.
    ASSERT_GE(bag.Entries().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(bag.Entries()[i].first, first[i]);
    EXPECT_EQ(std::get<int64_t>(*bag.Find("_Version")), 0x20000);
    EXPECT_EQ(std::get<int64_t>(*bag.Find("_StockProps")), 0x44);
    EXPECT_EQ(std::get<bool>(*bag.Find("Reset_0")), false);
    EXPECT_EQ(std::get<std::string>(*bag.Find("ClassName_1")), "CVornGraph3DFrame");
}

// A control whose machine-wide save-as setting the test chooses.
class SettingGraph : public CGraph3DCtrl {
public:
    using CGraph3DCtrl::CGraph3DCtrl;
    // Empty stands for a machine without the setting.
    std::optional<int32_t> setting;

protected:
    std::optional<int32_t> ReadSaveAsSetting() const override { return setting; }
};

TEST_F(PersistenceTest, TheSaveAsSettingChoosesTheWrittenVersionAndKeys) {
    struct Case {
        std::optional<int32_t> setting;
        int32_t written;
        const char* resetKey;
        bool hasOpts;
    };
    // A missing setting gives the newest version, 0x20000. Values outside the range are brought
    // into it: 0x30000 is written as 0x20000 and 0 as 0x10000. Version 0x10000 alone uses colons
    // in its keys and has no "Opts" entry.
    const Case cases[] = {{std::nullopt, 0x20000, "Reset_0", true},
                          {0x30000, 0x20000, "Reset_0", true},
                          {0x10001, 0x10001, "Reset_0", true},
                          {0x10000, 0x10000, "Reset:0", false},
                          {0, 0x10000, "Reset:0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        SettingGraph graph(&site);
        graph.setting = c.setting;
        Configure(graph);
        const PropertyBag bag = SavedBag(graph);
        EXPECT_EQ(std::get<int64_t>(*bag.Find("_Version")), c.written);
        EXPECT_NE(bag.Find(c.resetKey), nullptr);
        // Looks under the decoration that the version uses, so a missing entry is not just one
        // spelled differently.
        EXPECT_EQ(bag.Find(c.hasOpts ? "Opts_0" : "Opts:0") != nullptr, c.hasOpts);
        // The entry of the root object, with id 1, has to follow the same decoration as those of
        // the control.
        EXPECT_NE(bag.Find(c.written < 0x10001 ? "opts:1" : "opts_1"), nullptr);
        // Every version written loads back with its settings.
        PropertyBag again = bag;
        // The same target is used for every case, so each load also has to replace the tree of the
        // one before.
        ASSERT_TRUE(target.DoPropExchange(again));
        EXPECT_EQ(Read(target), Read(graph));
        EXPECT_EQ(target.GetLoadedVersion(), c.written);
    }
    EXPECT_TRUE(Errors().empty());
}

// Writer and reader agree for every stream version: what a version can hold reads back the same
// from both forms.
TEST_F(PersistenceTest, EveryVersionRoundTripsInBothForms) {
    for (const int32_t version : {0x10000, 0x10001, 0x20000}) {
        SettingGraph graph(&site);
        graph.setting = version;
        Configure(graph);
        const std::vector<std::string> expected = Read(graph);
        for (const StateForm form : {StateForm::kNamed, StateForm::kSequential}) {
            SCOPED_TRACE(::testing::Message()
                         << std::hex << version
                         << (form == StateForm::kNamed ? " named" : " sequential"));
            // The message of each round then concerns its own save and load, not an earlier
            // version.
            site.events.clear();
            CGraph3DCtrl loaded(&site);
            // Goes through the container route on both sides. The test is fatal here because the
            // checks below need the loaded plots.
            ASSERT_TRUE(Load(loaded, SavedAsContainer(graph, form)));
            EXPECT_TRUE(Errors().empty());
            EXPECT_EQ(loaded.GetLoadedVersion(), version);
            EXPECT_EQ(Read(loaded), expected);
            const auto* plot = loaded.GetGraphFrame()->GetPlots()->GetAt<Plot3DSurface>(0);
            ASSERT_TRUE(plot->HasData());
            EXPECT_EQ(plot->GetData()->GetPoint(2, 0, 0).z, 3.0);
        }
    }
}

TEST_F(PersistenceTest, AStyleTransferIgnoresTheSettingInUserMode) {
    SettingGraph graph(&site);
    graph.setting = 0x10000;
    // This save is a transfer. It must come out as 0x20000 although the setting asks for 0x10000,
    // so that a style does not depend on the machine that wrote it.
    const std::vector<uint8_t> bytes = SaveControlState(graph, StateForm::kNamed);
    const auto bag =
        PropertyBag::FromJson({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    EXPECT_EQ(std::get<int64_t>(*bag->Find("_Version")), 0x20000);
}

TEST_F(PersistenceTest, DataWithTheOtherDecorationIsFoundUnderItsResetKey) {
    Configure(source);
    // 1.1 data whose keys carry ":" as 1.0 data do.
    PropertyBag colon = ToColonKeys(SavedBag(source));
    // Makes sure that the keys were really renamed, as the load would otherwise pass with the
    // usual ones. The stored version stays as written, so the reader has to tell the decoration
    // from the Reset key it finds.
    ASSERT_NE(colon.Find("Reset:0"), nullptr);
    ASSERT_TRUE(target.DoPropExchange(colon));
    EXPECT_EQ(Read(target), Read(source));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PersistenceTest, AStoreWithoutResetKeysLoadsTheDefaultTreeSilently) {
    // Starts from changed settings, so that equality with a fresh control proves that they were
    // replaced.
    Configure(target);
    PropertyBag empty = *PropertyBag::FromJson("{}");
    EXPECT_TRUE(target.DoPropExchange(empty));
    CGraph3DCtrl fresh(&site);
    EXPECT_EQ(Read(target), Read(fresh));
    // An exchange that has no store behind it must come to the same default tree, again without an
    // error event.
    platform::ResetPropertyExchange reset;
    EXPECT_TRUE(target.DoPropExchange(reset));
    EXPECT_EQ(Read(target), Read(fresh));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PersistenceTest, DataOlderThanTheHeaderLoadsItsTree) {
    SettingGraph graph(&site);
    graph.setting = 0x10000;
    Configure(graph);
    // 1.0 data without the header keys: such data are read with the "_" decoration.
    static const std::regex decoration(":([0-9]+)(\\.[A-Za-z]+)?$");
    // The version 0x10000 is saved first because its tree has the old layout; the loop then turns
    // its colon keys back and leaves out the two header entries.
    const PropertyBag saved = SavedBag(graph);
    PropertyBag bag;
    for (const auto& [key, value] : saved.Entries())
        if (!key.starts_with("Reset") && !key.starts_with("CompatibleVers"))
            bag.Set(std::regex_replace(key, decoration, "_$1$2"), value);
    // Lower than 0x10000, the oldest version that is written, and replaces the version copied from
    // the saved bag. The load has to accept the missing header entries because of it.
    bag.Set("_Version", int64_t{0x8000});
    PropertyBag old = *PropertyBag::FromJson(bag.ToJson());
    ASSERT_TRUE(target.DoPropExchange(old));
    EXPECT_EQ(target.GetLoadedVersion(), 0x8000);
    EXPECT_EQ(target.GetGraphFrame()->GetPlots()->GetCount(), 2);
    EXPECT_EQ(FormatScriptValue(ScriptPath::Parse("Axes(1).Caption").Get(target)), "Time");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PersistenceTest, BrokenTreesGiveTheirErrorAndTheDefaultTree) {
    struct Case {
        const char* name;
        std::function<void(PropertyBag&)> damage;
        std::pair<platform::HResult, std::string> error;
    };
    // Each case spoils one kind of entry in a bag that is otherwise good. The version case is the
    // nearest one that must fail, since 0x20000 still loads and 0x20001 does not. In the grid case
    // 2000000000 * 2000000000 values of 8 bytes exceed even 64 bits, so the size has to be checked
    // before it is multiplied or allocated.
    const Case cases[] = {
        {"newer version", [](PropertyBag& b) { b.Set("CompatibleVers_0", int64_t{0x20001}); },
         kTooNew},
        {"id beyond those read", [](PropertyBag& b) { b.Set("Graph3D_0", int64_t{7}); },
         kUnreadable},
        {"negative id", [](PropertyBag& b) { b.Set("Graph3D_0", int64_t{-2}); }, kUnreadable},
        {"unknown class", [](PropertyBag& b) { b.Set("ClassName_1", std::string("CNoSuch")); },
         kUnreadable},
        {"class of another kind",
         [](PropertyBag& b) { b.Set("ClassName_1", std::string("CVornLight")); }, kUnreadable},
        {"value of the wrong type", [](PropertyBag& b) { b.Set("opts_1", std::string("x")); },
         kUnreadable},
        {"huge array count",
         [](PropertyBag& b) { b.Set(KeyWithPrefix(b, "Plots_"), int64_t{2000000000}); },
         kUnreadable},
        {"huge grid",
         [](PropertyBag& b) {
             // Walks over a copy, because Set changes the bag that the entries belong to.
             for (const auto& [key, value] : std::vector(b.Entries()))
                 if (key.starts_with("ZRows_") || key.starts_with("ZCols_"))
                     b.Set(key, int64_t{2000000000});
         },
         kUnreadable},
    };
    Configure(source);
    const PropertyBag saved = SavedBag(source);
    const std::vector<std::string> defaults = Read(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly one event is expected for each case, so those of the case before must go.
        site.events.clear();
        CGraph3DCtrl graph(&site);
        // Gives the graph two plots and lighting. Finding one plot and no lighting after the
        // failed load then shows that the default tree took their place.
        Configure(graph);
        PropertyBag damaged = saved;
        c.damage(damaged);
        EXPECT_FALSE(graph.DoPropExchange(damaged));
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], c.error);
        EXPECT_EQ(graph.GetGraphFrame()->GetPlots()->GetCount(), 1);
        EXPECT_EQ(FormatScriptValue(ScriptPath::Parse("Lighting").Get(graph)), "False");
    }
}

// A saved grid whose data block lost values is a damaged graph, never a grid of zeros.
TEST_F(PersistenceTest, AGridWhoseDataBlockIsShortGivesTheErrorAndTheDefaultTree) {
    Configure(source);
    PropertyBag damaged = SavedBag(source);
    const std::string key = KeyWithPrefix(damaged, "ZData_");
    // A length of 4 bytes followed by a single double. The length claims 6 * 8 = 48 bytes for the
    // 3 x 2 grid, but just 8 follow.
    std::vector<uint8_t> block(4 + sizeof(double));
    const uint32_t byteCount = 6 * sizeof(double);
    const double first = 0.0;
    std::memcpy(block.data(), &byteCount, 4);
    std::memcpy(block.data() + 4, &first, sizeof first);
    // Serves to turn the raw bytes into the form in which a bag stores a block; the finished value
    // is then put in place of the grid's own.
    PropertyBag encoder;
    ASSERT_TRUE(encoder.ExchangeBlob("block", block));
    damaged.Set(key, *encoder.Find("block"));
    CGraph3DCtrl graph(&site);
    Configure(graph);
    EXPECT_FALSE(graph.DoPropExchange(damaged));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], kUnreadable);
    // The default tree has its one plot without data. A grid padded with zeros would show up here
    // as a plot that has some.
    const CVornDataPlots& plots = *graph.GetGraphFrame()->GetPlots();
    ASSERT_EQ(plots.GetCount(), 1);
    EXPECT_FALSE(plots.GetAt<Plot3DSurface>(0)->HasData());
    EXPECT_EQ(FormatScriptValue(ScriptPath::Parse("Lighting").Get(graph)), "False");
}

TEST_F(PersistenceTest, TruncatedOrCorruptedStreamsLeaveATransferredTreeInPlace) {
    Configure(source);
    const std::vector<uint8_t> bytes = SaveControlState(source, StateForm::kSequential);
    const std::string text = [&] {
        const auto named = SaveControlState(source, StateForm::kNamed);
        return std::string(named.begin(), named.end());
    }();
    // Starts with the shortest inputs, no byte at all and a single one; cut and overwritten
    // streams follow, then cut JSON text.
    std::vector<std::vector<uint8_t>> damaged = {{}, {0x00}};
    for (const size_t length : {3ul, 4ul, 20ul, 100ul, bytes.size() / 3, bytes.size() / 2,
                                bytes.size() - 9, bytes.size() - 1})
        damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(length));
    // The version and the stock mask.
    for (const size_t at : {0ul, 12ul}) {
        // The sequential form has the order of the named one with 4 bytes for each entry: the
        // version at 0, the two extents at 4 and 8, and the stock mask at 12.
        std::vector<uint8_t> flipped = bytes;
        for (size_t k = at; k < at + 4; ++k)
            flipped[k] = 0xFF;
        damaged.push_back(flipped);
    }
    for (const size_t length : {1ul, text.size() / 2, text.size() - 3})
        damaged.emplace_back(text.begin(), text.begin() + static_cast<long>(length));
    Configure(target);
    const std::vector<std::string> before = Read(target);
    // The address shows that the old root itself stays; a tree rebuilt with equal values would
    // pass the comparison of Read alone.
    const CVornGuiObject* root = target.GetRoot();
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE("damaged stream " + std::to_string(i));
        // The target is not configured again between the streams, so any trace that one of them
        // left would also show in the rounds after it.
        EXPECT_THROW(LoadControlState(target, damaged[i]), ControlStateError);
        EXPECT_EQ(target.GetRoot(), root);
        EXPECT_EQ(Read(target), before);
    }
    // Damage inside the values may still read; it never reads beyond the stream.
    for (size_t at = 16; at + 4 < bytes.size(); at += 37) {
        // Starts again from the intact bytes, so each round has one damaged place. The step of 37
        // moves that place through all alignments to 4 bytes: 16, 53, 90 and 127 leave the
        // remainders 0, 1, 2 and 3.
        std::vector<uint8_t> flipped = bytes;
        for (size_t k = at; k < at + 4; ++k)
            flipped[k] ^= 0xA5;
        CGraph3DCtrl graph(&site);
        try {
            LoadControlState(graph, flipped);
        } catch (const ControlStateError&) {
            // Either outcome is allowed, but a refused load must leave the new control with the
            // one plot it started with.
            EXPECT_EQ(graph.GetGraphFrame()->GetPlots()->GetCount(), 1);
        }
    }
}

TEST_F(PersistenceTest, ATruncatedStreamInAContainerGivesTheDefaultTree) {
    Configure(source);
    std::vector<uint8_t> bytes = SaveControlState(source, StateForm::kSequential);
    bytes.resize(bytes.size() / 2);
    Configure(target);
    // Unlike a transfer, a container load does not keep the configured tree: it reports the error
    // once and puts the default tree in its place.
    EXPECT_FALSE(Load(target, bytes));
    EXPECT_EQ(Errors(), (std::vector{kUnreadable}));
    ASSERT_NE(target.GetGraphFrame(), nullptr);
    EXPECT_EQ(target.GetGraphFrame()->GetPlots()->GetCount(), 1);
}

TEST_F(PersistenceTest, ANewerStreamIsRefusedAndATransferKeepsTheTree) {
    PropertyBag bag = SavedBag(source);
    // The highest value that is still accepted: the entry is compared with the version the control
    // can read, and equal is not newer.
    bag.Set("CompatibleVers_0", int64_t{0x20000});
    EXPECT_TRUE(target.DoPropExchange(bag));
    bag.Set("CompatibleVers_0", int64_t{0x30000});
    const std::string text = bag.ToJson();
    // Changes the target after the successful load, so that keeping its tree differs visibly from
    // falling back to the default one.
    Configure(target);
    const std::vector<std::string> before = Read(target);
    site.events.clear();
    try {
        // The refusal arrives in two ways, as the exception caught below and as an event at the
        // site, and both are checked.
        LoadControlState(target, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        ADD_FAILURE() << "a newer stream loaded";
    } catch (const ControlStateError& error) {
        EXPECT_NE(std::string(error.what()).find("newer version"), std::string::npos);
    }
    EXPECT_EQ(Errors(), (std::vector{kTooNew}));
    EXPECT_EQ(Read(target), before);
}

// A bag that refuses the "Reset" entry under the "_" decoration.
class RefusingBag : public PropertyBag {
public:
    // Returns false for that one key without passing it on, so the bag holds no entry for it.
    // Every other key behaves as in the base class.
    bool ExchangeBool(std::string_view key, bool& value, bool defaultValue) override {
        return key != "Reset_0" && PropertyBag::ExchangeBool(key, value, defaultValue);
    }
};

TEST_F(PersistenceTest, ARefusedResetEntryIsReportedAndTheSaveGoesOnWithColonKeys) {
    RefusingBag bag;
    // The save still succeeds as a whole; the refusal is seen in the single event and in the
    // colons of the entries written after it.
    EXPECT_TRUE(source.DoPropExchange(bag));
    EXPECT_EQ(Errors(), (std::vector<std::pair<platform::HResult, std::string>>{
                            {platform::kScodeLoadSave, "Error Saving control"}}));
    EXPECT_NE(bag.Find("CompatibleVers:0"), nullptr);
    EXPECT_NE(bag.Find("Graph3D:0"), nullptr);
    PropertyBag saved = *PropertyBag::FromJson(bag.ToJson());
    // The bag has no "Reset_0" entry, and the colon keys must be enough to load it.
    EXPECT_TRUE(target.DoPropExchange(saved));
}

TEST_F(PersistenceTest, EveryObjectIdIsZeroAfterAnExchange) {
    Configure(source);
    PropertyBag bag;
    // Objects have ids while an exchange runs, to name shared objects such as the axes. They must
    // be back at 0 afterwards, so that the next exchange does not take an object for one already
    // written.
    source.DoPropExchange(bag);
    const CVornGraph3DFrame& frame = *source.GetGraphFrame();
    EXPECT_EQ(frame.PersistenceId(), 0);
    for (int32_t i = 0; i < frame.GetPlots()->GetCount(); ++i)
        EXPECT_EQ(frame.GetPlots()->GetAt<Plot3DSurface>(i)->PersistenceId(), 0);
    EXPECT_EQ(frame.GetAxis(0, kAxisX)->PersistenceId(), 0);
    PropertyBag damaged = *PropertyBag::FromJson(bag.ToJson());
    // A negative count breaks off the load partway, after ids have been given out. The reset has
    // to happen on that path too.
    damaged.Set(KeyWithPrefix(damaged, "Plots_"), int64_t{-1});
    target.DoPropExchange(damaged);
    EXPECT_EQ(target.GetGraphFrame()->PersistenceId(), 0);
}

} // namespace
} // namespace vorn
