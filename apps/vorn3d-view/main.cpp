// vorn3d-view: the graph in a window, showing its plots' sample surfaces, spectrum-coloured and
// lit, as a form designer shows the control. `vorn3d-view FILE` shows a saved graph (FILE.vorn,
// FILE.json) or plots a data file as a simple surface; the data options (`--simple Z` and the
// others), `--set PATH=VALUE`, `--load FILE` and `--import-style FILE` apply in order as on the
// command line; `--screenshot FILE` draws the window once into a PNG file and exits.
#include "ViewerWindow.h"
#include "commands/SettingsCommand.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <iostream>
#include <string>
#include <vector>

namespace {

// Before the user's settings, which may override them.
const std::vector<std::string> kSampleSettings = {
    "Plots(1).Style=vornSurfaceLine",
    "Plots(1).ColorMapStyle=vornColorSpectrum",
    "Lighting=True",
};

struct StepOption {
    const char* name;
    const char* description;
    const char* values;
};

// The options that become steps of the graph's state, in order; listed here for --help and to
// catch one given without all its values.
constexpr StepOption kStepOptions[] = {
    {"simple", "Plot the matrix in file Z (Plot3DSimpleSurface).", "Z"},
    {"surface", "Plot vectors X, Y and matrix Z (Plot3DSurface).", "X Y Z"},
    {"parametric", "Plot matrices X, Y, Z (Plot3DParametricSurface).", "X Y Z"},
    {"curve", "Plot the x, y, z[, w] columns of FILE, or vectors X Y Z (Plot3DCurve).", "FILE"},
    {"set", "Assign a setting of the graph.", "PATH=VALUE"},
    {"load", "Show the graph saved in FILE.", "FILE"},
    {"import-style", "Import the style file FILE (.vornx).", "FILE"},
};

bool IsGraphFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "vorn" || suffix == "json";
}

// The sample look, then the FILE argument, then the user's steps. A loaded graph keeps its own
// look; plotted data take the file's name as the caption.
std::vector<vorn::StateStep> StartSteps(const QStringList& files,
                                        std::vector<vorn::StateStep> userSteps) {
    std::vector<vorn::StateStep> fileSteps;
    for (const QString& file : files) {
        if (IsGraphFile(file))
            fileSteps.push_back({vorn::StateStep::kLoad, file.toStdString(), {}});
        else
            fileSteps.push_back({vorn::StateStep::kPlotData,
                                 {},
                                 {"Plot3DSimpleSurface", {file.toStdString()}, {}}});
    }
    std::vector<vorn::StateStep> steps;
    bool loadsGraph = false;
    std::string dataName;
    for (const std::vector<vorn::StateStep>* list : {&fileSteps, &userSteps})
        for (const vorn::StateStep& step : *list) {
            loadsGraph = loadsGraph || step.kind == vorn::StateStep::kLoad;
            if (step.kind == vorn::StateStep::kPlotData && dataName.empty())
                dataName = QFileInfo(QString::fromStdString(step.data.files.back()))
                               .fileName()
                               .toStdString();
        }
    if (!loadsGraph) {
        steps.push_back({vorn::StateStep::kSet,
                         "Caption=vorn3d: " + (dataName.empty() ? "the sample surface" : dataName),
                         {}});
        for (const std::string& setting : kSampleSettings)
            steps.push_back({vorn::StateStep::kSet, setting, {}});
    }
    steps.insert(steps.end(), fileSteps.begin(), fileSteps.end());
    steps.insert(steps.end(), userSteps.begin(), userSteps.end());
    return steps;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("vorn3d-view");
    QApplication::setApplicationVersion(VORN_VERSION_STRING);

    // The state steps first, as the command line reads them; the rest goes to Qt's parser.
    const QStringList given = QApplication::arguments();
    std::vector<std::string> arguments;
    for (const QString& argument : given.mid(1))
        arguments.push_back(argument.toStdString());
    std::vector<vorn::StateStep> userSteps;
    QStringList rest = given.mid(0, 1);
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (std::optional<vorn::StateStep> step = vorn::ParseStateStep(arguments, i))
            userSteps.push_back(std::move(*step));
        else
            rest << QString::fromStdString(arguments[i]);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The vorn3d graph in a window: a saved graph (FILE.vorn, FILE.json) or the data file FILE\n"
        "plotted as a simple surface; data files as in `vorn3d --help` (.csv, .tsv, text, .npy,\n"
        "FILE.npz:NAME). The data and settings options apply in order, after FILE; --w W after a\n"
        "data option gives its magnitude.");
    parser.addHelpOption();
    parser.addVersionOption();
    for (const StepOption& option : kStepOptions)
        parser.addOption(QCommandLineOption(option.name, option.description, option.values));
    const QCommandLineOption screenshot("screenshot", "Draw the window into FILE (PNG) and exit.",
                                        "FILE");
    parser.addOption(screenshot);
    parser.addPositionalArgument("FILE", "A saved graph to show or a data file to plot.", "[FILE]");
    parser.process(rest);
    for (const StepOption& option : kStepOptions)
        if (parser.isSet(option.name)) {
            std::cerr << "error: --" << option.name << " takes " << option.values << "\n";
            return vorn::kSettingsExitError;
        }
    if (parser.positionalArguments().size() > 1) {
        std::cerr << "error: one FILE at most, not \""
                  << parser.positionalArguments().join(' ').toStdString() << "\"\n";
        return vorn::kSettingsExitError;
    }

    vorn::ViewerWindow window;
    if (const int status = vorn::ApplyStateSteps(
            window.graphWidget().control(),
            StartSteps(parser.positionalArguments(), std::move(userSteps)), std::cerr))
        return status;
    window.show();
    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QTimer::singleShot(0, &window, [&window, path] {
            const bool saved = window.grab().save(path, "PNG");
            if (!saved)
                std::cerr << "error: cannot write \"" << path.toStdString() << "\"\n";
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
