/*
 * Checks how a CDataBuffer takes its content from a Variant, from CreateArray or from another
 * buffer, and how that content is then read, copied, saved and loaded. Conversion tests fill a
 * buffer with SetFromVariant and read it back through Values, or go through ConversionStatus when
 * an error code is expected. Elements are reachable while an element access is open, so the access
 * count and the block pointer have a test of their own. The persistence tests run Save and Load
 * over one in-memory store and inspect or overwrite its keys between the two calls.
 */
#include "data/DataBuffer.h"

#include "core/ObjectExchangeContext.h"
#include "platform/automation/AutomationError.h"
#include "platform/control/PropertyExchange.h"

#include <cstring>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::AutomationError;
using platform::HResult;
using platform::SafeArray;
using platform::Variant;
using platform::VarType;

// The buffer's elements as doubles, read through an element access.
std::vector<double> Values(CDataBuffer& buffer) {
    // The access has to stay open while the span is read. The returned vector is filled before the
    // local access is destroyed, so the caller gets values that no longer depend on it.
    const CDataBuffer::ElementAccess access(buffer);
    const std::span<const double> values = access.Doubles();
    return {values.begin(), values.end()};
}

// The scode that SetFromVariant raised, or 0 when it returned.
HResult ConversionStatus(CDataBuffer& buffer, const Variant& variant) {
    // Only AutomationError is turned into a status. Another exception type passes through and
    // fails the calling test.
    try {
        buffer.SetFromVariant(platform::VT_R8, variant);
    } catch (const AutomationError& error) {
        return error.Scode();
    }
    return 0;
}

// Builds a one-dimensional VT_VARIANT array, so that the conversion has to look at the type of
// each element instead of one type for the whole array.
Variant VariantArray(std::vector<Variant> elements) {
    auto array = SafeArray::Vector(platform::VT_VARIANT, static_cast<uint32_t>(elements.size()));
    std::copy(elements.begin(), elements.end(), array->Variants().begin());
    return Variant::Array(array);
}

