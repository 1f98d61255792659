/*
 * Implements the tagged value that automation calls pass around, its type conversions, and the
 * arrays it can carry. A variant's type code decides which field holds its value; factories set
 * both together and getters check the code before reading. ChangeType follows references, handles
 * the special pairs of types, and sends the rest through a double: ScalarToDouble reads the source
 * and DoubleToType builds the target. Conversions report failure as a negative status, whereas
 * asking a getter for the wrong type throws. A SafeArray either owns its elements or views outside
 * memory until Detach copies them.
 */
#include "platform/automation/Variant.h"

#include "platform/automation/DateTime.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vorn::platform {
namespace {

// A getter called for the wrong type is a programming error, so it throws logic_error instead of
// returning a status as the conversions do.
[[noreturn]] void WrongType(const char* what) {
    throw std::logic_error(std::string("variant does not hold ") + what);
}

// Tests a fixed set of characters, so trimming does not depend on the process's locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Round half to even, as the platform's integer conversions do, whatever rounding mode the
// caller has set (std::round always rounds halves away from zero).
double RoundHalfEven(double value) {
    // For 2.5, round gives 3, which is exactly 0.5 away, so the result is 2 * round(1.25) = 2. For
    // 3.5 it is 2 * round(1.75) = 4. A value that is not halfway, such as 2.6, keeps the plain
    // rounding to 3.
    const double rounded = std::round(value);
    if (std::fabs(rounded - value) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return rounded;
}

// Writes result only on success. The caller's bounds must lie within int64_t, because they are
// what keeps the cast below defined.
HResult ToInteger(double value, double min, double max, int64_t& result) {
    // NaN has to be caught here: both range comparisons below would be false for it, and it would
    // reach the cast.
    if (!std::isfinite(value))
        return kScodeOverflow;
    const double rounded = RoundHalfEven(value);
    // The range is tested after rounding. For a 16-bit target 32767.4 becomes 32767 and fits,
    // while 32767.5 rounds to the even 32768 and overflows. For an unsigned target -0.5 rounds to
    // zero and is accepted.
    if (rounded < min || rounded > max)
        return kScodeOverflow;
    result = static_cast<int64_t>(rounded);
    return 0;
}

// "%.15G" in the C locale whatever the process's locale, so that the text reads back as the
// same number.
std::string FormatNumber(double value) {
    // The longest text has 22 characters: a sign, 15 digits, a point and an exponent such as
    // e-308.
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // to_chars writes a lower-case exponent, so 1e+20 becomes 1E+20 here.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The value of a scalar variant as a double, for the type changes.
HResult ScalarToDouble(const Variant& v, double& result) {
    // An empty variant counts as zero. Null, error and object variants have no numeric value and
    // end in the type mismatch.
    switch (v.BaseType()) {
    case VT_EMPTY:
        result = 0.0;
        return 0;
    case VT_I2:
        result = v.GetI2();
        return 0;
    case VT_I4:
        result = v.GetI4();
        return 0;
    case VT_R4:
        result = v.GetR4();
        return 0;
    case VT_R8:
        result = v.GetR8();
        return 0;
    case VT_CY:
        // Currency is stored as a count of ten-thousandths: 12500 stands for 1.25.
        result = static_cast<double>(v.GetCurrency()) / 10000.0;
        return 0;
    case VT_DATE:
        result = v.GetDate();
        return 0;
    case VT_BOOL:
        // True is -1 in automation, so converting a true Boolean to a number gives -1 and not 1.
        result = v.GetBool() ? -1.0 : 0.0;
        return 0;
    case VT_I1:
        result = v.GetI1();
        return 0;
    case VT_UI1:
        result = v.GetUI1();
        return 0;
    case VT_UI2:
        result = v.GetUI2();
        return 0;
    case VT_UI4:
        result = v.GetUI4();
        return 0;
    case VT_BSTR:
        return VarR8FromStr(v.GetString(), result);
    default:
        return kScodeTypeMismatch;
    }
}

// Leaves result untouched on failure. Integer targets share ToInteger and differ only in their
// bounds, which must match the type of the cast that follows.
HResult DoubleToType(double value, VarType target, Variant& result) {
    int64_t integer = 0;
    HResult status = 0;
    switch (target) {
    case VT_R8:
        result = Variant::R8(value);
        return 0;
    case VT_DATE:
        if (!IsDateInRange(value))
            return kScodeOverflow;
        result = Variant::Date(value);
        return 0;
    case VT_R4:
        // Only finite values can overflow here; infinities and NaN exist in float as well and pass
        // through.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            return kScodeOverflow;
        result = Variant::R4(static_cast<float>(value));
        return 0;
    case VT_BOOL:
        result = Variant::Bool(value != 0.0);
        return 0;
    case VT_BSTR:
        result = Variant::String(FormatNumber(value));
        return 0;
    case VT_CY:
        // Scaling comes before rounding, so four decimals survive: 1.25 becomes 12500. The bounds
        // sit a little inside the int64_t range, whose upper limit a double cannot represent
        // exactly.
        status = ToInteger(value * 10000.0, -9.2e18, 9.2e18, integer);
        if (status == 0)
            result = Variant::Currency(integer);
        return status;
    case VT_I2:
        status = ToInteger(value, INT16_MIN, INT16_MAX, integer);
        if (status == 0)
            result = Variant::I2(static_cast<int16_t>(integer));
        return status;
    case VT_I4:
        status = ToInteger(value, INT32_MIN, INT32_MAX, integer);
        if (status == 0)
            result = Variant::I4(static_cast<int32_t>(integer));
        return status;
    case VT_I1:
        status = ToInteger(value, INT8_MIN, INT8_MAX, integer);
        if (status == 0)
            result = Variant::I1(static_cast<int8_t>(integer));
        return status;
    case VT_UI1:
        status = ToInteger(value, 0, UINT8_MAX, integer);
        if (status == 0)
            result = Variant::UI1(static_cast<uint8_t>(integer));
        return status;
    case VT_UI2:
        status = ToInteger(value, 0, UINT16_MAX, integer);
        if (status == 0)
            result = Variant::UI2(static_cast<uint16_t>(integer));
        return status;
    case VT_UI4:
        status = ToInteger(value, 0, UINT32_MAX, integer);
        if (status == 0)
            result = Variant::UI4(static_cast<uint32_t>(integer));
        return status;
    default:
        return kScodeTypeMismatch;
    }
}

// Date text first; a number text is a day count.
HResult TextToDate(const std::string& text, Variant& result) {
    // The order matters for text that could be read both ways: the number reading is tried only
    // when ParseDateTime gives nothing.
    if (const std::optional<double> date = ParseDateTime(text)) {
        result = Variant::Date(*date);
        return 0;
    }
    double days = 0.0;
    if (const HResult status = VarR8FromStr(text, days); status < 0)
        return status;
    // Goes through DoubleToType so that the day count gets the same range check as any other
    // number.
    return DoubleToType(days, VT_DATE, result);
}

HResult DateToText(double date, Variant& result) {
    const std::optional<std::string> text = FormatDateTime(date);
    if (!text)
        return kScodeOverflow;
    result = Variant::String(*text);
    return 0;
}

} // namespace

Variant::Variant(const Variant& other) {
    CopyFrom(other);
}

// Takes over the object reference without AddRef. Only integer_ is carried across for plain
// values, so this relies on single_, real_ and reference_ sharing its storage.
Variant::Variant(Variant&& other) noexcept
    : type_(other.type_), integer_(other.integer_), text_(std::move(other.text_)),
      dispatch_(other.dispatch_), array_(std::move(other.array_)) {
    // The source must forget the object, or its destructor would release a reference that now
    // belongs to this variant.
    other.type_ = VT_EMPTY;
    other.dispatch_ = nullptr;
}

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        // The copy is made before the old value is dropped, so this variant keeps its value if
        // copying throws.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this == &other)
        return *this;
    // Releases the object held so far; without this its reference would be lost when dispatch_ is
    // overwritten.
    Clear();
    type_ = other.type_;
    integer_ = other.integer_;
    text_ = std::move(other.text_);
    dispatch_ = other.dispatch_;
    array_ = std::move(other.array_);
    other.type_ = VT_EMPTY;
    other.dispatch_ = nullptr;
    return *this;
}

Variant::~Variant() {
    Clear();
}

// Leaves an empty variant that can be reused or cleared again.
void Variant::Clear() {
    // Has to run while type_ still carries the by-reference flag, because a by-reference variant
    // owns no reference to give back.
    if (dispatch_ && !IsByRef())
        dispatch_->Release();
    dispatch_ = nullptr;
    array_.reset();
    text_.clear();
    type_ = VT_EMPTY;
    integer_ = 0;
}

// Overwrites the fields without releasing what they held, so it may only be used on a variant that
// holds nothing, as in the copy constructor.
void Variant::CopyFrom(const Variant& other) {
    type_ = other.type_;
    integer_ = other.integer_;
    text_ = other.text_;
    // Shares the array instead of duplicating it: after the copy both variants see changes made to
    // its elements.
    array_ = other.array_;
    dispatch_ = other.dispatch_;
    if (dispatch_ && !IsByRef())
        dispatch_->AddRef();
}

Variant Variant::Null() {
    Variant v;
    v.type_ = VT_NULL;
    return v;
}

// A left-out argument is an error variant with a reserved code, which IsMissing recognises; it
// differs from an empty variant.
Variant Variant::Missing() {
    return Error(kScodeParamNotFound);
}

Variant Variant::I2(int16_t value) {
    Variant v;
    v.type_ = VT_I2;
    v.integer_ = value;
    return v;
}

Variant Variant::I4(int32_t value) {
    Variant v;
    v.type_ = VT_I4;
    v.integer_ = value;
    return v;
}

Variant Variant::R4(float value) {
    Variant v;
    v.type_ = VT_R4;
    v.single_ = value;
    return v;
}

Variant Variant::R8(double value) {
    Variant v;
    v.type_ = VT_R8;
    v.real_ = value;
    return v;
}

// Takes the amount already multiplied by 10000, so 1.25 is passed as 12500.
Variant Variant::Currency(int64_t scaledValue) {
    Variant v;
    v.type_ = VT_CY;
    v.integer_ = scaledValue;
    return v;
}

Variant Variant::Date(double days) {
    Variant v;
    v.type_ = VT_DATE;
    v.real_ = days;
    return v;
}

Variant Variant::String(std::string text) {
    Variant v;
    v.type_ = VT_BSTR;
    v.text_ = std::move(text);
    return v;
}

Variant Variant::Bool(bool value) {
    Variant v;
    v.type_ = VT_BOOL;
    // Stores -1 for true, the automation convention.
    v.integer_ = value ? -1 : 0;
    return v;
}

Variant Variant::Error(HResult scode) {
    Variant v;
    v.type_ = VT_ERROR;
    v.integer_ = scode;
    return v;
}

Variant Variant::I1(int8_t value) {
    Variant v;
    v.type_ = VT_I1;
    v.integer_ = value;
    return v;
}

Variant Variant::UI1(uint8_t value) {
    Variant v;
    v.type_ = VT_UI1;
    v.integer_ = value;
    return v;
}

Variant Variant::UI2(uint16_t value) {
    Variant v;
    v.type_ = VT_UI2;
    v.integer_ = value;
    return v;
}

Variant Variant::UI4(uint32_t value) {
    Variant v;
    v.type_ = VT_UI4;
    v.integer_ = value;
    return v;
}

// Adds a reference of its own, which Clear gives back; the caller keeps the one it had. A null
// object is allowed and still yields the type VT_DISPATCH.
Variant Variant::Dispatch(DispatchObject* object) {
    Variant v;
    v.type_ = VT_DISPATCH;
    v.dispatch_ = object;
    if (object)
        object->AddRef();
    return v;
}

Variant Variant::Array(std::shared_ptr<SafeArray> array) {
    if (!array)
        throw std::invalid_argument("Variant::Array needs an array");
    Variant v;
    // The element type is part of the code, so an array of doubles has the type VT_ARRAY | VT_R8.
    v.type_ = static_cast<uint16_t>(VT_ARRAY | array->ElementType());
    v.array_ = std::move(array);
    return v;
}

// Stores only the address: the target must outlive this variant and its copies, and later changes
// to the target show through it.
Variant Variant::RefToVariant(Variant& target) {
    Variant v;
    v.type_ = VT_VARIANT | VT_BYREF;
    v.reference_ = &target;
    return v;
}

Variant Variant::RefToArray(std::shared_ptr<SafeArray>& target) {
    if (!target)
        throw std::invalid_argument("Variant::RefToArray needs an array");
    Variant v;
    v.type_ = static_cast<uint16_t>(VT_ARRAY | VT_BYREF | target->ElementType());
    // Points at the caller's shared_ptr and not at the array, so an array put there later is seen
    // too. The type code, however, keeps the element type found now.
    v.reference_ = &target;
    return v;
}

// Generates one RefTo overload per C++ type. Each stores the target's address without owning it,
// and the type code is what lets the matching getter cast the pointer back.
#define VORN_VARIANT_REF(CType, Code)                                                              \
    Variant Variant::RefTo(CType& target) {                                                        \
        Variant v;                                                                                 \
        v.type_ = static_cast<uint16_t>(Code | VT_BYREF);                                          \
        v.reference_ = &target;                                                                    \
        return v;                                                                                  \
    }
// A type added here also needs a by-reference branch in its getter and a case in ReferencedValue,
// or ChangeType will throw for it.
VORN_VARIANT_REF(int16_t, VT_I2)
VORN_VARIANT_REF(int32_t, VT_I4)
VORN_VARIANT_REF(float, VT_R4)
VORN_VARIANT_REF(double, VT_R8)
VORN_VARIANT_REF(std::string, VT_BSTR)
#undef VORN_VARIANT_REF

bool Variant::IsMissing() const {
    // Looks through references, so a marker passed by way of RefToVariant is recognised as well.
    const Variant& v = Dereferenced();
    return v.type_ == VT_ERROR && static_cast<HResult>(v.integer_) == kScodeParamNotFound;
}

// Follows exactly one level, unlike Dereferenced, and throws when this is not a variant reference.
const Variant& Variant::Referenced() const {
    if (type_ != (VT_VARIANT | VT_BYREF))
        WrongType("a variant reference");
    return *static_cast<const Variant*>(reference_);
}

const Variant& Variant::Dereferenced() const {
    const Variant* v = this;
    // Stops at the first variant that is not itself a variant reference. That may be this one, or
    // a by-reference scalar or array, which is returned as it is.
    while (v->type_ == (VT_VARIANT | VT_BYREF))
        v = static_cast<const Variant*>(v->reference_);
    return *v;
}

// Reads without converting: a VT_I4 variant throws even if its value would fit. The same holds for
// the other scalar getters; use ChangeType to convert first.
int16_t Variant::GetI2() const {
    if (type_ == (VT_I2 | VT_BYREF))
        return *static_cast<const int16_t*>(reference_);
    if (type_ != VT_I2)
        WrongType("VT_I2");
    return static_cast<int16_t>(integer_);
}

int32_t Variant::GetI4() const {
    if (type_ == (VT_I4 | VT_BYREF))
        return *static_cast<const int32_t*>(reference_);
    if (type_ != VT_I4)
        WrongType("VT_I4");
    return static_cast<int32_t>(integer_);
}

float Variant::GetR4() const {
    if (type_ == (VT_R4 | VT_BYREF))
        return *static_cast<const float*>(reference_);
    if (type_ != VT_R4)
        WrongType("VT_R4");
    return single_;
}

double Variant::GetR8() const {
    if (type_ == (VT_R8 | VT_BYREF))
        return *static_cast<const double*>(reference_);
    if (type_ != VT_R8)
        WrongType("VT_R8");
    return real_;
}

int64_t Variant::GetCurrency() const {
    if (type_ != VT_CY)
        WrongType("VT_CY");
    return integer_;
}

double Variant::GetDate() const {
    if (type_ != VT_DATE)
        WrongType("VT_DATE");
    return real_;
}

const std::string& Variant::GetString() const {
    if (type_ == (VT_BSTR | VT_BYREF))
        return *static_cast<const std::string*>(reference_);
    if (type_ != VT_BSTR)
        WrongType("VT_BSTR");
    return text_;
}

bool Variant::GetBool() const {
    if (type_ != VT_BOOL)
        WrongType("VT_BOOL");
    return integer_ != 0;
}

HResult Variant::GetError() const {
    if (type_ != VT_ERROR)
        WrongType("VT_ERROR");
    return static_cast<HResult>(integer_);
}

int8_t Variant::GetI1() const {
    if (type_ != VT_I1)
        WrongType("VT_I1");
    return static_cast<int8_t>(integer_);
}

uint8_t Variant::GetUI1() const {
    if (type_ != VT_UI1)
        WrongType("VT_UI1");
    return static_cast<uint8_t>(integer_);
}

uint16_t Variant::GetUI2() const {
    if (type_ != VT_UI2)
        WrongType("VT_UI2");
    return static_cast<uint16_t>(integer_);
}

uint32_t Variant::GetUI4() const {
    if (type_ != VT_UI4)
        WrongType("VT_UI4");
    return static_cast<uint32_t>(integer_);
}

DispatchObject* Variant::GetDispatch() const {
    // VT_UNKNOWN is accepted as well. The pointer comes back without an added reference and may be
    // null, so a caller that keeps it beyond this variant's life needs its own AddRef.
    if (BaseType() != VT_DISPATCH && BaseType() != VT_UNKNOWN)
        WrongType("VT_DISPATCH");
    return dispatch_;
}

// Answers null for anything but an array, where the scalar getters throw. The pointer does not
// share ownership.
SafeArray* Variant::GetArray() const {
    if (!IsArray())
        return nullptr;
    if (IsByRef())
        return static_cast<const std::shared_ptr<SafeArray>*>(reference_)->get();
    return array_.get();
}

// Copies the value behind a by-reference scalar into a variant that owns it. The cases are the
// types for which RefTo exists; a variant reference has to be resolved with Dereferenced
// beforehand.
Variant Variant::ReferencedValue() const {
    switch (type_ & ~VT_BYREF) {
    case VT_I2:
        return I2(GetI2());
    case VT_I4:
        return I4(GetI4());
    case VT_R4:
        return R4(GetR4());
    case VT_R8:
        return R8(GetR8());
    case VT_BSTR:
        return String(GetString());
    default:
        WrongType("a by-reference scalar");
    }
}

HResult Variant::ChangeType(Variant& result, VarType target) const {
    // A by-reference scalar changes like the value it refers to; the copy is only made then.
    Variant referencedValue;
    // Variant references are resolved first, because they may lead to a by-reference scalar that
    // needs the second step.
    const Variant* dereferenced = &Dereferenced();
    if (dereferenced->IsByRef() && !dereferenced->IsArray()) {
        referencedValue = dereferenced->ReferencedValue();
        dereferenced = &referencedValue;
    }
    const Variant& source = *dereferenced;
    // Arrays never change type, not even to VT_VARIANT.
    if (source.IsArray() || target == VT_EMPTY)
        return kScodeTypeMismatch;
    // Null converts only to null. Without this test it would be copied for the target VT_VARIANT.
    if (source.type_ == VT_NULL)
        return target == VT_NULL ? (result = Null(), 0) : kScodeTypeMismatch;
    if (target == VT_VARIANT || source.type_ == target) {
        result = source;
        return 0;
    }
    // Must precede the numeric path, which would reject date text as not being a number.
    if (source.type_ == VT_BSTR && target == VT_DATE)
        return TextToDate(source.GetString(), result);
    // These sources would otherwise be written as numbers: a date as its day count, an empty
    // variant as 0 and true as -1.
    if (target == VT_BSTR) {
        if (source.type_ == VT_DATE)
            return DateToText(source.GetDate(), result);
        if (source.type_ == VT_EMPTY)
            return result = String(""), 0;
        if (source.type_ == VT_BOOL)
            return result = String(source.GetBool() ? "True" : "False"), 0;
    }
    if (source.BaseType() == VT_BSTR && target == VT_BOOL) {
        // Only these three spellings of each word count. Other text falls through to the numeric
        // path, so "2" becomes true, "0" false and "yes" a type mismatch.
        const std::string_view text = Trim(source.GetString());
        if (text == "True" || text == "true" || text == "TRUE")
            return result = Bool(true), 0;
        if (text == "False" || text == "false" || text == "FALSE")
            return result = Bool(false), 0;
    }
    double value = 0.0;
    if (const HResult status = ScalarToDouble(source, value); status < 0)
        return status;
    return DoubleToType(value, target, result);
}

// Zero marks types that have no fixed-size raw form. SafeArray relies on it to keep text and
// variants out of its byte block and to refuse views of them.
size_t RawElementSize(VarType type) {
    switch (type) {
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_R8:
    case VT_DATE:
    case VT_CY:
        return 8;
    case VT_I1:
    case VT_UI1:
        return 1;
    default:
        return 0;
    }
}

// Writes result only on success. "1.5e3" gives 1500, "1e999" overflows, and "1,5" is a type
// mismatch.
HResult VarR8FromStr(std::string_view text, double& result) {
    text = Trim(text);
    // from_chars does not accept a leading plus, so it is removed. A second sign is refused, or
    // "+-5" would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            return kScodeTypeMismatch;
    }
    if (text.empty())
        return kScodeTypeMismatch;
    // Only plain decimal notation: no "inf", "nan" or hexadecimal forms.
    for (char c : text) {
        const bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed)
            return kScodeTypeMismatch;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return kScodeOverflow;
    // The number must use up the whole text: "12e" and "1-2" pass the character test, but parsing
    // stops after the first number.
    if (error != std::errc() || end != text.data() + text.size())
        return kScodeTypeMismatch;
    result = value;
    return 0;
}

