/*
 * Converts Python values to automation variants and back. On the way in, Convert tests the value's
 * type in a fixed order and hands integers, NumPy scalars and arrays to helpers; object arrays
 * bring each element back to Convert one level deeper, and that depth is what ends the recursion.
 * Numeric arrays are planned first (PlanFor), then filled by a direct strided copy or, failing
 * that, through NumPy. CallArgumentViews skips the copy where the buffer can be lent for the
 * length of a call. On the way out, FromVariant and ArrayFromVariant call each other in the same
 * manner. All of it uses Python objects, so the GIL must be held.
 */
#include "PythonVariant.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace py = pybind11;

namespace vorn::python {

using platform::SafeArray;
using platform::Variant;
using platform::VarType;

namespace {

// Integers beyond 32 bits travel as doubles, which hold them exactly up to 2^53.
constexpr double kLargestExactInteger = 9007199254740992.0;
// Object arrays may hold arrays, and even themselves: deeper nesting than this is refused
// rather than recursed into without end.
constexpr int kMaxNesting = 32;

// `value` as a variant, inside `depth` enclosing arrays.
Variant Convert(py::handle value, int depth);

// Takes the narrowest of I4, UI4 and R8 that holds the value: 5 gives I4, 3000000000 gives UI4,
// and -3000000000, which fits neither, gives R8.
Variant IntegerToVariant(py::handle value) {
    int overflow = 0;
    // An integer beyond 64 bits sets `overflow` instead of raising, so that it falls through to
    // the conversion to double below.
    const long long integer = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0 && integer >= INT32_MIN && integer <= INT32_MAX)
        return Variant::I4(static_cast<int32_t>(integer));
    if (overflow == 0 && integer > INT32_MAX && integer <= UINT32_MAX)
        return Variant::UI4(static_cast<uint32_t>(integer));
    const double real = PyLong_AsDouble(value.ptr());
    // -1.0 is also the error return of PyLong_AsDouble, hence the second test; an integer beyond
    // the range of a double raises OverflowError there. That error is cleared before more Python
    // calls are made, and the ValueError takes its place.
    if ((real == -1.0 && PyErr_Occurred()) || std::fabs(real) > kLargestExactInteger) {
        PyErr_Clear();
        throw py::value_error("integer " + py::str(value).cast<std::string>() +
                              " is too large for an automation value");
    }
    return Variant::R8(real);
}

// The element type and NumPy dtype that an array of `dtype` travels as.
struct ArrayPlan {
    VarType type;
    const char* dtype;
    // Set for 64-bit integers, which travel as float64: their values must be checked before the
    // conversion.
    bool checkExactIntegers = false;
    // NumPy converts True to 1, while a VT_BOOL holds -1 for true, so the converted int16 values
    // have to be negated.
    bool negateBooleans = false;
};

// `type` and `dtype` must name elements of the same size, because the converted array is copied
// into the safe array byte for byte.
ArrayPlan PlanFor(const py::dtype& dtype) {
    const char kind = dtype.kind();
    const size_t size = static_cast<size_t>(dtype.itemsize());
    switch (kind) {
    case 'b':
        return {platform::VT_BOOL, "int16", false, true};
    case 'i':
        if (size == 1)
            return {platform::VT_I1, "int8"};
        if (size == 2)
            return {platform::VT_I2, "int16"};
        if (size == 4)
            return {platform::VT_I4, "int32"};
        return {platform::VT_R8, "float64", true};
    case 'u':
        if (size == 1)
            return {platform::VT_UI1, "uint8"};
        if (size == 2)
            return {platform::VT_UI2, "uint16"};
        if (size == 4)
            return {platform::VT_UI4, "uint32"};
        return {platform::VT_R8, "float64", true};
    case 'f':
        // Half precision (2 bytes) has no variant type of its own and is widened to float32.
        if (size <= 4)
            return {platform::VT_R4, "float32"};
        // Reals wider than 8 bytes come here too and are narrowed to float64.
        return {platform::VT_R8, "float64"};
    // Complex numbers, dates and records end here. Texts and objects do not, since ArrayToVariant
    // sends them elsewhere first.
    default:
        throw py::type_error("arrays of dtype " + py::str(py::handle(dtype)).cast<std::string>() +
                             " cannot be passed to an automation member");
    }
}

std::vector<SafeArray::Dimension> DimensionsOf(const py::array& array) {
    std::vector<SafeArray::Dimension> dimensions;
    for (py::ssize_t axis = 0; axis < array.ndim(); ++axis)
        dimensions.push_back({static_cast<uint32_t>(array.shape(axis)), 0});
    return dimensions;
}

// The array's elements in first-dimension-fastest order, as `dtype`.
py::array FortranOrdered(const py::array& array, const char* dtype) {
    const py::module_ numpy = py::module_::import("numpy");
    // Naming the dtype also brings byte-swapped elements into native order. The result is
    // contiguous, which the memcpy in NumericArrayToVariant relies on.
    return numpy.attr("asfortranarray")(array, py::arg("dtype") = dtype).cast<py::array>();
}

void CheckExactIntegers(const py::array& array) {
    // NumPy's max raises an error on an empty array.
    if (array.size() == 0)
        return;
    const py::module_ numpy = py::module_::import("numpy");
    // Converted before abs is taken: in int64 the absolute value of the lowest integer overflows
    // and stays negative, which would pass the test.
    const py::object reals = array.attr("astype")("float64");
    const double largest = numpy.attr("abs")(reals).attr("max")().cast<double>();
    if (largest > kLargestExactInteger)
        throw py::value_error("array holds integers too large for an automation value");
}

// Side of the square tiles of the transposing copy, so that the rows read and the columns
// written stay in cache.
constexpr py::ssize_t kCopyTile = 64;

// Copies a one- or two-dimensional array of Source elements, in whatever strides it has, into
// `target` with its first index fastest, converting each element to Target on the way.
template <class Source, class Target>
void CopyFirstIndexFastest(const py::array& array, void* out) {
    const auto* base = static_cast<const char*>(array.data());
    auto* target = static_cast<Target*>(out);
    // Offsets are in bytes and signed, since a reversed view has negative strides. The memcpy
    // allows for elements that are not aligned for Source, as a field of a packed record may be.
    const auto at = [base](py::ssize_t offset) {
        Source value;
        std::memcpy(&value, base + offset, sizeof value);
        return static_cast<Target>(value);
    };
    const py::ssize_t rows = array.shape(0);
    const py::ssize_t rowStride = array.strides(0);
    if (array.ndim() == 1) {
        for (py::ssize_t i = 0; i < rows; ++i)
            target[i] = at(i * rowStride);
        return;
    }
    const py::ssize_t cols = array.shape(1);
    const py::ssize_t colStride = array.strides(1);
    // With 100 rows the tiles cover rows 0 to 63 and 64 to 99; std::min cuts the last one short.
    for (py::ssize_t i0 = 0; i0 < rows; i0 += kCopyTile) {
        const py::ssize_t i1 = std::min(rows, i0 + kCopyTile);
        for (py::ssize_t j0 = 0; j0 < cols; j0 += kCopyTile) {
            const py::ssize_t j1 = std::min(cols, j0 + kCopyTile);
            // Rows run innermost, so each column is written in consecutive places. In a 2 by 3
            // array, element (1, 2) goes to target[2 * 2 + 1], the last of the six.
            for (py::ssize_t j = j0; j < j1; ++j)
                for (py::ssize_t i = i0; i < i1; ++i)
                    target[j * rows + i] = at(i * rowStride + j * colStride);
        }
    }
}

// The single copy of a one- or two-dimensional numeric array into `out` (of the plan's element
// type); false for the dtypes and shapes that go through NumPy's own conversion.
bool CopyDirectly(const py::array& array, const ArrayPlan& plan, void* out) {
    // Booleans need the negation that only the slower path does, and byte-swapped elements would
    // be misread by a plain memcpy.
    if (array.ndim() > 2 || plan.negateBooleans || !array.dtype().attr("isnative").cast<bool>())
        return false;
    const char kind = array.dtype().kind();
    const auto size = static_cast<size_t>(array.dtype().itemsize());
    // Each Target must match the type that PlanFor gives for the same kind and size, as `out` was
    // allocated for it; that is why 64-bit integers are written as double. Half and extended
    // precision match no branch and go through NumPy.
    if (kind == 'f' && size == 8)
        CopyFirstIndexFastest<double, double>(array, out);
    else if (kind == 'f' && size == 4)
        CopyFirstIndexFastest<float, float>(array, out);
    else if (kind == 'i' && size == 1)
        CopyFirstIndexFastest<int8_t, int8_t>(array, out);
    else if (kind == 'i' && size == 2)
        CopyFirstIndexFastest<int16_t, int16_t>(array, out);
    else if (kind == 'i' && size == 4)
        CopyFirstIndexFastest<int32_t, int32_t>(array, out);
    else if (kind == 'i' && size == 8)
        CopyFirstIndexFastest<int64_t, double>(array, out);
    else if (kind == 'u' && size == 1)
        CopyFirstIndexFastest<uint8_t, uint8_t>(array, out);
    else if (kind == 'u' && size == 2)
        CopyFirstIndexFastest<uint16_t, uint16_t>(array, out);
    else if (kind == 'u' && size == 4)
        CopyFirstIndexFastest<uint32_t, uint32_t>(array, out);
    else if (kind == 'u' && size == 8)
        CopyFirstIndexFastest<uint64_t, double>(array, out);
    else
        return false;
    return true;
}

// A view of a two-dimensional array whose elements travel as they are stored (native reals and
// integers of up to 32 bits), else null.
std::shared_ptr<SafeArray> ViewOf(const py::array& array) {
    if (array.ndim() != 2 || array.size() == 0 || !array.dtype().attr("isnative").cast<bool>())
        return nullptr;
    const char kind = array.dtype().kind();
    if (kind != 'f' && kind != 'i' && kind != 'u')
        return nullptr;
    const ArrayPlan plan = PlanFor(array.dtype());
    // The size test turns away reals that would be widened or narrowed, such as float16 (2 bytes
    // stored, 4 planned). It cannot catch 64-bit integers, which are as large as the double
    // planned for them, so the flag is tested as well.
    if (plan.checkExactIntegers ||
        platform::RawElementSize(plan.type) != static_cast<size_t>(array.dtype().itemsize()))
        return nullptr;
    // NumPy's strides are passed on in bytes, so slices and transposed arrays can be lent as they
    // lie.
    return SafeArray::View(plan.type, DimensionsOf(array),
                           static_cast<const std::byte*>(array.data()),
                           {array.strides(0), array.strides(1)});
}

Variant NumericArrayToVariant(const py::array& array) {
    const ArrayPlan plan = PlanFor(array.dtype());
    // Checked before anything is allocated or copied, as the conversion to double would hide the
    // loss.
    if (plan.checkExactIntegers)
        CheckExactIntegers(array);
    auto safeArray = SafeArray::Create(plan.type, DimensionsOf(array));
    if (!safeArray->HasData() || CopyDirectly(array, plan, safeArray->RawData()))
        return Variant::Array(std::move(safeArray));
    // What CopyDirectly refused: booleans, byte-swapped elements, unusual real sizes, and three or
    // more dimensions.
    py::array ordered = FortranOrdered(array, plan.dtype);
    // The negative of a Fortran-ordered array keeps that order, so the memcpy below still finds
    // the first index fastest.
    if (plan.negateBooleans)
        ordered = py::module_::import("numpy").attr("negative")(ordered).cast<py::array>();
    std::memcpy(safeArray->RawData(), ordered.data(),
                safeArray->ElementCount() * safeArray->ElementSize());
    return Variant::Array(std::move(safeArray));
}

// Bytes are taken as they are, because str() of b'ab' would give the text "b'ab'" with its prefix
// and quotes.
std::string TextOf(py::handle element) {
    if (PyBytes_Check(element.ptr()))
        return py::reinterpret_borrow<py::bytes>(element).cast<std::string>();
    return py::str(element).cast<std::string>();
}

// Texts and mixed elements: one text or variant per element, in the same order. An element that
// is None is an empty variant (inside an array there is no argument to leave out).
Variant ElementwiseArrayToVariant(const py::array& array, VarType type, int depth) {
    auto safeArray = SafeArray::Create(type, DimensionsOf(array));
    // Raveling in "F" order matches the safe array's memory: [[a, b], [c, d]] becomes a, c, b, d.
    // The list owns the elements that the loop borrows.
    const py::list elements = array.attr("ravel")(py::arg("order") = "F").attr("tolist")();
    for (size_t i = 0; i < safeArray->ElementCount(); ++i) {
        const py::handle element = elements[i];
        if (type == platform::VT_BSTR)
            safeArray->Strings()[i] = TextOf(element);
        else
            safeArray->Variants()[i] = element.is_none() ? Variant() : Convert(element, depth + 1);
    }
    return Variant::Array(std::move(safeArray));
}

Variant ArrayToVariant(const py::array& array, int depth) {
    // An object array that holds itself comes back here with a greater depth each time, and is
    // refused with a ValueError at depth 32.
    if (depth >= kMaxNesting)
        throw py::value_error("arrays nested more than " + std::to_string(kMaxNesting) +
                              " deep (or holding themselves) cannot be passed to an automation "
                              "member");
    // An array without axes passes as its single element. It counts as a level too, since such an
    // array can also hold itself.
    if (array.ndim() == 0)
        return Convert(array.attr("item")(), depth + 1);
    const char kind = array.dtype().kind();
    if (kind == 'U' || kind == 'S')
        return ElementwiseArrayToVariant(array, platform::VT_BSTR, depth);
    if (kind == 'O')
        return ElementwiseArrayToVariant(array, platform::VT_VARIANT, depth);
    return NumericArrayToVariant(array);
}

// Small NumPy scalars keep their width: int16 gives I2, float32 gives R4. The others are converted
// as the Python value that item() returns, so an int64 of 5 becomes I4.
Variant NumpyScalarToVariant(py::handle value, int depth) {
    const py::array array = py::module_::import("numpy").attr("asarray")(value);
    const py::dtype dtype = array.dtype();
    const char kind = dtype.kind();
    const py::object item = array.attr("item")();
    if (kind == 'f' && dtype.itemsize() <= 4)
        return Variant::R4(item.cast<float>());
    if ((kind == 'i' || kind == 'u') && dtype.itemsize() <= 2)
        return kind == 'i' ? (dtype.itemsize() == 1 ? Variant::I1(item.cast<int8_t>())
                                                    : Variant::I2(item.cast<int16_t>()))
                           : (dtype.itemsize() == 1 ? Variant::UI1(item.cast<uint8_t>())
                                                    : Variant::UI2(item.cast<uint16_t>()));
    if (kind == 'c')
        throw py::type_error("complex numbers cannot be passed to an automation member");
    return Convert(item, depth);
}

// Must suit what FromVariant returns for an element of the type: dates and currency come as
// floats, hence float64. Texts and variants stay Python objects.
const char* DtypeOf(VarType type) {
    switch (type) {
    case platform::VT_I1:
        return "int8";
    case platform::VT_I2:
        return "int16";
    case platform::VT_I4:
        return "int32";
    case platform::VT_UI1:
        return "uint8";
    case platform::VT_UI2:
        return "uint16";
    case platform::VT_UI4:
        return "uint32";
    case platform::VT_R4:
        return "float32";
    case platform::VT_BOOL:
        return "bool";
    case platform::VT_R8:
    case platform::VT_DATE:
    case platform::VT_CY:
        return "float64";
    default:
        return "object";
    }
}

// A NumPy array of the safe array's shape, element (i, j) being row i, column j.
py::object ArrayFromVariant(const SafeArray& array) {
    py::list shape;
    for (const auto& dimension : array.Dimensions())
        shape.append(dimension.count);
    py::list elements;
    for (size_t i = 0; i < array.ElementCount(); ++i)
        elements.append(FromVariant(array.ElementAt(i)));
    const py::object flat = py::module_::import("numpy").attr("array")(
        elements, py::arg("dtype") = DtypeOf(array.ElementType()));
    // Undoes the first-index-fastest order: with shape (2, 3), flat element 4 lands in row 0,
    // column 2.
    return flat.attr("reshape")(shape, py::arg("order") = "F");
}

// The order of the tests matters, because Python types overlap and the first match wins.
Variant Convert(py::handle value, int depth) {
    if (value.is_none())
        return Variant::Missing();
    // Must precede the integer test: bool is a subclass of int, and True would otherwise travel as
    // the number 1.
    if (PyBool_Check(value.ptr()))
        return Variant::Bool(value.ptr() == Py_True);
    if (PyLong_Check(value.ptr()))
        return IntegerToVariant(value);
    // Also takes NumPy's float64 scalars, which derive from Python's float.
    if (PyFloat_Check(value.ptr()))
        return Variant::R8(PyFloat_AsDouble(value.ptr()));
    if (PyUnicode_Check(value.ptr()))
        return Variant::String(value.cast<std::string>());
    if (py::isinstance<platform::DispatchObject>(value))
        return Variant::Dispatch(value.cast<platform::DispatchObject*>());
    const py::module_ numpy = py::module_::import("numpy");
    if (py::isinstance(value, numpy.attr("generic")))
        return NumpyScalarToVariant(value, depth);
    if (py::isinstance<py::array>(value))
        return ArrayToVariant(value.cast<py::array>(), depth);
    // NumPy picks a common dtype for the items: [1, 2.5] travels as reals, while [1, None] becomes
    // an object array whose None is an empty variant.
    if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr()))
        return ArrayToVariant(numpy.attr("asarray")(value).cast<py::array>(), depth);
    // A path object (pathlib.Path) is the file name it stands for, as ImportStyle takes it.
    const py::module_ os = py::module_::import("os");
    // fsdecode gives a text even if the path object yields bytes.
    if (py::isinstance(value, os.attr("PathLike")))
        return Variant::String(os.attr("fsdecode")(value).cast<std::string>());
    // Plain bytes end here as well; they are accepted only as elements of a NumPy bytes array.
    throw py::type_error("values of type " +
                         py::str(py::type::of(value).attr("__name__")).cast<std::string>() +
                         " cannot be passed to an automation member");
}

} // namespace

