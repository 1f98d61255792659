/*
 * Checks the value pairs of an axis as scripts see them: adding, finding, swapping, removing and
 * enumerating them, and how the axis places them. Changes go through the dispatch objects; Names
 * reads the collection back the same way, while Listed asks the axis model which pairs it would
 * draw and where. Both objects stand for the same first axis, so a change by script shows in the
 * model at once.
 */
#include "automation/Graph3DCtrl.h"
#include "axes/VornAxis3D.h"
#include "platform/automation/EnumVariant.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

class OleValuePairsTest : public ::testing::Test {
protected:
    // Adds a pair through the script interface.
    DispatchRef AddPair(const std::string& name, Variant value) {
        const DispatchRef pair = Object(Call(*pairs, "Add"));
        Put(*pair, "Name", Variant::String(name));
        Put(*pair, "Value", std::move(value));
        return pair;
    }

    // The names of the pairs in collection order.
    std::vector<std::string> Names() {
        // Positions run from 1 up to and including Count, which is a 16-bit value.
        std::vector<std::string> names;
        for (int16_t i = 1; i <= Get(*pairs, "Count").GetI2(); ++i)
            names.push_back(Get(*Item(*pairs, Variant::I4(i)), "Name").GetString());
        return names;
    }

    // The names of the pairs that the axis lists, in drawing order, with their positions.
    std::vector<std::pair<std::string, double>> Listed() {
        // The list has to be rebuilt before it is read, because it does not follow changes to the
        // pairs or the range by itself. Its entries point at the pairs, so names are copied out
        // here.
        model.BuildPairList();
        std::vector<std::pair<std::string, double>> listed;
        for (const auto& entry : model.GetPairList())
            listed.emplace_back(entry.pair->GetName(), entry.position);
        return listed;
    }

    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    const DispatchRef axis = Item(*GetObject(control, "Axes"), Variant::I4(1));
    const DispatchRef pairs = GetObject(*axis, "ValuePairs");
    // The model counts axes from 0, so this is the axis that scripts get as Item 1.
    CVornAxis3D& model = *control.GetGraphFrame()->GetAxes()->GetAt<CVornAxis3D>(0);
};

TEST_F(OleValuePairsTest, AddAppendsAnEmptyPairThatItemFindsByPositionAndName) {
    const DispatchRef first = Object(Call(*pairs, "Add"));
    EXPECT_EQ(Get(*first, "Name").GetString(), "");
    EXPECT_EQ(Get(*first, "Value").GetR8(), 0.0);
    const DispatchRef second = AddPair("Mid", Variant::R8(2.5));
    EXPECT_EQ(Get(*pairs, "Count").GetI2(), 2);
    EXPECT_EQ(Item(*pairs, Variant::I4(1)), first);
    EXPECT_EQ(Item(*pairs, Variant::String("Mid")), second);
    std::vector<Variant> index = {Variant::I4(2)};
    // In a script, pairs(2) may be a call or a property read, so both flags are passed together
    // and Item has to accept that.
    const uint16_t readOrCall = platform::kInvokeMethod | platform::kInvokePropertyGet;
    EXPECT_EQ(pairs->Invoke(platform::kDispidValue, readOrCall, index).GetDispatch(), second.Get())
        << "Item is the default member";
    // With two pairs, 0 and 3 lie just outside the range. "mid" fails because names are compared
    // with regard to case, the pair being called "Mid".
    for (const Variant& missing : {Variant::I4(0), Variant::I4(3), Variant::String("mid")})
        EXPECT_EQ(Capture([&] { Call(*pairs, "Item", {missing}); }).message, "Invalid index");
}

TEST_F(OleValuePairsTest, ValueIsTheDefaultMemberAndKeepsItsType) {
    const DispatchRef pair = AddPair("Four", Variant::String("4"));
    std::vector<Variant> none;
    const Variant value = pair->Invoke(platform::kDispidValue, platform::kInvokePropertyGet, none);
    // The text is stored as given and not turned into a number, although it reads as one.
    EXPECT_EQ(value.Type(), platform::VT_BSTR);
    EXPECT_EQ(value.GetString(), "4");
    std::vector<Variant> date = {Variant::Date(2.0)};
    pair->Invoke(platform::kDispidValue, platform::kInvokePropertyPut, date);
    EXPECT_EQ(model.GetValuePairs()->GetPair(0)->GetValue().Type(), platform::VT_DATE);

    double referenced = 7.0;
    Put(*pair, "Value", Variant::RefTo(referenced));
    // Changes the variable after the assignment; a pair that had kept the reference would now
    // return 8.
    referenced = 8.0;
    EXPECT_EQ(Get(*pair, "Value").GetR8(), 7.0) << "a by-reference value is stored as a copy";
}