// A scalar is stored as an array of one dimension with one element. Text is tried as a number and
// as a date: "2.5" gives 2.5, while "Jan 8, 1997" gives 35438, its day count from 30 December
// 1899. True becomes -1 because that is the automation value of a true boolean, and an empty
// variant becomes 0.
TEST(DataBufferTest, ScalarsBecomeOneElement) {
    struct Case {
        const char* name;
        Variant scalar;
        double expected;
    };
    const Case cases[] = {
        {"integer 7", Variant::I4(7), 7.0},
        {"double", Variant::R8(2.5), 2.5},
        {"number text", Variant::String("2.5"), 2.5},
        {"date text", Variant::String("Jan 8, 1997"), 35438.0},
        {"true", Variant::Bool(true), -1.0},
        {"empty", Variant(), 0.0},
        {"date", Variant::Date(45366.5), 45366.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataBuffer buffer;
        buffer.SetFromVariant(platform::VT_R8, c.scalar);
        EXPECT_EQ(buffer.ElementCount(), 1);
        EXPECT_EQ(buffer.DimensionCount(), 1);
        EXPECT_EQ(buffer.AllocatedCount(), 1);
        EXPECT_EQ(buffer.ElementType(), platform::VT_R8);
        EXPECT_EQ(buffer.ElementSize(), 8);
        EXPECT_EQ(Values(buffer), std::vector<double>{c.expected});
    }
}

// Null and a missing argument are errors, unlike the empty variant above, which converts to 0.
// Text that is neither number nor date and a null object reference give the same code.
TEST(DataBufferTest, ScalarsThatAreNoNumberRaiseTypeMismatch) {
    const Variant cases[] = {Variant::Null(), Variant::Missing(), Variant::String("abc"),
                             Variant::Dispatch(nullptr)};
    for (const Variant& scalar : cases) {
        CDataBuffer buffer;
        EXPECT_EQ(ConversionStatus(buffer, scalar), platform::kScodeTypeMismatch) << scalar.Type();
    }
}

TEST(DataBufferTest, TwoDimensionalShortArrayWithLowerBoundsOneConvertsInMemoryOrder) {
    // Each pair is an element count and a lower bound, so the indices run from 1 to 2 and from 1
    // to 3.
    auto source = SafeArray::Create(platform::VT_I2, {{2, 1}, {3, 1}});
    const int16_t values[] = {11, 21, 12, 22, 13, 23}; // (i, j) = 10 j + i, i fastest
    // The raw block is filled directly to fix the memory order: 11 belongs to (1, 1), the next
    // value 21 to (2, 1), and 12 to (1, 2). The converted buffer must list the values in this same
    // order, without transposing them.
    std::memcpy(source->RawData(), values, sizeof values);

    CDataBuffer buffer;
    buffer.SetFromVariant(platform::VT_R8, Variant::Array(source));
    EXPECT_EQ(buffer.ElementCount(), 6);
    EXPECT_EQ(buffer.DimensionCount(), 2);
    ASSERT_NE(buffer.Array(), nullptr);
    EXPECT_EQ(buffer.Array()->ElementType(), platform::VT_R8);
    // The shape must survive the change of element type, including lower bounds that are not 0.
    for (size_t d = 0; d < 2; ++d) {
        EXPECT_EQ(buffer.Array()->GetDimension(d).count, source->GetDimension(d).count);
        EXPECT_EQ(buffer.Array()->GetDimension(d).lowerBound, 1);
    }
    EXPECT_EQ(Values(buffer), (std::vector<double>{11, 21, 12, 22, 13, 23}));
}

// T must be the C++ type that matches the type code, such as int16_t for VT_I2, because the
// elements are written through a view of type T.
template <class T> Variant NumericArray(VarType type, std::vector<T> values) {
    auto array = SafeArray::Vector(type, static_cast<uint32_t>(values.size()));
    std::copy(values.begin(), values.end(), array->Elements<T>().begin());
    return Variant::Array(array);
}

// The values are chosen so that a wrong width or sign shows. Read as signed, the UI1 value 200
// would become -56 and the UI2 value 60000 would become -5536; -70000 does not fit in 16 bits, and
// 4000000000 exceeds the largest signed 32-bit number.
TEST(DataBufferTest, NumericElementTypesConvertByValue) {
    struct Case {
        const char* name;
        Variant array;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"I2", NumericArray<int16_t>(platform::VT_I2, {-32768, 32767}), {-32768, 32767}},
        {"I4", NumericArray<int32_t>(platform::VT_I4, {-70000, 5}), {-70000, 5}},
        {"R4", NumericArray<float>(platform::VT_R4, {0.5f, -1.25f}), {0.5, -1.25}},
        {"R8", NumericArray<double>(platform::VT_R8, {1e300, -0.0}), {1e300, -0.0}},
        {"I1", NumericArray<int8_t>(platform::VT_I1, {-5, 127}), {-5, 127}},
        {"UI1", NumericArray<uint8_t>(platform::VT_UI1, {200, 0}), {200, 0}},
        {"UI2", NumericArray<uint16_t>(platform::VT_UI2, {60000, 1}), {60000, 1}},
        {"UI4", NumericArray<uint32_t>(platform::VT_UI4, {4000000000u, 2}), {4e9, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataBuffer buffer;
        buffer.SetFromVariant(platform::VT_R8, c.array);
        EXPECT_EQ(Values(buffer), c.expected);
    }
}

TEST(DataBufferTest, DoubleArrayIsCopiedWholeAndKeepsItsShape) {
    // Four million elements with a second dimension that starts at -3, so both the size and a
    // negative lower bound have to come through the copy.
    auto source = SafeArray::Create(platform::VT_R8, {{2000, 0}, {2000, -3}});
    std::span<double> elements = source->Elements<double>();
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i] = static_cast<double>(i) * 0.5;

    CDataBuffer buffer;
    buffer.SetFromVariant(platform::VT_R8, Variant::Array(source));
    EXPECT_EQ(buffer.ElementCount(), 2000 * 2000);
    EXPECT_EQ(buffer.DimensionCount(), 2);
    EXPECT_EQ(buffer.Array()->GetDimension(1).lowerBound, -3);
    EXPECT_NE(buffer.Array(), source.get()) << "the buffer owns a copy";
    // Element 7 was 7 * 0.5 = 3.5 when the buffer was filled. Overwriting it in the source now
    // shows whether the two share memory.
    elements[7] = -1.0;
    const CDataBuffer::ElementAccess access(buffer);
    const std::span<const double> copied = access.Doubles();
    ASSERT_EQ(copied.size(), elements.size());
    EXPECT_EQ(copied[7], 3.5) << "later changes of the source do not reach the copy";
    // The last index is 3999999, so the expected value is 1999999.5; reaching it shows that the
    // copy did not stop early.
    EXPECT_EQ(copied.back(), static_cast<double>(elements.size() - 1) * 0.5);
}

TEST(DataBufferTest, VariantArrayOfNumberNumberTextAndDateText) {
    // Each element is converted by its own type. The date text is noon on 15 March 2024, which is
    // day 45366 plus half a day.
    CDataBuffer buffer;
    buffer.SetFromVariant(platform::VT_R8, VariantArray({Variant::I4(1), Variant::String("2.5"),
                                                         Variant::String("2024-03-15 12:00:00")}));
    EXPECT_EQ(Values(buffer), (std::vector<double>{1.0, 2.5, 45366.5}));
}

TEST(DataBufferTest, TimeWithFractionOfASecond) {
    CDataBuffer buffer;
    buffer.SetFromVariant(platform::VT_R8, VariantArray({Variant::String("12:00:00.5")}));
    ASSERT_EQ(buffer.ElementCount(), 1);
    // Noon is 0.5 of a day, and the factor 1.1574074074074073e-5 is one second in days, 1 / 86400.
    // The comparison allows a few units in the last place because the sum is rounded.
    EXPECT_DOUBLE_EQ(Values(buffer)[0], 0.5 + 0.5 * 1.1574074074074073e-5);
}

// Calls DateTextToDays directly. A fraction of a second is accepted after a time of day; a
// fraction with nothing before it, without digits, given twice or placed after a word yields no
// value.
TEST(DataBufferTest, DateTextFractions) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"12:00:00.5", 0.5 + 0.5 * kSecondsToDays},
        {"2024-03-15 06:00:00.25", 45366.25 + 0.25 * kSecondsToDays},
        // Before the origin the time of day counts forward from a negative day count.
        {"1899-12-29 06:00:00.5", -1.25 - 0.5 * kSecondsToDays},
        {"Jan 8, 1997", 35438.0},
        {".25", std::nullopt},
        {"12:00:00.x", std::nullopt},
        {"12:00:00.5.5", std::nullopt},
        {"noon.5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> days = DateTextToDays(c.text);
        // This must be an ASSERT: if only one side held a value, the dereference of the expected
        // value below would be invalid. A failure here also ends the test, so the remaining cases
        // do not run.
        ASSERT_EQ(days.has_value(), c.expected.has_value());
        if (days) {
            EXPECT_DOUBLE_EQ(*days, *c.expected);
        }
    }
}

