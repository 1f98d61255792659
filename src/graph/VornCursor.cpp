/*
 * Copies a cursor's base state, then hands its plot and axis references to CopyObjectRef with the
 * clone map; a source of another class gives only the base state.
 */
#include "graph/VornCursor.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornCursor, CVornGuiObject)

void CVornCursor::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                           CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornCursor*>(&source);
    if (!other)
        return;
    CopyObjectRef(other->plot_.Get(), plot_, nullptr, cloneMap);
    CopyObjectRef(other->axis_.Get(), axis_, nullptr, cloneMap);
}

} // namespace vorn
