/*
 * Picks the script wrapper for a model object by its runtime class. WrapTreeObject asks
 * FindElementFactory for the factory and runs it; a null element or an unlisted class gives a null
 * reference instead of an error.
 */
#include "automation/OleWrapperFactory.h"

#include "automation/OleAxis3D.h"
#include "automation/OleContours.h"
#include "automation/OleLight.h"
#include "automation/OlePlot3D.h"
#include "axes/VornAxis3D.h"
#include "contours/Contour.h"
#include "plots/Plot3DSurface.h"
#include "scene/VornLight.h"

namespace vorn {
namespace {

struct FactoryEntry {
    const RuntimeClass* modelClass;
    ElementFactory factory;
};

const FactoryEntry kFactories[] = {
    {&Plot3DSurface::kRuntimeClass, &MakeElementWrapper<COlePlot3D>},
    {&CVornAxis::kRuntimeClass, &MakeElementWrapper<COleAxis3D>},
    {&CVornLight::kRuntimeClass, &MakeElementWrapper<COleLight>},
    {&Contour::kRuntimeClass, &MakeElementWrapper<COleContour>},
};

} // namespace

// The outer loop climbs from the class to its bases and the inner one searches the table, so an
// entry for a derived class wins over one for its base, whatever their order in the table.
ElementFactory FindElementFactory(const RuntimeClass* modelClass) {
    for (const RuntimeClass* c = modelClass; c; c = c->base)
        for (const FactoryEntry& entry : kFactories)
            if (entry.modelClass == c)
                return entry.factory;
    return nullptr;
}

Ref<COleDisp> WrapTreeObject(CVornOleControl* control, CVornControlObject* element,
                             CVornObject* extra) {
    if (!element)
        return nullptr;
    const ElementFactory factory = FindElementFactory(element->GetRuntimeClass());
    return factory ? factory(control, element, extra) : nullptr;
}

} // namespace vorn
