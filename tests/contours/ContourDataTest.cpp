/*
 * Checks that a plot's contour model keeps its settings, contours and ownership links when it goes
 * through a stream, through CopyFrom or from a frame's template into a new plot. Customise gives
 * the fixture's model values that differ from the defaults, a test then saves or copies it, and
 * ExpectCustomised judges the result. The stream tests write into an in-memory store, may alter
 * single values there, and load with a second exchange context after the store is switched to
 * loading. Label fonts get special attention, because contours must not share one font object.
 */
#include "contours/ContourData.h"

#include "automation/Graph3DCtrl.h"
#include "contours/ContourFixtures.h"
#include "core/ObjectExchangeContext.h"
#include "core/VornControlObjectStatic.h"
#include "platform/control/PropertyExchange.h"
#include "support/StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

// Differs from a default FontDescription, which the first contour is expected to keep, so a font
// that lands on the wrong contour shows up.
const FontDescription kSecondFont{"DejaVu Serif", 12.0, false, true};

class ContourDataTest : public test::PlotFixture {
protected:
    // A plot with data, list levels 1, 4, 6 on Z and a customised second contour.
    void Customise() {
        // The values span 0 to 10, so the levels 1, 4 and 6 lie inside the data.
        SetZ(2, 2, {0, 10, 10, 0});
        ContourData& m = Model();
        m.SetBasis(vornZ);
        // Setting an anchor also enables it: no other call here does so, yet ExpectCustomised
        // requires GetAnchorEnabled to be true.
        m.SetAnchor(2.5);
        // Passing a list also switches the level mode to the list mode, which is why the mode is
        // not set separately.
        m.SetLevelList(std::vector<double>{1, 4, 6});
        // The contours come into being here. A new model has none, so GetContour(1) below needs
        // this call first.
        m.EnsureLevels();
        Contour& second = *m.GetContour(1);
        second.SetLineColor(0x0000FF);
        second.SetLineStyle(5);
        second.SetLineWidth(3.5);
        // The quoted part is literal text in which %level becomes the contour's number counted
        // from 1. Level 4 at index 1 therefore gives the label "4.0 (2)".
        second.SetLabelFormat("0.0\" (%level)\"");
        second.SetLabelColor(0x00FF00);
        second.SetLabelVisible(false);
        second.SetLabelFont(kSecondFont);
    }

    // Takes the model under test as an argument, so the same checks serve loaded, cloned and
    // separately copied models.
    static void ExpectCustomised(const ContourData& m) {
        EXPECT_EQ(m.GetBasis(), vornZ);
        EXPECT_EQ(m.GetAnchor(), 2.5);
        EXPECT_TRUE(m.GetAnchorEnabled());
        EXPECT_EQ(m.GetLevelMode(), kLevelModeList);
        EXPECT_EQ(m.GetLevelList(), (std::vector<double>{1, 4, 6}));
        // Stops before the contours are dereferenced if the count is wrong. A failed ASSERT leaves
        // only this helper, and the calling test runs on.
        ASSERT_EQ(m.GetContourCount(), 3);
        const Contour& second = *m.GetContour(1);
        EXPECT_EQ(second.GetLevel(), 4.0);
        EXPECT_EQ(second.GetLineColor(), 0x0000FFu);
        EXPECT_EQ(second.GetLineStyle(), 5);
        EXPECT_EQ(second.GetLineWidth(), 3.5);
        EXPECT_EQ(second.GetLabelFormat(), "0.0\" (%level)\"");
        EXPECT_EQ(second.GetLabelColor(), 0x00FF00u);
        EXPECT_FALSE(second.GetLabelVisible());
        EXPECT_EQ(second.GetLabelText(), "4.0 (2)");
        EXPECT_EQ(second.GetLabelFont()->GetDescription(), kSecondFont);
        EXPECT_EQ(m.GetContour(0)->GetLabelFont()->GetDescription(), FontDescription{});
        // Contours must point back to the model that holds them and not to the one they were
        // copied from. The inner loop compares each contour with those before it, which covers
        // each pair once.
        for (int32_t i = 0; i < m.GetContourCount(); ++i) {
            EXPECT_EQ(m.GetContour(i)->GetContourData(), &m) << i;
            for (int32_t j = 0; j < i; ++j)
                EXPECT_NE(m.GetContour(i)->GetLabelFont(), m.GetContour(j)->GetLabelFont())
                    << i << " shares its font with " << j;
        }
        // The editor changes levels through its owner, so a copied or loaded collection has to be
        // tied to its new model.
        EXPECT_EQ(m.GetContours()->GetEditor()->GetOwner(), &m);
    }