Variant ToVariant(py::handle value) {
    return Convert(value, 0);
}

// views_ itself holds one reference, so a count above 1 means that something else still holds the
// view. The call's own variants should be gone by then, or they count as holders and cause a
// needless copy.
CallArgumentViews::~CallArgumentViews() {
    for (const std::shared_ptr<SafeArray>& view : views_)
        if (view.use_count() > 1)
            view->Detach();
}

Variant CallArgumentViews::ToVariant(py::handle value) {
    // Lists and scalars have no NumPy buffer to lend. The namespace is spelled out because this
    // member hides the free function of the same name.
    if (!py::isinstance<py::array>(value))
        return python::ToVariant(value);
    const auto array = py::reinterpret_borrow<py::array>(value);
    std::shared_ptr<SafeArray> view = ViewOf(array);
    if (!view)
        return python::ToVariant(value);
    // Recorded before the view is moved into the variant, so that the destructor can find it.
    views_.push_back(view);
    return Variant::Array(std::move(view));
}

py::object FromVariant(const Variant& value) {
    const Variant& v = value.Dereferenced();
    if (const SafeArray* array = v.GetArray())
        return ArrayFromVariant(*array);
    // A reference that is still unresolved is copied into a variant of its own and converted from
    // there; a negative result means failure and gives None.
    if (v.IsByRef()) {
        Variant referenced;
        if (v.ChangeType(referenced, platform::VT_VARIANT) < 0)
            return py::none();
        return FromVariant(referenced);
    }
    switch (v.BaseType()) {
    case platform::VT_I2:
        return py::int_(v.GetI2());
    case platform::VT_I4:
        return py::int_(v.GetI4());
    case platform::VT_I1:
        return py::int_(v.GetI1());
    case platform::VT_UI1:
        return py::int_(v.GetUI1());
    case platform::VT_UI2:
        return py::int_(v.GetUI2());
    case platform::VT_UI4:
        return py::int_(v.GetUI4());
    case platform::VT_R4:
        return py::float_(v.GetR4());
    case platform::VT_R8:
        return py::float_(v.GetR8());
    case platform::VT_CY:
        // Currency is an integer count of ten-thousandths: 125000 is 12.5.
        return py::float_(static_cast<double>(v.GetCurrency()) / 10000.0);
    case platform::VT_DATE:
        // A date stays the number that the variant holds; no datetime object is made.
        return py::float_(v.GetDate());
    case platform::VT_BSTR:
        return py::str(v.GetString());
    case platform::VT_BOOL:
        return py::bool_(v.GetBool());
    case platform::VT_DISPATCH:
    case platform::VT_UNKNOWN:
        if (!v.GetDispatch())
            return py::none();
        return py::cast(Ref<platform::DispatchObject>(v.GetDispatch()));
    // Variants without a value, such as the empty ones inside arrays, become None, as does every
    // type not listed above.
    default:
        return py::none();
    }
}

} // namespace vorn::python
