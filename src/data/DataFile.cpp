/*
 * Turns a path into a table of doubles, and such a table into the variants that plot methods take.
 * ReadDataFile picks the reader from a lowercased copy of the path, while the readers and error
 * messages get the path as typed. In a table's memory the row index varies fastest, so a column is
 * one contiguous run; VectorArgument and ColumnArgument rely on this to copy elements without
 * rearranging them. No state is kept between calls.
 */
#include "data/DataFile.h"

#include "data/DataFileError.h"
#include "data/NpyReader.h"
#include "data/NpzArchive.h"
#include "data/TextTableReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

namespace vorn {

namespace {

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

std::shared_ptr<platform::SafeArray> ReadArchiveArray(const std::string& path) {
    // Lowering keeps the length, so an offset found in the copy also cuts the original path, and
    // the array name keeps its case: "Run.NPZ:Xy" gives "Run.NPZ" and "Xy".
    const std::string lowered = Lowered(path);
    const size_t suffix = lowered.rfind(".npz");
    std::string archivePath = path;
    std::string arrayName;
    if (suffix != std::string::npos && lowered.compare(suffix, 5, ".npz:") == 0) {
        archivePath = path.substr(0, suffix + 4);
        arrayName = path.substr(suffix + 5);
    }
    const NpzArchive archive(archivePath, archivePath);
    // An empty name, from "a.npz" or "a.npz:", is accepted only when the archive holds exactly one
    // array; otherwise the error lists the names to choose from.
    if (arrayName.empty()) {
        const std::vector<std::string> names = archive.Names();
        if (names.size() != 1) {
            std::string list;
            for (const std::string& name : names)
                list += (list.empty() ? "" : ", ") + name;
            throw DataFileError(archivePath + ": holds " + std::to_string(names.size()) +
                                " arrays (" + list + "): name one as " + archivePath + ":NAME");
        }
        arrayName = names.front();
    }
    // Declared ahead of the view and kept until Read returns, because the span owns no bytes
    // itself.
    std::vector<std::byte> storage;
    const std::span<const std::byte> image = archive.Image(arrayName, storage);
    return NpyReader(archivePath + ":" + arrayName).Read(image);
}

std::shared_ptr<platform::SafeArray> ReadTextFile(const std::string& path) {
    // The error_code overload does not throw; if the path cannot be examined it yields false, and
    // the open below reports the failure.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw DataFileError(path + ": not a regular file");
    std::ifstream input(path, std::ios::binary);
    if (!input)
        throw DataFileError(path + ": cannot open: " + std::strerror(errno));
    return TextTableReader(path, TextTableReader::SeparatorForPath(path)).Read(input);
}

bool IsArchivePath(const std::string& lowered) {
    return lowered.ends_with(".npz") || lowered.find(".npz:") != std::string::npos;
}

} // namespace

std::shared_ptr<platform::SafeArray> ReadDataFile(const std::string& path,
                                                  std::istream& standardInput) {
    if (path == "-")
        return TextTableReader("standard input", TextTableReader::Separator::kBlanks)
            .Read(standardInput);
    const std::string lowered = Lowered(path);
    if (lowered.ends_with(".npy"))
        return NpyReader(path).ReadFile(path);
    if (IsArchivePath(lowered))
        return ReadArchiveArray(path);
    return ReadTextFile(path);
}

platform::Variant MatrixArgument(std::shared_ptr<platform::SafeArray> table) {
    return platform::Variant::Array(std::move(table));
}

platform::Variant VectorArgument(std::shared_ptr<platform::SafeArray> table) {
    // Copying in memory order is right only when one dimension is 1: a 1 x 3 and a 3 x 1 table
    // both hold their three elements in sequence.
    if (table->GetDimension(0).count != 1 && table->GetDimension(1).count != 1)
        return platform::Variant::Array(std::move(table));
    // One row or one column: the elements are already in order.
    auto vector =
        platform::SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(table->ElementCount()));
    const std::span<const double> values = std::as_const(*table).Elements<double>();
    std::copy(values.begin(), values.end(), vector->Elements<double>().begin());
    return platform::Variant::Array(std::move(vector));
}

platform::Variant ColumnArgument(const platform::SafeArray& table, uint32_t column) {
    const uint32_t rows = table.GetDimension(0).count;
    auto vector = platform::SafeArray::Vector(platform::VT_R8, rows);
    const std::span<const double> values = table.Elements<double>();
    // Column c starts at rows * c: with 4 rows, column 2 is elements 8 to 11. The cast comes
    // before the product so that it is not computed in 32 bits. The caller must keep `column`
    // below the table's column count.
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(rows) * column, rows,
                vector->Elements<double>().begin());
    return platform::Variant::Array(std::move(vector));
}

} // namespace vorn
