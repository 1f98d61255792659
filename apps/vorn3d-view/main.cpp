// vorn3d-view: the graph in a window, showing its plots' sample surfaces, spectrum-coloured and
// lit, as a form designer shows the control. `--set PATH=VALUE` assigns settings of the
// automation interface as the command line does; `--screenshot FILE` draws the window once into a
// PNG file and exits.
#include "ViewerWindow.h"
#include "control/SettingsCommand.h"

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

std::vector<std::string> ToStrings(const QStringList& list) {
    std::vector<std::string> strings;
    for (const QString& text : list)
        strings.push_back(text.toStdString());
    return strings;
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
    const QCommandLineOption set("set", "Assign a setting of the graph, in order.", "PATH=VALUE");
    const QCommandLineOption screenshot("screenshot", "Draw the window into FILE (PNG) and exit.",
                                        "FILE");
    parser.addOption(set);
    parser.addOption(screenshot);
    parser.process(application);

    vorn::ViewerWindow window;
    for (const std::vector<std::string>& settings :
         {kSampleSettings, ToStrings(parser.values(set))})
        if (const int status =
                vorn::ApplySettings(window.graphWidget().control(), settings, std::cerr))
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
