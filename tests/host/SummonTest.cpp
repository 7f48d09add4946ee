// The whole product from outside, as a user meets it: Vellaro under a private X server, the
// global hotkey pressed with xdotool, a request typed, the result copied and the history read
// back with vellaro-cli. Each step leaves a screenshot in <build>/screenshots/summon.

#include "platform/SqliteBoxStore.h"

#include "TestSupport.h"
#include "XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::waitUntil;

namespace {

const QString kOverlay = QStringLiteral("^Vellaro Overlay$");

class SummonTest : public testing::Test {
protected:
    void SetUp() override {
        if (!x.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR "/summon"));
        ASSERT_EQ(cli({"profile", "set", "--experience", "developer", "--tools", "Cursor",
                       "--focus", "saas", "--tone", "technical"}),
                  0);
    }
    void TearDown() override {
        if (vellaro.state() != QProcess::NotRunning) {
            vellaro.terminate();
            if (!vellaro.waitForFinished(5000))
                vellaro.kill();
        }
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = testing_support::privateEnvironment(home.path(), x.environment());
        env.insert(QStringLiteral("VELLARO_MOCK_MODE"), QStringLiteral("1"));
        return env;
    }
    int cli(const QStringList& args, QString* out = nullptr) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(VELLARO_CLI_PATH), args);
        if (!p.waitForFinished(60000))
            return -1;
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    }
    // Starts Vellaro and waits until its hotkeys are in place.
    void start() {
        vellaro.setProcessEnvironment(environment());
        vellaro.setProcessChannelMode(QProcess::MergedChannels);
        vellaro.start(QStringLiteral(VELLARO_PATH), {});
        ASSERT_TRUE(vellaro.waitForStarted());
        ASSERT_TRUE(
            until([&] { return log.contains(QStringLiteral("template hotkeys registered")); },
                  std::chrono::seconds(60)))
            << failure();
        ASSERT_TRUE(log.contains(QStringLiteral("[hotkey] analysis hotkey ⌘⇧E registered")))
            << log.toStdString();
    }
    // Waits for the condition while Vellaro runs, keeping what it prints; false at once when it
    // has ended.
    bool until(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        return waitUntil(
                   [&] {
                       log += QString::fromLocal8Bit(vellaro.readAll());
                       return vellaro.state() == QProcess::NotRunning || condition();
                   },
                   limit) &&
               vellaro.state() == QProcess::Running;
    }
    std::string failure() {
        log += QString::fromLocal8Bit(vellaro.readAll());
        return (QStringLiteral("Vellaro ") + testing_support::describeProcess(vellaro) +
                QStringLiteral("\nlog:\n") + log)
            .toStdString();
    }
    void press(const QString& keys) {
        ASSERT_TRUE(x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}));
    }
    std::optional<QString> overlayWindow() const {
        const auto ids = x.run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), kOverlay});
        if (!ids || ids->trimmed().isEmpty())
            return std::nullopt;
        return ids->trimmed().section(QLatin1Char('\n'), 0, 0);
    }
    QString geometry(const QString& window) const {
        return x
            .run(QStringLiteral("xdotool"),
                 {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
            .value_or(QString());
    }
    bool overlayHasHeight(int height) const {
        const auto w = overlayWindow();
        return w && geometry(*w).contains(QStringLiteral("HEIGHT=%1\n").arg(height));
    }
    // Lets the entry animations finish, then keeps a picture of the whole screen.
    void shot(const QString& name) const {
        QThread::msleep(700);
        x.run(QStringLiteral("import"),
              {QStringLiteral("-window"), QStringLiteral("root"),
               QStringLiteral(SCREENSHOT_DIR "/summon/") + name + QStringLiteral(".png")});
    }
    QJsonArray history() const {
        QString out;
        EXPECT_EQ(cli({"history", "--json"}, &out), 0);
        return QJsonDocument::fromJson(out.toUtf8()).array();
    }
    // Settles for a moment and tells whether the overlay stayed as it was.
    bool overlayStaysHidden() const {
        return !waitUntil([&] { return overlayWindow().has_value(); },
                          std::chrono::milliseconds(1200));
    }

    XvfbServer x;
    TempDir home;
    QProcess vellaro;
    QString log;
};

TEST_F(SummonTest, HotkeyTypeAnalyseCopyHideAndShowAgain) {
    start();
    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); }));
    shot(QStringLiteral("1-composer"));

    ASSERT_TRUE(x.run(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("make the header sticky on scroll")}));
    shot(QStringLiteral("2-typed"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return overlayHasHeight(720); })) << failure();
    shot(QStringLiteral("3-results"));

    const QJsonArray entries = history();
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject entry = entries.first().toObject();
    EXPECT_EQ(entry.value("roughPrompt").toString(), "make the header sticky on scroll");
    const QString improved = entry.value("improvedPrompt").toString();
    EXPECT_TRUE(improved.contains(QStringLiteral("make the header sticky on scroll")));
    EXPECT_EQ(entry.value("trace").toObject().value("modelLabel").toString(), "mock");

    // Ctrl+C copies the prompt; the clipboard is read back from outside.
    press(QStringLiteral("ctrl+c"));
    std::optional<QString> copied;
    EXPECT_TRUE(until([&] {
        copied =
            x.run(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")},
                  3000);
        return copied && *copied == improved;
    })) << (copied ? copied->toStdString() : std::string("(nothing)"));
    shot(QStringLiteral("4-copied"));

    // Escape hides the overlay on its own; the next hotkey press hides the hidden window, and
    // the one after shows the results again.
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(until([&] { return !overlayWindow().has_value(); }));
    shot(QStringLiteral("5-hidden"));
    press(QStringLiteral("super+shift+e"));
    EXPECT_TRUE(overlayStaysHidden());
    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); }));
    EXPECT_TRUE(until([&] { return overlayHasHeight(720); }));
    shot(QStringLiteral("6-shown-again"));
    // The cross-fades painted cleanly all along.
    log += QString::fromLocal8Bit(vellaro.readAll());
    EXPECT_FALSE(log.contains(QStringLiteral("QPainter::begin"))) << failure();
}

