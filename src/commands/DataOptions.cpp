#include "commands/DataOptions.h"

#include "data/DataFile.h"
#include "data/DataFileError.h"

#include <algorithm>

namespace vorn {

namespace {

struct MethodOption {
    std::string_view option;
    const char* method;
    size_t files;
    const char* usage;
};

constexpr MethodOption kMethods[] = {
    {"--simple", "Plot3DSimpleSurface", 1, "the file Z"},
    {"--surface", "Plot3DSurface", 3, "the files X Y Z"},
    {"--parametric", "Plot3DParametricSurface", 3, "the files X Y Z"},
    {"--curve", "Plot3DCurve", 3, "a file of columns x, y, z[, w] or the files X Y Z"},
};

// A value rather than the next option: "-" (standard input) or a name not starting with '-';
// "get" starts the reads of the settings command.
bool IsFileArgument(const std::string& argument) {
    return argument == "-" || (!argument.starts_with('-') && argument != "get");
}

// `--name FILE` or `--name=FILE` at arguments[i]; advances i past it. A separate value must look
// like a file, so that a missing one does not swallow the next option.
std::optional<std::string> SingleValue(const std::vector<std::string>& arguments, size_t& i,
                                       std::string_view option) {
    const std::string& argument = arguments[i];
    if (argument == option && i + 1 < arguments.size() && IsFileArgument(arguments[i + 1]))
        return arguments[++i];
    if (argument.starts_with(option) && argument.size() > option.size() &&
        argument[option.size()] == '=')
        return argument.substr(option.size() + 1);
    return std::nullopt;
}

std::optional<std::vector<std::string>> MethodFiles(const std::vector<std::string>& arguments,
                                                    size_t& i, const MethodOption& method) {
    if (method.files == 1 || arguments[i] != method.option) {
        std::optional<std::string> file = SingleValue(arguments, i, method.option);
        if (!file)
            return std::nullopt;
        return std::vector<std::string>{*file};
    }
    const size_t available = arguments.size() - i - 1;
    // --curve takes one table, or three vectors when three files follow.
    size_t count = method.files;
    if (method.option == "--curve" &&
        (available < 3 || !IsFileArgument(arguments[i + 2]) || !IsFileArgument(arguments[i + 3])))
        count = 1;
    if (available < count)
        return std::nullopt;
    for (size_t k = 1; k <= count; ++k)
        if (!IsFileArgument(arguments[i + k]))
            return std::nullopt;
    std::vector<std::string> files(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   arguments.begin() + static_cast<std::ptrdiff_t>(i + count) + 1);
    i += count;
    return files;
}

platform::Variant Argument(std::shared_ptr<platform::SafeArray> table, bool matrix) {
    return matrix ? MatrixArgument(std::move(table)) : VectorArgument(std::move(table));
}

// What W is compared by: rows and columns for a surface, the count of points for a curve.
struct GridShape {
    bool matrix;
    size_t rows;
    size_t columns;

