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
    // Whatever loaded saves and loads again; only the JSON form may refuse text that is not
    // UTF-8, which the binary form keeps.
    CGraph3DCtrl binaryCopy(&site);
    LoadControlState(binaryCopy, SaveControlState(graph, StateForm::kSequential));
    std::vector<uint8_t> named;
    try {
        named = SaveControlState(graph, StateForm::kNamed);
    } catch (const ControlStateError&) {
        return 0;
    }
    CGraph3DCtrl namedCopy(&site);
    LoadControlState(namedCopy, named);
    return 0;
}