// The element type of the array decides here, not the values. Booleans and dates convert as
// scalars, yet typed arrays of them are refused, and the refusal comes before the buffer receives
// an array.
TEST(DataBufferTest, ArraysOfUnsupportedTypesRaiseTypeMismatchAndStoreNothing) {
    const VarType types[] = {platform::VT_BOOL, platform::VT_CY, platform::VT_DATE,
                             platform::VT_ERROR};
    for (const VarType type : types) {
        CDataBuffer buffer;
        // Two elements, because an empty array would fail with a different code,
        // kScodeNotImplemented, before its type mattered.
        auto array = SafeArray::Vector(type, 2);
        try {
            buffer.SetFromVariant(platform::VT_R8, Variant::Array(array));
            ADD_FAILURE() << "no error for type " << type;
        } catch (const AutomationError& error) {
            // 0x80020005 is the automation code DISP_E_TYPEMISMATCH. The cast lets the status be
            // compared with an unsigned literal.
            EXPECT_EQ(static_cast<uint32_t>(error.Scode()), 0x80020005u);
            EXPECT_TRUE(error.IsPlainFailure());
        }
        EXPECT_EQ(buffer.Array(), nullptr) << type;
        EXPECT_EQ(buffer.ElementCount(), 0);
    }
}

// Counterpart to the refused VT_BOOL array: when booleans are wrapped in variants, each one
// converts like a scalar, to -1 or 0.
TEST(DataBufferTest, VariantArrayOfBooleansConvertsEachElement) {
    CDataBuffer buffer;
    buffer.SetFromVariant(platform::VT_R8,
                          VariantArray({Variant::Bool(true), Variant::Bool(false)}));
    EXPECT_EQ(Values(buffer), (std::vector<double>{-1.0, 0.0}));
}

