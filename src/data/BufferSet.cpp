/*
 * Copies and persists a domain buffer with its companion, whose size is derived from the domain on
 * loading.
 */
#include "data/BufferSet.h"

#include "core/ObjectExchangeContext.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CBufferSet, CVornObject)

void CBufferSet::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                          CloneMap* cloneMap) {
    CVornObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CBufferSet*>(&source);
    // Copying onto itself must stop here: CopyRef clears the destination before it reads the
    // source, so both buffers would be lost.
    if (!other || other == this)
        return;
    auto* peer = dynamic_cast<CBufferSet*>(previousPeer);
    CopyRef(other->domain_, domain_, peer ? peer->domain_.Get() : nullptr, cloneMap);
    CopyRef(other->companion_, companion_, peer ? peer->companion_.Get() : nullptr, cloneMap);
    offset_ = other->offset_;
    scale_ = other->scale_;
}

void CBufferSet::DoPropExchange(CObjectExchangeContext& context) {
    CVornObject::DoPropExchange(context);
    context.ExchangeObjectRef("Domain", domain_);
    if (!context.IsLoading() || companion_)
        return;
    // Runs after the domain has been exchanged, because its element count sets the length. The -1
    // asks CreateArray for one dimension; without a domain the companion has no elements.
    companion_ = MakeRef<CDataBuffer>();
    companion_->CreateArray(platform::VT_I2, domain_ ? domain_->ElementCount() : 0, -1);
}

} // namespace vorn
