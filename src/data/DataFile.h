#pragma once
// Data files as the command line and the viewer read them for the plot methods: the format is
// chosen by the name. "-" is standard input (text); ".npy" a NumPy array; "FILE.npz:NAME" the
// array NAME of a NumPy archive ("FILE.npz" alone when it holds one array); any other name is a
// text table (".csv" comma-separated, ".tsv" tab-separated, else blank-separated).
#include "platform/automation/Variant.h"

#include <istream>
#include <memory>
#include <string>

namespace vorn {

// The file's numbers as a two-dimensional array of doubles: element (i, j) is row i, column j
// (for text, line i and field j). Raises DataFileError naming the file and the place.
std::shared_ptr<platform::SafeArray> ReadDataFile(const std::string& path,
                                                  std::istream& standardInput);

// A matrix argument of a plot method: the two-dimensional array itself.
platform::Variant MatrixArgument(std::shared_ptr<platform::SafeArray> table);
// A vector argument: a table of one column or one row becomes a one-dimensional array; any other
// shape stays two-dimensional, for the plot method to refuse with its own error.
platform::Variant VectorArgument(std::shared_ptr<platform::SafeArray> table);
// Column `column` (from 0) of a table as a one-dimensional array.
platform::Variant ColumnArgument(const platform::SafeArray& table, uint32_t column);

} // namespace vorn
