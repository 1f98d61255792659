// The saved-state loader in both forms (JSON and the binary sequential form, told apart by the
// content as a user's file is): any input either loads or is refused with ControlStateError,
// and the graph can be saved and read back afterwards.
#include "automation/Graph3DCtrl.h"
#include "control/ControlStateFile.h"
#include "platform/control/ControlSite.h"
#include "platform/fpu/FpuGuard.h"

#include <cstdlib>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::CFpuEntryGuard guard;
    platform::HeadlessControlSite site;
    CGraph3DCtrl graph(&site);
    try {
        LoadControlState(graph, {data, size});
    } catch (const ControlStateError&) {
    }
    for (const StateForm form : {StateForm::kSequential, StateForm::kNamed}) {
        CGraph3DCtrl copy(&site);
        LoadControlState(copy, SaveControlState(graph, form));
    }
    return 0;
}