SafeArray::SafeArray(VarType elementType, std::vector<Dimension> dimensions)
    : SafeArray(elementType, std::move(dimensions), nullptr, {}) {}

// Serves both owned arrays and views; null viewData selects an array with storage of its own. Each
// element type uses exactly one of strings_, variants_ and raw_.
SafeArray::SafeArray(VarType elementType, std::vector<Dimension> dimensions,
                     const std::byte* viewData, std::vector<ptrdiff_t> viewStrides)
    : elementType_(elementType), dimensions_(std::move(dimensions)) {
    if (dimensions_.empty())
        throw std::invalid_argument("a safe array needs at least one dimension");
    // The count is the product over the dimensions: 2 by 3 gives 6, and any dimension of zero
    // gives an empty array.
    elementCount_ = 1;
    for (const Dimension& dimension : dimensions_)
        elementCount_ *= dimension.count;
    elementSize_ = RawElementSize(elementType);
    if (viewData) {
        if (elementSize_ == 0 || viewStrides.size() != dimensions_.size())
            throw std::invalid_argument("a safe array view needs numbers and a step per dimension");
        // An empty view drops its pointer, so Detach never reads from it and can assume that every
        // dimension has at least one index.
        viewData_ = elementCount_ > 0 ? viewData : nullptr;
        viewStrides_ = std::move(viewStrides);
    } else if (elementType == VT_BSTR)
        strings_.resize(elementCount_);
    else if (elementType == VT_VARIANT)
        variants_.resize(elementCount_);
    else if (elementSize_ > 0)
        raw_.resize(elementCount_ * elementSize_);
    else
        throw std::invalid_argument("unsupported safe array element type");
}

