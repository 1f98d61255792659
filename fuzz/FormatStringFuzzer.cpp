// The number and date format strings of axis and contour labels: any format text with any value
// and precision formats without fault.
#include "axes/VornFormat.h"
#include "fuzz/FuzzInput.h"
#include "platform/fpu/FpuGuard.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::CFpuEntryGuard guard;
    fuzz::FuzzInput input(data, size);
    const double value = input.Take<double>();
    const auto precision = static_cast<int32_t>(input.TakeBelow(40)) - 2;
    const Ref<CVornFormat> format = MakeRef<CVornFormat>();
    format->SetFormatString(input.TakeRest());
    format->FormatValue(value, precision);
    format->FormatValue(value, -1);
    return 0;
}
