#pragma once

// The real Vellaro under a private X server for a returning user: an account signed in with its
// onboarding and linking done, mock drafts, and xdotool to drive the windows. Start-up waits
// until the hotkeys are in place, so the main window shows the application.
#include "platform/SqliteBoxStore.h"
#include "services/stores/HiveAccountStore.h"

#include "VellaroUnderX.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

class SignedInApp : public VellaroUnderX {
protected:
    void SetUp() override {
        VellaroUnderX::SetUp();
        if (IsSkipped())
            return;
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
    QProcessEnvironment environment() const override {
        QProcessEnvironment env = VellaroUnderX::environment();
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
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(until([&] {
            return log.contains(QStringLiteral("[main-flow] showing app")) &&
                   log.contains(QStringLiteral("template hotkeys registered"));
        })) << failure();
    }
    bool overlayShown() const {
        const auto ids = x.run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Vellaro Overlay$")});
        return ids && !ids->trimmed().isEmpty();
    }
    // The overlay is shown at the composer's size (740 × 370).
    bool composerShown() const {
        const auto ids = x.run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Vellaro Overlay$")});
        if (!ids || ids->trimmed().isEmpty())
            return false;
        const auto geometry = x.run(QStringLiteral("xdotool"),
                                    {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                     ids->trimmed().section(QLatin1Char('\n'), 0, 0)});
        return geometry && geometry->contains(QStringLiteral("HEIGHT=370\n"));
    }
    // A picture of the whole screen, in <build>/screenshots/shell.
    void shot(const QString& name) const {
        keepPicture(QStringLiteral("root"),
                    QStringLiteral(SCREENSHOT_DIR "/shell/") + name + QStringLiteral(".png"));
    }

    QString userId;
};
