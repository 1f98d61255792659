/*
 * Owns a block of numbers in a SafeArray and fills it from script values, from a copy or from a
 * stream. Each of these paths first calls Reset, then gives a new array to Hold, which sets the
 * counts that describe it; raw access to the block goes through ElementAccess. Script values are
 * converted to double element by element, with date text as a fallback. Separately,
 * ConvertNumbersToRows writes a two-dimensional array into the caller's memory row by row and
 * finds its finite range in the same pass.
 */
#include "data/DataBuffer.h"

#include "core/ObjectExchangeContext.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/DateTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace vorn {

using platform::HResult;
using platform::SafeArray;
using platform::Variant;
using platform::VarType;

VORN_IMPLEMENT_CLASS(CDataBuffer, CVornObject)

namespace {

// These are the types whose elements are plain numbers that can be stored as raw bytes.
// CreateArray and loading refuse all others, strings and variants included.
bool IsNumericType(VarType type) {
    switch (type) {
    case platform::VT_I2:
    case platform::VT_I4:
    case platform::VT_R4:
    case platform::VT_R8:
    case platform::VT_I1:
    case platform::VT_UI1:
    case platform::VT_UI2:
    case platform::VT_UI4:
        return true;
    default:
        return false;
    }
}

// Wider than IsNumericType: strings and variants are accepted as a source, since each element can
// be converted by itself.
bool ConvertsToDouble(VarType type) {
    return IsNumericType(type) || type == platform::VT_BSTR || type == platform::VT_VARIANT;
}

// Runs an allocation; a failure is the out-of-memory error towards the script.
template <class Make> std::shared_ptr<SafeArray> AllocateArray(Make make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        platform::ThrowOutOfMemory();
    } catch (const std::length_error&) {
        platform::ThrowOutOfMemory();
    }
}

template <class Source> void ConvertNumbers(const SafeArray& source, std::span<double> target) {
    const std::span<const Source> values = source.Elements<Source>();
    // `target` must have room for every source element. The types this is used with, up to 32-bit
    // integers and float, convert to double without loss.
    for (size_t i = 0; i < values.size(); ++i)
        target[i] = static_cast<double>(values[i]);
}

// Converts element by element; the first failing element stops the conversion, so it and every
// later element keep their 0.0.
template <class Element, class Convert>
HResult ConvertEach(std::span<const Element> elements, std::span<double> target, Convert convert) {
    for (size_t i = 0; i < elements.size(); ++i) {
        double value = 0.0;
        if (const HResult status = convert(elements[i], value); status < 0)
            return status;
        target[i] = value;
    }
    return 0;
}

HResult TextToDouble(const std::string& text, double& value) {
    return platform::VarR8FromStr(text, value);
}

// VT_R8 has no case here because Convert copies such arrays whole before it gets this far.
HResult ConvertElements(const SafeArray& source, std::span<double> target) {
    switch (source.ElementType()) {
    case platform::VT_I2:
        ConvertNumbers<int16_t>(source, target);
        return 0;
    case platform::VT_I4:
        ConvertNumbers<int32_t>(source, target);
        return 0;
    case platform::VT_R4:
        ConvertNumbers<float>(source, target);
        return 0;
    case platform::VT_I1:
        ConvertNumbers<int8_t>(source, target);
        return 0;
    case platform::VT_UI1:
        ConvertNumbers<uint8_t>(source, target);
        return 0;
    case platform::VT_UI2:
        ConvertNumbers<uint16_t>(source, target);
        return 0;
    case platform::VT_UI4:
        ConvertNumbers<uint32_t>(source, target);
        return 0;
    case platform::VT_BSTR:
        return ConvertEach(source.Strings(), target, TextToDouble);
    case platform::VT_VARIANT:
        return ConvertEach(source.Variants(), target, VariantToDouble);
    default:
        return platform::kScodeTypeMismatch;
    }
}

// Side of the square tiles the transposing conversion walks, so that both the elements read and
// the rows written stay in cache.
constexpr int kTransposeTile = 64;

// Running finite minima and maxima.
struct RangeLanes {
    static constexpr int kCount = 4;
    // Each lane starts from the values of a default FiniteRange, so input without one finite value
    // yields the same range as empty input.
    double min[kCount] = {FiniteRange{}.min, FiniteRange{}.min, FiniteRange{}.min,
                          FiniteRange{}.min};
    double max[kCount] = {FiniteRange{}.max, FiniteRange{}.max, FiniteRange{}.max,
                          FiniteRange{}.max};

