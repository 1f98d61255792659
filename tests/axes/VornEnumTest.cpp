/*
 * Checks the named values attached to an axis: where they stand, which label they show, how edits
 * reach the owning axis, and whether their variant values survive a save. Pairs are added to the
 * fixture axis's own collection; the axis then builds a sorted list of those within its range, and
 * a tick walk merges them with the major ticks. The list has to be built before it is read, and an
 * edit marks it as out of date until the next build.
 */
#include "axes/VornEnum.h"

#include "AxisTestSupport.h"
#include "platform/automation/AutomationError.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using axistest::GraphAxisTest;
using axistest::RecordingSink;
using Kind = TickWalkSink::Kind;
using platform::Variant;

class ValuePairTest : public GraphAxisTest {
protected:
    // Bound once, after the base fixture has built its axis. It refers to that axis's own
    // collection, so what is added here appears in the walks of `axis`.
    CVornEnum& pairs = *axis.GetValuePairs();

    CVornEnumElt& AddPair(const std::string& name, const Variant& value) {
        // An index of -1 appends, so pairs keep the order in which a test adds them. The
        // collection holds the pair, and the reference returned is usable as long as the pair
        // stays in it.
        auto* pair = dynamic_cast<CVornEnumElt*>(pairs.EditorAdd(-1));
        pair->SetName(name);
        pair->SetValue(value);
        return *pair;
    }
    // The names of the listed pairs, in drawing order.
    std::vector<std::string> Listed() {
        // The list is a stored result, so it is rebuilt here to take in range and pair changes
        // made since the last call.
        axis.BuildPairList();
        std::vector<std::string> names;
        for (const auto& listed : axis.GetPairList())
            names.push_back(listed.pair->GetName());
        return names;
    }
    // The help context of the automation error that `call` raises, or 0.
    static int32_t ErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const platform::AutomationError& error) {
            // Checked here so that each test needs to compare only the help context, which tells
            // the individual errors apart.
            EXPECT_EQ(static_cast<uint32_t>(error.Scode()), 0x800A0005u);
            return error.HelpContext();
        }
        return 0;
    }
};

TEST_F(ValuePairTest, NewPairHasAnEmptyNameAndTheValueZero) {
    auto* pair = dynamic_cast<CVornEnumElt*>(pairs.EditorAdd(-1));
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->GetName(), "");
    EXPECT_EQ(pair->GetValue().Type(), platform::VT_R8);
    EXPECT_EQ(pair->GetValue().GetR8(), 0.0);
    EXPECT_EQ(pair->GetOwnerAxis(), &axis);
    RecordingSink sink;
    ASSERT_TRUE(axis.WalkTicks(sink, false));
    // The default value 0 lies on the minimum of the new axis's range 0 … 10, so the pair is drawn
    // at once without further settings.
    EXPECT_EQ(sink.Ticks(Kind::kValuePair), std::vector<double>{0.0});
    ASSERT_FALSE(sink.LabelTexts().empty());
    EXPECT_EQ(sink.LabelTexts().front(), ""); // the pair's empty name replaces "0"
}

TEST_F(ValuePairTest, PairsByValueAreOrderedByPositionThenCollectionOrder) {
    AddPair("seven", Variant::R8(7));
    AddPair("three", Variant::I2(3));
    AddPair("also three", Variant::String("3"));
    AddPair("abc", Variant::String("abc")); // does not convert: stands at the minimum
    AddPair("twelve", Variant::R8(12));     // out of range
    AddPair("true", Variant::Bool(true));   // -1
    // The range is 0 … 10, so 12 and -1 drop out. "three" and "also three" share position 3 and
    // stay in the order they were added; the text "3" is converted to a number for this.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"abc", "three", "also three", "seven"}));
    EXPECT_EQ(axis.GetPairList().front().position, 0.0);
    // A range change alone brings the pair at 12 into the list.
    axis.SetMinMax(0, 20);
    EXPECT_EQ(Listed().back(), "twelve");
    // True converts to -1; the text that does not convert follows the new minimum and keeps
    // its earlier place in the collection.
    axis.SetMinMax(-1, 20);
    EXPECT_EQ(Listed(),
              (std::vector<std::string>{"abc", "true", "three", "also three", "seven", "twelve"}));
}

TEST_F(ValuePairTest, PairsByIndexStandAtTheirPosition) {
    axis.SetLocation(vornVPLocationIndex);
    // All values are 100, far outside the range, so a pair can be listed only if its value is
    // ignored. Positions count from 1: a and b stand at 1 and 2, while 3 and 4 lie beyond 2.5.
    for (const char* name : {"a", "b", "c", "d"})
        AddPair(name, Variant::R8(100));
    axis.SetMinMax(0, 2.5);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(axis.GetPairList()[1].position, 2.0);
}

