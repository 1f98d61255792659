#pragma once
// The automation variant: a type code and a value, as scripts hand them to the component, with
// safe arrays of one or more dimensions (first dimension varying fastest) and by-reference forms.
#include "platform/automation/AutomationError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorn::platform {

class DispatchObject;

enum VarType : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

class SafeArray;

class Variant {
public:
    Variant() = default;
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    static Variant Null();
    // The marker of an optional argument that the caller left out (VT_ERROR 0x80020004).
    static Variant Missing();
    static Variant I2(int16_t value);
    static Variant I4(int32_t value);
    static Variant R4(float value);
    static Variant R8(double value);
    // Currency: a 64-bit integer counting ten-thousandths.
    static Variant Currency(int64_t scaledValue);
    static Variant Date(double days);
    static Variant String(std::string text);
    static Variant Bool(bool value);
    static Variant Error(HResult scode);
    static Variant I1(int8_t value);
    static Variant UI1(uint8_t value);
    static Variant UI2(uint16_t value);
    static Variant UI4(uint32_t value);
    // Holds a reference to `object` (which may be null).
    static Variant Dispatch(DispatchObject* object);
    // Type VT_ARRAY | the array's element type.
    static Variant Array(std::shared_ptr<SafeArray> array);

    // By-reference forms: the variant points at storage that the caller keeps alive.
    static Variant RefToVariant(Variant& target);
    static Variant RefToArray(std::shared_ptr<SafeArray>& target);
    static Variant RefTo(int16_t& target);
    static Variant RefTo(int32_t& target);
    static Variant RefTo(float& target);
    static Variant RefTo(double& target);
    static Variant RefTo(std::string& target);

    uint16_t Type() const { return type_; }
    VarType BaseType() const { return static_cast<VarType>(type_ & VT_TYPEMASK); }
    bool IsByRef() const { return (type_ & VT_BYREF) != 0; }
    bool IsArray() const { return (type_ & VT_ARRAY) != 0; }
    bool IsEmpty() const { return type_ == VT_EMPTY; }
    bool IsMissing() const;

    // Values of a variant of the matching type (by-reference forms are followed).
    int16_t GetI2() const;
    int32_t GetI4() const;
    float GetR4() const;
    double GetR8() const;
    int64_t GetCurrency() const;
    double GetDate() const;
    const std::string& GetString() const;
    bool GetBool() const;
    HResult GetError() const;
    int8_t GetI1() const;
    uint8_t GetUI1() const;
    uint16_t GetUI2() const;
    uint32_t GetUI4() const;
    DispatchObject* GetDispatch() const;
    // The array of a VT_ARRAY variant (also when held by reference), else null.
    SafeArray* GetArray() const;
    // The variant a VT_VARIANT | VT_BYREF variant refers to.
    const Variant& Referenced() const;
    // Follows VT_VARIANT | VT_BYREF chains to the variant that holds the value.
    const Variant& Dereferenced() const;

    // The platform's type change of a scalar: numeric types, booleans, dates, currency, text and
    // empty convert between one another (integers round half to even, range overflows fail).
    HResult ChangeType(Variant& result, VarType target) const;

private:
    void Clear();
    void CopyFrom(const Variant& other);
    // The value of a by-reference scalar as a variant of its own.
    Variant ReferencedValue() const;

    uint16_t type_ = VT_EMPTY;
    union {
        int64_t integer_ = 0;
        double real_;
        float single_;
        void* reference_;
    };
    std::string text_;
    DispatchObject* dispatch_ = nullptr;
    std::shared_ptr<SafeArray> array_;
};

// A rectangular array of elements of one type with per-dimension counts and lower bounds; the
// elements lie in one block in which the first dimension varies fastest.
class SafeArray {
public:
    struct Dimension {
        uint32_t count = 0;
        int32_t lowerBound = 0;
    };

