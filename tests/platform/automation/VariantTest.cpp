/*
 * Checks how Variant holds, converts, references and shares its values. ChangeType returns a
 * status, 0 for success, and writes its result only when it succeeds. By-reference variants keep
 * pointing at the caller's variable, so getters and conversions see its value at the time of the
 * call. Copies of a dispatch variant each hold a counted reference, and a move passes it on. The
 * getters do not convert: asking for another type throws.
 */
#include "platform/automation/Variant.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vorn::platform {
namespace {

// The value of a scalar variant as a double, whatever its numeric type, for comparing results.
double NumericValue(const Variant& v) {
    // BaseType leaves out the by-reference flag, so a reference to a number takes the same branch
    // as the number itself.
    switch (v.BaseType()) {
    case VT_I2:
        return v.GetI2();
    case VT_I4:
        return v.GetI4();
    case VT_R4:
        return v.GetR4();
    case VT_R8:
        return v.GetR8();
    case VT_CY:
        // This is the raw count of ten-thousandths, not the amount, so expected values for a VT_CY
        // target must be scaled by 10000.
        return static_cast<double>(v.GetCurrency());
    case VT_DATE:
        return v.GetDate();
    case VT_BOOL:
        // True counts as -1, as it does in the conversions under test.
        return v.GetBool() ? -1.0 : 0.0;
    case VT_I1:
        return v.GetI1();
    case VT_UI1:
        return v.GetUI1();
    case VT_UI2:
        return v.GetUI2();
    case VT_UI4:
        return v.GetUI4();
    default:
        // ADD_FAILURE records the failure and carries on, which a function with a return value
        // needs; FAIL would return without one.
        ADD_FAILURE() << "not numeric: " << v.Type();
        return 0.0;
    }
}

// One conversion that must succeed, with its expected result in the units that NumericValue
// returns.
struct NumericChange {
    const char* name;
    Variant source;
    VarType target;
    double expected;
};

TEST(VariantTest, NumericTypeChangesGiveThePlatformResults) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Rounding comes before the
    // range check: 32767.4 becomes 32767 and still fits VT_I2, and -0.4 becomes 0 and fits an
    // unsigned type. A currency target is scaled first, so 1.23456 becomes 12345.6 and then 12346.
    const NumericChange cases[] = {
        {"2.5 rounds to even", Variant::R8(2.5), VT_I4, 2},
        {"3.5 rounds to even", Variant::R8(3.5), VT_I4, 4},
        {"-2.5 rounds to even", Variant::R8(-2.5), VT_I2, -2},
        {"0.5 rounds to even", Variant::R8(0.5), VT_UI1, 0},
        {"1.5 rounds to even", Variant::R8(1.5), VT_I2, 2},
        {"2.6 rounds up", Variant::R8(2.6), VT_I4, 3},
        {"-0.4 fits unsigned", Variant::R8(-0.4), VT_UI2, 0},
        {"top of I2", Variant::R8(32767.4), VT_I2, 32767},
        {"bottom of I1", Variant::R8(-128), VT_I1, -128},
        {"top of UI4", Variant::R8(4294967295.0), VT_UI4, 4294967295.0},
        {"true is -1", Variant::Bool(true), VT_I4, -1},
        {"true is -1.0", Variant::Bool(true), VT_R8, -1},
        {"false is 0", Variant::Bool(false), VT_I2, 0},
        {"empty is 0", Variant(), VT_I4, 0},
        {"empty is 0.0", Variant(), VT_R8, 0},
        {"I2 widens", Variant::I2(-7), VT_R8, -7},
        {"UI4 to double", Variant::UI4(4000000000u), VT_R8, 4000000000.0},
        {"currency counts ten-thousandths", Variant::Currency(25000), VT_R8, 2.5},
        {"currency rounds to even", Variant::Currency(25000), VT_I4, 2},
        {"double to currency", Variant::R8(1.23456), VT_CY, 12346},
        {"number text", Variant::String("2.5"), VT_R8, 2.5},
        {"number text with blanks", Variant::String(" 12 "), VT_I4, 12},
        {"number text rounds", Variant::String("4.5"), VT_I2, 4},
        {"text True", Variant::String("True"), VT_BOOL, -1},
        {"text false", Variant::String("false"), VT_BOOL, 0},
        {"nonzero is true", Variant::R8(0.25), VT_BOOL, -1},
        {"date is its day count", Variant::Date(45366.5), VT_R8, 45366.5},
        {"double to single", Variant::R8(0.5), VT_R4, 0.5},
    };
    for (const NumericChange& c : cases) {
        SCOPED_TRACE(c.name);
        Variant result;
        ASSERT_EQ(c.source.ChangeType(result, c.target), 0);
        EXPECT_EQ(result.Type(), c.target);
        EXPECT_EQ(NumericValue(result), c.expected);
    }
}

