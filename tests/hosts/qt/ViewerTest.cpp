// vorn3d-view as the tests under the X server run it: --screenshot draws the window once.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ViewerRun {
    int exitCode;
    QString errors;
    QString output;
};

// Runs the viewer; without a display it gets neither an X server nor Qt's offscreen platform.
ViewerRun RunViewer(const QStringList& arguments, bool withDisplay = true) {
    // With the display the child simply inherits the environment of the test program.
    QProcess viewer;
    if (!withDisplay) {
        // setProcessEnvironment replaces the whole environment, so it starts from a copy of the
        // system's and drops just the variables that lead Qt to a display or name a platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        viewer.setProcessEnvironment(environment);
    }
    viewer.start(VORN_VIEWER_PATH, arguments);
    // Also false when the program could not be started; -1 then sets the run apart from the codes
    // 0 and 2 that the tests expect.
    if (!viewer.waitForFinished(60000))
        return {-1, "the viewer did not finish", {}};
    return {viewer.exitCode(), QString::fromUtf8(viewer.readAllStandardError()),
            QString::fromUtf8(viewer.readAllStandardOutput())};
}

TEST(ViewerTest, HelpAndVersionNeedNoDisplay) {
    // Both spellings must print to standard output and end with 0, although no window could open
    // in this environment.
    for (const QString option : {"--help", "-h"}) {
        const ViewerRun help = RunViewer({option}, false);
        EXPECT_EQ(help.exitCode, 0) << help.errors.toStdString();
        EXPECT_TRUE(help.output.startsWith("Usage: vorn3d-view [options]"))
            << help.output.toStdString();
        for (const char* listed : {"--load <FILE>", "--set <PATH=VALUE>", "--screenshot <FILE>"})
            EXPECT_TRUE(help.output.contains(listed)) << listed;
    }
    const ViewerRun version = RunViewer({"--version"}, false);
    EXPECT_EQ(version.exitCode, 0);
    // The neighbouring literals are joined by the compiler, so the macro has to be a string
    // literal. The comparison is exact, including the line end.
    EXPECT_EQ(version.output, "vorn3d-view " VORN_VERSION_STRING "\n");
}

TEST(ViewerTest, AMisspeltOptionIsNamedAsTypedWithTheOptionItLikelyStandsFor) {
    // One option close to a known one, which earns a suggestion, and two that resemble none
    // closely enough.
    const struct {
        QString typed;
        QString message;
    } cases[] = {
        {"--scrrenshot", "error: unknown option --scrrenshot; did you mean --screenshot?"},
        {"--x", "error: unknown option --x"},
        {"-q", "error: unknown option -q"},
    };
    for (const auto& [typed, message] : cases) {
        // A valid --screenshot follows the wrong option, so the lack of a picture shows that the
        // viewer stopped rather than skipped the option. The relative name is looked up in the
        // working directory, which the child shares with the test.
        const ViewerRun run = RunViewer({typed, "--screenshot", "view.png"});
        EXPECT_EQ(run.exitCode, 2) << typed.toStdString();
        // The added line end matters for the cases without a suggestion: "--x" followed by "; did
        // you mean" would not match.
        EXPECT_TRUE(run.errors.contains(message + "\n")) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists("view.png"));
    }
}

TEST(ViewerTest, AnOptionWithoutItsValuesIsNamedWithWhatItTakes) {
    // The first case offers --w after a bare file name, with no data option before it; the second
    // ends the command line right after --set, leaving no value to take.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{"z.csv", "--w", "w.csv", "--screenshot", "view.png"},
         "error: --w takes the file W after a data option\n"},
        {{"--screenshot", "view.png", "--set"}, "error: --set needs a value\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const ViewerRun run = RunViewer(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        // Compares the end of the output, so whatever else is written to standard error before the
        // message does no harm.
        EXPECT_TRUE(run.errors.endsWith(message)) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists("view.png"));
    }
}

TEST(ViewerTest, ScreenshotWritesTheWindowWithTheSampleSurface) {
    QTemporaryDir directory;
    const QString path = directory.filePath("view.png");
    const ViewerRun run = RunViewer({"--screenshot", path});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 320);
    // The sample surface in spectrum colours: a strongly blue pixel somewhere.
    bool blue = false;
    // Both loops test the flag as well, so the search ends at the first match instead of reading
    // the rest of the picture.
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x) {
            const QColor color = image.pixelColor(x, y);
            // Qt gives hue in degrees with blue at 240, so 221 to 259 passes, and saturation runs
            // to 255. Greys have hue -1 and saturation 0 and fail both tests, so background and
            // text in grey cannot count.
            blue = color.hsvSaturation() > 200 && std::abs(color.hsvHue() - 240) < 20;
        }
    EXPECT_TRUE(blue);
}

TEST(ViewerTest, AScreenshotOtherThanPngIsRefusedBeforeTheWindowShows) {
    QTemporaryDir directory;
    // A vector format, another pixel format and a name with no ending at all: each is refused with
    // the same message and exit code 2.
    for (const char* name : {"view.svg", "view.jpg", "view"}) {
        const QString path = directory.filePath(name);
        const ViewerRun run = RunViewer({"--screenshot", path});
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_TRUE(run.errors.contains("--screenshot writes a PNG image of the window"))
            << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
}

TEST(ViewerTest, SettingsApplyAndAFailingSettingStopsTheViewer) {
    QTemporaryDir directory;
    const QString path = directory.filePath("view.png");
    EXPECT_EQ(RunViewer({"--set", "ViewMode=1", "--screenshot", path}).exitCode, 0);
    // The changed name keeps the picture of the successful run from being taken for one of this
    // run. The value 9 lies outside the enumeration, whereas 1 was accepted above.
    const ViewerRun failed = RunViewer({"--set", "ViewMode=9", "--screenshot", path + "2"});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_TRUE(failed.errors.contains("Value not in enumeration.")) << failed.errors.toStdString();
    EXPECT_FALSE(QFile::exists(path + "2"));
}

TEST(ViewerTest, ASavedGraphIsShownAndAnUnreadableOneStopsTheViewer) {
    QTemporaryDir directory;
    const QString saved = directory.filePath("graph.json");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"_Version": 131072, "Caption": "Loaded", "Reset_0": true})");
    // Closing writes out the buffered bytes; the viewer is another process and sees only what has
    // reached the file.
    file.close();
    const QString path = directory.filePath("view.png");
    const ViewerRun run = RunViewer({"--load", saved, "--screenshot", path});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    const QString broken = directory.filePath("broken.vorn");
    QFile brokenFile(broken);
    ASSERT_TRUE(brokenFile.open(QIODevice::WriteOnly));
    // The length is given because the data begin with a zero byte: the overload for plain strings
    // would stop there and write nothing.
    brokenFile.write("\x00\x00\x02\x00", 4);
    brokenFile.close();
    const ViewerRun failed = RunViewer({"--load", broken, "--screenshot", path + "2"});
    EXPECT_EQ(failed.exitCode, 2);
    // The file can be opened but ends after four bytes, so the message speaks of its content and
    // not of a missing file.
    EXPECT_TRUE(failed.errors.contains("damaged or incomplete")) << failed.errors.toStdString();
    EXPECT_FALSE(QFile::exists(path + "2"));
}

} // namespace