SafeArray::SafeArray(const SafeArray& other)
    : elementType_(other.elementType_), dimensions_(other.dimensions_),
      elementCount_(other.elementCount_), elementSize_(other.elementSize_), raw_(other.raw_),
      viewData_(other.viewData_), viewStrides_(other.viewStrides_), strings_(other.strings_),
      variants_(other.variants_) {
    // The members were copied with the view pointer; detaching gives the copy its own elements, so
    // it no longer depends on the viewed memory. The source stays a view.
    Detach();
}

SafeArray& SafeArray::operator=(const SafeArray& other) {
    if (this == &other)
        return *this;
    // The work that can fail happens in this copy, before any member changes. It is already
    // detached, which is why the view fields can simply be cleared below.
    SafeArray copy(other);
    elementType_ = copy.elementType_;
    dimensions_.swap(copy.dimensions_);
    elementCount_ = copy.elementCount_;
    elementSize_ = copy.elementSize_;
    raw_.swap(copy.raw_);
    viewData_ = nullptr;
    viewStrides_.clear();
    strings_.swap(copy.strings_);
    variants_.swap(copy.variants_);
    return *this;
}

// Wraps memory without copying it, with one step in bytes per dimension. A row-major 2 by 3 matrix
// of doubles has the steps 24 and 8, so element (1, 2) lies at 24 + 16 = 40 bytes. The memory must
// stay valid until the elements are detached or the array is gone.
std::shared_ptr<SafeArray> SafeArray::View(VarType elementType, std::vector<Dimension> dimensions,
                                           const std::byte* data,
                                           std::vector<ptrdiff_t> byteStrides) {
    if (!data)
        throw std::invalid_argument("a safe array view needs memory");
    return std::shared_ptr<SafeArray>(
        new SafeArray(elementType, std::move(dimensions), data, std::move(byteStrides)));
}

