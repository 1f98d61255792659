// vorn3d-view: the graph in a window, showing its plots' sample surfaces, spectrum-coloured and
// lit, as a form designer shows the control. `--load FILE` shows a saved graph instead;
// `--set PATH=VALUE` assigns settings of the automation interface as the command line does;
// `--screenshot FILE` draws the window once into a PNG file and exits.
#include "ViewerWindow.h"
#include "commands/SettingsCommand.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <iostream>
#include <string>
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

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("vorn3d-view");
    QApplication::setApplicationVersion(VORN_VERSION_STRING);

    QCommandLineParser parser;
    parser.setApplicationDescription("The vorn3d graph in a window.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption load("load", "Show the graph saved in FILE (before the settings).",
                                  "FILE");
    const QCommandLineOption set("set", "Assign a setting of the graph, in order.", "PATH=VALUE");
    const QCommandLineOption screenshot("screenshot", "Draw the window into FILE (PNG) and exit.",
                                        "FILE");
    parser.addOption(load);
    parser.addOption(set);
    parser.addOption(screenshot);
    parser.process(application);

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
