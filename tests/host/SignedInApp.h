#pragma once

// The real Vellaro under a private X server for a returning user: an account signed in with its
// onboarding and linking done, mock drafts, and xdotool to drive the windows. Start-up waits
// until the hotkeys are in place, so the main window shows the application.
#include "platform/SqliteBoxStore.h"
#include "services/stores/HiveAccountStore.h"

#include "TestSupport.h"
#include "XvfbServer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

class SignedInApp : public testing::Test {
protected:
    void SetUp() override {
        if (!x.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR "/shell"));
        ASSERT_EQ(cli({"account", "register", "--name", "Ana Lima", "--email", "ana@example.com"},
                      nullptr, "correct horse\n"),
                  0);
        ASSERT_EQ(cli({"profile", "set", "--experience", "developer", "--tools", "Cursor",
                       "--focus", "saas", "--tone", "technical"}),
                  0);
        auto store = openStore();
        const auto account =
            HiveAccountStore(store->box(QStringLiteral("accounts"))).activeAccount();
        ASSERT_TRUE(account);
        userId = account->id();
        store->box(QStringLiteral("app_settings_") + userId)
            .put(QStringLiteral("linkingComplete"), true);
    }
    void TearDown() override {
        if (vellaro.state() == QProcess::NotRunning)
            return;
        vellaro.terminate();
        if (!vellaro.waitForFinished(10000))
            vellaro.kill();
        vellaro.waitForFinished(5000);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = testing_support::privateEnvironment(home.path(), x.environment());
        env.insert(QStringLiteral("VELLARO_MOCK_MODE"), QStringLiteral("1"));
        return env;
    }
    std::unique_ptr<SqliteBoxStore> openStore() const {
        auto store = SqliteBoxStore::open(home.file(QStringLiteral("data")));
        EXPECT_TRUE(store) << store.error().toStdString();
        return store ? std::move(store.value()) : nullptr;
    }
    // The command line over the same home; `input` goes to its standard input.
    int cli(const QStringList& args, QString* out = nullptr, const char* input = nullptr) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(VELLARO_CLI_PATH), args);
        if (input) {
            p.write(input);
            p.closeWriteChannel();
        }
        if (!p.waitForFinished(60000))
            return -1;
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    }
    QJsonArray history() const {
        QString out;
        EXPECT_EQ(cli({"history", "--json"}, &out), 0);
        return QJsonDocument::fromJson(out.toUtf8()).array();
    }

    // Starts Vellaro and waits for the application stage with its hotkeys in place.
    void start() {
        vellaro.setProcessEnvironment(environment());
        vellaro.setProcessChannelMode(QProcess::MergedChannels);
        vellaro.start(QStringLiteral(VELLARO_PATH), {});
        ASSERT_TRUE(vellaro.waitForStarted());
        ASSERT_TRUE(until([&] {
            return log.contains(QStringLiteral("[main-flow] showing app")) &&
                   log.contains(QStringLiteral("template hotkeys registered"));
        })) << failure();
        const auto found = x.waitForWindow(QStringLiteral("^Vellaro$"), 60000, &vellaro);
        ASSERT_TRUE(found) << failure();
        window = *found;
    }
    // Waits for the condition while Vellaro runs, keeping what it prints; false at once when it
    // has ended.
    bool until(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return testing_support::waitUntil(
                   [&] {
                       log += QString::fromLocal8Bit(vellaro.readAll());
                       return vellaro.state() == QProcess::NotRunning || condition();
                   },
                   limit) &&
               vellaro.state() == QProcess::Running;
    }
    bool logged(const QString& line) {
        return until([&] { return log.contains(line); });
    }
    std::string failure() {
        log += QString::fromLocal8Bit(vellaro.readAll());
        return (QStringLiteral("Vellaro ") + testing_support::describeProcess(vellaro) +
                QStringLiteral("\nlog:\n") + log)
            .toStdString();
    }
    void xdo(const QStringList& args) {
        ASSERT_TRUE(x.run(QStringLiteral("xdotool"), args)) << args.join(' ').toStdString();
    }
    // A click at a point of the main window.
    void clickAt(QPoint at) {
        xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
             QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    }
    void type(const QString& text) {
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    void press(const QString& keys) { xdo({QStringLiteral("key"), keys}); }
    bool overlayShown() const {
        const auto ids = x.run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Vellaro Overlay$")});
        return ids && !ids->trimmed().isEmpty();
    }
    // Lets the animations end, then keeps a picture of the whole screen.
    void shot(const QString& name) const {
        QThread::msleep(600);
        x.run(QStringLiteral("import"),
              {QStringLiteral("-window"), QStringLiteral("root"),
               QStringLiteral(SCREENSHOT_DIR "/shell/") + name + QStringLiteral(".png")});
    }

    XvfbServer x;
    testing_support::TempDir home;
    QProcess vellaro;
    QString window;
    QString log;
    QString userId;
};