    FiniteRange Range() const {
        return {*std::min_element(min, min + kCount), *std::max_element(max, max + kCount)};
    }
};

// Includes `value` in a running range unless it is infinite or NaN.
inline void Include(double value, double& min, double& max) {
    // A comparison with NaN is false, so this one test drops NaN as well as both infinities.
    const bool finite = std::fabs(value) <= std::numeric_limits<double>::max();
    min = finite && value < min ? value : min;
    max = finite && value > max ? value : max;
}

// Converts `count` elements, `step` bytes apart, into `target` and includes them in `lanes`:
// four running ranges kept in registers, so that neighbouring comparisons do not wait on each
// other.
template <class Source>
void ConvertRun(const std::byte* source, ptrdiff_t step, int count, double* target,
                RangeLanes& lanes) {
    const auto at = [source, step](int j) {
        Source value;
        // Copied through memcpy because `step` is in bytes and a view's elements need not be
        // aligned for their type.
        std::memcpy(&value, source + j * step, sizeof value);
        return static_cast<double>(value);
    };
    // Works on local copies because `target` also points to doubles: the compiler would otherwise
    // have to assume that each store may change `lanes`. They are written back at the end, since
    // the next run continues from them.
    double min0 = lanes.min[0], min1 = lanes.min[1], min2 = lanes.min[2], min3 = lanes.min[3];
    double max0 = lanes.max[0], max1 = lanes.max[1], max2 = lanes.max[2], max3 = lanes.max[3];
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const double v0 = at(j), v1 = at(j + 1), v2 = at(j + 2), v3 = at(j + 3);
        target[j] = v0;
        target[j + 1] = v1;
        target[j + 2] = v2;
        target[j + 3] = v3;
        Include(v0, min0, max0);
        Include(v1, min1, max1);
        Include(v2, min2, max2);
        Include(v3, min3, max3);
    }
    // The rest after the groups of four goes into the first lane. Of 10 elements, two rounds take
    // 8 and this loop the last 2; the lane does not matter, as Range merges all four.
    for (; j < count; ++j) {
        target[j] = at(j);
        Include(target[j], min0, max0);
    }
    lanes.min[0] = min0, lanes.min[1] = min1, lanes.min[2] = min2, lanes.min[3] = min3;
    lanes.max[0] = max0, lanes.max[1] = max1, lanes.max[2] = max2, lanes.max[3] = max3;
}

// Element (i, j) of the source lies at base + i * rowStep + j * colStep bytes. Rows stored
// element after element are converted whole; other layouts in square tiles.
template <class Source>
FiniteRange TransposeNumbers(const std::byte* base, ptrdiff_t rowStep, ptrdiff_t colStep, int rows,
                             int cols, double* target) {
    RangeLanes lanes;
    // When a row's elements are adjacent, the tile is as wide as the row and each row is one run.
    // Otherwise, 100 rows by 200 columns are walked as row bands 0-63 and 64-99, each in column
    // tiles starting at 0, 64, 128 and 192.
    const int tile = colStep == static_cast<ptrdiff_t>(sizeof(Source)) ? cols : kTransposeTile;
    for (int i0 = 0; i0 < rows; i0 += kTransposeTile) {
        const int i1 = std::min(rows, i0 + kTransposeTile);
        for (int j0 = 0; j0 < cols; j0 += tile) {
            const int j1 = std::min(cols, j0 + tile);
            for (int i = i0; i < i1; ++i)
                ConvertRun<Source>(base + i * rowStep + j0 * colStep, colStep, j1 - j0,
                                   target + static_cast<size_t>(i) * cols + j0, lanes);
        }
    }
    return lanes.Range();
}

using TransposeFunction = FiniteRange (*)(const std::byte*, ptrdiff_t, ptrdiff_t, int, int,
                                          double*);

TransposeFunction TransposeFor(platform::VarType type) {
    switch (type) {
    case platform::VT_R8:
        return TransposeNumbers<double>;
    case platform::VT_R4:
        return TransposeNumbers<float>;
    case platform::VT_I1:
        return TransposeNumbers<int8_t>;
    case platform::VT_I2:
        return TransposeNumbers<int16_t>;
    case platform::VT_I4:
        return TransposeNumbers<int32_t>;
    case platform::VT_UI1:
        return TransposeNumbers<uint8_t>;
    case platform::VT_UI2:
        return TransposeNumbers<uint16_t>;
    case platform::VT_UI4:
        return TransposeNumbers<uint32_t>;
    default:
        return nullptr;
    }
}

} // namespace

