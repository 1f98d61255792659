#include "core/VornInterface.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_ABSTRACT_CLASS(IVornInterface, CVornObject)

void IVornInterface::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                              CloneMap* cloneMap) {
    CVornObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const IVornInterface*>(&source);
    if (!other)
        return;
    // An owner that is being copied (the editor's array is part of it) is the owner's clone;
    // otherwise the copied reference is given back at once: the owner pointer holds none.
    if (CVornObject* clone = cloneMap ? cloneMap->FindClone(other->owner_) : nullptr) {
        owner_ = clone;
        return;
    }
    Ref<CVornObject> owner;
    CopyObjectRef(other->owner_, owner, nullptr, cloneMap);
    owner_ = owner.Get();
}

void IVornInterface::DoPropExchange(CObjectExchangeContext& context) {
    CVornObject::DoPropExchange(context);
    context.ExchangeOwnerRef("Owner", owner_);
}

} // namespace vorn
