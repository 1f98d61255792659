/*
 * Exercises SafeArray from construction to element access. An array is built from an element type
 * and a list of count and lower bound pairs, and its elements are then reached through typed
 * views, the raw byte block or ElementAt, which wraps one element in a Variant. Numeric types have
 * a raw size and use Elements, while texts and variants have none and use Strings and Variants. A
 * view that does not suit the element type throws instead of reinterpreting the storage.
 */
#include "platform/automation/Variant.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(SafeArrayTest, DimensionsGiveCountsBoundsAndElementCount) {
    // Each pair is a count and then a lower bound, so {4, -2} covers the indices -2 to 1. The
    // element count is the product 3 * 4 = 12, at 8 bytes each.
    const SafeArray array(VT_R8, {{3, 1}, {4, -2}});
    EXPECT_EQ(array.ElementType(), VT_R8);
    ASSERT_EQ(array.DimensionCount(), 2u);
    EXPECT_EQ(array.GetDimension(0).count, 3u);
    EXPECT_EQ(array.GetDimension(0).lowerBound, 1);
    EXPECT_EQ(array.GetDimension(1).count, 4u);
    EXPECT_EQ(array.GetDimension(1).lowerBound, -2);
    EXPECT_EQ(array.ElementCount(), 12u);
    EXPECT_EQ(array.ElementSize(), 8u);
    EXPECT_TRUE(array.HasData());
    // Dimensions are numbered from 0, so 2 is the first index past the end.
    EXPECT_THROW(array.GetDimension(2), std::out_of_range);
}

TEST(SafeArrayTest, ElementsStartZeroEmptyOrBlank) {
    const SafeArray numbers(VT_I4, {{5, 0}});
    for (const int32_t value : numbers.Elements<int32_t>())
        EXPECT_EQ(value, 0);
    const SafeArray texts(VT_BSTR, {{2, 0}});
    for (const std::string& text : texts.Strings())
        EXPECT_TRUE(text.empty());
    const SafeArray variants(VT_VARIANT, {{2, 0}});
    for (const Variant& v : variants.Variants())
        EXPECT_TRUE(v.IsEmpty());
}

TEST(SafeArrayTest, ZeroCountDimensionHasNoElementBlock) {
    const SafeArray empty(VT_R8, {{0, 0}});
    EXPECT_EQ(empty.ElementCount(), 0u);
    EXPECT_FALSE(empty.HasData());
    EXPECT_TRUE(empty.Elements<double>().empty());
    // One zero count is enough to empty the whole array: 3 * 0 = 0 elements, hence no block.
    const SafeArray emptyColumn(VT_I2, {{3, 1}, {0, 1}});
    EXPECT_FALSE(emptyColumn.HasData());
}

TEST(SafeArrayTest, ConstructionRejectsNoDimensionsAndUnsupportedTypes) {
    EXPECT_THROW(SafeArray(VT_R8, {}), std::invalid_argument);
    // A Variant can hold a dispatch object, but an array of them is refused.
    EXPECT_THROW(SafeArray(VT_DISPATCH, {{1, 0}}), std::invalid_argument);
    EXPECT_THROW(SafeArray(VT_EMPTY, {{1, 0}}), std::invalid_argument);
}

TEST(SafeArrayTest, RawElementSizesPerType) {
    struct Case {
        VarType type;
        size_t size;
    };
    // Size 0 means that the type has no raw form, not that arrays refuse it: VT_BSTR and
    // VT_VARIANT arrays can be built, VT_DISPATCH and VT_EMPTY arrays cannot.
    const Case cases[] = {
        {VT_I2, 2},    {VT_UI2, 2},     {VT_BOOL, 2},     {VT_I4, 4},    {VT_UI4, 4}, {VT_R4, 4},
        {VT_ERROR, 4}, {VT_R8, 8},      {VT_DATE, 8},     {VT_CY, 8},    {VT_I1, 1},  {VT_UI1, 1},
        {VT_BSTR, 0},  {VT_VARIANT, 0}, {VT_DISPATCH, 0}, {VT_EMPTY, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawElementSize(c.type), c.size) << "type " << c.type;
}

TEST(SafeArrayTest, TypedViewsMustFitTheElementType) {
    SafeArray numbers(VT_I2, {{2, 0}});
    EXPECT_NO_THROW(numbers.Elements<int16_t>());
    EXPECT_THROW(numbers.Elements<double>(), std::logic_error);
    EXPECT_THROW(numbers.Strings(), std::logic_error);
    EXPECT_THROW(numbers.Variants(), std::logic_error);
    SafeArray texts(VT_BSTR, {{2, 0}});
    // Texts have no raw form, so even a view of plain integers is refused.
    EXPECT_THROW(texts.Elements<int32_t>(), std::logic_error);
    EXPECT_THROW(texts.Variants(), std::logic_error);
}

TEST(SafeArrayTest, ViewsAndRawBlockShareTheElements) {
    SafeArray array(VT_R8, {{2, 0}, {2, 0}});
    // The view runs flat over both dimensions, so the 2 by 2 array gives indices 0 to 3, and the
    // last element becomes 0.5 * 3 = 1.5.
    auto elements = array.Elements<double>();
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i] = 0.5 * static_cast<double>(i);
    EXPECT_EQ(reinterpret_cast<const double*>(array.RawData()), elements.data());
    const SafeArray& view = array;
    EXPECT_EQ(view.Elements<double>()[3], 1.5);
}