// A failure inside an array does not empty the buffer. The array is already created, so elements
// before the failing one keep their converted values, and that one and those after it stay 0. In
// the first case, 1 is stored, "abc" raises the error, and the 3 behind it is never converted,
// which gives {1, 0, 0, 0}.
TEST(DataBufferTest, FirstFailingElementStopsTheConversion) {
    struct Case {
        const char* name;
        Variant array;
        HResult status;
        std::vector<double> expected;
    };
    // A VT_BSTR array holds texts directly, without variants around them, and must follow the same
    // rule.
    auto texts = SafeArray::Vector(platform::VT_BSTR, 3);
    texts->Strings()[0] = "1";
    texts->Strings()[1] = "x";
    texts->Strings()[2] = "3";
    const Case cases[] = {
        {"variants",
         VariantArray(
             {Variant::I4(1), Variant::String("abc"), Variant::I4(3), Variant::Bool(true)}),
         platform::kScodeTypeMismatch,
         {1, 0, 0, 0}},
        {"overflowing number text",
         VariantArray({Variant::R8(2), Variant::String("1e400")}),
         platform::kScodeOverflow,
         {2, 0}},
        {"null element",
         VariantArray({Variant::Null(), Variant::I4(5)}),
         platform::kScodeTypeMismatch,
         {0, 0}},
        {"texts", Variant::Array(texts), platform::kScodeTypeMismatch, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataBuffer buffer;
        // The status call performs the conversion, so it has to run before the values are read.
        EXPECT_EQ(ConversionStatus(buffer, c.array), c.status);
        EXPECT_EQ(Values(buffer), c.expected);
    }
}

// Blanks around a number are ignored and an exponent is read, so "-1e3" becomes -1000.
TEST(DataBufferTest, TextArraysReadNumbersOnly) {
    auto texts = SafeArray::Vector(platform::VT_BSTR, 2);
    texts->Strings()[0] = " 4.5 ";
    texts->Strings()[1] = "-1e3";
    CDataBuffer buffer;
    buffer.SetFromVariant(platform::VT_R8, Variant::Array(texts));
    EXPECT_EQ(Values(buffer), (std::vector<double>{4.5, -1000}));
}

// Covers a reference to a variant holding an array, a reference to an array, and a reference to a
// variant that is itself a reference. All three must lead to the same array.
TEST(DataBufferTest, ArraysHeldByReferenceAreReadLikeTheArray) {
    auto source = SafeArray::Vector(platform::VT_I4, 2);
    source->Elements<int32_t>()[1] = 9;
    // The variants and the slot that the references are made from are locals declared ahead of the
    // loop, so they outlive the reads.
    Variant holder = Variant::Array(source);
    const Variant byRefVariant = Variant::RefToVariant(holder);
    std::shared_ptr<SafeArray> slot = source;
    const Variant byRefArray = Variant::RefToArray(slot);
    Variant refHolder = byRefArray;
    const Variant refToRef = Variant::RefToVariant(refHolder);
    for (const Variant* variant : {&byRefVariant, &byRefArray, &refToRef}) {
        CDataBuffer buffer;
        buffer.SetFromVariant(platform::VT_R8, *variant);
        EXPECT_EQ(Values(buffer), (std::vector<double>{0, 9}));
        VarType elementType = platform::VT_EMPTY;
        // GetArray hands back the source array itself, not a copy, and reports the element type
        // through its second argument.
        EXPECT_EQ(CDataBuffer::GetArray(*variant, elementType), source.get());
        EXPECT_EQ(elementType, platform::VT_I4);
    }
}

// An array without elements is treated as if there were none: GetArray returns null, and
// SetFromVariant raises kScodeNotImplemented and leaves the buffer without an array. Callers
// therefore cannot obtain a zero-length buffer by converting one.
TEST(DataBufferTest, EmptyArrayCountsAsNoArray) {
    auto empty = SafeArray::Vector(platform::VT_R8, 0);
    const Variant direct = Variant::Array(empty);
    Variant holder = direct;
    const Variant byRef = Variant::RefToVariant(holder);
    for (const Variant* variant : {&direct, &byRef}) {
        VarType elementType = platform::VT_EMPTY;
        EXPECT_EQ(CDataBuffer::GetArray(*variant, elementType), nullptr);
        CDataBuffer buffer;
        EXPECT_EQ(ConversionStatus(buffer, *variant), platform::kScodeNotImplemented);
        EXPECT_EQ(buffer.Array(), nullptr);
    }
    // A scalar gives the same null result, so null alone does not tell an empty array from a plain
    // value.
    VarType elementType = platform::VT_EMPTY;
    EXPECT_EQ(CDataBuffer::GetArray(Variant::R8(1), elementType), nullptr);
}

TEST(DataBufferTest, OnlyDoubleIsATarget) {
    CDataBuffer buffer;
    try {
        // The value already has the requested type and would need no conversion, yet the target
        // type VT_I4 is refused.
        buffer.SetFromVariant(platform::VT_I4, Variant::I4(1));
        ADD_FAILURE() << "no error";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.Scode(), platform::kScodeNotImplemented);
    }
}

