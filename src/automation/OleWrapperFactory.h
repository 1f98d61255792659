#pragma once
// The wrapper class of each model class that scripts reach as a collection element: plots get
// COlePlot3D, axes COleAxis3D, lights COleLight, contours COleContour. The model classes know
// nothing of their wrappers; this table is where the automation layer finds them.
#include "automation/OleDisp.h"
#include "core/RuntimeClass.h"

namespace vorn {

// The element factory for objects of `modelClass` or its nearest listed base; null when none.
ElementFactory FindElementFactory(const RuntimeClass* modelClass);

// The element factory of the graph's collections: the wrapper of `element` by its class.
Ref<COleDisp> WrapTreeObject(CVornOleControl* control, CVornControlObject* element,
                             CVornObject* extra);

} // namespace vorn
