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
    return error == std::errc() && end == field.data() + field.size();
}

void TextTableReader::SplitLine(std::string_view line) {
    fields_.clear();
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
            fields_.push_back(line.substr(start, end - start));
            start = end;
        }
    }
    const char separator = separator_ == Separator::kComma ? ',' : '\t';
    size_t start = 0;
    while (true) {
        const size_t end = line.find(separator, start);
        fields_.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

bool TextTableReader::AppendNumbers(size_t& badField) {
    for (size_t k = 0; k < fields_.size(); ++k) {
        double value = 0.0;
        if (!ParseField(fields_[k], value)) {
            badField = k;
            return false;
        }
        values_.push_back(value);
    }
    return true;
}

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
    while (std::getline(input, line)) {
        ++lineNumber;
        const std::string_view content = Trimmed(line);
        if (content.empty() || content.front() == '#')
            continue;
        SplitLine(line);
        if (columns != 0 && fields_.size() != columns)
            Fail(lineNumber, " " + std::to_string(fields_.size()) + " fields, expected " +
                                 std::to_string(columns));
        const size_t rowStart = values_.size();
        size_t badField = 0;
        if (!AppendNumbers(badField)) {
            values_.resize(rowStart);
            if (headerPossible) {
                headerPossible = false;
                continue;
            }
            Fail(lineNumber, std::to_string(badField + 1) + ": not a number: \"" +
                                 std::string(Trimmed(fields_[badField])) + "\"");
        }
        headerPossible = false;
        columns = fields_.size();
        ++rows;
        if (values_.size() > kMaxDataFileValues)
            Fail(lineNumber, " more than " + std::to_string(kMaxDataFileValues) + " values");
    }
    if (input.bad())
        throw DataFileError(name_ + ": read error");
    if (rows == 0)
        throw DataFileError(name_ + ": no numbers");
    auto array = platform::SafeArray::Create(
        platform::VT_R8, {{static_cast<uint32_t>(rows), 0}, {static_cast<uint32_t>(columns), 0}});
    // The array's first dimension (the row) varies fastest.
    const std::span<double> elements = array->Elements<double>();
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < columns; ++j)
            elements[i + rows * j] = values_[i * columns + j];
    values_.clear();
    values_.shrink_to_fit();
    return array;
}

} // namespace vorn