// One conversion that must fail, with the status it must return.
struct FailingChange {
    const char* name;
    Variant source;
    VarType target;
    HResult expected;
};

TEST(VariantTest, ImpossibleTypeChangesFailWithTheirStatus) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Overflow means that the source is numeric but the target cannot hold it, and this includes
    // infinity and NaN for integer targets. Type mismatch means that the source has no value of
    // the wanted kind at all. 32767.5 is the counterpart of 32767.4 in the successful cases: its
    // tie goes to the even 32768, one past the top of VT_I2.
    const FailingChange cases[] = {
        {"32767.5 rounds past I2", Variant::R8(32767.5), VT_I2, kScodeOverflow},
        {"-1 is no unsigned", Variant::R8(-1), VT_UI1, kScodeOverflow},
        {"1e10 is no I4", Variant::R8(1e10), VT_I4, kScodeOverflow},
        {"UI4 above I4", Variant::UI4(4000000000u), VT_I4, kScodeOverflow},
        {"infinity is no integer", Variant::R8(infinity), VT_I4, kScodeOverflow},
        {"NaN is no integer", Variant::R8(std::nan("")), VT_I2, kScodeOverflow},
        {"1e39 is no single", Variant::R8(1e39), VT_R4, kScodeOverflow},
        {"128 is no I1", Variant::I4(128), VT_I1, kScodeOverflow},
        {"number text too large", Variant::String("1e400"), VT_R8, kScodeOverflow},
        {"text that is no number", Variant::String("abc"), VT_R8, kScodeTypeMismatch},
        {"text that is no boolean", Variant::String("yes"), VT_BOOL, kScodeTypeMismatch},
        {"null is no number", Variant::Null(), VT_R8, kScodeTypeMismatch},
        {"null is no text", Variant::Null(), VT_BSTR, kScodeTypeMismatch},
        {"error code is no number", Variant::Error(kScodeFail), VT_R8, kScodeTypeMismatch},
        {"missing is no number", Variant::Missing(), VT_I4, kScodeTypeMismatch},
        {"object is no number", Variant::Dispatch(nullptr), VT_R8, kScodeTypeMismatch},
        {"array is no scalar", Variant::Array(SafeArray::Vector(VT_R8, 2)), VT_R8,
         kScodeTypeMismatch},
    };
    for (const FailingChange& c : cases) {
        SCOPED_TRACE(c.name);
        // The result starts with a known value, so that a conversion which clears or retypes it
        // before failing is noticed.
        Variant result = Variant::I4(99);
        EXPECT_EQ(c.source.ChangeType(result, c.target), c.expected);
        EXPECT_EQ(result.Type(), VT_I4) << "a failed change leaves the result alone";
    }
}

TEST(VariantTest, NullChangesOnlyToNull) {
    Variant result;
    // The same type is the one target shown to accept null; numbers and text refuse it with a type
    // mismatch.
    ASSERT_EQ(Variant::Null().ChangeType(result, VT_NULL), 0);
    EXPECT_EQ(result.Type(), VT_NULL);
}

TEST(VariantTest, TextResultsOfTypeChanges) {
    struct Case {
        Variant source;
        std::string expected;
    };
    // Booleans become words here although they convert to -1 and 0 as numbers, and text passes
    // through as it is.
    const Case cases[] = {
        {Variant::R8(2.5), "2.5"},
        {Variant::I4(-12), "-12"},
        {Variant::Bool(true), "True"},
        {Variant::Bool(false), "False"},
        {Variant(), ""},
        {Variant::String("as is"), "as is"},
    };
    for (const Case& c : cases) {
        Variant result;
        ASSERT_EQ(c.source.ChangeType(result, VT_BSTR), 0);
        EXPECT_EQ(result.GetString(), c.expected);
    }
}

