// Variant-to-array conversion as scripts feed data: arrays of every element type and shape,
// nested variants and references, converted to doubles and handed to the graph's plot methods.
// Each call either takes the data or raises an automation error.
#include "automation/Graph3DCtrl.h"
#include "data/DataBuffer.h"
#include "fuzz/FuzzInput.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/automation/AutomationError.h"
#include "platform/control/ControlSite.h"
#include "platform/fpu/FpuGuard.h"

#include <vector>

using namespace vorn;
using platform::Variant;
using platform::VarType;

namespace {

// The element types of safe arrays; scalars may also be empty or null.
constexpr VarType kElementTypes[] = {
    platform::VT_I2,   platform::VT_I4,   platform::VT_R4,    platform::VT_R8,     platform::VT_CY,
    platform::VT_DATE, platform::VT_BSTR, platform::VT_ERROR, platform::VT_BOOL,   platform::VT_I1,
    platform::VT_UI1,  platform::VT_UI2,  platform::VT_UI4,   platform::VT_VARIANT};
// These are drawn by MakeVariant, while kElementTypes is drawn by MakeArray. A nested variant
// never comes from this list, because nesting is produced by the array branch.
constexpr VarType kScalarTypes[] = {platform::VT_I2,   platform::VT_I4,    platform::VT_R4,
                                    platform::VT_R8,   platform::VT_CY,    platform::VT_DATE,
                                    platform::VT_BSTR, platform::VT_ERROR, platform::VT_BOOL,
                                    platform::VT_I1,   platform::VT_UI1,   platform::VT_UI2,
                                    platform::VT_UI4,  platform::VT_NULL,  platform::VT_EMPTY};
// Enough for every shape the plot methods check, small enough to stay fast.
constexpr uint32_t kMaxElements = 4096;
// Arrays are built at nesting 0, 1 and 2. An element made at nesting 3 can only be a scalar or a
// missing argument, which ends the recursion.
constexpr int kMaxNesting = 3;

// Declared ahead because MakeArray and MakeVariant call each other.
Variant MakeVariant(fuzz::FuzzInput& input, int nesting);

Variant MakeScalar(fuzz::FuzzInput& input, VarType type) {
    switch (type) {
    case platform::VT_I2:
        return Variant::I2(input.Take<int16_t>());
    case platform::VT_I4:
        return Variant::I4(input.Take<int32_t>());
    case platform::VT_R4:
        return Variant::R4(input.Take<float>());
    case platform::VT_R8:
        return Variant::R8(input.Take<double>());
    case platform::VT_CY:
        return Variant::Currency(input.Take<int64_t>());
    case platform::VT_DATE:
        return Variant::Date(input.Take<double>());
    case platform::VT_BSTR:
        // The length, 0 to 23, is read before the text. Near the end of the input the text comes
        // out shorter than the length asks for.
        return Variant::String(input.TakeText(input.TakeBelow(24)));
    case platform::VT_ERROR:
        return Variant::Error(input.Take<int32_t>());
    case platform::VT_BOOL:
        return Variant::Bool(input.Take<uint8_t>() & 1);
    case platform::VT_I1:
        return Variant::I1(input.Take<int8_t>());
    case platform::VT_UI1:
        return Variant::UI1(input.Take<uint8_t>());
    case platform::VT_UI2:
        return Variant::UI2(input.Take<uint16_t>());
    case platform::VT_UI4:
        return Variant::UI4(input.Take<uint32_t>());
    case platform::VT_NULL:
        return Variant::Null();
    // VT_EMPTY ends here and gives a default-constructed variant.
    default:
        return Variant();
    }
}

Variant MakeArray(fuzz::FuzzInput& input, int nesting) {
    const VarType type = kElementTypes[input.TakeBelow(std::size(kElementTypes))];
    // One to three dimensions.
    std::vector<platform::SafeArray::Dimension> dimensions(1 + input.TakeBelow(3));
    uint64_t elements = 1;
    // Each dimension holds 0 to 65 elements and starts at an index from -3 to 3, so empty arrays
    // and negative lower bounds both occur. The product is at most 65 * 65 * 65 = 274625, far from
    // overflowing.
    for (auto& dimension : dimensions) {
        dimension.count = input.TakeBelow(66);
        dimension.lowerBound = static_cast<int32_t>(input.TakeBelow(7)) - 3;
        elements *= dimension.count;
    }
    // Checked before Create, so an oversized shape is never allocated: 64 x 64 = 4096 passes, 65 x
    // 64 = 4160 becomes an empty variant.
    if (elements > kMaxElements)
        return Variant();
    auto array = platform::SafeArray::Create(type, dimensions);
    const bool raw = platform::RawElementSize(type) > 0;
    // Stops at the end of the input, because reads past it yield zeros without end. The remaining
    // elements stay as Create left them.
    for (size_t k = 0; k < array->ElementCount() && input.Remaining() > 0; ++k) {
        // Strings and variants are objects and go through their typed accessors. Writing input
        // bytes over them would corrupt them, so only types with a raw element size are filled
        // byte by byte.
        if (type == platform::VT_BSTR)
            array->Strings()[k] = input.TakeText(input.TakeBelow(12));
        else if (type == platform::VT_VARIANT)
            array->Variants()[k] = MakeVariant(input, nesting + 1);
        else if (raw)
            for (size_t b = 0; b < array->ElementSize(); ++b)
                array->RawData()[k * array->ElementSize() + b] =
                    static_cast<std::byte>(input.Take<uint8_t>());
    }
    return Variant::Array(std::move(array));
}

// Of the eight kinds, 0 to 2 give an array, 3 a missing argument and 4 to 7 a scalar. At the
// nesting limit kinds 0 to 2 fall through to the scalar as well.
Variant MakeVariant(fuzz::FuzzInput& input, int nesting) {
    const uint32_t kind = input.TakeBelow(8);
    if (kind < 3 && nesting < kMaxNesting)
        return MakeArray(input, nesting);
    if (kind == 3)
        return Variant::Missing();
    return MakeScalar(input, kScalarTypes[input.TakeBelow(std::size(kScalarTypes))]);
}

// Swallows only AutomationError, the permitted refusal. Any other exception leaves the fuzz target
// and so shows up as a failure. Wrapping each call separately lets the plot call run even when the
// buffer conversion was refused.
template <class Call> void Attempt(Call call) {
    try {
        call();
    } catch (const platform::AutomationError&) {
    }
}

} // namespace

