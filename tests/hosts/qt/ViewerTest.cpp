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
};

ViewerRun RunViewer(const QStringList& arguments) {
    QProcess viewer;
    viewer.start(VORN_VIEWER_PATH, arguments);
    if (!viewer.waitForFinished(60000))
        return {-1, "the viewer did not finish"};
    return {viewer.exitCode(), QString::fromUtf8(viewer.readAllStandardError())};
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
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x) {
            const QColor color = image.pixelColor(x, y);
            blue = color.hsvSaturation() > 200 && std::abs(color.hsvHue() - 240) < 20;
        }
    EXPECT_TRUE(blue);
}

TEST(ViewerTest, SettingsApplyAndAFailingSettingStopsTheViewer) {
    QTemporaryDir directory;
    const QString path = directory.filePath("view.png");
    EXPECT_EQ(RunViewer({"--set", "ViewMode=1", "--screenshot", path}).exitCode, 0);
    const ViewerRun failed = RunViewer({"--set", "ViewMode=9", "--screenshot", path + "2"});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_TRUE(failed.errors.contains("Value not in enumeration.")) << failed.errors.toStdString();
    EXPECT_FALSE(QFile::exists(path + "2"));
}

} // namespace
