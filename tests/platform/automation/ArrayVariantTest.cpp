/*
 * Checks that MatrixVariant and VectorVariant turn plain buffers of doubles into variants holding
 * arrays of VT_R8. The matrix source is row-major while the array stores its first dimension
 * fastest, so the main test compares the two layouts element by element. The remaining tests cover
 * order in a vector, shapes without elements, and input that must be refused.
 */
#include "platform/automation/ArrayVariant.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace vorn::platform {
namespace {

// The values are all different and none is zero, so a swapped or unfilled element shows up in a
// comparison.
std::vector<double> Numbered(size_t count) {
    std::vector<double> values(count);
    for (size_t k = 0; k < count; ++k)
        values[k] = 10.0 + static_cast<double>(k);
    return values;
}

TEST(ArrayVariantTest, MatrixKeepsRowIColumnJOfRowMajorValues) {
    struct Case {
        uint32_t rows;
        uint32_t columns;
    };
    // The 2 x 3 and 3 x 2 shapes expose swapped dimensions, which a square matrix could hide in
    // its counts.
    for (const Case& c : {Case{2, 3}, Case{3, 2}, Case{1, 4}, Case{4, 1}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        const std::vector<double> values = Numbered(size_t{c.rows} * c.columns);
        const Variant matrix = MatrixVariant(values.data(), c.rows, c.columns);
        ASSERT_TRUE(matrix.IsArray());
        const SafeArray& array = *matrix.GetArray();
        EXPECT_EQ(array.ElementType(), VT_R8);
        ASSERT_EQ(array.DimensionCount(), 2u);
        EXPECT_EQ(array.GetDimension(0).count, c.rows);
        EXPECT_EQ(array.GetDimension(1).count, c.columns);
        EXPECT_EQ(array.GetDimension(0).lowerBound, 0);
        // The first dimension varies fastest in memory.
        const auto elements = array.Elements<double>();
        // For 2 rows and 3 columns, row 1 column 0 is values[3], which is 13, and must land in
        // elements[1].
        for (uint32_t i = 0; i < c.rows; ++i)
            for (uint32_t j = 0; j < c.columns; ++j)
                EXPECT_EQ(elements[i + j * c.rows], values[i * c.columns + j]) << i << ", " << j;
    }
}

TEST(ArrayVariantTest, VectorKeepsTheOrderOfItsValues) {
    const std::vector<double> values = Numbered(5);
    const Variant vector = VectorVariant(values.data(), values.size());
    ASSERT_TRUE(vector.IsArray());
    ASSERT_EQ(vector.GetArray()->DimensionCount(), 1u);
    const auto elements = vector.GetArray()->Elements<double>();
    EXPECT_EQ(std::vector<double>(elements.begin(), elements.end()), values);
}

TEST(ArrayVariantTest, EmptyShapesNeedNoValues) {
    // A null pointer is accepted when either count is zero, because there is nothing to read.
    EXPECT_EQ(MatrixVariant(nullptr, 0, 3).GetArray()->ElementCount(), 0u);
    EXPECT_EQ(MatrixVariant(nullptr, 2, 0).GetArray()->ElementCount(), 0u);
    EXPECT_EQ(VectorVariant(nullptr, 0).GetArray()->ElementCount(), 0u);
}

TEST(ArrayVariantTest, MissingValuesAndOversizedShapesAreRefused) {
    const double one = 1;
    // With a 64-bit size_t this is 4294967296, one more than a 32-bit dimension count can hold;
    // cut to 32 bits it would become 0 and pass for an empty shape.
    const size_t tooMany = size_t{UINT32_MAX} + 1;
    EXPECT_THROW(MatrixVariant(nullptr, 2, 3), std::invalid_argument);
    EXPECT_THROW(VectorVariant(nullptr, 1), std::invalid_argument);
    // Refused before any element is read or allocated.
    EXPECT_THROW(MatrixVariant(&one, tooMany, 1), std::invalid_argument);
    EXPECT_THROW(MatrixVariant(&one, 1, tooMany), std::invalid_argument);
    EXPECT_THROW(VectorVariant(&one, tooMany), std::invalid_argument);
}

} // namespace
} // namespace vorn::platform