    static GridShape Of(const platform::SafeArray& table, bool matrix) {
        if (matrix)
            return {true, table.GetDimension(0).count, table.GetDimension(1).count};
        return {false, table.ElementCount(), 1};
    }
    bool operator==(const GridShape&) const = default;
    std::string Text() const {
        return matrix ? std::to_string(rows) + "x" + std::to_string(columns)
                      : std::to_string(rows) + (rows == 1 ? " value" : " values");
    }
};

// W colours z node by node, so it has z's shape. The plot method would read a smaller W over
// and over and leave the rest of a larger one unused: a W of another shape is almost always the
// wrong file.
void CheckMagnitudeShape(const GridShape& z, const std::string& zFile, const platform::SafeArray& w,
                         const std::string& wFile) {
    const GridShape shape = GridShape::Of(w, z.matrix);
    if (shape != z)
        throw DataFileError("w (" + wFile + ") is " + shape.Text() + " but z (" + zFile + ") is " +
                            z.Text() + ": w gives each node of z its colour and " +
                            "needs z's shape");
}

bool IsVector(const platform::SafeArray& table) {
    return table.GetDimension(0).count == 1 || table.GetDimension(1).count == 1;
}

std::string Count(size_t count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// The plot methods draw only what the smallest argument covers and drop the rest without a
// word, so arguments that do not fit one another are refused, naming their files and sizes.
// Arguments of the wrong kind (a matrix for x) are left to the method's own error.
void CheckArgumentShapes(const DataStep& step,
                         const std::vector<std::shared_ptr<platform::SafeArray>>& tables) {
    static constexpr const char* kNames[] = {"x", "y", "z"};
    if (step.method == "Plot3DSurface") {
        const platform::SafeArray& z = *tables[2];
        const size_t sides[] = {z.GetDimension(0).count, z.GetDimension(1).count};
        const char* lines[] = {"row", "column"};
        for (size_t k = 0; k < 2; ++k)
            if (IsVector(*tables[k]) && tables[k]->ElementCount() != sides[k])
                throw DataFileError(std::string(kNames[k]) + " (" + step.files[k] + ") has " +
                                    Count(tables[k]->ElementCount(), "value") + " but z (" +
                                    step.files[2] + ") has " + Count(sides[k], lines[k]) +
                                    ": z(i, j) is drawn at x(i), y(j)");
        return;
    }
    const bool curve = step.method == "Plot3DCurve";
    if (step.files.size() != 3 || (!curve && step.method != "Plot3DParametricSurface"))
        return;
    if (curve &&
        !std::all_of(tables.begin(), tables.end(), [](const auto& t) { return IsVector(*t); }))
        return;
    std::vector<GridShape> shapes;
    for (const auto& table : tables)
        shapes.push_back(GridShape::Of(*table, !curve));
    if (shapes[0] == shapes[1] && shapes[1] == shapes[2])
        return;
    throw DataFileError("x (" + step.files[0] + ") is " + shapes[0].Text() + ", y (" +
                        step.files[1] + ") is " + shapes[1].Text() + " and z (" + step.files[2] +
                        ") is " + shapes[2].Text() + ": x, y and z need one " +
                        (curve ? "length" : "shape"));
}

} // namespace

std::optional<std::string> DataOptionUsage(std::string_view argument) {
    if (argument == "--w")
        return "--w takes the file W after a data option";
    for (const MethodOption& method : kMethods)
        if (argument == method.option)
            return std::string(argument) + " takes " + method.usage;
    return std::nullopt;
}

std::optional<DataStep> ParseDataOption(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& argument = arguments[i];
    const auto method = std::find_if(std::begin(kMethods), std::end(kMethods), [&](const auto& m) {
        return argument == m.option || argument.starts_with(std::string(m.option) + "=");
    });
    if (method == std::end(kMethods))
        return std::nullopt;
    size_t next = i;
    std::optional<std::vector<std::string>> files = MethodFiles(arguments, next, *method);
    if (!files)
        return std::nullopt;
    DataStep step{method->method, std::move(*files), {}};
    if (next + 1 < arguments.size()) {
        size_t w = next + 1;
        if (std::optional<std::string> file = SingleValue(arguments, w, "--w")) {
            step.w = *file;
            next = w;
        }
    }
    i = next;
    return step;
}

void CheckStandardInputReadOnce(const std::vector<const DataStep*>& steps) {
    size_t reads = 0;
    for (const DataStep* step : steps)
        reads += std::count(step->files.begin(), step->files.end(), "-") + (step->w == "-");
    if (reads > 1)
        throw DataFileError("- (standard input) is given " + std::to_string(reads) +
                            " times: it can be read once");
}

LoadedDataStep LoadDataStep(const DataStep& step, std::istream& standardInput) {
    LoadedDataStep loaded{step.method, {}};
    // The vectors and matrices of each method, in argument order (w last).
    const bool simple = step.method == "Plot3DSimpleSurface";
    const bool surface = step.method == "Plot3DSurface";
    const bool parametric = step.method == "Plot3DParametricSurface";
    const auto isMatrix = [&](size_t index) {
        return simple || parametric || (surface && index >= 2);
    };
    // The shape that W must have: z's.
    GridShape z{};
    if (step.method == "Plot3DCurve" && step.files.size() == 1) {
        const auto table = ReadDataFile(step.files.front(), standardInput);
        const uint32_t columns = table->GetDimension(1).count;
        if (columns != 3 && columns != 4)
            throw DataFileError(step.files.front() + ": " + std::to_string(columns) +
                                " columns, expected 3 or 4 (x, y, z[, w])");
        for (uint32_t column = 0; column < columns; ++column)
            loaded.arguments.push_back(ColumnArgument(*table, column));
        z = {false, table->GetDimension(0).count, 1};
    } else {
        std::vector<std::shared_ptr<platform::SafeArray>> tables;
        for (const std::string& file : step.files)
            tables.push_back(ReadDataFile(file, standardInput));
        CheckArgumentShapes(step, tables);
        for (size_t k = 0; k < tables.size(); ++k) {
            z = GridShape::Of(*tables[k], isMatrix(k));
            loaded.arguments.push_back(Argument(std::move(tables[k]), isMatrix(k)));
        }
    }
    const size_t wIndex = simple ? 1 : 3;
    if (!step.w.empty()) {
        auto w = ReadDataFile(step.w, standardInput);
        CheckMagnitudeShape(z, step.files.back(), *w, step.w);
        loaded.arguments.resize(wIndex);
        loaded.arguments.push_back(Argument(std::move(w), isMatrix(wIndex)));
    }
    return loaded;
}

void ApplyDataStep(platform::DispatchObject& graph, LoadedDataStep& step) {
    platform::InvokeByName(graph, step.method, platform::kInvokeMethod, step.arguments);
}

} // namespace vorn
