/*
 * Runs the built Vellaro and vellaro-cli executables as separate processes and judges them only by
 * what they show outside. Under a private Xvfb display with a temporary home, xdotool finds the
 * main window and reads its geometry, and ImageMagick's import captures it. Other tests check that
 * a corrupt data store ends start-up with one message and that a second start hands over to the
 * first. The fixture skips when Xvfb is not running. The Host and Cli tests at the end use no
 * display and only check command-line handling.
 */
#include "platform/SqliteBoxStore.h"

#include "TestSupport.h"
#include "XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

QProcessEnvironment vellaroEnvironment(const XvfbServer& x, const TempDir& home) {
    return testing_support::privateEnvironment(home.path(), x.environment());
}

// The dark theme background (0xFF221327), give or take the faint wash a screen lays over it.
bool isThemeBackground(QRgb pixel) {
    const QRgb theme = 0xFF221327u;
    return qAbs(qRed(pixel) - qRed(theme)) <= 3 && qAbs(qGreen(pixel) - qGreen(theme)) <= 3 &&
           qAbs(qBlue(pixel) - qBlue(theme)) <= 3;
}

int visibleWindowsNamedVellaro(const XvfbServer& x) {
    const auto found =
        x.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^Vellaro$")});
    if (!found || found->isEmpty())
        return 0;
    // xdotool prints one window id per line, so the line count is the number of visible windows
    // with that exact title. A failed run or empty output counts as 0.
    return int(found->split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

class HostTest : public testing::Test {
protected:
    void SetUp() override {
        if (!x.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
    }
    XvfbServer x;
    TempDir home;
};

TEST_F(HostTest, MainWindowAppearsWithItsSizeTitleAndBackground) {
    QProcess vellaro;
    vellaro.setProcessEnvironment(vellaroEnvironment(x, home));
    vellaro.start(QStringLiteral(VELLARO_PATH), {});
    ASSERT_TRUE(vellaro.waitForStarted());
    const auto window = x.waitForWindow(QStringLiteral("^Vellaro$"), 30000, &vellaro);
    ASSERT_TRUE(window) << "no visible window named Vellaro; Vellaro "
                        << testing_support::describeProcess(vellaro).toStdString();
    std::optional<QString> geometry;
    // The window can map before it takes its final size, so geometry is read again until the width
    // appears. The timeout result is ignored because the assertions below report what was last
    // read.
    testing_support::waitUntil(
        [&] {
            geometry = x.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                         QStringLiteral("--shell"), *window});
            return geometry && geometry->contains(QStringLiteral("WIDTH=1100"));
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry->contains(QStringLiteral("WIDTH=1100"))) << geometry->toStdString();
    EXPECT_TRUE(geometry->contains(QStringLiteral("HEIGHT=720"))) << geometry->toStdString();

    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    const QString shot = QStringLiteral(SCREENSHOT_DIR "/host-main-window.png");
    // Mapped is not yet painted: take shots until the first frame is there.
    QImage image;
    testing_support::waitUntil(
        [&] {
            // A failed capture just means another try; the window may not be ready to be grabbed
            // yet.
            if (!x.run(QStringLiteral("import"), {QStringLiteral("-window"), *window, shot}))
                return false;
            image = QImage(shot);
            // Point (20, 20) lies inside the window's background, so the theme colour there means
            // the first frame has been painted.
            return !image.isNull() && isThemeBackground(image.pixel(20, 20));
        },
        std::chrono::seconds(30));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(isThemeBackground(image.pixel(20, 20))) << std::hex << image.pixel(20, 20);

    vellaro.terminate();
    EXPECT_TRUE(vellaro.waitForFinished(30000));
}

TEST_F(HostTest, DamagedStoreStopsStartWithOneSentence) {
    // 4096 bytes of 'z' sit where the store file belongs, so the file exists but is not a valid
    // database. Start-up must fail on it rather than replace it.
    const QByteArray garbage(4096, 'z');
    home.write(QStringLiteral("data/") + QLatin1String(SqliteBoxStore::kFileName), garbage);
    QProcess vellaro;
    vellaro.setProcessEnvironment(vellaroEnvironment(x, home));
    vellaro.start(QStringLiteral(VELLARO_PATH), {});
    ASSERT_TRUE(vellaro.waitForFinished(30000));
    EXPECT_NE(vellaro.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(vellaro.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Vellaro cannot open its data store at ") +
                             home.file(QStringLiteral("data/vellaro.db"))))
        << err.toStdString();
}

TEST_F(HostTest, ASecondStartHandsOverToTheFirstAndEnds) {
    QProcess first;
    first.setProcessEnvironment(vellaroEnvironment(x, home));
    first.start(QStringLiteral(VELLARO_PATH), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Vellaro$"), 30000, &first))
        << "no visible window named Vellaro; Vellaro "
        << testing_support::describeProcess(first).toStdString();

    // Each pass starts a second instance, once with no arguments and once with --toggle. That
    // instance must exit normally with 0 while the first keeps running.
    for (const QStringList& arguments : {QStringList(), QStringList{QStringLiteral("--toggle")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess second;
        second.setProcessEnvironment(vellaroEnvironment(x, home));
        second.start(QStringLiteral(VELLARO_PATH), arguments);
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << testing_support::describeProcess(second).toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);
        // The window count is checked only after the plain start: a second start must not add a
        // window of its own.
        if (arguments.isEmpty()) {
            EXPECT_EQ(visibleWindowsNamedVellaro(x), 1);
        }
    }

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(30000));
}

// This test uses no fixture and no display environment, so it runs even without Xvfb.
TEST(Host, VersionAndUnknownArguments) {
    QProcess vellaro;
    vellaro.start(QStringLiteral(VELLARO_PATH), {QStringLiteral("--version")});
    ASSERT_TRUE(vellaro.waitForFinished(30000));
    EXPECT_EQ(vellaro.exitCode(), 0);
    EXPECT_TRUE(vellaro.readAllStandardOutput().startsWith("Vellaro " VELLARO_VERSION));

    // An unknown flag and an extra argument after --toggle must both give exit code 2 and the
    // usage line. The same QProcess is reused once each run has finished.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--bogus")},
          QStringList{QStringLiteral("--toggle"), QStringLiteral("extra")}}) {
        vellaro.start(QStringLiteral(VELLARO_PATH), arguments);
        ASSERT_TRUE(vellaro.waitForFinished(30000));
        EXPECT_EQ(vellaro.exitCode(), 2);
        EXPECT_TRUE(vellaro.readAllStandardError().contains("Usage: Vellaro [--toggle]"));
    }
}

// vellaro-cli must report the same VELLARO_VERSION and reject an unknown flag with exit code 2.
TEST(Cli, VersionAndHelp) {
    QProcess cli;
    cli.start(QStringLiteral(VELLARO_CLI_PATH), {QStringLiteral("--version")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_TRUE(cli.readAllStandardOutput().startsWith("vellaro-cli " VELLARO_VERSION));

    cli.start(QStringLiteral(VELLARO_CLI_PATH), {QStringLiteral("--bogus")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 2);
}

} // namespace
