// vorn3d-view: the graph in a window, showing its plots' sample surfaces, spectrum-coloured and
// lit, as a form designer shows the control. `vorn3d-view FILE` shows a saved graph (FILE.vorn,
// FILE.json) or plots a data file as a simple surface; the data options (`--simple Z` and the
// others), `--set PATH=VALUE`, `--load FILE` and `--import-style FILE` apply in order as on the
// command line; `--screenshot FILE` draws the window once into a PNG file and exits.
#include "ViewerWindow.h"
#include "commands/SettingsCommand.h"
#include "commands/Suggestion.h"
#include "platform/gdi/ImageFileFormat.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// The options that become steps of the graph's state, in order; listed here for --help.
constexpr StepOption kStepOptions[] = {
    {"simple", "Plot the matrix in file Z (Plot3DSimpleSurface).", "Z"},
    {"surface", "Plot vectors X, Y and matrix Z (Plot3DSurface).", "X Y Z"},
    {"parametric", "Plot matrices X, Y, Z (Plot3DParametricSurface).", "X Y Z"},
    {"curve", "Plot the x, y, z[, w] columns of FILE, or vectors X Y Z (Plot3DCurve).", "FILE"},
    {"set", "Assign a setting of the graph.", "PATH=VALUE"},
    {"load", "Show the graph saved in FILE.", "FILE"},
    {"import-style", "Import the style file FILE (.vornx).", "FILE"},
};

// The sample look, then the FILE argument, then the user's steps. A loaded graph keeps its own
// look; plotted data take the file's name as the caption.
std::vector<vorn::StateStep> StartSteps(const QStringList& files,
                                        std::vector<vorn::StateStep> userSteps) {
    std::vector<vorn::StateStep> fileSteps;
    for (const QString& file : files)
        fileSteps.push_back(vorn::FileArgumentStep(file.toStdString()));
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

// The options that Qt's parser reads; the state steps are taken out before it runs.
struct ViewerOptions {
    QCommandLineOption screenshot{"screenshot", "Draw the window into FILE (PNG) and exit.",
                                  "FILE"};
};

// Adds the viewer's options, and the state-step options for the help text, to the parser.
// Returns every option's name, for naming the one a misspelt option stands for.
std::vector<std::string> AddOptions(QCommandLineParser& parser, const ViewerOptions& options) {
    parser.setApplicationDescription(
        "The vorn3d graph in a window: a saved graph (FILE.vorn, FILE.json) or the data file FILE\n"
        "plotted as a simple surface; data files as in `vorn3d --help` (.csv, .tsv, text, .npy,\n"
        "FILE.npz:NAME). The data and settings options apply in order, after FILE; --w W after a\n"
        "data option gives its magnitude.");
    parser.addHelpOption();
    parser.addVersionOption();
    for (const StepOption& option : kStepOptions)
        parser.addOption(QCommandLineOption(option.name, option.description, option.values));
    parser.addOption(options.screenshot);
    parser.addPositionalArgument("FILE", "A saved graph to show or a data file to plot.", "[FILE]");
    std::vector<std::string> names = {"--help", "--version", "--screenshot"};
    for (const std::string_view name : vorn::StateStepOptions())
        names.emplace_back(name);
    return names;
}

// Help and version need no display: they are answered before the application connects to one.
bool AnswersWithoutDisplay(int argc, char** argv) {
    QCommandLineParser parser;
    const ViewerOptions options;
    AddOptions(parser, options);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h" || argument == "-?" ||
            argument == "--help-all") {
            // Without an application the parser cannot know the program's name.
            std::cout
                << parser.helpText().replace("<executable_name>", "vorn3d-view").toStdString();
            return true;
        }
        if (argument == "--version" || argument == "-v") {
            std::cout << "vorn3d-view " << VORN_VERSION_STRING << "\n";
            return true;
        }
    }
    return false;
}