    // No contour of `copy` shares its label font with a contour of this model.
    void ExpectFontsOfTheirOwn(const ContourData& copy) const {
        // Compares by index, so this model must still have at least as many contours as the copy
        // when it is called.
        for (int32_t i = 0; i < copy.GetContourCount(); ++i)
            EXPECT_NE(copy.GetContour(i)->GetLabelFont(), Model().GetContour(i)->GetLabelFont())
                << i;
    }
};

// The level count is 5 while the contour count is 0: the number is only a setting until levels are
// generated.
TEST_F(ContourDataTest, ANewPlotHasADefaultModel) {
    const ContourData& m = Model();
    EXPECT_EQ(m.GetPlot(), plot.Get());
    EXPECT_EQ(m.GetBasis(), vornMagnitude);
    EXPECT_EQ(m.GetLevels(), 5);
    EXPECT_EQ(m.GetInterval(), 1.0);
    EXPECT_EQ(m.GetAnchor(), 0.0);
    EXPECT_FALSE(m.GetAnchorEnabled());
    EXPECT_TRUE(m.GetLevelList().empty());
    EXPECT_EQ(m.GetLevelMode(), kLevelModeCount);
    EXPECT_FALSE(m.LevelsValid());
    EXPECT_FALSE(m.IsTraced());
    EXPECT_EQ(m.GetContourCount(), 0);
}

// Generated levels are part of the saved state but traced lines are not, so the loaded model
// reports valid levels and no trace.
TEST_F(ContourDataTest, SaveAndLoadWithThePlot) {
    Customise();
    const Ref<Plot3DSurface> loaded = testing::SaveAndLoad(*plot);
    ASSERT_TRUE(loaded);
    ContourData* m = loaded->GetContourModel();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetPlot(), loaded.Get());
    EXPECT_TRUE(m->LevelsValid());
    EXPECT_FALSE(m->IsTraced());
    ExpectCustomised(*m);
    // The loaded editor removes through the loaded model.
    m->GetContours()->EditorRemove(0);
    // Removing the contour at index 0 also takes its level out of the list: 1, 4, 6 becomes 4, 6.
    EXPECT_EQ(m->GetLevelList(), (std::vector<double>{4, 6}));
}

TEST_F(ContourDataTest, StoredValidLevelsAreNotGeneratedAgain) {
    SetZ(1, 2, {0, 4});
    Model().SetLevels(3);
    Model().EnsureLevels();
    Model().AddLevel(2.5); // count mode stays: a new generation would spread four levels
    const Ref<Plot3DSurface> loaded = testing::SaveAndLoad(*plot);
    ContourData& m = *loaded->GetContourModel();
    // Tracing needs levels, and would replace the stored ones if the load had not kept them marked
    // as valid.
    m.Trace(*loaded->GetData(), vornCartesian);
    ASSERT_EQ(m.GetContourCount(), 4);
    // The added level sits at index 3, the last of the four, behind the three generated ones.
    EXPECT_EQ(m.GetContour(3)->GetLevel(), 2.5);
    EXPECT_EQ(m.GetLevelMode(), kLevelModeCount);
}

// Pins names and order of the stored keys, so that renaming or moving an exchange call in the
// model does not go unnoticed.
TEST_F(ContourDataTest, PersistedKeysInOrder) {
    Customise();
    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        Ref<CVornObject> root(&Model());
        context.ExchangeObjectRef("Root", root, &ContourData::kRuntimeClass);
    }
    // The model is object 1: its own keys carry the suffix "_1".
    std::vector<std::string> keys;
    // Keeps the keys of object 1 and strips the suffix, so "Basis_1" becomes "Basis". A key ending
    // in "_11" is not matched, since its last two characters are "11".
    for (const std::string& key : store.WriteOrder())
        if (key.size() > 2 && key.compare(key.size() - 2, 2, "_1") == 0)
            keys.push_back(key.substr(0, key.size() - 2));
    const std::vector<std::string> expected = {"ClassName", "opts",          "LevelsSet",
                                               "Basis",     "Levels",        "Interval",
                                               "Anchor",    "AnchorEnabled", "UserDefinedLevelList",
                                               "LevelMode", "Contours"};
    EXPECT_EQ(keys, expected);
    const auto& values = store.Values();
    // std::get throws if the stored alternative has another type, so these two lines pin the value
    // types as well as the values.
    EXPECT_EQ(std::get<int32_t>(values.at("Basis_1")), vornZ);
    EXPECT_TRUE(std::get<bool>(values.at("LevelsSet_1")));
}