// `target` must hold rows * cols doubles. Nothing is written when the result is empty, which
// happens for a non-numeric type, a dimension count other than two, or too few elements.
std::optional<FiniteRange> ConvertNumbersToRows(const SafeArray& source, int rows, int cols,
                                                double* target) {
    const TransposeFunction transpose = TransposeFor(source.ElementType());
    if (!transpose || source.DimensionCount() != 2 ||
        source.ElementCount() < static_cast<size_t>(rows) * static_cast<size_t>(cols))
        return std::nullopt;
    // Returns before any data pointer or stride is asked for, as there is nothing to read.
    if (rows == 0 || cols == 0)
        return FiniteRange{};
    if (source.IsView())
        return transpose(source.ViewData(), source.ViewStrides()[0], source.ViewStrides()[1], rows,
                         cols, target);
    // Own storage runs down the first dimension, so the next column lies `rows` elements further
    // on; `rows` must therefore be the count of the first dimension. With 3 rows and 4 columns of
    // doubles, element (1, 2) is read at byte 8 + 2 * 24 = 56 and written to target[1 * 4 + 2],
    // which is target[6].
    const auto size = static_cast<ptrdiff_t>(source.ElementSize());
    return transpose(source.RawData(), size, size * rows, rows, cols, target);
}

std::optional<double> DateTextToDays(std::string_view text) {
    double seconds = 0.0;
    // The fraction of a second is cut off and parsed as a number of its own, point included:
    // "10:20:30.5" gives 0.5 seconds and leaves "10:20:30" for ParseDateTime.
    if (const size_t point = text.find('.'); point != std::string_view::npos) {
        if (platform::VarR8FromStr(text.substr(point), seconds) < 0)
            return std::nullopt;
        text = text.substr(0, point);
    }
    const std::optional<double> date = platform::ParseDateTime(text);
    if (!date)
        return std::nullopt;
    // Before 30 December 1899 the time of day counts away from zero, so the seconds do too.
    const double fraction = seconds * kSecondsToDays;
    // For example, -1.25 stands for 06:00 on 29 December 1899, and a later moment of that day is a
    // little below -1.25, not above it.
    return *date < 0.0 ? *date - fraction : *date + fraction;
}

HResult VariantToDouble(const Variant& element, double& result) {
    Variant converted;
    // The general conversion goes first, so text that reads as a number is never taken for a date.
    // If the date attempt fails too, the caller gets this first status and `result` stays
    // untouched.
    const HResult status = element.ChangeType(converted, platform::VT_R8);
    if (status >= 0) {
        result = converted.GetR8();
        return status;
    }
    const Variant& value = element.Dereferenced();
    if (value.BaseType() != platform::VT_BSTR || value.IsArray())
        return status;
    const std::optional<double> days = DateTextToDays(value.GetString());
    if (!days)
        return status;
    result = *days;
    return 0;
}

int32_t BufferElementSize(uint16_t type) {
    // The flags are tested first because the switch compares the whole type value: an array of
    // VT_R8 counts as 4 bytes, not 8. Types without a known size give 0.
    if (type & (platform::VT_ARRAY | platform::VT_BYREF))
        return 4;
    switch (type) {
    case platform::VT_BSTR:
        return 4;
    case platform::VT_VARIANT:
        return 16;
    default:
        return IsNumericType(static_cast<VarType>(type))
                   ? static_cast<int32_t>(platform::RawElementSize(static_cast<VarType>(type)))
                   : 0;
    }
}

// Ties the access count to a scope, so that it is also given back when an exception leaves the
// scope.
CDataBuffer::ElementAccess::ElementAccess(CDataBuffer& buffer) : buffer_(buffer) {
    buffer_.AccessElements();
}

CDataBuffer::ElementAccess::~ElementAccess() {
    buffer_.ReleaseElements();
}