TEST(VariantTest, IntegerRoundingIgnoresTheCallersRoundingMode) {
    const int savedMode = std::fegetround();
    // Rounding that follows the current mode, such as std::nearbyint, would turn both 2.4 and 2.5
    // into 3 from here on.
    std::fesetround(FE_UPWARD);
    Variant down;
    Variant half;
    const HResult downStatus = Variant::R8(2.4).ChangeType(down, VT_I4);
    const HResult halfStatus = Variant::R8(2.5).ChangeType(half, VT_I4);
    // The mode belongs to the thread, so it must be restored before the first ASSERT. A failing
    // ASSERT leaves the test at once, and later tests would then round upward.
    std::fesetround(savedMode);
    ASSERT_EQ(downStatus, 0);
    ASSERT_EQ(halfStatus, 0);
    EXPECT_EQ(down.GetI4(), 2);
    EXPECT_EQ(half.GetI4(), 2);
}

TEST(VariantTest, ByReferenceScalarsReadTheirTarget) {
    int16_t shortValue = 3;
    int32_t longValue = 4;
    float singleValue = 5.5f;
    double doubleValue = 6.5;
    std::string text = "seven";
    // The variants are made before the variables change and are not touched again, so the new
    // values read below can only come from the variables. These must outlive the variants that
    // refer to them.
    const Variant shortRef = Variant::RefTo(shortValue);
    const Variant longRef = Variant::RefTo(longValue);
    const Variant singleRef = Variant::RefTo(singleValue);
    const Variant doubleRef = Variant::RefTo(doubleValue);
    const Variant textRef = Variant::RefTo(text);
    // Type reports the by-reference flag together with the scalar type, while BaseType reports the
    // scalar type alone.
    EXPECT_EQ(doubleRef.Type(), VT_R8 | VT_BYREF);
    EXPECT_EQ(doubleRef.BaseType(), VT_R8);
    EXPECT_TRUE(doubleRef.IsByRef());

    shortValue = 30;
    longValue = 40;
    singleValue = 50.5f;
    doubleValue = 60.5;
    text = "seventy";
    EXPECT_EQ(shortRef.GetI2(), 30);
    EXPECT_EQ(longRef.GetI4(), 40);
    EXPECT_EQ(singleRef.GetR4(), 50.5f);
    EXPECT_EQ(doubleRef.GetR8(), 60.5);
    EXPECT_EQ(textRef.GetString(), "seventy");
}

TEST(VariantTest, ByReferenceScalarsChangeTypeLikeTheirValue) {
    double number = 2.5;
    // A change from text to text must copy and not go through a number. This text would fail to
    // parse, and "1.50" below would lose its last zero.
    std::string text = "not a number";
    std::string numberText = "1.50";
    Variant rounded;
    ASSERT_EQ(Variant::RefTo(number).ChangeType(rounded, VT_I4), 0);
    EXPECT_EQ(rounded.GetI4(), 2);

    Variant sameType;
    ASSERT_EQ(Variant::RefTo(number).ChangeType(sameType, VT_R8), 0);
    EXPECT_EQ(sameType.Type(), VT_R8) << "the result is a value, not a reference";
    // The converted variant holds its own copy, so a later write to the source variable does not
    // reach it.
    number = 9.0;
    EXPECT_EQ(sameType.GetR8(), 2.5);

    Variant copiedText;
    ASSERT_EQ(Variant::RefTo(text).ChangeType(copiedText, VT_BSTR), 0);
    EXPECT_EQ(copiedText.Type(), VT_BSTR);
    EXPECT_EQ(copiedText.GetString(), "not a number");

    Variant keptSpelling;
    ASSERT_EQ(Variant::RefTo(numberText).ChangeType(keptSpelling, VT_BSTR), 0);
    EXPECT_EQ(keptSpelling.GetString(), "1.50");
}

TEST(VariantTest, VariantReferencesAreFollowed) {
    Variant inner = Variant::R8(1.25);
    Variant middle = Variant::RefToVariant(inner);
    const Variant outer = Variant::RefToVariant(middle);
    EXPECT_EQ(outer.Type(), VT_VARIANT | VT_BYREF);
    // Referenced takes one step, from outer to middle. Dereferenced follows the chain to its end,
    // inner, and returns the variant itself when there is nothing to follow, where Referenced
    // throws.
    EXPECT_EQ(&outer.Referenced(), &middle);
    EXPECT_EQ(&outer.Dereferenced(), &inner);
    EXPECT_EQ(&inner.Dereferenced(), &inner);
    EXPECT_THROW(inner.Referenced(), std::logic_error);

    Variant result;
    // The conversion also follows the whole chain, and 1.25 rounds to 1.
    ASSERT_EQ(outer.ChangeType(result, VT_I4), 0);
    EXPECT_EQ(result.GetI4(), 1);

    // A reference to a variant that is itself a by-reference scalar.
    int16_t target = 8;
    Variant scalarRef = Variant::RefTo(target);
    // Two kinds of reference are resolved in one call: first the variant, then the short it points
    // at. The result still holds the integer from the step above and is replaced along with its
    // type.
    ASSERT_EQ(Variant::RefToVariant(scalarRef).ChangeType(result, VT_R8), 0);
    EXPECT_EQ(result.GetR8(), 8.0);
}