TEST_F(ValuePairTest, PairLabelsFollowTheLabelType) {
    axis.SetMinMax(0, 10);
    AddPair("four", Variant::R8(4)); // on a major position
    AddPair("five", Variant::R8(5)); // between majors
    struct Case {
        int32_t labelType;
        std::vector<std::string> texts;
    };
    // Major labels fall on 0, 2, 4 and so on. At 4 the pair's label takes the place of the major
    // one, and with labels switched off the position stays blank instead of getting its "4" back.
    // The pair at 5 adds a label of its own or none.
    const Case cases[] = {
        {vornVPLabelName, {"0", "2", "four", "five", "6", "8", "10"}},
        {vornVPLabelValue, {"0", "2", "4", "5", "6", "8", "10"}},
        {vornVPLabelNone, {"0", "2", "6", "8", "10"}},
    };
    for (const Case& c : cases) {
        axis.SetLabelType(c.labelType);
        RecordingSink sink;
        ASSERT_TRUE(axis.WalkTicks(sink, false));
        EXPECT_EQ(sink.LabelTexts(), c.texts) << c.labelType;
        // Ticks stay whatever the labels show.
        EXPECT_EQ(sink.Ticks(Kind::kValuePair), (std::vector<double>{4, 5})) << c.labelType;
    }
}

TEST_F(ValuePairTest, ByIndexTheValueLabelIsTheIndex) {
    axis.SetLocation(vornVPLocationIndex);
    axis.SetLabelType(vornVPLabelValue);
    axis.SetMinMax(0, 4);
    for (double value : {70.0, 80.0, 90.0})
        AddPair("", Variant::R8(value));
    RecordingSink sink;
    ASSERT_TRUE(axis.WalkTicks(sink, false));
    EXPECT_EQ(sink.Ticks(Kind::kValuePair), (std::vector<double>{1, 2, 3}));
    const std::vector<std::string> texts = sink.LabelTexts();
    // Looks for each index anywhere in the texts, since the walk emits the labels of major ticks
    // as well. The values 70 to 90 must play no part in position or label.
    for (const char* index : {"1", "2", "3"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), index), texts.end()) << index;
}

TEST_F(ValuePairTest, PairGridLinesStandInsideTheRangeOnly) {
    axis.SetMinMax(0, 10);
    axis.SetMajorGrid(false);
    axis.SetGridLines(true);
    AddPair("end", Variant::R8(10));
    AddPair("major", Variant::R8(6));
    AddPair("minor", Variant::R8(3));
    RecordingSink sink;
    ASSERT_TRUE(axis.WalkTicks(sink, false));
    // The pair at 10 stands on the end of the range and gets no line. The one at 6 gets its line
    // although a major tick stands there, and the lines come in order of position, not in the
    // order of adding.
    EXPECT_EQ(sink.GridLines(Kind::kValuePair), (std::vector<double>{3, 6}));
    EXPECT_TRUE(sink.GridLines(Kind::kMajor).empty());
}

TEST_F(ValuePairTest, SettingsRefuseValuesOutsideTheirEnumeration) {
    EXPECT_EQ(ErrorOf([&] { axis.SetLabelType(3); }), 8001);
    EXPECT_EQ(ErrorOf([&] { axis.SetLabelType(-1); }), 8001);
    EXPECT_EQ(axis.GetLabelType(), vornVPLabelName);
    EXPECT_EQ(ErrorOf([&] { axis.SetLocation(2); }), 8001);
    EXPECT_EQ(axis.GetLocation(), vornVPLocationValue);
    axis.SetLabelType(vornVPLabelValue);
    // One label type is kept as two flags: one for showing pair labels at all, one for showing the
    // value instead of the name. Choosing no labels must clear both, so that no stale value flag
    // is left behind.
    EXPECT_EQ(axis.GetTickOptions() & CVornAxis::kTickPairLabels, CVornAxis::kTickPairLabels);
    EXPECT_TRUE(axis.HasOption(CVornAxis::kOptionPairLabelsShowValue));
    axis.SetLabelType(vornVPLabelNone);
    EXPECT_EQ(axis.GetTickOptions() & CVornAxis::kTickPairLabels, 0u);
    EXPECT_FALSE(axis.HasOption(CVornAxis::kOptionPairLabelsShowValue));
}

TEST_F(ValuePairTest, SwapTakesOneBasedIndicesThatAreNumbers) {
    AddPair("one", Variant::R8(1));
    AddPair("two", Variant::R8(2));
    AddPair("three", Variant::R8(3));
    // The text "3" is accepted because it converts to a number. Indices start at 1, so this
    // exchanges the first and the last pair, which GetPair reads at 0 and 2.
    pairs.Swap(Variant::I4(1), Variant::String("3"));
    EXPECT_EQ(pairs.GetPair(0)->GetName(), "three");
    EXPECT_EQ(pairs.GetPair(2)->GetName(), "one");
    EXPECT_TRUE(axis.NeedsRebuild());
    // With three pairs, 0 and 4 lie just outside the valid indices, and "two" is a pair's name but
    // not a number. A refused swap must leave the order as it was.
    for (const Variant& bad : {Variant::I4(0), Variant::I4(4), Variant::String("two")})
        EXPECT_EQ(ErrorOf([&] { pairs.Swap(bad, Variant::I4(1)); }), 8014);
    EXPECT_EQ(pairs.GetPair(0)->GetName(), "three");
}

