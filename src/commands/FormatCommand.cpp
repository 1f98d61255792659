/*
 * Turns each text into a number and prints it through one shared formatter, one line per value,
 * stopping at the first text that does not convert; lines already written for earlier values stay
 * on the output.
 */
#include "commands/FormatCommand.h"

#include "axes/VornFormat.h"
#include "data/DataBuffer.h"
#include "platform/fpu/FpuGuard.h"

namespace vorn {

int RunFormatCommand(const std::string& format, const std::vector<std::string>& values,
                     std::ostream& out, std::ostream& errors) {
    const platform::CFpuEntryGuard guard;
    const Ref<CVornFormat> formatter = MakeRef<CVornFormat>();
    formatter->SetFormatString(format);
    for (const std::string& text : values) {
        double value = 0.0;
        // A negative result means the conversion failed.
        if (VariantToDouble(platform::Variant::String(text), value) < 0) {
            errors << "error: \"" << text << "\" is neither a number nor a date\n";
            return 2;
        }
        out << formatter->FormatValue(value, -1) << "\n";
    }
    return 0;
}

} // namespace vorn