// Turns a view into owned storage once; later calls return at once. It changes members although it
// is const, so first reads of a shared view from several threads need outside locking.
void SafeArray::Detach() const {
    if (!viewData_)
        return;
    raw_.resize(elementCount_ * elementSize_);
    // An odometer over the indices, first index fastest.
    std::vector<uint32_t> index(dimensions_.size(), 0);
    std::byte* target = raw_.data();
    for (size_t n = 0; n < elementCount_; ++n, target += elementSize_) {
        // The offset is computed afresh from the indices, so steps may be in any order of size and
        // may be negative.
        ptrdiff_t offset = 0;
        for (size_t d = 0; d < index.size(); ++d)
            offset += static_cast<ptrdiff_t>(index[d]) * viewStrides_[d];
        std::memcpy(target, viewData_ + offset, elementSize_);
        // Advances the first index and carries on to the next only when one wraps to zero. For 2
        // by 3 the order is (0,0), (1,0), (0,1), (1,1), (0,2), (1,2).
        for (size_t d = 0; d < index.size() && ++index[d] == dimensions_[d].count; ++d)
            index[d] = 0;
    }
    viewData_ = nullptr;
    viewStrides_.clear();
}

// Detaching first guarantees one contiguous block and keeps writes through the pointer away from
// the viewed memory.
std::byte* SafeArray::Block() const {
    Detach();
    return raw_.data();
}

