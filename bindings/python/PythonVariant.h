#pragma once
// Conversion between Python values and automation variants: None becomes the missing-argument
// marker; booleans, integers, floats, texts and automation objects become their variants; NumPy
// arrays of every numeric dtype and nested lists become safe arrays that keep their shape
// (element (i, j) is row i, column j; the first dimension varies fastest in the array's memory).
#include "RefHolder.h"
#include "platform/automation/Variant.h"

#include <pybind11/pybind11.h>

namespace vorn::python {

platform::Variant ToVariant(pybind11::handle value);
// Variants held by reference give their values; arrays become NumPy arrays of their shape.
pybind11::object FromVariant(const platform::Variant& value);

} // namespace vorn::python
