#pragma once
// A file name argument from Python: text or any path object (os.PathLike, e.g. pathlib.Path),
// as os.fsdecode reads it. The text is kept whole, so that the callee can refuse an embedded NUL
// character by name instead of the binding refusing the call.
#include <pybind11/pybind11.h>

#include <string>

namespace vorn::python {

struct FileName {
    std::string text;
};

} // namespace vorn::python

namespace pybind11::detail {

template <> struct type_caster<vorn::python::FileName> {
    PYBIND11_TYPE_CASTER(vorn::python::FileName, const_name("str | os.PathLike"));

    bool load(handle source, bool) {
        const module_ os = module_::import("os");
        if (!isinstance<str>(source) && !isinstance(source, os.attr("PathLike")))
            return false;
        const object decoded = os.attr("fsdecode")(source);
        if (!isinstance<str>(decoded))
            return false;
        value.text = decoded.cast<std::string>();
        return true;
    }

    static handle cast(const vorn::python::FileName& name, return_value_policy, handle) {
        return str(name.text).release();
    }
};

} // namespace pybind11::detail
