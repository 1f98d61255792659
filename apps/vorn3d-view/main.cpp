// vorn3d-view: the graph in a window, showing its plots' sample surfaces, spectrum-coloured and
// lit, as a form designer shows the control. `--load FILE` shows a saved graph instead;
// `--set PATH=VALUE` assigns settings of the automation interface as the command line does;
// `--screenshot FILE` draws the window once into a PNG file and exits.
#include "ViewerWindow.h"
#include "commands/SettingsCommand.h"
#include "commands/Suggestion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Before the user's settings, which may override them.
const std::vector<std::string> kSampleSettings = {
    "Caption=vorn3d: the sample surface",
    "Plots(1).Style=vornSurfaceLine",
    "Plots(1).ColorMapStyle=vornColorSpectrum",
    "Lighting=True",
};

// The saved graph or the sample settings, then the user's settings.
std::vector<vorn::StateStep> StartSteps(const QString& savedGraph, const QStringList& settings) {
    std::vector<vorn::StateStep> steps;
    if (!savedGraph.isEmpty())
        steps.push_back({vorn::StateStep::kLoad, savedGraph.toStdString()});
    else
        for (const std::string& setting : kSampleSettings)
            steps.push_back({vorn::StateStep::kSet, setting});
    for (const QString& setting : settings)
        steps.push_back({vorn::StateStep::kSet, setting.toStdString()});
    return steps;
}

struct ViewerOptions {
    QCommandLineOption load{"load", "Show the graph saved in FILE (before the settings).", "FILE"};
    QCommandLineOption set{"set", "Assign a setting of the graph, in order.", "PATH=VALUE"};
    QCommandLineOption screenshot{"screenshot", "Draw the window into FILE (PNG) and exit.",
                                  "FILE"};
};

// Adds the viewer's options to the parser; returns every option's name, for naming the one a
// misspelt option stands for.
std::vector<std::string> AddOptions(QCommandLineParser& parser, const ViewerOptions& options) {
    parser.setApplicationDescription("The vorn3d graph in a window.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QList<QCommandLineOption> own = {options.load, options.set, options.screenshot};
    parser.addOptions(own);
    std::vector<std::string> names = {"--help", "--version"};
    for (const QCommandLineOption& option : own)
        names.push_back("--" + option.names().front().toStdString());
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

// The application's arguments (Qt's own taken out); false after naming an unusable one.
bool ParseArguments(QCommandLineParser& parser, const std::vector<std::string>& names) {
    if (parser.parse(QCoreApplication::arguments()))
        return true;
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) {
        std::cerr << "error: " << parser.errorText().toStdString() << "\n";
        return false;
    }
    const std::string word =
        (unknown.front().size() == 1 ? "-" : "--") + unknown.front().toStdString();
    const std::vector<std::string_view> known(names.begin(), names.end());
    std::cerr << "error: " << vorn::UnknownWordMessage("option", word, known)
              << "\nrun vorn3d-view --help for the usage\n";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("vorn3d-view");
    QCoreApplication::setApplicationVersion(VORN_VERSION_STRING);
    if (AnswersWithoutDisplay(argc, argv))
        return 0;
    QApplication application(argc, argv);
    QCommandLineParser parser;
    const ViewerOptions options;
    if (!ParseArguments(parser, AddOptions(parser, options)))
        return 2;
    const QCommandLineOption& load = options.load;
    const QCommandLineOption& set = options.set;
    const QCommandLineOption& screenshot = options.screenshot;

    vorn::ViewerWindow window;
    if (const int status =
            vorn::ApplyStateSteps(window.graphWidget().control(),
                                  StartSteps(parser.value(load), parser.values(set)), std::cerr))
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