// Here the contour itself is the root, which makes it object 1 and gives its keys the suffix "_1".
TEST_F(ContourDataTest, ContourKeysInOrder) {
    Customise();
    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        Ref<CVornObject> root(Model().GetContour(1));
        context.ExchangeObjectRef("Root", root, &Contour::kRuntimeClass);
    }
    std::vector<std::string> keys;
    for (const std::string& key : store.WriteOrder())
        if (key.compare(key.size() - 2, 2, "_1") == 0)
            keys.push_back(key.substr(0, key.size() - 2));
    const std::vector<std::string> expected = {
        "ClassName",  "opts",      "Format",    "Level",     "Label",    "LabelVisible",
        "LabelColor", "LabelFont", "LineColor", "LineStyle", "LineWidth"};
    EXPECT_EQ(keys, expected);
}

// An enum value outside its range must stop the load with an ArchiveError and not end up in the
// model. Each key gets a fresh store, so one damaged value is tested at a time.
TEST_F(ContourDataTest, DamagedSettingsFailTheLoad) {
    for (const char* key : {"Basis_1", "LevelMode_1"}) {
        platform::MemoryPropertyExchange store;
        {
            CObjectExchangeContext context(store, kVersion20);
            Ref<CVornObject> root(&Model());
            context.ExchangeObjectRef("Root", root, &ContourData::kRuntimeClass);
        }
        // Basis is stored as int32_t, and the replacement keeps that type, so there the load fails
        // over the value 9 and not over a type mismatch.
        store.Set(key, int32_t{9});
        store.SetLoading(true);
        CObjectExchangeContext context(store, kVersion20);
        Ref<CVornObject> loaded;
        EXPECT_THROW(context.ExchangeObjectRef("Root", loaded, &ContourData::kRuntimeClass),
                     ArchiveError)
            << key;
    }
}

TEST_F(ContourDataTest, ACloneOfThePlotOwnsACopiedModel) {
    Customise();
    Model().Trace(*plot->GetData(), vornCartesian);
    const Ref<Plot3DSurface> copy = MakeRef<Plot3DSurface>();
    // Passing a clone map makes CopyFrom duplicate the model. With a null map the two plots share
    // it, as the next test shows.
    CloneMap map;
    copy->CopyFrom(*plot, nullptr, &map);
    ContourData* m = copy->GetContourModel();
    ASSERT_NE(m, nullptr);
    ExpectFontsOfTheirOwn(*m);
    EXPECT_EQ(map.FindClone(Model().GetContour(1)->GetLabelFont()),
              m->GetContour(1)->GetLabelFont())
        << "the font is cloned through the map, so that its script object can follow";
    // Both the model and its contours have to be new objects, and the copied model must name the
    // copy as its plot.
    EXPECT_NE(m, &Model());
    EXPECT_EQ(m->GetPlot(), copy.Get());
    EXPECT_NE(m->GetContour(1), Model().GetContour(1));
    ExpectCustomised(*m);
    // The traced lines came along with the data they belong to.
    EXPECT_TRUE(m->IsTraced());
    EXPECT_EQ(m->GetCells().size(), Model().GetCells().size());
    // Changing the copy leaves the source alone.
    m->GetContours()->EditorRemoveAll();
    EXPECT_EQ(Model().GetContourCount(), 3);
}

// Sharing leaves the back pointer alone: the model still names the plot it came from.
TEST_F(ContourDataTest, ACopyWithoutCloneMapSharesTheModel) {
    const Ref<Plot3DSurface> copy = MakeRef<Plot3DSurface>();
    copy->InitNew();
    copy->CopyFrom(*plot, nullptr, nullptr);
    EXPECT_EQ(copy->GetContourModel(), &Model());
    EXPECT_EQ(Model().GetPlot(), plot.Get());
}

// Unlike a plot, a model copied without a clone map still duplicates its contours. It takes over
// the settings but not the plot, so GetPlot returns null.
TEST_F(ContourDataTest, CopyingTheModelAloneClonesItsContours) {
    Customise();
    const Ref<ContourData> copy = MakeRef<ContourData>();
    copy->CopyFrom(Model(), nullptr, nullptr);
    EXPECT_NE(copy->GetContours(), Model().GetContours());
    EXPECT_EQ(copy->GetPlot(), nullptr);
    ExpectCustomised(*copy);
    ExpectFontsOfTheirOwn(*copy);
}

