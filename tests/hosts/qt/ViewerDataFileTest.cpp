// vorn3d-view started on a data file, as a user starts it from a shell under the X server.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct ViewerRun {
    int exitCode;
    QString errors;
};

// Runs the viewer to its end and gathers what it wrote to standard error. The exit code -1 marks a
// run that did not start or took longer than 60 seconds, which no test here expects.
ViewerRun RunViewer(const QStringList& arguments) {
    QProcess viewer;
    viewer.start(VORN_VIEWER_PATH, arguments);
    if (!viewer.waitForFinished(60000))
        return {-1, "the viewer did not finish"};
    return {viewer.exitCode(), QString::fromUtf8(viewer.readAllStandardError())};
}

// The unnamed QTextStream flushes when its statement ends and the file closes on return, so the
// viewer started afterwards finds the whole text.
QString WriteText(const QTemporaryDir& directory, const QString& name, const QString& text) {
    QFile file(directory.filePath(name));
    file.open(QIODevice::WriteOnly);
    QTextStream(&file) << text;
    return directory.filePath(name);
}

// A 20 × 30 surface with one tall peak.
QString Peak() {
    QString text;
    for (int i = 0; i < 20; ++i) {
        // A node gets 5 when its squared distance from row 10, column 15 is below 9: (12, 17)
        // gives 4 + 4 = 8 and is raised, (13, 15) gives 9 and stays 0. The first value of a row
        // goes without a comma.
        for (int j = 0; j < 30; ++j)
            text += QString(j ? ",%1" : "%1")
                        .arg((i - 10) * (i - 10) + (j - 15) * (j - 15) < 9 ? 5.0 : 0.0);
        text += "\n";
    }
    return text;
}

TEST(ViewerDataFileTest, ADataFileIsPlottedAsTheSimpleSurfaceOption) {
    QTemporaryDir directory;
    const QString data = WriteText(directory, "peak.csv", Peak());
    const QString shown = directory.filePath("shown.png");
    const QString option = directory.filePath("option.png");
    const QString sample = directory.filePath("sample.png");
    // Three pictures are compared: the file given alone, the file after --simple, and no file at
    // all. The first two must match pixel for pixel, and the third must differ, or equality would
    // also hold if the data were ignored.
    const ViewerRun run = RunViewer({data, "--screenshot", shown});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(RunViewer({"--simple", data, "--screenshot", option}).exitCode, 0);
    ASSERT_EQ(RunViewer({"--screenshot", sample}).exitCode, 0);
    const QImage image(shown);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image, QImage(option));
    EXPECT_NE(image, QImage(sample)) << "the data replace the sample surface";
}

TEST(ViewerDataFileTest, AGraphFileIsLoadedAndABadDataFileStopsTheViewer) {
    QTemporaryDir directory;
    const QString graph = WriteText(
        directory, "graph.json", R"({"_Version": 131072, "Caption": "Loaded", "Reset_0": true})");
    const QString shot = directory.filePath("graph.png");
    // Gives the graph file without an option, as a data file is given, and adds a setting to show
    // that both work in one run.
    const ViewerRun run = RunViewer({graph, "--set", "ViewMode=1", "--screenshot", shot});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFile::exists(shot));
    const QString bad = WriteText(directory, "bad.csv", "1,2,3\n4,5\n");
    const QString never = directory.filePath("never.png");
    const ViewerRun failed = RunViewer({bad, "--screenshot", never});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_TRUE(failed.errors.contains("error: " + bad + ":2: 2 fields, expected 3"))
        << failed.errors.toStdString();
    EXPECT_FALSE(QFile::exists(never));
    // Only two files stand between --surface and the next option, one short of X, Y and Z.
    const ViewerRun partial = RunViewer({"--surface", bad, bad, "--screenshot", never});
    EXPECT_EQ(partial.exitCode, 2);
    EXPECT_TRUE(partial.errors.contains("error: --surface takes the files X Y Z"))
        << partial.errors.toStdString();
}

} // namespace
