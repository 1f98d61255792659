#pragma once
// Reads a NumPy array image (the .npy format, versions 1 to 3): booleans, signed and unsigned
// integers and floats of every size and of either byte order, in C or Fortran order, with one or
// two dimensions. Structured, object, complex, text and date arrays, and arrays of other
// dimension counts, are refused by name. The elements are converted in one pass from the image
// into the array of doubles.
#include "platform/automation/Variant.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorn {

class NpyReader {
public:
    // `name` is the file's name in error messages.
    explicit NpyReader(std::string name);

    // The array as a two-dimensional array of doubles, lower bounds 0: a one-dimensional array
    // of n elements is n rows × 1 column. Raises DataFileError.
    std::shared_ptr<platform::SafeArray> Read(std::span<const std::byte> image) const;
    // Maps the file at `path` and reads it.
    std::shared_ptr<platform::SafeArray> ReadFile(const std::string& path) const;

private:
    struct Header;
    // The header's dictionary: element type, order and shape.
    Header ParseHeader(std::string_view text) const;
    [[noreturn]] void Fail(const std::string& what) const;

    std::string name_;
};

} // namespace vorn