TEST_F(ValuePairTest, EditingMarksTheAxisForRebuild) {
    CVornEnumElt& pair = AddPair("p", Variant::R8(1));
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"value", [&] { pair.SetValue(Variant::R8(2)); }},
        {"name", [&] { pair.SetName("q"); }},
        {"add", [&] { pairs.EditorAdd(0); }},
        {"move", [&] { pairs.EditorMove(0, 1); }},
        {"remove", [&] { pairs.EditorRemove(0); }},
    };
    for (const auto& e : edits) {
        // Building the list clears the mark, so each edit has to set it again by itself and cannot
        // profit from the one before.
        axis.BuildPairList();
        ASSERT_FALSE(axis.NeedsRebuild());
        e.edit();
        EXPECT_TRUE(axis.NeedsRebuild()) << e.name;
    }
    pairs.EditorRemoveAll();
    EXPECT_EQ(pairs.GetCount(), 0);
}

TEST_F(ValuePairTest, ByReferenceValuesAreStoredAsTheirValue) {
    double script = 4.0;
    CVornEnumElt& pair = AddPair("p", Variant::RefTo(script));
    // Changing the variable after the assignment shows that the pair took the number 4 at that
    // moment and kept no link to it. The type is plain VT_R8, without a by-reference flag.
    script = 9.0;
    EXPECT_EQ(pair.GetValue().Type(), platform::VT_R8);
    EXPECT_EQ(pair.ValueAsDouble(), 4.0);
}

// Every storable variant type survives a save, at the current and the oldest version.
class ValuePairPersistenceTest : public ValuePairTest,
                                 public ::testing::WithParamInterface<int32_t> {};

TEST_P(ValuePairPersistenceTest, EveryStorableTypeRoundTrips) {
    // The checks below go by position in this table, so a new value belongs at the end. 70000 does
    // not fit into 16 bits and the currency amount not into 32, so a value cut short on its way
    // would show. Null and empty are separate types and must stay so.
    const Variant values[] = {
        Variant::I2(-3),
        Variant::I4(70000),
        Variant::R4(1.5f),
        Variant::R8(-2.25),
        Variant::Currency(-123456789012LL),
        Variant::Date(45000.5),
        Variant::String("Mai"),
        Variant::Error(0x800A0005),
        Variant::Bool(true),
        Variant::Null(),
        Variant(),
    };
    for (const Variant& value : values)
        AddPair("", value);
    pairs.GetPair(0)->SetName("named");
    const Ref<CVornAxis3D> loadedAxis = axistest::SaveAndLoad(axis, GetParam());
    ASSERT_TRUE(loadedAxis);
    CVornEnum* loaded = loadedAxis->GetValuePairs();
    ASSERT_EQ(loaded->GetCount(), static_cast<int32_t>(std::size(values)));
    EXPECT_EQ(loaded->GetPair(0)->GetName(), "named");
    EXPECT_EQ(loaded->GetPair(0)->GetValue().GetI2(), -3);
    EXPECT_EQ(loaded->GetPair(1)->GetValue().GetI4(), 70000);
    EXPECT_EQ(loaded->GetPair(2)->GetValue().GetR4(), 1.5f);
    EXPECT_EQ(loaded->GetPair(3)->GetValue().GetR8(), -2.25);
    EXPECT_EQ(loaded->GetPair(4)->GetValue().GetCurrency(), -123456789012LL);
    EXPECT_EQ(loaded->GetPair(5)->GetValue().GetDate(), 45000.5);
    EXPECT_EQ(loaded->GetPair(6)->GetValue().GetString(), "Mai");
    EXPECT_EQ(loaded->GetPair(7)->GetValue().GetError(), static_cast<int32_t>(0x800A0005));
    EXPECT_TRUE(loaded->GetPair(8)->GetValue().GetBool());
    EXPECT_EQ(loaded->GetPair(9)->GetValue().Type(), platform::VT_NULL);
    EXPECT_TRUE(loaded->GetPair(10)->GetValue().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Versions, ValuePairPersistenceTest,
                         ::testing::Values(kVersion10, kVersion20));

TEST_F(ValuePairTest, PairKeysComeInTheirOrder) {
    AddPair("n", Variant::String("x"));
    platform::MemoryPropertyExchange store;
    axistest::SaveAndLoad(axis, kVersion20, &store);
    std::vector<std::string> keys;
    // Cutting at the last underscore keeps names that contain one themselves, such as var_Val.
    for (const std::string& key : store.WriteOrder())
        keys.push_back(key.substr(0, key.rfind('_')));
    const auto at = [&](const char* key) {
        return std::find(keys.begin(), keys.end(), key) - keys.begin();
    };
    EXPECT_LT(at("Name"), at("frame"));
    EXPECT_LT(at("frame"), at("DrawList"));
    EXPECT_LT(at("DrawList"), at("varVarType"));
    EXPECT_LT(at("varVarType"), at("var_Val"));
    // Closes the chain: each key was found before the next, and the last lies within the list, so
    // none of the five can be missing.
    EXPECT_LT(at("var_Val"), static_cast<std::ptrdiff_t>(keys.size()));
}

} // namespace
} // namespace vorn
