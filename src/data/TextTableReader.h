#pragma once
// Reads a table of numbers from text: one row a line, fields split by commas (CSV), tabs (TSV) or
// runs of blanks. Lines starting with '#' and blank lines are skipped, and so is a first line
// whose fields are not all numbers (a header). An empty field, "nan" or "NaN" is NaN; "inf" and
// "-inf" are infinities. Numbers are read in the C locale whatever the process's locale. The text
// is read a line at a time, so a large file is never held in memory.
#include "platform/automation/Variant.h"

#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace vorn {

class TextTableReader {
public:
    enum class Separator { kComma, kTab, kBlanks };

    // `name` is the file's name in error messages.
    TextTableReader(std::string name, Separator separator);

    // The separator a file name's extension implies: ".csv" comma, ".tsv" tab, else blanks.
    static Separator SeparatorForPath(std::string_view path);

    // The table as a two-dimensional array of doubles, lines × fields, lower bounds 0. Raises
    // DataFileError for a row with another number of fields than the first ("z.csv:3: 2 fields,
    // expected 3"), a field that is not a number ("z.csv:2:2: not a number: \"five\""), or no
    // numbers at all.
    std::shared_ptr<platform::SafeArray> Read(std::istream& input);

    // A field's value: true and `value` set when it is a number (or empty, NaN).
    static bool ParseField(std::string_view field, double& value);

private:
    // Splits `line` into fields_ (views into `line`).
    void SplitLine(std::string_view line);
    // Appends the fields of line `lineNumber` as numbers; false when some field is not one, then
    // `badField` is its index from 0.
    bool AppendNumbers(size_t& badField);
    [[noreturn]] void Fail(size_t lineNumber, const std::string& what) const;

    std::string name_;
    Separator separator_;
    std::vector<std::string_view> fields_;
    std::vector<double> values_; // row by row
};

} // namespace vorn
