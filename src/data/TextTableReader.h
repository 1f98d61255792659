#pragma once
// Reads a table of numbers from text: one row a line, fields split by commas (CSV), tabs (TSV) or
// runs of blanks, after a UTF-8 byte order mark if the text starts with one. Lines starting with
// '#' and blank lines are skipped, and so is a first line whose fields are not all numbers (a
// header). An empty field, "nan" or "NaN" is NaN; "inf" and "-inf" are infinities. Numbers are
// read in the C locale whatever the process's locale. The text is read a line at a time, so a
// large file is never held in memory.
#include "platform/automation/Variant.h"

#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace vorn {

class TextTableReader {
public:
    static constexpr size_t kMaxLineBytes = size_t{1} << 28;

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
    // Fields of a line: their count and, from 1, the first that is not a number (0: none).
    struct ParsedLine {
        size_t fields = 0;
        size_t badField = 0;
        std::string_view badText;
    };

    // Calls `visit` with each field of `line`, in order.
    template <class Visit> void ForEachField(std::string_view line, Visit visit) const;
    // Appends the numbers of line `lineNumber` to values_ up to its first field that is not one.
    ParsedLine ParseLine(std::string_view line, size_t lineNumber);
    // The next line without its '\n'; false at the end. A line longer than kMaxLineBytes stops
    // the read, so that a file without line breaks is not gathered whole.
    bool ReadLine(std::istream& input, std::string& line, size_t lineNumber) const;
    [[noreturn]] void Fail(size_t lineNumber, const std::string& what) const;

    std::string name_;
    Separator separator_;
    std::vector<double> values_; // row by row
};

} // namespace vorn
