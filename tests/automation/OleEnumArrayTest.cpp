/*
 * Checks the enumerator that the Plots collection hands to scripts, including what happens when
 * plots come and go halfway through. The fixture adds two plots to the one a new control brings,
 * so each test starts with Plot-1 to Plot-3. Tests get an enumerator from NewEnum and step it with
 * NextName, or call Next directly where the status and count matter.
 */
#include "automation/OleEnumArray.h"
#include "automation/Graph3DCtrl.h"
#include "support/ScriptAccess.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Variant;
using namespace vorn::testing;

class OleEnumArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Call(*plots, "Add");
        Call(*plots, "Add");
    }

    // The returned Ref needs a reference of its own, because the local one is dropped on return.
    // An object of another type would give a null Ref here.
    Ref<platform::EnumVariant> NewEnum() {
        const DispatchRef enumerator = Object(Call(*plots, "_NewEnum"));
        return Ref<platform::EnumVariant>(dynamic_cast<platform::EnumVariant*>(enumerator.Get()));
    }

    // The name of the next plot, or "" at the end.
    static std::string NextName(platform::EnumVariant& enumerator) {
        Variant value;
        uint32_t fetched = 0;
        if (enumerator.Next(1, &value, &fetched) != 0 || fetched != 1)
            return "";
        return Get(*Object(value), "Name").GetString();
    }

    // Members are built in this order and destroyed in reverse: the control needs the site, and
    // plots needs the control.
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    const DispatchRef plots = GetObject(control, "Plots");
};

TEST_F(OleEnumArrayTest, EnumeratesInCollectionOrder) {
    const Ref<platform::EnumVariant> enumerator = NewEnum();
    EXPECT_EQ(NextName(*enumerator), "Plot-1");
    EXPECT_EQ(NextName(*enumerator), "Plot-2");
    EXPECT_EQ(NextName(*enumerator), "Plot-3");
    Variant value;
    // Starts at 7 so that the 0 checked below must have been written by Next.
    uint32_t fetched = 7;
    EXPECT_EQ(enumerator->Next(1, &value, &fetched), platform::kStatusFalse);
    EXPECT_EQ(fetched, 0u);
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(OleEnumArrayTest, RemovingTheCurrentPlotContinuesWithTheOneAfterIt) {
    const Ref<platform::EnumVariant> enumerator = NewEnum();
    EXPECT_EQ(NextName(*enumerator), "Plot-1");
    // Plot-2 moves down to the first place, so the enumerator has to step back with it; keeping
    // its old position would skip to Plot-3.
    Call(*plots, "Remove", {Variant::I4(1)});
    EXPECT_EQ(NextName(*enumerator), "Plot-2");
    Call(*plots, "Remove", {Variant::String("Plot-3")});
    EXPECT_EQ(NextName(*enumerator), "") << "a removed plot ahead is not enumerated";
}

TEST_F(OleEnumArrayTest, PlotsAddedDuringEnumerationComeLast) {
    const Ref<platform::EnumVariant> enumerator = NewEnum();
    EXPECT_EQ(NextName(*enumerator), "Plot-1");
    const DispatchRef added = Object(Call(*plots, "Add"));
    Put(*added, "Name", Variant::String("Late"));
    EXPECT_EQ(NextName(*enumerator), "Plot-2");
    EXPECT_EQ(NextName(*enumerator), "Plot-3");
    EXPECT_EQ(NextName(*enumerator), "Late");
}

TEST_F(OleEnumArrayTest, NextOfSeveralNeedsTheFetchedCount) {
    const Ref<platform::EnumVariant> enumerator = NewEnum();
    Variant values[4];
    // Refused before anything is taken: the next call still gets three plots.
    EXPECT_EQ(enumerator->Next(2, values, nullptr), platform::kScodeInvalidArgument);
    uint32_t fetched = 0;
    EXPECT_EQ(enumerator->Next(4, values, &fetched), platform::kStatusFalse);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(values[2].Type(), platform::VT_DISPATCH);
    EXPECT_TRUE(values[3].IsEmpty());
}

TEST_F(OleEnumArrayTest, SkipResetAndClone) {
    const Ref<platform::EnumVariant> enumerator = NewEnum();
    EXPECT_EQ(enumerator->Skip(1), 0);
    platform::EnumVariant* raw = nullptr;
    ASSERT_EQ(enumerator->Clone(&raw), 0);
    // Clone hands over a reference through its out parameter, and Adopt takes it without adding
    // another.
    const Ref<platform::EnumVariant> clone = Ref<platform::EnumVariant>::Adopt(raw);
    EXPECT_EQ(NextName(*clone), "Plot-2");
    EXPECT_EQ(NextName(*enumerator), "Plot-2") << "the clone moves on its own";
    EXPECT_EQ(enumerator->Skip(1), 0) << "skipping exactly to the end";
    EXPECT_EQ(NextName(*enumerator), "");
    EXPECT_EQ(enumerator->Reset(), 0);
    // Skipping past the end reports false but still leaves the position at the end.
    EXPECT_EQ(enumerator->Skip(5), platform::kStatusFalse);
    EXPECT_EQ(NextName(*enumerator), "");
    EXPECT_EQ(enumerator->Reset(), 0);
    EXPECT_EQ(NextName(*enumerator), "Plot-1");
}

} // namespace
} // namespace vorn