// The contours of the customised model saved alone, with the label font of the last contour
// replaced in the stream by another object id.
class ContourFontStreamTest : public ContourDataTest {
protected:
    void SetUp() override {
        // The base fixture must be set up first, since Customise works on its plot. The stream is
        // complete when this method returns, and each test alters it before loading.
        ContourDataTest::SetUp();
        Customise();
        CObjectExchangeContext context(store, kVersion20);
        Ref<CVornObject> root(Model().GetContours());
        context.ExchangeObjectRef("Root", root, &Contours::kRuntimeClass);
    }
    // The key of contour `index`'s value `name`: the keys of one object share its suffix.
    std::string KeyOf(std::string_view name, size_t index) const {
        constexpr std::string_view kFontKey = "LabelFont_";
        std::vector<std::string> suffixes;
        // Fonts are collected in write order, so the position in the list is the contour's index.
        // The suffix keeps its underscore: if the second font key were "LabelFont_7",
        // KeyOf("Format", 1) would give "Format_7".
        for (const std::string& key : store.WriteOrder())
            if (key.starts_with(kFontKey))
                suffixes.push_back(key.substr(kFontKey.size() - 1));
        return std::string(name) + suffixes.at(index);
    }
    // The id of the object that contour `index` refers to under `name`.
    int32_t IdOf(std::string_view name, size_t index) const {
        // A reference to another object is stored as that object's int32_t id, with 0 standing for
        // no object.
        return std::get<int32_t>(store.Values().at(KeyOf(name, index)));
    }
    // Loads the stream for the graph's control, the last contour's label font being object
    // `fontId`.
    Ref<Contours> LoadWithLastFont(int32_t fontId) {
        store.Set(KeyOf("LabelFont", 2), fontId);
        store.SetLoading(true);
        // Must stay alive during the exchange below, because contours created there without a
        // stored font take the font of this control.
        const CreationContextScope scope(&graph.control, false);
        CObjectExchangeContext context(store, kVersion20);
        Ref<CVornObject> loaded;
        context.ExchangeObjectRef("Root", loaded, &Contours::kRuntimeClass);
        // Gives a null reference if the root is of another class, hence the ASSERT_TRUE(loaded) in
        // the tests.
        return Ref<Contours>(dynamic_cast<Contours*>(loaded.Get()));
    }

    test::FontedControl graph;
    platform::MemoryPropertyExchange store;
};

TEST_F(ContourFontStreamTest, AContourStoredWithoutAFontGetsTheControlsFont) {
    const Ref<Contours> loaded = LoadWithLastFont(0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetContour(2)->GetLabelFont()->GetDescription(), test::FontedControl::Font());
    EXPECT_EQ(loaded->GetContour(1)->GetLabelFont()->GetDescription(), kSecondFont)
        << "stored fonts stay as they were saved";
}

// Contour 2 is made to refer to the font id of contour 1. Loading has to give it an equal font in
// a separate object, otherwise the change to the last contour's font below would alter the second
// one too.
TEST_F(ContourFontStreamTest, AFontSharedInTheStreamBecomesAFontPerContour) {
    const Ref<Contours> loaded = LoadWithLastFont(IdOf("LabelFont", 1));
    ASSERT_TRUE(loaded);
    Contour& second = *loaded->GetContour(1);
    Contour& last = *loaded->GetContour(2);
    EXPECT_EQ(last.GetLabelFont()->GetDescription(), kSecondFont);
    EXPECT_NE(last.GetLabelFont(), second.GetLabelFont());
    last.SetLabelFont(FontDescription{"DejaVu Sans Mono"});
    EXPECT_EQ(second.GetLabelFont()->GetDescription(), kSecondFont);
}

// The id belongs to an existing object that is not a font. That is an error, whereas id 0 is
// accepted and replaced by the control's font.
TEST_F(ContourFontStreamTest, ALabelFontThatIsNoFontFailsTheLoad) {
    EXPECT_THROW(LoadWithLastFont(IdOf("Format", 1)), ArchiveError);
}

TEST(ContourDataGraphTest, NewPlotsTakeTheTemplatesContourSettings) {
    // Declared before the control, so it is destroyed after the control that holds its address.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    ContourData& settings = *frame.GetPlotTemplate()->GetContourModel();
    settings.SetBasis(vornY);
    settings.SetInterval(0.5);
    settings.SetLevelList(std::vector<double>{1, 2});
    Plot3DSurface* plot = frame.AddPlot(-1);
    ContourData* m = plot->GetContourModel();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, &settings);
    EXPECT_EQ(m->GetPlot(), plot);
    EXPECT_EQ(m->GetBasis(), vornY);
    EXPECT_EQ(m->GetInterval(), 0.5);
    EXPECT_EQ(m->GetLevelList(), (std::vector<double>{1, 2}));
    EXPECT_EQ(m->GetLevelMode(), kLevelModeList);
    // Writes to the new plot's model. The template still reports the default of 5 levels, which
    // proves that the plot got a copy and not the template's own model.
    m->SetLevels(9);
    EXPECT_EQ(settings.GetLevels(), 5);
    EXPECT_EQ(settings.GetPlot(), frame.GetPlotTemplate());
}

} // namespace
} // namespace vorn