TEST(DataBufferTest, CreateArrayShapes) {
    struct Case {
        VarType type;
        int32_t count0, count1;
        int32_t elements, dimensions, allocated, size;
    };
    // A second count of 0 or less means one dimension. A one-dimensional buffer counts no elements
    // when its first count is 0 or negative but still allocates one, so {-3, -1} gives 0 elements
    // and 1 allocated. With a positive second count there is no such minimum: 0 x 4 has two
    // dimensions and allocates nothing.
    const Case cases[] = {
        {platform::VT_R8, 5, -1, 5, 1, 5, 8},  {platform::VT_R8, 0, 0, 0, 1, 1, 8},
        {platform::VT_I2, -3, -1, 0, 1, 1, 2}, {platform::VT_R8, 3, 4, 12, 2, 12, 8},
        {platform::VT_I2, 0, 4, 0, 2, 0, 2},   {platform::VT_UI1, 7, 0, 7, 1, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count0 << " x " << c.count1);
        CDataBuffer buffer;
        buffer.CreateArray(c.type, c.count0, c.count1);
        EXPECT_EQ(buffer.ElementType(), c.type);
        EXPECT_EQ(buffer.ElementCount(), c.elements);
        EXPECT_EQ(buffer.DimensionCount(), c.dimensions);
        EXPECT_EQ(buffer.AllocatedCount(), c.allocated);
        EXPECT_EQ(buffer.ElementSize(), c.size);
        ASSERT_NE(buffer.Array(), nullptr);
        EXPECT_EQ(buffer.Array()->GetDimension(0).lowerBound, 0);
    }
}

TEST(DataBufferTest, CreateArrayFailures) {
    CDataBuffer buffer;
    try {
        buffer.CreateArray(platform::VT_BSTR, 2, -1);
        ADD_FAILURE() << "text buffer created";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.Scode(), platform::kScodeTypeMismatch);
    }
    try {
        // 100000 * 100000 is 10 to the power of 10 elements, more than a 32-bit count can hold,
        // and must be reported as lack of memory.
        buffer.CreateArray(platform::VT_R8, 100000, 100000);
        ADD_FAILURE() << "oversized buffer created";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.Scode(), platform::kScodeOutOfMemory);
    }
    // Neither failed call may leave an array behind.
    EXPECT_EQ(buffer.Array(), nullptr);
}