// Takes the state steps out of the application's arguments (Qt's own taken out already), in
// order, as the command line reads them; returns the rest for Qt's parser, or nothing after
// naming a state-step option given without all its values (`--w` without a data option before
// it, `--surface x.csv y.csv`) with what it takes, as the command line does.
std::optional<QStringList> TakeStateSteps(std::vector<vorn::StateStep>& steps) {
    const QStringList given = QCoreApplication::arguments();
    std::vector<std::string> arguments;
    for (const QString& argument : given.mid(1))
        arguments.push_back(argument.toStdString());
    QStringList rest = given.mid(0, 1);
    const std::span<const std::string_view> options = vorn::StateStepOptions();
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (std::optional<vorn::StateStep> step = vorn::ParseStateStep(arguments, i)) {
            steps.push_back(std::move(*step));
        } else if (std::ranges::find(options, arguments[i]) != options.end()) {
            std::cerr << "error: " << vorn::RefusedArgumentMessage(arguments[i], options) << "\n";
            return std::nullopt;
        } else {
            rest << QString::fromStdString(arguments[i]);
        }
    }
    return rest;
}

// An unknown option as it was typed: Qt's parser reports the name without its dashes.
std::string AsTyped(const QString& name, const QStringList& arguments) {
    for (const QString& argument : arguments) {
        const QString option = argument.section('=', 0, 0);
        if (option == "--" + name || option == "-" + name)
            return option.toStdString();
    }
    return (name.size() == 1 ? "-" : "--") + name.toStdString();
}

// The arguments left after the state steps; false after naming an unusable one: an unknown
// option or more than one FILE.
bool ParseArguments(QCommandLineParser& parser, const QStringList& arguments,
                    const std::vector<std::string>& names) {
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) {
            std::cerr << "error: " << parser.errorText().toStdString() << "\n";
            return false;
        }
        const std::string word = AsTyped(unknown.front(), arguments);
        const std::vector<std::string_view> known(names.begin(), names.end());
        std::cerr << "error: " << vorn::UnknownWordMessage("option", word, known)
                  << "\nrun vorn3d-view --help for the usage\n";
        return false;
    }
    if (parser.positionalArguments().size() > 1) {
        std::cerr << "error: one FILE at most, not \""
                  << parser.positionalArguments().join(' ').toStdString() << "\"\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("vorn3d-view");
    QCoreApplication::setApplicationVersion(VORN_VERSION_STRING);
    if (AnswersWithoutDisplay(argc, argv))
        return 0;
    // QApplication sets the process locale from the environment (setlocale(LC_ALL, "")), which
    // the label formatter reads: the window shows the user's decimal separator and month names.
    QApplication application(argc, argv);
    std::vector<vorn::StateStep> userSteps;
    const std::optional<QStringList> rest = TakeStateSteps(userSteps);
    if (!rest)
        return vorn::kSettingsExitError;
    QCommandLineParser parser;
    const ViewerOptions options;
    if (!ParseArguments(parser, *rest, AddOptions(parser, options)))
        return vorn::kSettingsExitError;

    vorn::ViewerWindow window;
    if (const int status = vorn::ApplyStateSteps(
            window.graphWidget().control(),
            StartSteps(parser.positionalArguments(), std::move(userSteps)), std::cerr))
        return status;
    // The window's pixels are a raster image only: other names are refused before it shows.
    if (parser.isSet(options.screenshot) &&
        vorn::platform::ImageFileFormatOf(parser.value(options.screenshot).toStdString()) !=
            vorn::platform::ImageFileFormat::Png) {
        std::cerr << "error: --screenshot writes a PNG image of the window: \""
                  << parser.value(options.screenshot).toStdString()
                  << "\" does not end in .png (vorn3d render writes .pdf, .svg and .eps)\n";
        return vorn::kSettingsExitError;
    }
    window.show();
    if (parser.isSet(options.screenshot)) {
        const QString path = parser.value(options.screenshot);
        QTimer::singleShot(0, &window, [&window, path] {
            // The graph draws on a thread of its own, perhaps into a window of its own: its
            // picture is its finished frame as the screen shows it.
            vorn::GraphWidget& graph = window.graphWidget();
            const QImage picture = graph.grabGraph();
            QPixmap shot = window.grab();
            QPainter(&shot).drawImage(graph.mapTo(&window, QPoint(0, 0)), picture);
            const bool saved = shot.save(path, "PNG");
            if (!saved)
                std::cerr << "error: cannot write \"" << path.toStdString() << "\"\n";
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