TEST_F(SummonTest, AStormOfHotkeysAndToggleCommandsEndsConsistent) {
    start();
    // 100 toggles as fast as they come, the hotkey and `Vellaro --toggle` mixed.
    std::vector<std::unique_ptr<QProcess>> commands;
    for (int i = 0; i < 50; ++i) {
        press(QStringLiteral("super+shift+e"));
        auto command = std::make_unique<QProcess>();
        command->setProcessEnvironment(environment());
        command->start(QStringLiteral(VELLARO_PATH), {QStringLiteral("--toggle")});
        commands.push_back(std::move(command));
    }
    for (auto& command : commands) {
        ASSERT_TRUE(command->waitForFinished(60000));
        EXPECT_EQ(command->exitCode(), 0) << command->readAllStandardError().toStdString();
    }
    // Every request arrives; an even number of toggles leaves the overlay hidden, in one
    // window, and the next toggle shows it.
    QThread::msleep(1500);
    ASSERT_EQ(vellaro.state(), QProcess::Running) << failure();
    EXPECT_FALSE(overlayWindow()) << "the overlay is still shown";
    const auto all = x.run(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--name"), kOverlay});
    EXPECT_EQ(all.value_or(QString()).trimmed().split(QLatin1Char('\n')).size(), 1);
    press(QStringLiteral("super+shift+e"));
    EXPECT_TRUE(until([&] { return overlayWindow().has_value(); }));
    shot(QStringLiteral("8-after-storm"));
}

TEST_F(SummonTest, ATemplateHotkeyPressedFirstOpensTheComposerWithItsPrompt) {
    {
        auto store = SqliteBoxStore::open(home.file(QStringLiteral("data")));
        ASSERT_TRUE(store) << store.error().toStdString();
        store.value()
            ->box(QStringLiteral("template_bindings"))
            .put(QStringLiteral("security"), "⌘⇧S");
    }
    start();
    EXPECT_TRUE(log.contains(QStringLiteral("[hotkey] 1 template hotkeys registered")));
    press(QStringLiteral("super+shift+s"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); }));
    shot(QStringLiteral("7-template"));

    // The composer holds the template's prompt: sending it analyses exactly that text.
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return overlayHasHeight(720); })) << failure();
    const QJsonArray entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().toObject().value("roughPrompt").toString(),
              "Run a security check on this code");
}

} // namespace
