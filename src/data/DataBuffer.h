#pragma once
// The data a script hands in as a variant (a scalar, or an array of any shape whose elements are
// numbers, number or date texts, or variants), converted into one owned, contiguous array of
// doubles with the source's dimensions and lower bounds. The plot data readers, the contour level
// lists and the first-element reader copy from it.
#include "core/VornObject.h"
#include "platform/automation/Variant.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorn {

// Seconds to days (1/86400), for the fraction of a second in a date text.
constexpr double kSecondsToDays = 1.1574074074074073e-5;

// One element as a double by the variant rules: the type change to double, and for a text that
// is no number the date and time reading, in which a fraction of a second may follow a '.'
// ("12:00:00.5"). The status of the type change when neither applies.
platform::HResult VariantToDouble(const platform::Variant& element, double& result);

// A date text with an optional fraction of a second from its first '.', as days since
// 30 December 1899.
std::optional<double> DateTextToDays(std::string_view text);

// Smallest and largest finite value of a set of numbers; min > max when there was none.
struct FiniteRange {
    double min = std::numeric_limits<double>::max();
    double max = -std::numeric_limits<double>::max();
};

// Converts the plain numbers (integers and reals of every width) of a two-dimensional array of
// rows x cols, an ordinary one (first index fastest) or a view with any steps, into `target` in
// row order (element (i, j) at i x cols + j), in one pass without an intermediate copy, and
// returns their finite range. Nothing, with nothing written, for other element types, whose
// texts and variants take the element-wise rules of CDataBuffer.
std::optional<FiniteRange> ConvertNumbersToRows(const platform::SafeArray& source, int rows,
                                                int cols, double* target);

class CDataBuffer : public CVornObject {
    VORN_DECLARE_CLASS(CDataBuffer)
public:
    // Gives access to the element block for as long as it lives (nested accesses are allowed).
    class ElementAccess {
    public:
        explicit ElementAccess(CDataBuffer& buffer);
        ~ElementAccess();
        ElementAccess(const ElementAccess&) = delete;
        ElementAccess& operator=(const ElementAccess&) = delete;

        // The elements of a double buffer in memory order (first dimension fastest); empty when
        // the buffer has no array or holds another type.
        std::span<double> Doubles() const;

    private:
        CDataBuffer& buffer_;
    };

    CDataBuffer() = default;

    // Converts `variant` into a new owned array of `targetType` (double; other targets raise
    // the not-implemented status). A failing element stops the conversion: it and every later
    // element stay 0.0, and its status is raised as an automation error.
    void SetFromVariant(platform::VarType targetType, const platform::Variant& variant);

    // The array inside `variant` (directly, by reference, or in a variant held by reference)
    // and its element type; null when there is none or it has no elements.
    static const platform::SafeArray* GetArray(const platform::Variant& variant,
                                               platform::VarType& elementType);

    // Resets and creates an owned, zeroed array of a numeric `type`: one dimension of count0
    // elements when count1 <= 0 (at least one element is allocated), else count0 x count1.
    void CreateArray(platform::VarType type, int32_t count0, int32_t count1);

    // Nested access to the element block; ElementBlock is valid between the two.
    void AccessElements();
    void ReleaseElements();
    void* ElementBlock() const { return elementBlock_; }

    // Releases the element block, drops the array, clears the counts and counts a new version.
    void Reset();

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    const platform::SafeArray* Array() const { return array_.get(); }
    int32_t ElementCount() const { return elementCount_; }
    int32_t DimensionCount() const { return dimensionCount_; }
    int32_t AllocatedCount() const { return allocatedCount_; }
    int32_t AccessCount() const { return accessCount_; }
    platform::VarType ElementType() const { return elementType_; }
    int32_t ElementSize() const { return elementSize_; }
    int32_t Version() const { return version_; }

private:
    platform::HResult Convert(const platform::Variant& variant);
    // Takes `array` as the buffer's array holding `elementCount` elements.
    void Hold(std::shared_ptr<platform::SafeArray> array, int32_t elementCount);

    std::shared_ptr<platform::SafeArray> array_;
    int32_t elementCount_ = 0;
    int32_t dimensionCount_ = 0;
    int32_t allocatedCount_ = 0;
    int32_t accessCount_ = 0;
    platform::VarType elementType_ = platform::VT_R8;
    int32_t elementSize_ = 8;
    void* elementBlock_ = nullptr;
    int32_t version_ = 0;
};

// Bytes per element of a buffer type code: the numeric types their size, text a 4-byte
// reference, variants 16, codes with the array or by-reference flag 4; 0 for other codes.
int32_t BufferElementSize(uint16_t type);

} // namespace vorn