// Compares sizes only, so any 4-byte type passes for VT_I4, VT_UI4, VT_R4 and VT_ERROR alike. Text
// and variant arrays have size zero and are refused.
void SafeArray::CheckRawType(size_t size) const {
    if (elementSize_ == 0 || size != elementSize_)
        throw std::logic_error("safe array element type does not match the requested view");
}

// The span refers to the array's own strings, so writes through it change the array.
std::span<std::string> SafeArray::Strings() {
    if (elementType_ != VT_BSTR)
        throw std::logic_error("safe array does not hold text");
    return strings_;
}

std::span<const std::string> SafeArray::Strings() const {
    if (elementType_ != VT_BSTR)
        throw std::logic_error("safe array does not hold text");
    return strings_;
}

std::span<Variant> SafeArray::Variants() {
    if (elementType_ != VT_VARIANT)
        throw std::logic_error("safe array does not hold variants");
    return variants_;
}

std::span<const Variant> SafeArray::Variants() const {
    if (elementType_ != VT_VARIANT)
        throw std::logic_error("safe array does not hold variants");
    return variants_;
}

// The index counts elements in storage order, first dimension fastest: in a 2 by 3 array element
// (1, 2) is 1 + 2 * 2 = 5. The result is a copy, so changing it leaves the array alone.
Variant SafeArray::ElementAt(size_t index) const {
    if (index >= elementCount_)
        throw std::out_of_range("safe array index");
    const std::byte* element = Block() + index * elementSize_;
    // The argument only selects the type to read. memcpy is used because the block is plain bytes,
    // which must not be accessed through a pointer to another type.
    auto read = [element](auto value) {
        std::memcpy(&value, element, sizeof value);
        return value;
    };
    switch (elementType_) {
    case VT_BSTR:
        return Variant::String(strings_[index]);
    case VT_VARIANT:
        return variants_[index];
    case VT_I2:
        return Variant::I2(read(int16_t{}));
    case VT_I4:
        return Variant::I4(read(int32_t{}));
    case VT_R4:
        return Variant::R4(read(float{}));
    case VT_R8:
        return Variant::R8(read(double{}));
    case VT_CY:
        return Variant::Currency(read(int64_t{}));
    case VT_DATE:
        return Variant::Date(read(double{}));
    case VT_BOOL:
        // Boolean elements take two bytes, and any nonzero value counts as true.
        return Variant::Bool(read(int16_t{}) != 0);
    case VT_ERROR:
        return Variant::Error(read(int32_t{}));
    case VT_I1:
        return Variant::I1(read(int8_t{}));
    case VT_UI1:
        return Variant::UI1(read(uint8_t{}));
    case VT_UI2:
        return Variant::UI2(read(uint16_t{}));
    case VT_UI4:
        return Variant::UI4(read(uint32_t{}));
    default:
        throw std::logic_error("unsupported safe array element type");
    }
}

} // namespace vorn::platform
