/*
 * Turns lines of text into a two-dimensional array of doubles. Read fetches one line at a time,
 * ParseLine splits it and appends its numbers to values_, and Read then counts the row, drops it
 * as a header or raises an error. Both methods work on values_, so a dropped line has to be taken
 * out again before the next one is parsed. The numbers move into the array only at the end, when
 * the row count is known.
 */
#include "data/TextTableReader.h"

#include "data/DataFileError.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace vorn {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A field as an error message quotes it: a long one (a whole line read with the wrong
// separator) is cut after kQuotedFieldLength characters.
constexpr size_t kQuotedFieldLength = 40;

std::string Shortened(std::string_view field) {
    if (field.size() <= kQuotedFieldLength)
        return std::string(field);
    return std::string(field.substr(0, kQuotedFieldLength)) + "...";
}

// The byte order mark that spreadsheets write at the start of a UTF-8 text file.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Only the text is lowered, so the suffix must be given in lower case: "A.CSV" ends with ".csv",
// but nothing ends with ".CSV".
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    text = text.substr(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != suffix[i])
            return false;
    return true;
}

} // namespace

TextTableReader::TextTableReader(std::string name, Separator separator)
    : name_(std::move(name)), separator_(separator) {}

TextTableReader::Separator TextTableReader::SeparatorForPath(std::string_view path) {
    if (EndsWithNoCase(path, ".csv"))
        return Separator::kComma;
    if (EndsWithNoCase(path, ".tsv"))
        return Separator::kTab;
    return Separator::kBlanks;
}

bool TextTableReader::ParseField(std::string_view field, double& value) {
    field = Trimmed(field);
    if (field.empty()) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    // from_chars takes "-" but not "+" as a sign; a second sign stays an error.
    if (field.front() == '+' && field.size() > 1 && field[1] != '-' && field[1] != '+')
        field.remove_prefix(1);
    // from_chars reads in the C locale whatever the process's locale is.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be consumed: "12abc" stops before the "a" and is refused. A number
    // outside the range of a double sets the error code and is refused too.
    return error == std::errc() && end == field.data() + field.size();
}

// A run of blanks counts as one separator and gives no empty fields. Each comma or tab ends a
// field, so "1,,3" gives three fields and "1," gives two, the last one empty.
template <class Visit>
void TextTableReader::ForEachField(std::string_view line, Visit visit) const {
    if (separator_ == Separator::kBlanks) {
        size_t start = 0;
        while (true) {
            while (start < line.size() && IsBlank(line[start]))
                ++start;
            if (start == line.size())
                return;
            size_t end = start;
            while (end < line.size() && !IsBlank(line[end]))
                ++end;
            visit(line.substr(start, end - start));
            start = end;
        }
    }
    const char separator = separator_ == Separator::kComma ? ',' : '\t';
    size_t start = 0;
    while (true) {
        const size_t end = line.find(separator, start);
        // For the last field end is npos, and the oversized length makes substr take the rest of
        // the line.
        visit(line.substr(start, end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

TextTableReader::ParsedLine TextTableReader::ParseLine(std::string_view line, size_t lineNumber) {
    ParsedLine parsed;
    ForEachField(line, [&](std::string_view field) {
        ++parsed.fields;
        // Fields after the first bad one are still counted, because Read compares the field count
        // before it reports a bad field.
        if (parsed.badField != 0)
            return;
        double value = 0.0;
        if (!ParseField(field, value)) {
            parsed.badField = parsed.fields;
            // This is a view into the caller's line, valid only until that line is changed or read
            // over.
            parsed.badText = Trimmed(field);
            return;
        }
        if (values_.size() == kMaxDataFileValues)
            Fail(lineNumber, " more than " + std::to_string(kMaxDataFileValues) + " values");
        values_.push_back(value);
    });
    return parsed;
}

bool TextTableReader::ReadLine(std::istream& input, std::string& line, size_t lineNumber) const {
    line.clear();
    std::streambuf& buffer = *input.rdbuf();
    for (int c = buffer.sbumpc(); c != std::char_traits<char>::eof(); c = buffer.sbumpc()) {
        if (c == '\n')
            return true;
        if (line.size() == kMaxLineBytes)
            Fail(lineNumber, " a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        line.push_back(static_cast<char>(c));
    }
    // A last line without a line break still counts if it holds characters, while a text that ends
    // in one adds no empty line.
    return !line.empty();
}

// The text follows the second colon directly, so callers start it with a space or with a field
// number.
void TextTableReader::Fail(size_t lineNumber, const std::string& what) const {
    throw DataFileError(name_ + ":" + std::to_string(lineNumber) + ":" + what);
}

std::shared_ptr<platform::SafeArray> TextTableReader::Read(std::istream& input) {
    values_.clear();
    std::string line;
    size_t lineNumber = 0;
    size_t columns = 0; // fields of the first row; 0 before it
    size_t rows = 0;
    bool headerPossible = true;
    while (ReadLine(input, line, lineNumber + 1)) {
        ++lineNumber;
        // Left in place, the mark would turn the first row into a header that is skipped.
        if (lineNumber == 1 && line.starts_with(kUtf8ByteOrderMark))
            line.erase(0, kUtf8ByteOrderMark.size());
        const std::string_view content = Trimmed(line);
        if (content.empty() || content.front() == '#')
            continue;
        const size_t rowStart = values_.size();
        // The untrimmed line is parsed, since leading and trailing tabs mark empty fields in a
        // tab-separated row and trimming would lose them.
        const ParsedLine parsed = ParseLine(line, lineNumber);
        // The first numeric row sets columns; until then it is 0, so a header may have a different
        // number of fields.
        if (columns != 0 && parsed.fields != columns)
            Fail(lineNumber, " " + std::to_string(parsed.fields) + " fields, expected " +
                                 std::to_string(columns));
        if (parsed.badField != 0) {
            // Removes the numbers that stood before the bad field. Left in, they would shift every
            // later row, as rows are found by position.
            values_.resize(rowStart);
            if (headerPossible) {
                headerPossible = false;
                continue;
            }
            Fail(lineNumber, std::to_string(parsed.badField) + ": not a number: \"" +
                                 Shortened(parsed.badText) + "\"");
        }
        headerPossible = false;
        columns = parsed.fields;
        ++rows;
    }
    if (rows == 0)
        throw DataFileError(name_ + ": no numbers");
    auto array = platform::SafeArray::Create(
        platform::VT_R8, {{static_cast<uint32_t>(rows), 0}, {static_cast<uint32_t>(columns), 0}});
    // The array's first dimension (the row) varies fastest.
    const std::span<double> elements = array->Elements<double>();
    // With 2 rows and 3 columns, the value at row 1, column 0 moves from values_[3] to
    // elements[1].
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < columns; ++j)
            elements[i + rows * j] = values_[i * columns + j];
    values_.clear();
    // Clearing alone would keep the capacity, and a reader kept after a large table would hold on
    // to that memory.
    values_.shrink_to_fit();
    return array;
}

} // namespace vorn
