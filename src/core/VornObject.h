#pragma once
// Root of every object of a control's tree: a reference-counted, copyable, persistable object
// with a class record. Copies go through CopyFrom with an optional clone map, so that a deep copy
// keeps shared sub-objects shared and cuts cycles.
#include "core/Ref.h"
#include "core/RuntimeClass.h"

#include <cstdint>
#include <unordered_map>

namespace vorn {

class CObjectExchangeContext;
class CloneMap;

class CVornObject {
public:
    static const RuntimeClass kRuntimeClass;

    CVornObject() = default;
    CVornObject(const CVornObject&) = delete;
    CVornObject& operator=(const CVornObject&) = delete;

    virtual const RuntimeClass* GetRuntimeClass() const { return &kRuntimeClass; }
    virtual ~CVornObject() = default;
    // Copies the state of `source` into this object. `previousPeer` is the object that this
    // one replaces (when a copy is applied over an older tree), `cloneMap` is null for a
    // shallow copy that shares sub-objects.
    virtual void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                          CloneMap* cloneMap) {}
    // Saves or loads this object's named values through the exchange context.
    virtual void DoPropExchange(CObjectExchangeContext& context) {}
    virtual void AddRef() { ++referenceCount_; }
    // Deletes the object when the last reference goes.
    virtual void Release();
    virtual int32_t GetTag() const { return 0; }
    virtual void SetTag(int32_t value) {}

    bool IsKindOf(const RuntimeClass* runtimeClass) const {
        return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
    }
    int32_t ReferenceCount() const { return referenceCount_; }
    // Id of the object within one persistence exchange; 0 outside an exchange.
    int32_t PersistenceId() const { return persistenceId_; }
    void SetPersistenceId(int32_t id) { persistenceId_ = id; }

protected:
    // The base part of Release: the count drops, and the object is deleted at zero.
    void ReleaseReference();

private:
    int32_t persistenceId_ = 0;
    int32_t referenceCount_ = 1;
};

// Source object -> its clone during one deep copy. The map holds a reference on every clone.
class CloneMap {
public:
    CloneMap() = default;
    CloneMap(const CloneMap&) = delete;
    CloneMap& operator=(const CloneMap&) = delete;
    ~CloneMap();

    CVornObject* FindClone(const CVornObject* source) const;
    bool IsBeingCopied(const CVornObject* source) const;
    // Registers `clone` (adding a reference) as being copied from `source`.
    void BeginCopy(const CVornObject* source, CVornObject* clone);
    void EndCopy(const CVornObject* source);

private:
    struct Entry {
        CVornObject* clone;
        bool inProgress;
    };
    std::unordered_map<const CVornObject*, Entry> entries_;
};

// Copies one object reference: shared without a clone map, else replaced by the source's clone
// (made on first meeting, reused afterwards; left empty when the source is still being copied,
// which cuts cycles).
void CopyObjectRef(CVornObject* source, Ref<CVornObject>& destination, CVornObject* previousPeer,
                   CloneMap* cloneMap);

template <class T>
void CopyRef(const Ref<T>& source, Ref<T>& destination, T* previousPeer, CloneMap* cloneMap) {
    Ref<CVornObject> slot(static_cast<CVornObject*>(destination.Get()));
    destination = nullptr;
    CopyObjectRef(source.Get(), slot, previousPeer, cloneMap);
    destination = Ref<T>(dynamic_cast<T*>(slot.Get()));
}

} // namespace vorn
