#pragma once
// The error of a data file that cannot be read: one line naming the file and the place
// ("z.csv:3: 2 fields, expected 3"), as the command line and the viewer show it.
#include <cstddef>
#include <stdexcept>

namespace vorn {

class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No data file holds more values than this: a count read from a file never asks for more memory
// (2^28 doubles are 2 GiB).
constexpr size_t kMaxDataFileValues = size_t{1} << 28;

} // namespace vorn