// Accesses are counted. The block pointer is available from the first access to the last release:
// the count goes 1, 2 with the nested access, back to 1, then 0, and the extra release keeps it at
// 0 instead of making it negative.
TEST(DataBufferTest, ElementAccessNestsAndResetEndsIt) {
    CDataBuffer buffer;
    buffer.CreateArray(platform::VT_R8, 3, -1);
    EXPECT_EQ(buffer.ElementBlock(), nullptr);
    buffer.AccessElements();
    void* const block = buffer.ElementBlock();
    ASSERT_NE(block, nullptr);
    {
        const CDataBuffer::ElementAccess nested(buffer);
        EXPECT_EQ(buffer.AccessCount(), 2);
        // A nested access sees the same block as the outer one, so pointers taken earlier remain
        // valid.
        EXPECT_EQ(nested.Doubles().data(), block);
        EXPECT_EQ(nested.Doubles().size(), 3u);
    }
    EXPECT_EQ(buffer.AccessCount(), 1);
    EXPECT_EQ(buffer.ElementBlock(), block) << "the outer access still holds the block";
    buffer.ReleaseElements();
    EXPECT_EQ(buffer.ElementBlock(), nullptr);
    buffer.ReleaseElements();
    EXPECT_EQ(buffer.AccessCount(), 0) << "an unpaired release changes nothing";

    const int32_t version = buffer.Version();
    {
        const CDataBuffer::ElementAccess access(buffer);
        // Reset drops the array although an access object is still alive. That object must then
        // return an empty span, and its destructor's release at the end of the scope meets a count
        // of 0 and must leave it there.
        buffer.Reset();
        EXPECT_EQ(buffer.ElementBlock(), nullptr);
        EXPECT_EQ(buffer.AccessCount(), 0);
        EXPECT_TRUE(access.Doubles().empty());
    }
    EXPECT_EQ(buffer.AccessCount(), 0);
    // The reset counts as one version; opening and closing an access counts as none.
    EXPECT_EQ(buffer.Version(), version + 1);
    EXPECT_EQ(buffer.Array(), nullptr);
    EXPECT_EQ(buffer.ElementCount(), 0);
    EXPECT_EQ(buffer.DimensionCount(), 0);
}

TEST(DataBufferTest, EveryNewContentCountsAVersion) {
    CDataBuffer buffer;
    const int32_t start = buffer.Version();
    buffer.SetFromVariant(platform::VT_R8, Variant::I4(1));
    buffer.CreateArray(platform::VT_R8, 2, -1);
    CDataBuffer other;
    // Copying from a buffer without content still counts, so a version changes even when the
    // result is empty.
    buffer.CopyFrom(other, nullptr, nullptr);
    EXPECT_EQ(buffer.Version(), start + 3);
}

// Doubles returns an empty span for a VT_I2 buffer, so short elements are reached through the raw
// block. A value written there appears in the array because both refer to the same memory.
TEST(DataBufferTest, ShortElementsOfACompanionBuffer) {
    CDataBuffer buffer;
    buffer.CreateArray(platform::VT_I2, 2, -1);
    const CDataBuffer::ElementAccess access(buffer);
    EXPECT_TRUE(access.Doubles().empty()) << "not a double buffer";
    ASSERT_NE(buffer.ElementBlock(), nullptr);
    static_cast<int16_t*>(buffer.ElementBlock())[1] = 3;
    EXPECT_EQ(buffer.Array()->Elements<int16_t>()[1], 3);
}

TEST(DataBufferTest, CopyIsAFullIndependentCopy) {
    auto source = SafeArray::Create(platform::VT_I4, {{2, 1}, {2, 5}});
    // Index 3 is the last element in memory, at position (2, 6) given the lower bounds 1 and 5.
    source->Elements<int32_t>()[3] = 4;
    CDataBuffer original;
    original.SetFromVariant(platform::VT_R8, Variant::Array(source));

    CDataBuffer copy;
    // The target starts with another type, size and shape, so the checks below show that the copy
    // replaces all of them.
    copy.CreateArray(platform::VT_I2, 9, -1);
    copy.CopyFrom(original, nullptr, nullptr);
    EXPECT_EQ(copy.ElementType(), platform::VT_R8);
    EXPECT_EQ(copy.ElementSize(), 8);
    EXPECT_EQ(copy.ElementCount(), 4);
    EXPECT_EQ(copy.DimensionCount(), 2);
    EXPECT_EQ(copy.AllocatedCount(), 4);
    EXPECT_EQ(copy.Array()->GetDimension(1).lowerBound, 5);
    EXPECT_NE(copy.Array(), original.Array());
    {
        const CDataBuffer::ElementAccess access(original);
        // Changes the original after the copy was made; the copy must keep its 4.
        access.Doubles()[3] = 40.0;
    }
    EXPECT_EQ(Values(copy), (std::vector<double>{0, 0, 0, 4}));

    CDataBuffer empty;
    // An empty source clears a target that held data.
    copy.CopyFrom(empty, nullptr, nullptr);
    EXPECT_EQ(copy.Array(), nullptr);
    EXPECT_EQ(copy.ElementCount(), 0);
}