TEST_F(OleValuePairsTest, PairsArePlacedByValueOrByIndex) {
    Call(*axis, "SetMinMax", {Variant::I4(0), Variant::I4(10)});
    AddPair("seven", Variant::I4(7));
    AddPair("three", Variant::R8(3.0));
    AddPair("also three", Variant::String("3"));
    AddPair("twelve", Variant::I4(12));
    using Listing = std::vector<std::pair<std::string, double>>;
    // Sorted by value, with equal values in the order they were added. The text "3" counts as the
    // number 3, and twelve is left out because it lies beyond the maximum of 10.
    EXPECT_EQ(Listed(), (Listing{{"three", 3.0}, {"also three", 3.0}, {"seven", 7.0}}));

    Put(*pairs, "Location", Variant::I4(vornVPLocationIndex));
    Call(*axis, "SetMinMax", {Variant::I4(0), Variant::R8(2.5)});
    // Now the place in the collection is the position and the value is ignored: seven sits at 1
    // although 7 is beyond the range. Places 3 and 4 exceed 2.5 and drop out.
    EXPECT_EQ(Listed(), (Listing{{"seven", 1.0}, {"three", 2.0}}));

    const Raised raised = Capture([&] { Put(*pairs, "LabelType", Variant::I4(3)); });
    EXPECT_EQ(raised.scode, platform::kScodeIllegalCall);
    EXPECT_EQ(raised.message, "Value not in enumeration.");
    // The refused 3 left the label type as it was.
    EXPECT_EQ(Get(*pairs, "LabelType").GetI4(), vornVPLabelName);
}

TEST_F(OleValuePairsTest, SwapExchangesTwoPairsAndRefusesBadIndices) {
    AddPair("a", Variant::I4(1));
    AddPair("b", Variant::I4(2));
    AddPair("c", Variant::I4(3));
    // Unlike Item, Swap reads a text as a number: "3" is the third position, not a name.
    Call(*pairs, "Swap", {Variant::I4(1), Variant::String("3")});
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "b", "a"}));
    // Position 0, a position past the three pairs, and a text that is no number. A pair named "a"
    // does exist, which shows that Swap does not search by name.
    const std::pair<Variant, Variant> refused[] = {{Variant::I4(0), Variant::I4(1)},
                                                   {Variant::I4(1), Variant::I4(4)},
                                                   {Variant::String("a"), Variant::I4(1)}};
    for (const auto& [first, second] : refused) {
        // Structured bindings cannot be captured directly before C++20, so each gets a reference
        // of its own in the capture list.
        const Raised raised = Capture([&, &first = first, &second = second] {
            Call(*pairs, "Swap", {first, second});
        });
        EXPECT_EQ(raised.scode, platform::kScodeIllegalCall);
        EXPECT_EQ(raised.message, "Invalid index");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(OleValuePairsTest, RemovedPairsCannotBeReachedThoughTheAxisListedThem) {
    Call(*axis, "SetMinMax", {Variant::I4(0), Variant::I4(10)});
    const DispatchRef first = AddPair("one", Variant::I4(1));
    const DispatchRef second = AddPair("two", Variant::I4(2));
    const DispatchRef third = AddPair("three", Variant::I4(3));
    // Makes the axis build its list while the three pairs exist, so that the removals below happen
    // with entries already pointing at them.
    ASSERT_EQ(Listed().size(), 3u);
    Call(*pairs, "Remove", {Variant::String("two")});
    // The script still holds its object, but the pair behind it is gone, so access has to raise an
    // error instead of reaching a deleted pair.
    EXPECT_EQ(Capture([&] { Get(*second, "Name"); }).message, "Can't access item");
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "three"}));

    Call(*pairs, "RemoveAll");
    EXPECT_EQ(Get(*pairs, "Count").GetI2(), 0);
    // RemoveAll has to cut off each object that is still held, just as Remove does for one, and
    // writing is refused like reading.
    for (const DispatchRef& kept : {first, third})
        EXPECT_EQ(Capture([&] { Put(*kept, "Value", Variant::I4(5)); }).message,
                  "Can't access item");
    EXPECT_TRUE(Listed().empty());
}

TEST_F(OleValuePairsTest, EnumerationGivesThePairObjectsInOrder) {
    const DispatchRef first = AddPair("a", Variant::I4(1));
    const DispatchRef second = AddPair("b", Variant::I4(2));
    const DispatchRef enumerator = Object(Call(*pairs, "_NewEnum"));
    auto* pairsEnum = dynamic_cast<platform::EnumVariant*>(enumerator.Get());
    ASSERT_NE(pairsEnum, nullptr);
    Variant values[3];
    uint32_t fetched = 0;
    EXPECT_EQ(pairsEnum->Next(3, values, &fetched), platform::kStatusFalse);
    // Asking for three of two pairs reports false but still delivers both. The count is asserted
    // first because the values are used as objects next.
    ASSERT_EQ(fetched, 2u);
    // The enumerator returns the same objects that Add gave out, not new wrappers around the same
    // pairs.
    EXPECT_EQ(values[0].GetDispatch(), first.Get());
    EXPECT_EQ(values[1].GetDispatch(), second.Get());
}

} // namespace
} // namespace vorn
