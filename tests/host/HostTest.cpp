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
    QProcess vellaro;
    vellaro.setProcessEnvironment(vellaroEnvironment(x, home));
    vellaro.start(QStringLiteral(VELLARO_PATH), {});
    ASSERT_TRUE(vellaro.waitForStarted());

    const auto window = x.waitForWindow(QStringLiteral("^Vellaro$"));
    ASSERT_TRUE(window) << "no visible window named Vellaro";
    const auto geometry = x.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                            QStringLiteral("--shell"), *window});
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry->contains(QStringLiteral("WIDTH=1100"))) << geometry->toStdString();
    EXPECT_TRUE(geometry->contains(QStringLiteral("HEIGHT=720"))) << geometry->toStdString();

    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    const QString shot = QStringLiteral(SCREENSHOT_DIR "/host-main-window.png");
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return x.run(QStringLiteral("import"), {QStringLiteral("-window"), *window, shot})
            .has_value();
    }));
    const QImage image(shot);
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