// Loading creates objects from a stored class name, so the class must be found under the exact
// text "CDataBuffer".
TEST(DataBufferTest, ClassIsRegisteredForLoading) {
    const RuntimeClass* runtimeClass = ClassRegistry::Find("CDataBuffer");
    ASSERT_NE(runtimeClass, nullptr);
    CVornObject* created = runtimeClass->CreateObject();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsKindOf(&CDataBuffer::kRuntimeClass));
    // The created object is held by a plain pointer, so the test has to release it itself.
    created->Release();
}

// Saves `buffer` as the first object of an exchange under "Buffer".
platform::MemoryPropertyExchange Save(CDataBuffer* buffer) {
    platform::MemoryPropertyExchange store;
    CObjectExchangeContext context(store, kVersion20);
    Ref<CDataBuffer> slot(buffer);
    context.ExchangeObjectRef("Buffer", slot);
    return store;
}

// Switches the store to loading and exchanges an empty slot under the name used by Save, so the
// context has to create the buffer. The store stays in loading mode afterwards.
Ref<CDataBuffer> Load(platform::MemoryPropertyExchange& store) {
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    Ref<CDataBuffer> slot;
    context.ExchangeObjectRef("Buffer", slot);
    return slot;
}

// Builds the stored form of the elements: a 4-byte length in bytes, then the raw doubles. One
// value gives the length 8 and a block of 12 bytes.
std::vector<uint8_t> Blob(const std::vector<double>& values) {
    const auto length = static_cast<uint32_t>(values.size() * sizeof(double));
    std::vector<uint8_t> block(sizeof length + length);
    std::memcpy(block.data(), &length, sizeof length);
    std::memcpy(block.data() + sizeof length, values.data(), length);
    return block;
}

TEST(DataBufferTest, TwoDimensionalBufferSavesItsKeysInOrderAndLoadsBack) {
    auto source = SafeArray::Create(platform::VT_R8, {{2, 1}, {3, 1}});
    const std::vector<double> values = {1, 2, 3, 4, 5, 6};
    std::copy(values.begin(), values.end(), source->Elements<double>().begin());
    const Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
    buffer->SetFromVariant(platform::VT_R8, Variant::Array(source));

    platform::MemoryPropertyExchange store = Save(buffer.Get());
    // The order of the keys and their spelling are part of the stored format, including the
    // semicolon in "m_cDims;". The lower bounds of the source, both 1, have no key of their own.
    const std::vector<std::string> expectedOrder = {"Buffer_0",   "ClassName_1", "Type_1",
                                                    "m_cDims;_1", "m_cElts_1",   "cElts0_1",
                                                    "cElts1_1",   "Data_1"};
    EXPECT_EQ(store.WriteOrder(), expectedOrder);
    const auto& stored = store.Values();
    // 5 is the type code VT_R8.
    EXPECT_EQ(std::get<int32_t>(stored.at("Type_1")), 5);
    EXPECT_EQ(std::get<int32_t>(stored.at("m_cDims;_1")), 2);
    EXPECT_EQ(std::get<int32_t>(stored.at("m_cElts_1")), 6);
    EXPECT_EQ(std::get<int32_t>(stored.at("cElts0_1")), 2);
    EXPECT_EQ(std::get<int32_t>(stored.at("cElts1_1")), 3);
    EXPECT_EQ(std::get<std::vector<uint8_t>>(stored.at("Data_1")), Blob(values));

    const Ref<CDataBuffer> loaded = Load(store);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ElementType(), platform::VT_R8);
    EXPECT_EQ(loaded->DimensionCount(), 2);
    EXPECT_EQ(loaded->Array()->GetDimension(0).count, 2u);
    EXPECT_EQ(loaded->Array()->GetDimension(1).count, 3u);
    EXPECT_EQ(Values(*loaded), values);
}

// The two dimension counts are written for buffers of more than one dimension; here m_cElts alone
// gives the shape.
TEST(DataBufferTest, OneDimensionalBufferHasNoDimensionKeys) {
    const Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
    buffer->SetFromVariant(platform::VT_R8, Variant::I4(7));
    platform::MemoryPropertyExchange store = Save(buffer.Get());
    EXPECT_FALSE(store.Contains("cElts0_1"));
    EXPECT_FALSE(store.Contains("cElts1_1"));
    const Ref<CDataBuffer> loaded = Load(store);
    EXPECT_EQ(loaded->DimensionCount(), 1);
    EXPECT_EQ(Values(*loaded), std::vector<double>{7.0});
}