TEST(VariantTest, ArraysAreFoundDirectlyAndByReference) {
    std::shared_ptr<SafeArray> array = SafeArray::Vector(VT_I2, 3);
    const Variant direct = Variant::Array(array);
    EXPECT_EQ(direct.Type(), VT_ARRAY | VT_I2);
    EXPECT_TRUE(direct.IsArray());
    EXPECT_EQ(direct.GetArray(), array.get());

    // The reference is to the shared pointer variable and not to the array it holds now, so the
    // variable must stay alive while the variant is in use.
    const Variant byRef = Variant::RefToArray(array);
    EXPECT_EQ(byRef.Type(), VT_ARRAY | VT_BYREF | VT_I2);
    EXPECT_EQ(byRef.GetArray(), array.get());
    std::shared_ptr<SafeArray> replacement = SafeArray::Vector(VT_I2, 1);
    array = replacement;
    EXPECT_EQ(byRef.GetArray(), replacement.get()) << "the reference sees the caller's slot";

    // GetArray answers null for a variant without an array, unlike the scalar getters, which
    // throw.
    EXPECT_EQ(Variant::R8(1).GetArray(), nullptr);
    // A null array is refused when the variant is made, both directly and by reference, whereas a
    // null dispatch pointer is accepted.
    EXPECT_THROW(Variant::Array(nullptr), std::invalid_argument);
    std::shared_ptr<SafeArray> none;
    EXPECT_THROW(Variant::RefToArray(none), std::invalid_argument);
}

TEST(VariantTest, MissingMarksAnOmittedArgument) {
    const Variant missing = Variant::Missing();
    EXPECT_EQ(missing.Type(), VT_ERROR);
    EXPECT_EQ(missing.GetError(), kScodeParamNotFound);
    EXPECT_TRUE(missing.IsMissing());

    Variant held = Variant::Missing();
    // IsMissing looks through a variant reference, so an omitted argument that is passed on by
    // reference is still recognised.
    EXPECT_TRUE(Variant::RefToVariant(held).IsMissing());
    EXPECT_FALSE(Variant().IsMissing());
    EXPECT_FALSE(Variant::Error(kScodeFail).IsMissing());
    // The type counts as well as the number: the same code held as a plain integer is an ordinary
    // value.
    EXPECT_FALSE(Variant::I4(static_cast<int32_t>(kScodeParamNotFound)).IsMissing());
}

TEST(VariantTest, GettersRejectOtherTypes) {
    const Variant number = Variant::I4(1);
    EXPECT_THROW(number.GetR8(), std::logic_error);
    EXPECT_THROW(number.GetString(), std::logic_error);
    EXPECT_THROW(number.GetI2(), std::logic_error);
    EXPECT_THROW(number.GetDispatch(), std::logic_error);
    // Dates and doubles convert to each other's day count, but a getter still wants its exact
    // type, so callers must go through ChangeType.
    EXPECT_THROW(Variant::R8(1).GetDate(), std::logic_error);
    EXPECT_THROW(Variant::Date(1).GetR8(), std::logic_error);
}

TEST(VariantTest, ValuesSurviveCopyAndMove) {
    const Variant text = Variant::String("kept");
    Variant copy = text;
    EXPECT_EQ(copy.GetString(), "kept");
    EXPECT_EQ(text.GetString(), "kept");

    Variant moved = std::move(copy);
    EXPECT_EQ(moved.GetString(), "kept");
    // Empty is the promised state after a move, stronger than the valid but unspecified state
    // usual for standard library types.
    EXPECT_TRUE(copy.IsEmpty());

    Variant assigned = Variant::R8(3.0);
    assigned = moved;
    EXPECT_EQ(assigned.GetString(), "kept");
    assigned = Variant::I2(5);
    EXPECT_EQ(assigned.GetI2(), 5);
    // The alias leads to a copy assignment whose source is its own target. An assignment that
    // destroys the old value before reading the source would lose the 5.
    const Variant& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.GetI2(), 5);
}

