/*
 * Checks how a call on a dispatch object is prepared from its interface description. Names are
 * resolved to ids, then PrepareCall picks the kind of access, checks the argument count and
 * converts the values to the declared types. The tests use a small made-up interface whose members
 * cover a writable and a read-only property, a method with an optional argument, a colour and an
 * object. Failures are compared by scode and by the full message, so the wording is part of what
 * is tested.
 */
#include "platform/automation/DispatchCall.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorn::platform {
namespace {

// The third field marks a parameter as optional, so Run takes one or two arguments.
constexpr ParameterInfo kTwoParameters[] = {{"Count", {ValueType::kShort}},
                                            {"Extra", {ValueType::kVariant}, true}};
// The second field is the dispatch id that the tests pass to PrepareCall; id 9 is left unused for
// the unknown member case.
constexpr MemberInfo kMembers[] = {
    {"Flag", 1, MemberKind::kProperty, {ValueType::kBool}},
    {"Fixed", 2, MemberKind::kReadOnlyProperty, {ValueType::kLong}},
    {"Run", 3, MemberKind::kMethod, {ValueType::kNone}, kTwoParameters},
    {"Tint", 4, MemberKind::kProperty, {ValueType::kColor}},
    {"Part", 5, MemberKind::kProperty, {ValueType::kObject, "Fake"}},
};
const InterfaceInfo kFake{"Fake", 0, "", kMembers};

// The tests keep these objects on the stack, so counting references does nothing and Release must
// not delete.
class FakeObject : public DispatchObject {
public:
    void AddRef() override {}
    void Release() override {}
    const InterfaceInfo& GetInterfaceInfo() const override { return kFake; }
};

TEST(DispatchCallTest, NamesAreFoundWithoutRegardToCase) {
    const FakeObject object;
    EXPECT_EQ(object.GetIDsOfNames("flag"), 1);
    EXPECT_EQ(object.GetIDsOfNames("RUN"), 3);
    // Only the letter case is ignored; a longer name that merely begins with a member's name is
    // not found.
    EXPECT_EQ(object.GetIDsOfNames("Flags"), kDispidNotFound);
}

TEST(DispatchCallTest, CallsAreCheckedAndConvertedToTheDeclaredTypes) {
    const FakeObject object;
    // The integer 1 arrives as a boolean, since Flag is declared as one.
    PreparedCall put = PrepareCall(object, 1, kInvokePropertyPut, {Variant::I4(1)});
    EXPECT_EQ(put.access, MemberAccess::kPut);
    EXPECT_EQ(put.values[0].Type(), VT_BOOL);
    EXPECT_TRUE(put.values[0].GetBool());

    PreparedCall run = PrepareCall(object, 3, kInvokeMethod, {Variant::R8(2.0)});
    EXPECT_EQ(run.access, MemberAccess::kCall);
    // One argument was given but two values come back: the left-out optional one is filled in, so
    // the member can index its parameters without checking the count.
    ASSERT_EQ(run.values.size(), 2u);
    EXPECT_EQ(run.values[0].GetI2(), 2);
    EXPECT_TRUE(run.values[1].IsMissing()) << "a left-out optional argument is missing";

    // A property read issued as a call, as script languages do.
    EXPECT_EQ(PrepareCall(object, 2, kInvokeMethod | kInvokePropertyGet, {}).access,
              MemberAccess::kGet);

    // Colours: system colours as unsigned values, and the signed form scripts hold.
    EXPECT_EQ(
        PrepareCall(object, 4, kInvokePropertyPut, {Variant::R8(2147483663.0)}).values[0].GetUI4(),
        0x8000000Fu);
    // -2147483633 is -2147483648 + 15, which has the same 32 bits as the unsigned 2147483663,
    // namely 0x8000000F.
    EXPECT_EQ(
        PrepareCall(object, 4, kInvokePropertyPut, {Variant::I4(-2147483633)}).values[0].GetUI4(),
        0x8000000Fu);
}

TEST(DispatchCallTest, BadCallsRaiseErrorsNamingTheMember) {
    const FakeObject object;
    struct Case {
        const char* what;
        DispatchId id;
        uint16_t kind;
        std::vector<Variant> arguments;
        HResult scode;
        const char* message;
    };
    // An explicit Missing value counts as an argument, so it passes the count check and then fails
    // because Count is required. The number 40000 is of a convertible type but exceeds 32767, the
    // 16-bit limit, so it reports an overflow and not a type mismatch. For a property, the message
    // names the member alone; for a method, it also names the argument's position and parameter.
    const Case cases[] = {
        {"unknown id",
         9,
         kInvokePropertyGet,
         {},
         kScodeNoSuchMember,
         "Object doesn't support this property or method: dispatch id 9 of Fake"},
        {"read-only",
         2,
         kInvokePropertyPut,
         {Variant::I4(1)},
         kScodeSetNotSupported,
         "Set not supported: Fake.Fixed is a read-only property"},
        {"assigning a method",
         3,
         kInvokePropertyPut,
         {Variant::I4(1)},
         kScodeWrongArgumentCount,
         "Invalid property assignment: Fake.Run is a method"},
        {"too many",
         3,
         kInvokeMethod,
         {Variant::I4(1), Variant::I4(2), Variant::I4(3)},
         kScodeWrongArgumentCount,
         "Wrong number of arguments: Fake.Run takes 1 to 2 arguments, 3 given"},
        {"too few",
         3,
         kInvokeMethod,
         {},
         kScodeWrongArgumentCount,
         "Wrong number of arguments: Fake.Run takes 1 to 2 arguments, 0 given"},
        {"property with arguments",
         1,
         kInvokePropertyGet,
         {Variant::I4(1)},
         kScodeWrongArgumentCount,
         "Wrong number of arguments: Fake.Flag takes no arguments, 1 given"},
        {"missing required",
         3,
         kInvokeMethod,
         {Variant::Missing()},
         kScodeArgumentNotOptional,
         "Argument not optional: argument 1 (Count) of Fake.Run"},
        {"type mismatch",
         1,
         kInvokePropertyPut,
         {Variant::String("maybe")},
         kScodeTypeMismatchError,
         "Type mismatch: Fake.Flag takes boolean"},
        {"argument type",
         3,
         kInvokeMethod,
         {Variant::String("x")},
         kScodeTypeMismatchError,
         "Type mismatch: argument 1 (Count) of Fake.Run takes 16-bit integer"},
        {"overflow",
         3,
         kInvokeMethod,
         {Variant::I4(40000)},
         kScodeOverflowError,
         "Overflow: the value for argument 1 (Count) of Fake.Run does not fit a 16-bit integer"},
        {"object expected",
         5,
         kInvokePropertyPut,
         {Variant::I4(1)},
         kScodeTypeMismatchError,
         "Type mismatch: Fake.Part takes Fake object"},
    };
    for (const Case& c : cases) {
        try {
            PrepareCall(object, c.id, c.kind, c.arguments);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << " raised nothing";
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.Scode(), c.scode) << c.what;
            EXPECT_EQ(error.Message(), c.message) << c.what;
            EXPECT_EQ(error.HelpFile(), "vorn3dgrph.hlp") << c.what;
        }
    }
}

TEST(DispatchCallTest, AnObjectWithoutMembersAnswersNoSuchMember) {
    // Overrides only the reference counting, so the base class's own interface description is
    // used. Calls by id and by name must both raise an error and not pass silently.
    class Bare : public DispatchObject {
    public:
        void AddRef() override {}
        void Release() override {}
    } bare;
    std::vector<Variant> none;
    EXPECT_THROW(bare.Invoke(1, kInvokeMethod, none), AutomationError);
    EXPECT_THROW(InvokeByName(bare, "Anything", kInvokePropertyGet), AutomationError);
}

} // namespace
} // namespace vorn::platform