// The store is filled by hand with a dimension count of 2 but with -1 for both counts. The missing
// second count wins over m_cDims.
TEST(DataBufferTest, StreamWithoutSecondCountLoadsOneDimensionOfAllElements) {
    platform::MemoryPropertyExchange store;
    store.Set("Buffer_0", int32_t{1});
    store.Set("ClassName_1", std::string("CDataBuffer"));
    store.Set("Type_1", int32_t{5});
    store.Set("m_cDims;_1", int32_t{2});
    store.Set("m_cElts_1", int32_t{4});
    store.Set("cElts0_1", int32_t{-1});
    store.Set("cElts1_1", int32_t{-1});
    store.Set("Data_1", Blob({1, 2, 3, 4}));
    const Ref<CDataBuffer> loaded = Load(store);
    EXPECT_EQ(loaded->DimensionCount(), 1) << "no second count: one dimension of m_cElts";
    EXPECT_EQ(Values(*loaded), (std::vector<double>{1, 2, 3, 4}));
}

// The format has room for two counts. A 2 x 2 x 2 array therefore stores 2 and 4, the later
// dimensions multiplied together, so that the product is still 8 and no element is lost.
TEST(DataBufferTest, ArrayOfThreeDimensionsReloadsWithEveryElement) {
    auto source = SafeArray::Create(platform::VT_I2, {{2, 0}, {2, 0}, {2, 0}});
    for (int16_t i = 0; i < 8; ++i)
        source->Elements<int16_t>()[i] = static_cast<int16_t>(i + 1);
    const Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
    buffer->SetFromVariant(platform::VT_R8, Variant::Array(source));
    EXPECT_EQ(buffer->DimensionCount(), 3);

    platform::MemoryPropertyExchange store = Save(buffer.Get());
    EXPECT_EQ(std::get<int32_t>(store.Values().at("cElts0_1")), 2);
    EXPECT_EQ(std::get<int32_t>(store.Values().at("cElts1_1")), 4);
    const Ref<CDataBuffer> loaded = Load(store);
    EXPECT_EQ(loaded->ElementCount(), 8);
    EXPECT_EQ(Values(*loaded), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// A block that is not one, or holds fewer elements than the buffer counts, cannot be read: the
// buffer loads empty rather than padded with zeros.
TEST(DataBufferTest, UnreadableOrShortDataBlockLeavesAnEmptyBuffer) {
    struct Case {
        const char* name;
        platform::MemoryPropertyExchange::Value stored;
    };
    const Case cases[] = {
        {"not a block", int32_t{0}},
        {"one of three elements", Blob({8})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
        buffer->CreateArray(platform::VT_R8, 3, -1);
        platform::MemoryPropertyExchange store = Save(buffer.Get());
        // Only the data block is replaced; the other keys still announce three elements of VT_R8.
        store.Set("Data_1", c.stored);
        const Ref<CDataBuffer> loaded = Load(store);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->ElementCount(), 0);
        EXPECT_EQ(loaded->ElementType(), platform::VT_R8);
        EXPECT_TRUE(Values(*loaded).empty());
    }
}

// A bad type code makes the whole load throw, whereas a bad data block just leaves the buffer
// empty.
TEST(DataBufferTest, StoredTypeThatNoBufferHoldsFailsTheLoad) {
    const Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
    buffer->CreateArray(platform::VT_R8, 1, -1);
    platform::MemoryPropertyExchange store = Save(buffer.Get());
    store.Set("Type_1", int32_t{platform::VT_BSTR});
    EXPECT_THROW(Load(store), ArchiveError);
}

TEST(DataBufferTest, ElementSizesByTypeCode) {
    struct Case {
        uint16_t type;
        int32_t size;
    };
    // Codes 8 and those with the array flag 0x2000 or the reference flag 0x4000 count as 4 bytes,
    // the size of a 32-bit pointer, whatever the host uses. Code 12, a variant, takes 16 bytes,
    // and the boolean code 11 gives 0.
    const Case cases[] = {
        {2, 2},  {3, 4},  {4, 4},  {5, 8},  {8, 4},      {12, 16},    {16, 1},
        {17, 1}, {18, 2}, {19, 4}, {11, 0}, {0x2005, 4}, {0x4002, 4}, {0x600C, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BufferElementSize(c.type), c.size) << c.type;
}

} // namespace
} // namespace vorn
