#pragma once
// Conversion between Python values and automation variants: None becomes the missing-argument
// marker; booleans, integers, floats, texts and automation objects become their variants; NumPy
// arrays of every numeric dtype and nested lists become safe arrays that keep their shape
// (element (i, j) is row i, column j; the first dimension varies fastest in the array's memory).
#include "RefHolder.h"
#include "platform/automation/Variant.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <vector>

namespace vorn::python {

platform::Variant ToVariant(pybind11::handle value);

// The arguments of one call, where a two-dimensional NumPy array of native reals or of integers
// of up to 32 bits travels as a view of its own buffer instead of a copy, with its strides. The
// caller keeps the Python values alive while this lives. When it goes, every view that the call
// kept copies its elements, so that nothing refers to a buffer that Python may change or free.
class CallArgumentViews {
public:
    CallArgumentViews() = default;
    CallArgumentViews(const CallArgumentViews&) = delete;
    CallArgumentViews& operator=(const CallArgumentViews&) = delete;
    ~CallArgumentViews();

    // As ToVariant, or a view as above.
    platform::Variant ToVariant(pybind11::handle value);

private:
    std::vector<std::shared_ptr<platform::SafeArray>> views_;
};
// Variants held by reference give their values; arrays become NumPy arrays of their shape.
pybind11::object FromVariant(const platform::Variant& value);

} // namespace vorn::python
