#pragma once
// Lets Python objects hold the component's counted objects through vorn::Ref, so that a Python
// reference is one reference of the object and the same object is the same Python object.
#include "core/Ref.h"

#include <pybind11/pybind11.h>

PYBIND11_DECLARE_HOLDER_TYPE(T, vorn::Ref<T>, true)

namespace pybind11::detail {

template <class T> struct holder_helper<vorn::Ref<T>> {
    static T* get(const vorn::Ref<T>& ref) { return ref.Get(); }
};

} // namespace pybind11::detail
