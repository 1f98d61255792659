// The style-file reader on a whole file from disk: header, identifiers and body. Any file either
// imports or is refused with an automation error naming why.
#include "automation/Graph3DCtrl.h"
#include "control/StyleFile.h"
#include "platform/automation/AutomationError.h"
#include "platform/control/ControlSite.h"
#include "platform/fpu/FpuGuard.h"

#include <fstream>
#include <string>
#include <unistd.h>

using namespace vorn;

namespace {

const std::string& StylePath() {
    static const std::string path = "/tmp/vorn3d-fuzz-style-" + std::to_string(getpid()) + ".vornx";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream file(StylePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const platform::CFpuEntryGuard guard;
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    try {
        LoadStyle(graph, StylePath(), true);
    } catch (const platform::AutomationError&) {
    }
    unlink(StylePath().c_str());
    return 0;
}