std::span<double> CDataBuffer::ElementAccess::Doubles() const {
    // Empty for any element type but double, so the block is never read as the wrong type. The
    // length is the logical element count, which can be smaller than the allocation.
    if (buffer_.elementType_ != platform::VT_R8 || !buffer_.elementBlock_)
        return {};
    return {static_cast<double*>(buffer_.elementBlock_),
            static_cast<size_t>(buffer_.elementCount_)};
}

const SafeArray* CDataBuffer::GetArray(const Variant& variant, VarType& elementType) {
    const Variant& value = variant.Dereferenced();
    // `elementType` is written only on success. A scalar, an array without dimensions and an array
    // without data all give null, so Convert has to tell them apart afterwards.
    const SafeArray* array = value.GetArray();
    if (!array || array->DimensionCount() < 1 || !array->HasData())
        return nullptr;
    elementType = value.BaseType();
    return array;
}

void CDataBuffer::SetFromVariant(VarType targetType, const Variant& variant) {
    // The old contents go before the conversion starts. If an element fails, the error is raised,
    // but the buffer keeps the new array with the elements converted up to that point.
    Reset();
    elementType_ = targetType;
    elementSize_ = BufferElementSize(targetType);
    platform::ThrowErrorText(Convert(variant));
}

HResult CDataBuffer::Convert(const Variant& variant) {
    if (elementType_ != platform::VT_R8)
        return platform::kScodeNotImplemented;
    VarType sourceType = platform::VT_EMPTY;
    if (const SafeArray* source = GetArray(variant, sourceType)) {
        if (!ConvertsToDouble(sourceType))
            return platform::kScodeTypeMismatch;
        // Counts are kept in 32 bits, so a larger array is refused before the cast below could cut
        // its count short.
        if (source->ElementCount() > static_cast<size_t>(INT32_MAX))
            platform::ThrowOutOfMemory();
        const auto count = static_cast<int32_t>(source->ElementCount());
        if (sourceType == platform::VT_R8) {
            // Same type and size: the whole block is copied in one move.
            Hold(AllocateArray([source] { return std::make_shared<SafeArray>(*source); }), count);
            return 0;
        }
        Hold(AllocateArray(
                 [source] { return SafeArray::Create(platform::VT_R8, source->Dimensions()); }),
             count);
        return ConvertElements(*source, array_->Elements<double>());
    }
    // Reached by an array that GetArray turned down; it must not be mistaken for a scalar.
    if (variant.Dereferenced().IsArray())
        return platform::kScodeNotImplemented;
    // A single value becomes a vector of one element. It is held before the conversion, because
    // the result is written straight into it.
    Hold(AllocateArray([] { return SafeArray::Vector(platform::VT_R8, 1); }), 1);
    return VariantToDouble(variant, array_->Elements<double>()[0]);
}

void CDataBuffer::Hold(std::shared_ptr<SafeArray> array, int32_t elementCount) {
    array_ = std::move(array);
    // The logical count is passed separately because the array may be larger: CreateArray
    // allocates one element even for a count of zero.
    elementCount_ = elementCount;
    dimensionCount_ = static_cast<int32_t>(array_->DimensionCount());
    allocatedCount_ = static_cast<int32_t>(array_->ElementCount());
}

void CDataBuffer::CreateArray(VarType type, int32_t count0, int32_t count1) {
    Reset();
    if (!IsNumericType(type))
        platform::ThrowErrorText(platform::kScodeTypeMismatch);
    elementType_ = type;
    elementSize_ = BufferElementSize(type);
    count0 = std::max(count0, 0);
    // A second count of zero or less asks for one dimension. A count of 0 gives an array of length
    // 1 with an element count of 0, so there is a block even when the buffer is empty.
    if (count1 <= 0) {
        const auto length = static_cast<uint32_t>(std::max(count0, 1));
        Hold(AllocateArray([type, length] { return SafeArray::Vector(type, length); }), count0);
        return;
    }
    // Multiplied in 64 bits: 50000 by 50000 is 2,500,000,000, which does not fit the 32-bit count
    // and has to be caught here.
    const int64_t total = static_cast<int64_t>(count0) * count1;
    if (total > INT32_MAX)
        platform::ThrowOutOfMemory();
    const std::vector<SafeArray::Dimension> dimensions = {{static_cast<uint32_t>(count0), 0},
                                                          {static_cast<uint32_t>(count1), 0}};
    Hold(AllocateArray([type, &dimensions] { return SafeArray::Create(type, dimensions); }),
         static_cast<int32_t>(total));
}

