// Reading data files as the command line and the viewer do: a 2000 × 2000 table as CSV text,
// streamed a line at a time, and as .npy in either order, converted from the mapped file.
#include "data/DataFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Writes one table of computed values to the temporary directory in each format and times
// vorn::ReadDataFile on it. CsvFile and NpyFile write their file at the first call and afterwards
// only return its path, so the writing is done before the loop in ReadTable starts.
constexpr int kSide = 2000;

std::string TemporaryPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vorn3d-bench-" + name)).string();
}

// Repeatable values from 0 to 100.002: Value(0, 1) is 104729 % 100003 / 1000.0 = 4.726. At side
// 2000 the sum stays below 226 million, well within int.
double Value(int i, int j) {
    return (i * 7919 + j * 104729) % 100003 / 1000.0;
}

const std::string& CsvFile() {
    static const std::string path = [] {
        const std::string file = TemporaryPath("table.csv");
        std::ofstream out(file);
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j)
                out << (j ? "," : "") << Value(i, j);
            out << '\n';
        }
        return file;
    }();
    return path;
}

// A float64 .npy in C order (row by row) or Fortran order (column by column).
const std::string& NpyFile(bool fortranOrder) {
    static std::string paths[2];
    std::string& path = paths[fortranOrder];
    if (!path.empty())
        return path;
    path = TemporaryPath(fortranOrder ? "table-f.npy" : "table-c.npy");
    // The shape is spelled out, so it has to change together with kSide.
    std::string header = std::string("{'descr': '<f8', 'fortran_order': ") +
                         (fortranOrder ? "True" : "False") + ", 'shape': (2000, 2000), }";
    // Pads the preamble to a multiple of 64 bytes: 10 bytes before the header, the text and a
    // newline. For False that is 10 + 65 + 1 = 76, so 52 blanks bring it to 128.
    while ((10 + header.size() + 1) % 64 != 0)
        header += ' ';
    header += '\n';
    std::ofstream out(path, std::ios::binary);
    out.write("\x93NUMPY\x01\x00", 8);
    const char length[2] = {static_cast<char>(header.size() & 0xFF),
                            static_cast<char>(header.size() >> 8)};
    out.write(length, 2);
    out << header;
    for (int outer = 0; outer < kSide; ++outer)
        for (int inner = 0; inner < kSide; ++inner) {
            // The inner index runs fastest in the file, so it is the row in Fortran order and the
            // column in C order; both files describe the same table.
            const double value = fortranOrder ? Value(inner, outer) : Value(outer, inner);
            out.write(reinterpret_cast<const char*>(&value), sizeof value);
        }
    return path;
}

void ReadTable(benchmark::State& state, const std::string& path) {
    std::istringstream none;
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn::ReadDataFile(path, none));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

void ReadCsv(benchmark::State& state) {
    ReadTable(state, CsvFile());
}
void ReadNpyCOrder(benchmark::State& state) {
    ReadTable(state, NpyFile(false));
}
void ReadNpyFortranOrder(benchmark::State& state) {
    ReadTable(state, NpyFile(true));
}

BENCHMARK(ReadCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNpyCOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNpyFortranOrder)->Unit(benchmark::kMillisecond);

} // namespace