TEST(SafeArrayTest, ElementAtGivesAVariantOfTheElementType) {
    struct Case {
        VarType type;
        double stored;
    };
    // The unsigned values lie above the signed range of their width, so reading them as signed
    // would show: the byte 200 would come back as -56. Each value is exact in its type and as a
    // double, which permits comparison with EXPECT_EQ.
    const Case cases[] = {
        {VT_I2, -3},    {VT_I4, 70000}, {VT_R4, 0.5},  {VT_R8, 2.25},   {VT_CY, 15000},
        {VT_DATE, 1.5}, {VT_I1, -5},    {VT_UI1, 200}, {VT_UI2, 60000}, {VT_UI4, 4000000000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SafeArray array(c.type, {{2, 0}});
        // Writing the second element checks the offset that ElementAt computes. For VT_I2 it
        // starts at byte 2, for VT_R8 at byte 8.
        std::byte* second = array.RawData() + array.ElementSize();
        switch (c.type) {
        case VT_I2:
            *reinterpret_cast<int16_t*>(second) = static_cast<int16_t>(c.stored);
            break;
        case VT_I4:
            *reinterpret_cast<int32_t*>(second) = static_cast<int32_t>(c.stored);
            break;
        case VT_R4:
            *reinterpret_cast<float*>(second) = static_cast<float>(c.stored);
            break;
        case VT_R8:
        case VT_DATE:
            *reinterpret_cast<double*>(second) = c.stored;
            break;
        case VT_CY:
            *reinterpret_cast<int64_t*>(second) = static_cast<int64_t>(c.stored);
            break;
        case VT_I1:
            *reinterpret_cast<int8_t*>(second) = static_cast<int8_t>(c.stored);
            break;
        case VT_UI1:
            *reinterpret_cast<uint8_t*>(second) = static_cast<uint8_t>(c.stored);
            break;
        case VT_UI2:
            *reinterpret_cast<uint16_t*>(second) = static_cast<uint16_t>(c.stored);
            break;
        case VT_UI4:
            *reinterpret_cast<uint32_t*>(second) = static_cast<uint32_t>(c.stored);
            break;
        default:
            // A type added to the cases needs its own branch above; without one the test stops
            // here.
            FAIL();
        }
        const Variant element = array.ElementAt(1);
        EXPECT_EQ(element.Type(), c.type);
        Variant asDouble;
        ASSERT_EQ(element.ChangeType(asDouble, VT_R8), 0);
        // Currency is stored as a count of ten-thousandths, so the raw 15000 reads as 1.5.
        const double expected = c.type == VT_CY ? c.stored / 10000.0 : c.stored;
        EXPECT_EQ(asDouble.GetR8(), expected);
    }
}

TEST(SafeArrayTest, ElementAtOfBooleansTextsAndVariants) {
    SafeArray booleans(VT_BOOL, {{2, 0}});
    // A boolean element occupies 16 bits and is written here as -1 for true. The second one keeps
    // its initial 0 and reads as false.
    booleans.Elements<int16_t>()[0] = -1;
    EXPECT_EQ(booleans.ElementAt(0).Type(), VT_BOOL);
    EXPECT_TRUE(booleans.ElementAt(0).GetBool());
    EXPECT_FALSE(booleans.ElementAt(1).GetBool());

    SafeArray texts(VT_BSTR, {{1, 0}});
    texts.Strings()[0] = "word";
    EXPECT_EQ(texts.ElementAt(0).GetString(), "word");

    SafeArray variants(VT_VARIANT, {{2, 0}});
    variants.Variants()[1] = Variant::String("2.5");
    EXPECT_TRUE(variants.ElementAt(0).IsEmpty());
    EXPECT_EQ(variants.ElementAt(1).GetString(), "2.5");

    SafeArray errors(VT_ERROR, {{1, 0}});
    // An error element keeps its code, so this one is recognised as the mark of an omitted
    // argument.
    errors.Elements<int32_t>()[0] = kScodeParamNotFound;
    EXPECT_TRUE(errors.ElementAt(0).IsMissing());

    // ElementAt checks its index: the array has one element, so 1 is already outside.
    EXPECT_THROW(texts.ElementAt(1), std::out_of_range);
}

} // namespace
} // namespace vorn::platform