// The input is laid out as the method choice followed by the four arguments. Changing the order or
// the number of reads gives existing corpus files a different meaning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::CFpuEntryGuard guard;
    fuzz::FuzzInput input(data, size);
    const uint32_t method = input.TakeBelow(5);
    Variant arguments[4];
    // All four are built whatever the method, although the simple surface uses only two.
    for (Variant& argument : arguments)
        argument = MakeVariant(input, 0);
    // A reference to an array, as scripts pass arrays by reference.
    Variant byReference = Variant::RefToVariant(arguments[0]);
    // Tries the conversion to doubles through a reference on its own, before the graph sees the
    // same data.
    const Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
    Attempt([&] { buffer->SetFromVariant(platform::VT_R8, byReference); });

    // Declared before the graph, which is given its address, so that the site is destroyed after
    // it.
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    CVornGraph3DFrame& frame = *graph.GetGraphFrame();
    // Methods 3 and 4 both plot a curve through the default case below. Method 4 differs in
    // passing x by reference.
    const Variant& x = method == 4 ? byReference : arguments[0];
    Attempt([&] {
        switch (method) {
        case 0:
            frame.Plot3DSimpleSurface(x, arguments[1]);
            break;
        case 1:
            frame.Plot3DSurfaceXY(x, arguments[1], arguments[2], arguments[3]);
            break;
        case 2:
            frame.Plot3DParametricSurface(x, arguments[1], arguments[2], arguments[3]);
            break;
        default:
            frame.Plot3DCurve(x, arguments[1], arguments[2], arguments[3]);
            break;
        }
    });
    return 0;
}
