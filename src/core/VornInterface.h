#pragma once
// Helper objects that act on behalf of an owner object (array editors are the graph's). The
// owner pointer holds no reference, so an array and its editor never keep each other alive.
#include "core/VornObject.h"

namespace vorn {

class IVornInterface : public CVornObject {
    VORN_DECLARE_CLASS(IVornInterface)
public:
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    CVornObject* GetOwner() const { return owner_; }
    void SetOwner(CVornObject* owner) { owner_ = owner; }

private:
    CVornObject* owner_ = nullptr;
};

} // namespace vorn