void CDataBuffer::AccessElements() {
    // Accesses may nest; the block pointer is cleared when the last one ends.
    ++accessCount_;
    elementBlock_ = array_ ? array_->RawData() : nullptr;
}

void CDataBuffer::ReleaseElements() {
    // The count can already be zero inside an open access, because Reset clears it when the array
    // is replaced. The access that ends afterwards then has nothing to give back.
    if (accessCount_ == 0)
        return;
    if (--accessCount_ == 0)
        elementBlock_ = nullptr;
}

void CDataBuffer::Reset() {
    accessCount_ = 0;
    elementBlock_ = nullptr;
    array_.reset();
    elementCount_ = 0;
    dimensionCount_ = 0;
    allocatedCount_ = 0;
    // The version rises with every reset, so a remembered value shows that the contents were
    // replaced. Element type and size are left alone; callers set them afterwards.
    ++version_;
}

void CDataBuffer::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                           CloneMap* cloneMap) {
    CVornObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CDataBuffer*>(&source);
    // Without the test for itself, Reset would drop the very array that is to be copied.
    if (!other || other == this)
        return;
    Reset();
    elementType_ = other->elementType_;
    elementSize_ = other->elementSize_;
    if (!other->array_)
        return;
    // The elements are duplicated whether or not there is a clone map, so two buffers do not share
    // a block even after a shallow copy.
    const SafeArray& array = *other->array_;
    Hold(AllocateArray([&array] { return std::make_shared<SafeArray>(array); }),
         other->elementCount_);
}

void CDataBuffer::DoPropExchange(CObjectExchangeContext& context) {
    CVornObject::DoPropExchange(context);
    int32_t type = elementType_;
    int32_t dimensions = dimensionCount_;
    int32_t count = elementCount_;
    context.ExchangeLong("Type", type, platform::VT_R8);
    context.ExchangeLong("m_cDims;", dimensions);
    context.ExchangeLong("m_cElts", count);
    int32_t count0 = -1;
    int32_t count1 = -1;
    if (dimensions > 1) {
        if (!context.IsLoading() && array_) {
            // The first dimension, then all others together: an array of more than two
            // dimensions reloads as two with every element kept.
            count0 = static_cast<int32_t>(array_->GetDimension(0).count);
            // A 4 by 3 by 2 array has 24 elements and is stored as 4 and 24 / 4 = 6. The test
            // avoids a division by zero for an empty first dimension.
            count1 = count0 > 0 ? elementCount_ / count0 : 0;
        }
        context.ExchangeLong("cElts0", count0, -1);
        context.ExchangeLong("cElts1", count1, -1);
    }
    if (context.IsLoading()) {
        // Checked here so that a bad type in a stream is reported as an archive error; CreateArray
        // would report it as a type mismatch.
        if (!IsNumericType(static_cast<VarType>(type)))
            throw ArchiveError(ArchiveError::kGeneric, "data buffer element type " +
                                                           std::to_string(type) +
                                                           " cannot be loaded");
        // The second count stays at -1 unless the stream gives two dimensions, and then the plain
        // count applies. The total is passed to the check before CreateArray allocates, so a count
        // rejected there reserves no memory.
        const int64_t total = count1 >= 0 ? int64_t{std::max(count0, 0)} * count1 : count;
        context.CheckLoadedCount("m_cElts", total, static_cast<size_t>(BufferElementSize(type)));
        if (count1 >= 0)
            CreateArray(static_cast<VarType>(type), count0, count1);
        else
            CreateArray(static_cast<VarType>(type), count, -1);
    }
    // Opened only after CreateArray, whose Reset would clear the block pointer again.
    const ElementAccess access(*this);
    // Uses the logical count, so an empty buffer exchanges zero bytes although one element is
    // allocated.
    const size_t bytes = static_cast<size_t>(elementCount_) * static_cast<size_t>(elementSize_);
    if (!context.IsLoading()) {
        context.ExchangeBlob("Data", elementBlock_, bytes);
        return;
    }
    try {
        context.ExchangeBlob("Data", elementBlock_, bytes);
    } catch (const ArchiveError&) {
        // If the data cannot be read, the buffer ends up empty with its type kept, and loading
        // goes on. This replaces the array while `access` is open, which ReleaseElements allows
        // for.
        CreateArray(static_cast<VarType>(type), 0, -1);
    }
}

} // namespace vorn
