#pragma once
// A counted reference that an automation wrapper holds to a tree object, which the object counts
// among the references wrappers hold. The owning control compares that count with the object's
// reference count when it is released, to let wrappers go that hold its last references,
// without looking through every wrapper of the control.
#include "core/Ref.h"
#include "core/VornControlObject.h"

#include <cstdint>
#include <type_traits>

namespace vorn {

template <class T> class WrapperReference {
public:
    WrapperReference() = default;
    ~WrapperReference() { Reset(nullptr); }
    WrapperReference(const WrapperReference&) = delete;
    WrapperReference& operator=(const WrapperReference&) = delete;

    T* Get() const { return ref_.Get(); }
    T* operator->() const { return ref_.Get(); }
    T& operator*() const { return *ref_; }
    explicit operator bool() const { return ref_.Get() != nullptr; }

    // Holds `object` instead. The previous object is released after its count dropped, so that
    // its release no longer counts this reference.
    void Reset(T* object) {
        if (object == ref_.Get())
            return;
        const Ref<T> previous = Take();
        ref_ = Ref<T>(object);
        Count(object, 1);
    }
    // Gives the reference to the caller; it is no longer counted as a wrapper's.
    Ref<T> Take() {
        Count(ref_.Get(), -1);
        return std::move(ref_);
    }

private:
    static void Count(T* object, int32_t delta) {
        CVornControlObject* counted = nullptr;
        if constexpr (std::is_base_of_v<CVornControlObject, T>)
            counted = object;
        else
            counted = dynamic_cast<CVornControlObject*>(object);
        if (counted)
            counted->AddWrapperReferences(delta);
    }

    Ref<T> ref_;
};

} // namespace vorn
