/*
 * Counts references on objects and copies graphs of them. CopyObjectRef either shares the source
 * or uses the clone that the CloneMap holds for it, creating one on first meeting; the clone's
 * CopyFrom can come back here for its own references. The map's references last until it is
 * destroyed.
 */
#include "core/VornObject.h"

#include "platform/automation/AutomationError.h"

namespace vorn {

const RuntimeClass CVornObject::kRuntimeClass{"CVornObject", nullptr, nullptr};
static const bool CVornObjectRegistered =
    (ClassRegistry::Register(&CVornObject::kRuntimeClass), true);

void CVornObject::Release() {
    ReleaseReference();
}

void CVornObject::ReleaseReference() {
    if (referenceCount_ == 1) {
        referenceCount_ = 0;
        delete this;
        return;
    }
    --referenceCount_;
}

CloneMap::~CloneMap() {
    for (auto& [source, entry] : entries_)
        entry.clone->Release();
}

CVornObject* CloneMap::FindClone(const CVornObject* source) const {
    const auto found = entries_.find(source);
    return found == entries_.end() ? nullptr : found->second.clone;
}

bool CloneMap::IsBeingCopied(const CVornObject* source) const {
    const auto found = entries_.find(source);
    return found != entries_.end() && found->second.inProgress;
}

void CloneMap::BeginCopy(const CVornObject* source, CVornObject* clone) {
    clone->AddRef();
    entries_[source] = Entry{clone, true};
}

void CloneMap::EndCopy(const CVornObject* source) {
    const auto found = entries_.find(source);
    if (found != entries_.end())
        found->second.inProgress = false;
}

void CopyObjectRef(CVornObject* source, Ref<CVornObject>& destination, CVornObject* previousPeer,
                   CloneMap* cloneMap) {
    if (!cloneMap) {
        destination = Ref<CVornObject>(source);
        return;
    }
    // This hold keeps the previous peer alive: clearing `destination` may drop its last other
    // reference while CopyFrom below still receives it.
    const Ref<CVornObject> peerHold(previousPeer);
    destination = nullptr;
    if (!source || cloneMap->IsBeingCopied(source))
        return;
    if (CVornObject* clone = cloneMap->FindClone(source)) {
        destination = Ref<CVornObject>(clone);
        return;
    }
    CVornObject* created = source->GetRuntimeClass()->CreateObject();
    if (!created)
        platform::ThrowOutOfMemory();
    const Ref<CVornObject> clone = Ref<CVornObject>::Adopt(created);
    // The clone is registered before its fields are copied, so that a reference back to `source`
    // met inside CopyFrom stops at the IsBeingCopied test instead of recursing without end.
    cloneMap->BeginCopy(source, clone.Get());
    clone->CopyFrom(*source, previousPeer, cloneMap);
    cloneMap->EndCopy(source);
    destination = clone;
}

} // namespace vorn