    // Numeric, boolean, date and currency elements are zero; text empty; variants empty.
    SafeArray(VarType elementType, std::vector<Dimension> dimensions);
    static std::shared_ptr<SafeArray> Create(VarType elementType,
                                             std::vector<Dimension> dimensions) {
        return std::make_shared<SafeArray>(elementType, std::move(dimensions));
    }
    // A copy owns its elements, also the copy of a view.
    SafeArray(const SafeArray& other);
    SafeArray& operator=(const SafeArray& other);
    // A one-dimensional array of `count` elements with lower bound 0.
    static std::shared_ptr<SafeArray> Vector(VarType elementType, uint32_t count) {
        return Create(elementType, {{count, 0}});
    }
    // A read-only view of numeric elements in the caller's memory: element (i0, i1, ...) lies at
    // data + i0 * byteStrides[0] + i1 * byteStrides[1] + ... bytes. The caller keeps that memory
    // alive and unchanged while the view is in use, and calls Detach before it lets go of it.
    // Readers that know views take the elements from there; any access to the element block
    // first copies them into the array's own block, after which the array is an ordinary one.
    static std::shared_ptr<SafeArray> View(VarType elementType, std::vector<Dimension> dimensions,
                                           const std::byte* data,
                                           std::vector<ptrdiff_t> byteStrides);

    VarType ElementType() const { return elementType_; }
    size_t DimensionCount() const { return dimensions_.size(); }
    const std::vector<Dimension>& Dimensions() const { return dimensions_; }
    const Dimension& GetDimension(size_t index) const { return dimensions_.at(index); }
    size_t ElementCount() const { return elementCount_; }
    // Bytes of one element in the raw block (numeric types only).
    size_t ElementSize() const { return elementSize_; }
    // False when the array has no element block (no elements).
    bool HasData() const { return elementCount_ > 0; }

    // The raw element block of a numeric, boolean, date or currency array.
    std::byte* RawData() { return Block(); }
    const std::byte* RawData() const { return Block(); }

    bool IsView() const { return viewData_ != nullptr; }
    // The caller's memory and the byte step of each dimension, while the array is a view.
    const std::byte* ViewData() const { return viewData_; }
    const std::vector<ptrdiff_t>& ViewStrides() const { return viewStrides_; }
    // Copies a view's elements into the array's own block, first index fastest (nothing for an
    // ordinary array).
    void Detach() const;

    // Typed views of the element block; T must fit the element type (checked).
    template <class T> std::span<T> Elements();
    template <class T> std::span<const T> Elements() const;
    std::span<std::string> Strings();
    std::span<const std::string> Strings() const;
    std::span<Variant> Variants();
    std::span<const Variant> Variants() const;

    // Element at a memory-order index as a variant (a copy).
    Variant ElementAt(size_t index) const;

private:
    SafeArray(VarType elementType, std::vector<Dimension> dimensions, const std::byte* viewData,
              std::vector<ptrdiff_t> viewStrides);
    void CheckRawType(size_t size) const;
    std::byte* Block() const;

    VarType elementType_;
    std::vector<Dimension> dimensions_;
    size_t elementCount_ = 0;
    size_t elementSize_ = 0;
    // A view fills its own block on first access, also through const readers.
    mutable std::vector<std::byte> raw_;
    mutable const std::byte* viewData_ = nullptr;
    mutable std::vector<ptrdiff_t> viewStrides_;
    std::vector<std::string> strings_;
    std::vector<Variant> variants_;
};

// Bytes per element of a raw safe-array block for a type code; 0 for text, variants and objects.
size_t RawElementSize(VarType type);

// Number text to double by the invariant rules: surrounding blanks, optional sign, digits with
// an optional '.' and an exponent. Fails with the type-mismatch status.
HResult VarR8FromStr(std::string_view text, double& result);

template <class T> std::span<T> SafeArray::Elements() {
    CheckRawType(sizeof(T));
    return {reinterpret_cast<T*>(Block()), elementCount_};
}

template <class T> std::span<const T> SafeArray::Elements() const {
    CheckRawType(sizeof(T));
    return {reinterpret_cast<const T*>(Block()), elementCount_};
}

} // namespace vorn::platform

// After the variant is complete: the dispatch interface passes variants by value.
#include "platform/automation/DispatchObject.h"