// A dispatch object that counts its references.
class CountedObject : public DispatchObject {
public:
    void AddRef() override { ++references; }
    void Release() override { --references; }
    // The test itself owns the first reference. Release only counts and does not delete, since the
    // object lives on the stack, and a balanced run therefore ends at 1 again.
    int references = 1;
};

TEST(VariantTest, DispatchReferencesAreCountedThroughCopyMoveAndAssignment) {
    CountedObject object;
    {
        // The inner scope ends before the last check, so the destructors of all these variants are
        // part of what is counted. Making the variant adds a reference to the one the test holds:
        // 1 + 1 = 2.
        Variant held = Variant::Dispatch(&object);
        EXPECT_EQ(held.GetDispatch(), &object);
        EXPECT_EQ(object.references, 2);

        Variant copy = held;
        EXPECT_EQ(object.references, 3);

        Variant moved = std::move(copy);
        EXPECT_EQ(object.references, 3) << "a move hands the reference over";
        EXPECT_TRUE(copy.IsEmpty());

        Variant assigned;
        // Now held, moved and assigned each have a reference beside the test's own, which makes 4.
        assigned = held;
        EXPECT_EQ(object.references, 4);
        assigned = held;
        EXPECT_EQ(object.references, 4) << "reassignment releases the old reference";
        const Variant& self = assigned;
        assigned = self;
        EXPECT_EQ(object.references, 4);

        // Assigning a number gives up the object that was held before, so the count falls from 4
        // to 3.
        assigned = Variant::I4(0);
        EXPECT_EQ(object.references, 3);

        Variant moveAssigned = Variant::R8(1);
        // Move assignment hands the reference from moved to moveAssigned, so the count stays the
        // same.
        moveAssigned = std::move(moved);
        EXPECT_EQ(object.references, 3);

        Variant changed;
        // With VT_VARIANT as target the object is taken over as it is. The result holds a
        // reference of its own, which raises the count from 3 to 4.
        ASSERT_EQ(held.ChangeType(changed, VT_VARIANT), 0);
        EXPECT_EQ(object.references, 4);
    }
    EXPECT_EQ(object.references, 1) << "every variant released what it held";
}

TEST(VariantTest, NullDispatchIsAllowed) {
    const Variant none = Variant::Dispatch(nullptr);
    EXPECT_EQ(none.Type(), VT_DISPATCH);
    EXPECT_EQ(none.GetDispatch(), nullptr);
    // Copying has to test for null, because there is no object on which AddRef could be called.
    const Variant copy = none;
    EXPECT_EQ(copy.GetDispatch(), nullptr);
}

TEST(VariantTest, NumberTextFollowsTheInvariantRules) {
    struct Case {
        const char* text;
        HResult status;
        double value;
    };
    // Blanks and tabs may surround a number, but not split it, and blanks alone are no number. One
    // sign is allowed, an exponent needs digits, and the decimal mark is a point. Hexadecimal and
    // the words inf and nan are refused, although std::strtod would take them. A well-formed
    // number beyond the range of a double is an overflow and not a mismatch, with either sign.
    const Case cases[] = {
        {"1.5", 0, 1.5},
        {"  -2.25\t", 0, -2.25},
        {"+3", 0, 3},
        {"-3e2", 0, -300},
        {"1.5E-3", 0, 0.0015},
        {".5", 0, 0.5},
        {"0", 0, 0},
        {"", kScodeTypeMismatch, 0},
        {"   ", kScodeTypeMismatch, 0},
        {"+-1", kScodeTypeMismatch, 0},
        {"--1", kScodeTypeMismatch, 0},
        {"1-2", kScodeTypeMismatch, 0},
        {"1e", kScodeTypeMismatch, 0},
        {".", kScodeTypeMismatch, 0},
        {"1 2", kScodeTypeMismatch, 0},
        {"inf", kScodeTypeMismatch, 0},
        {"nan", kScodeTypeMismatch, 0},
        {"0x10", kScodeTypeMismatch, 0},
        {"2,5", kScodeTypeMismatch, 0},
        {"1e400", kScodeOverflow, 0},
        {"-1e400", kScodeOverflow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case yields -99, so finding it afterwards proves that a failed parse left the output
        // alone.
        double value = -99.0;
        EXPECT_EQ(VarR8FromStr(c.text, value), c.status);
        EXPECT_EQ(value, c.status == 0 ? c.value : -99.0);
    }
}

} // namespace
} // namespace vorn::platform
