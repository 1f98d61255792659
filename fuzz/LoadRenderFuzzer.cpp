// A saved state loaded and then drawn headless: whatever a file could load must draw.
#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "control/ControlStateFile.h"
#include "fuzz/KeepGlDriverLoaded.h"
#include "platform/control/ControlSite.h"
#include "platform/fpu/FpuGuard.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::KeepGlDriverLoaded();
    const platform::CFpuEntryGuard guard;
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    try {
        LoadControlState(graph, {data, size});
    } catch (const ControlStateError&) {
        return 0;
    }
    RenderControlImage(graph, {96, 72});
    return 0;
}
