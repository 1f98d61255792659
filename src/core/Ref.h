#pragma once
// Intrusive counted reference to a tree object (anything with AddRef/Release). Holding a Ref
// holds one reference; the object's creation reference is taken over with Ref::Adopt.
#include <cstddef>
#include <utility>

namespace vorn {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Adds a reference to `object`.
    explicit Ref(T* object) : object_(object) {
        if (object_)
            object_->AddRef();
    }
    // Takes over a reference that the caller already holds (a new object's creation reference).
    static Ref Adopt(T* object) {
        Ref ref;
        ref.object_ = object;
        return ref;
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U> Ref(const Ref<U>& other) : Ref(other.Get()) {}
    template <class U> Ref(Ref<U>&& other) noexcept : object_(other.Detach()) {}
    ~Ref() { Reset(); }

    Ref& operator=(const Ref& other) {
        Ref(other).Swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        Ref(std::move(other)).Swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    void Reset() {
        if (T* old = std::exchange(object_, nullptr))
            old->Release();
    }
    // Gives up the reference without releasing it.
    T* Detach() { return std::exchange(object_, nullptr); }
    void Swap(Ref& other) noexcept { std::swap(object_, other.object_); }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_; }
    friend bool operator==(const Ref& a, const T* b) { return a.object_ == b; }

private:
    T* object_ = nullptr;
};

// A new object of class T held by its creation reference.
template <class T, class... Args> Ref<T> MakeRef(Args&&... args) {
    return Ref<T>::Adopt(new T(std::forward<Args>(args)...));
}

} // namespace vorn
