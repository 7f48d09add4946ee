#include "platform/SqliteBoxStore.h"

#include "TestSupport.h"
#include "XvfbServer.h"

#include <QDir>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

QProcessEnvironment vellaroEnvironment(const XvfbServer& x, const TempDir& home) {
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("VELLARO_DATA_DIR"), home.file(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
    return env;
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
    // Generous limits: a loaded machine may take a while to start the program and map it. A
    // start whose window never shows is tried again, up to three starts in all.
    QProcess vellaro;
    std::optional<QString> window;
    for (int attempt = 0; attempt < 3 && !window; ++attempt) {
        if (vellaro.state() != QProcess::NotRunning) {
            vellaro.kill();
            vellaro.waitForFinished();
        }
        vellaro.setProcessEnvironment(vellaroEnvironment(x, home));
        vellaro.start(QStringLiteral(VELLARO_PATH), {});
        ASSERT_TRUE(vellaro.waitForStarted());
        window = x.waitForWindow(QStringLiteral("^Vellaro$"), 15000);
    }
    ASSERT_TRUE(window) << "no visible window named Vellaro; output: "
                        << vellaro.readAllStandardError().toStdString();
    std::optional<QString> geometry;
    testing_support::waitUntil(
        [&] {
            geometry = x.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                         QStringLiteral("--shell"), *window});
            return geometry && geometry->contains(QStringLiteral("WIDTH=1100"));
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry->contains(QStringLiteral("WIDTH=1100"))) << geometry->toStdString();
    EXPECT_TRUE(geometry->contains(QStringLiteral("HEIGHT=720"))) << geometry->toStdString();

    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    const QString shot = QStringLiteral(SCREENSHOT_DIR "/host-main-window.png");
    // Mapped is not yet painted: take shots until the first frame is there.
    QImage image;
    testing_support::waitUntil(
        [&] {
            if (!x.run(QStringLiteral("import"), {QStringLiteral("-window"), *window, shot}))
                return false;
            image = QImage(shot);
            return !image.isNull() && image.pixel(20, 20) == 0xFF221327u;
        },
        std::chrono::seconds(10));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(20, 20), 0xFF221327u);

    vellaro.terminate();
    EXPECT_TRUE(vellaro.waitForFinished(5000));
}

TEST_F(HostTest, DamagedStoreStopsStartWithOneSentence) {
    const QByteArray garbage(4096, 'z');
    home.write(QStringLiteral("data/") + QLatin1String(SqliteBoxStore::kFileName), garbage);
    QProcess vellaro;
    vellaro.setProcessEnvironment(vellaroEnvironment(x, home));
    vellaro.start(QStringLiteral(VELLARO_PATH), {});
    ASSERT_TRUE(vellaro.waitForFinished(10000));
    EXPECT_NE(vellaro.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(vellaro.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Vellaro cannot open its data store at ") +
                             home.file(QStringLiteral("data/vellaro.db"))))
        << err.toStdString();
}

TEST(Cli, VersionAndHelp) {
    QProcess cli;
    cli.start(QStringLiteral(VELLARO_CLI_PATH), {QStringLiteral("--version")});
    ASSERT_TRUE(cli.waitForFinished(5000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_TRUE(cli.readAllStandardOutput().startsWith("vellaro-cli " VELLARO_VERSION));

    cli.start(QStringLiteral(VELLARO_CLI_PATH), {QStringLiteral("--bogus")});
    ASSERT_TRUE(cli.waitForFinished(5000));
    EXPECT_EQ(cli.exitCode(), 2);
}

} // namespace
