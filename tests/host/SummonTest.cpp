// The whole product from outside, as a user meets it: Vellaro under a private X server, the
// global hotkey pressed with xdotool, a request typed, the result copied and the history read
// back with vellaro-cli. Each step leaves a screenshot in <build>/screenshots/summon.

#include "app/Navigation.h"
#include "controls/GradientButton.h"
#include "controls/PopupMenu.h"
#include "features/overlay/AdvancedControls.h"
#include "features/overlay/AdvancedToggle.h"
#include "features/overlay/ChoiceMenu.h"
#include "features/overlay/ComposerField.h"
#include "features/overlay/OverlayRoot.h"
#include "features/overlay/OverlayWindowApp.h"
#include "features/overlay/ProjectScopeButton.h"
#include "features/overlay/PromptInput.h"
#include "features/overlay/ScreenConsentPrompt.h"
#include "models/ProjectContext.h"
#include "platform/SqliteBoxStore.h"

#include "FakeGeminiServer.h"
#include "TestSupport.h"
#include "XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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
        if (gemini) {
            env.insert(QStringLiteral("VELLARO_GEMINI_API_KEY"), QStringLiteral("e2e-key"));
            env.insert(QStringLiteral("VELLARO_GEMINI_BASE_URL"), gemini->baseUrl());
        } else {
            env.insert(QStringLiteral("VELLARO_MOCK_MODE"), QStringLiteral("1"));
        }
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
    // The saved analyses once there are `count` of them (the results view can show a moment
    // before the store write is read back from outside).
    QJsonArray historyOf(qsizetype count) {
        QJsonArray entries;
        until([&] {
            entries = history();
            return entries.size() >= count;
        });
        return entries;
    }
    QJsonArray history() const {
        QString out;
        EXPECT_EQ(cli({"history", "--json"}, &out), 0);
        return QJsonDocument::fromJson(out.toUtf8()).array();
    }
    // The Vellaro output so far.
    const QString& output() {
        log += QString::fromLocal8Bit(vellaro.readAll());
        return log;
    }
    // Top-left corner of a window on the screen.
    QPoint position(const QString& window) const {
        const QString shell = geometry(window);
        auto field = [&](const char* name) {
            const qsizetype at = shell.indexOf(QLatin1String(name));
            return at < 0 ? -1 : shell.mid(at + qstrlen(name)).section('\n', 0, 0).toInt();
        };
        return QPoint(field("X="), field("Y="));
    }
    void clickAt(QPoint screen) {
        ASSERT_TRUE(x.run(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(screen.x()), QString::number(screen.y()),
                           QStringLiteral("click"), QStringLiteral("1")}));
    }
    // Every shown window of the Vellaro process (its windows, menus and tooltips).
    QStringList shownWindows() const {
        const auto ids = x.run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--pid"), QString::number(vellaro.processId())});
        return ids ? ids->split('\n', Qt::SkipEmptyParts) : QStringList();
    }
    // Two projects linked from the command line, as it lists them; nothing selected yet.
    QList<ProjectContext> linkTwoProjects() {
        for (const char* name : {"commerce", "blog"}) {
            for (const char* file : {"package.json", "src/App.tsx", "src/components/Header.tsx"}) {
                const QString path = home.file(QStringLiteral("code/%1/%2").arg(name, file));
                QDir().mkpath(QFileInfo(path).path());
                QFile f(path);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QStringLiteral("// %1 %2\n").arg(name, file).toUtf8());
            }
            EXPECT_EQ(cli({"projects", "link", home.file(QStringLiteral("code/") + name)}), 0);
        }
        QString listed;
        EXPECT_EQ(cli({"projects", "list", "--json"}, &listed), 0);
        QList<ProjectContext> projects;
        const std::optional<Json> maps = json::parse(listed);
        if (!maps || !maps->is_array())
            return projects;
        for (const Json& map : *maps)
            if (const auto p = ProjectContext::fromMap(map))
                projects << *p;
        return projects;
    }
    void bindSecurityTemplate() {
        auto store = SqliteBoxStore::open(home.file(QStringLiteral("data")));
        ASSERT_TRUE(store) << store.error().toStdString();
        store.value()
            ->box(QStringLiteral("template_bindings"))
            .put(QStringLiteral("security"), "⌘⇧S");
    }

    // The root window's background: the colour, with a mark of kMark in the bottom-right
    // corner (from 1500, 940 on the 1600 × 1000 screen).
    static inline const QColor kMark{0x20, 0x30, 0xf0};
    bool drawOnRoot(const QColor& colour) const {
        QImage pattern(QSize(1600, 1000), QImage::Format_RGB32);
        pattern.fill(colour);
        for (int y = 940; y < 1000; ++y)
            for (int x0 = 1500; x0 < 1600; ++x0)
                pattern.setPixelColor(x0, y, kMark);
        const QString file = home.file(QStringLiteral("pattern.png"));
        if (!pattern.save(file))
            return false;
        // ImageMagick's display sets the root's background and exits 1 even when it did.
        QProcess display;
        display.setProcessEnvironment(x.environment());
        display.start(QStringLiteral("display"),
                      {QStringLiteral("-window"), QStringLiteral("root"), file});
        return display.waitForFinished(20000) && display.exitStatus() == QProcess::NormalExit;
    }

    XvfbServer x;
    // A live model on the loopback instead of mock mode, when a test starts one.
    std::unique_ptr<testing_support::FakeGeminiServer> gemini;
    TempDir home;
    QProcess vellaro;
    QString log;
};

// Where the composer of a 740 × 370 overlay puts its folder button, and where that button's
// menu puts the row of the second project (from the button's centre); laid out by the same
// widgets offscreen, with the same fonts.
struct ComposerSpots {
    QPoint field;
    QPoint scopeButton;
    QPoint secondProjectFromButton;
    // With the advanced controls open: the toggle, the effort pill, and "Deep" in its menu
    // (from the pill's centre).
    QPoint advancedToggle;
    QPoint effortPill;
    QPoint deepFromPill;
};

ComposerSpots composerSpots(const QList<ProjectContext>& projects, int fileCount) {
    ProjectScopeButton::Inputs scopeInputs;
    scopeInputs.linkedProjects = projects;
    scopeInputs.selectedProject = projects.first();
    auto* scope = new ProjectScopeButton(scopeInputs);
    PromptInput::Inputs inputs;
    inputs.fileCount = fileCount;
    inputs.projectBrief = QStringLiteral("A project map");
    PromptInput composer(inputs, scope, nullptr);
    composer.resize(OverlayWindowApp::sizeFor(OverlayView::input));
    composer.show();
    testing_support::drainEvents();
    const QPoint centre = scope->mapTo(&composer, scope->rect().center());
    PopupMenu* menu = scope->openMenu();
    const QRect row = menu->rowRect(1);
    const QPoint onRow = menu->mapToGlobal(QPoint(row.left() + 48, row.center().y()));
    const QPoint spots = onRow - scope->mapToGlobal(scope->rect().center());
    menu->close();
    // The field and the toggle as the composer first shows, with the panel shut.
    const QPoint field = composer.field()->mapTo(&composer, composer.field()->rect().center());
    const QPoint toggle =
        composer.advancedToggle()->mapTo(&composer, composer.advancedToggle()->rect().center());
    composer.setAdvancedOpen(true);
    testing_support::waitUntil([&] { return composer.advancedControls()->isVisible(); });
    ChoiceMenu* effort = composer.advancedControls()->effortMenu();
    // The card grows as the panel slides open and is centred again once it has: the pill's place
    // is read when it has stopped moving.
    QPoint last(-1, -1);
    testing_support::waitUntil([&] {
        QThread::msleep(PromptInput::kSlideMs / 4);
        testing_support::drainEvents();
        const QPoint now = effort->mapTo(&composer, effort->rect().center());
        return std::exchange(last, now) == now;
    });
    const QPoint pill = effort->mapTo(&composer, effort->rect().center());
    PopupMenu* effortMenu = effort->openMenu();
    const QRect deepRow = effortMenu->rowRect(2);
    const QPoint deep = effortMenu->mapToGlobal(QPoint(deepRow.left() + 48, deepRow.center().y())) -
                        effort->mapToGlobal(effort->rect().center());
    effortMenu->close();
    return {field, centre, spots, toggle, pill, deep};
}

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

    const QJsonArray entries = historyOf(1);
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

    // Escape hides the overlay on its own; the next hotkey press shows the results again.
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(until([&] { return !overlayWindow().has_value(); }));
    shot(QStringLiteral("5-hidden"));
    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); }));
    EXPECT_TRUE(until([&] { return overlayHasHeight(720); }));
    shot(QStringLiteral("6-shown-again"));
    // The cross-fades painted cleanly all along.
    log += QString::fromLocal8Bit(vellaro.readAll());
    EXPECT_FALSE(log.contains(QStringLiteral("QPainter::begin"))) << failure();
}

// After a choice in the folder menu and in the effort menu, the keys still go to the composer:
// the request typed straight away is sent with Return, for the project and effort chosen.
TEST_F(SummonTest, AfterMenuChoicesTheComposerTakesTheKeysAndReturnSends) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
    const QList<ProjectContext> projects = linkTwoProjects();
    ASSERT_EQ(projects.size(), 2);
    start();
    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); }));
    ASSERT_TRUE(until([&] { return output().contains(QStringLiteral("composer painted")); }));
    const ComposerSpots spots = composerSpots(projects, 3);
    const QPoint overlay = position(*overlayWindow());
    const int before = int(shownWindows().size());

    // The second project from the folder menu.
    clickAt(overlay + spots.scopeButton);
    ASSERT_TRUE(until([&] { return shownWindows().size() > before; })) << "no folder menu";
    clickAt(overlay + spots.scopeButton + spots.secondProjectFromButton);
    ASSERT_TRUE(until([&] { return int(shownWindows().size()) == before; }));
    // "Deep" from the effort menu.
    clickAt(overlay + spots.advancedToggle);
    QThread::msleep(PromptInput::kSlideMs + 200); // the panel slides open
    clickAt(overlay + spots.effortPill);
    ASSERT_TRUE(until([&] { return shownWindows().size() > before; })) << "no effort menu";
    clickAt(overlay + spots.effortPill + spots.deepFromPill);
    ASSERT_TRUE(until([&] { return int(shownWindows().size()) == before; }));

    // No click into the field: typing and Return reach it.
    ASSERT_TRUE(x.run(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("make the footer sticky")}));
    shot(QStringLiteral("16-typed-after-menus"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return overlayHasHeight(720); })) << failure();
    const QJsonArray entries = historyOf(1);
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject entry = entries.first().toObject();
    EXPECT_EQ(entry.value("roughPrompt").toString(), "make the footer sticky");
    EXPECT_EQ(entry.value("projectPathHash").toString(), projects[1].pathHash());
    EXPECT_TRUE(entry.value("trace").toObject().value("deepRead").toBool());
}

TEST_F(SummonTest, PickTheSecondProjectFromTheMenuAnalyseItThenToggleAndUseATemplate) {
    // Two projects linked from the command line; nothing selected yet.
    const QList<ProjectContext> projects = linkTwoProjects();
    ASSERT_EQ(projects.size(), 2);
    QString listed;
    const ProjectContext second = projects[1];
    bindSecurityTemplate();
    start();

    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); }));
    shot(QStringLiteral("9-two-projects-composer"));

    // A click on the folder button opens the menu: one more window of the process.
    const ComposerSpots spots = composerSpots(projects, 3);
    const QPoint button = position(*overlayWindow()) + spots.scopeButton;
    const int before = int(shownWindows().size());
    clickAt(button);
    const bool opened = until([&] { return shownWindows().size() > before; });
    shot(QStringLiteral("10-folder-menu"));
    ASSERT_TRUE(opened) << "the folder menu did not open; clicked at " << button.x() << ","
                        << button.y() << " " << shownWindows().join(' ').toStdString();
    shot(QStringLiteral("10-folder-menu"));
    clickAt(button + spots.secondProjectFromButton);
    ASSERT_TRUE(until([&] { return int(shownWindows().size()) == before; }))
        << "the folder menu did not close";
    // Back in the field, as a user clicks into it to type.
    clickAt(position(*overlayWindow()) + spots.field);

    ASSERT_TRUE(x.run(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("make the header sticky on scroll")}));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return overlayHasHeight(720); })) << failure();
    shot(QStringLiteral("11-second-project-results"));

    // Filed under the project picked, naming its files; no "untitled" record anywhere.
    QJsonArray entries = historyOf(1);
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject entry = entries.first().toObject();
    EXPECT_EQ(entry.value("projectPathHash").toString(), second.pathHash());
    QStringList sample;
    for (const QJsonValue& v : entry.value("trace").toObject().value("filesSample").toArray())
        sample << v.toString();
    sample.sort();
    EXPECT_EQ(sample, QStringList({"package.json", "src/App.tsx", "src/components/Header.tsx"}));
    EXPECT_EQ(entry.value("trace").toObject().value("projectName").toString(),
              second.displayName());
    ASSERT_EQ(cli({"projects", "list", "--json"}, &listed), 0);
    EXPECT_FALSE(listed.contains(QStringLiteral("untitled"))) << listed.toStdString();

    // Escape, then one press shows the overlay again; one more hides it.
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(until([&] { return !overlayWindow().has_value(); }));
    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); }));
    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return !overlayWindow().has_value(); }));

    // Two quick presses: shown and hidden again, in that order, by the time both have run.
    const int fired = int(output().count(QStringLiteral("analysis hotkey fired")));
    const int pushes = int(output().count(QStringLiteral("stateSync pushed to overlay")));
    ASSERT_TRUE(
        x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+e"),
                                          QStringLiteral("super+shift+e")}));
    ASSERT_TRUE(until([&] {
        return output().count(QStringLiteral("analysis hotkey fired")) >= fired + 2 &&
               output().count(QStringLiteral("stateSync pushed to overlay")) > pushes;
    })) << failure();
    ASSERT_TRUE(until([&] { return !overlayWindow().has_value(); }))
        << "the second quick press was lost";

    // A template hotkey on the running overlay: the composer holds its prompt, ready to send.
    press(QStringLiteral("super+shift+s"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); }));
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); }));
    shot(QStringLiteral("12-template-on-running-overlay"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return overlayHasHeight(720); })) << failure();
    shot(QStringLiteral("13-template-sent"));
    entries = historyOf(2);
    ASSERT_EQ(entries.size(), 2) << failure();
    EXPECT_EQ(entries.first().toObject().value("roughPrompt").toString(),
              "Run a security check on this code");
    EXPECT_EQ(entries.first().toObject().value("projectPathHash").toString(), second.pathHash());
}

// The model cannot be reached: the error shows over the composer, which still holds the
// request, and Return sends it again once the model answers.
TEST_F(SummonTest, AFailedAnalysisKeepsTheRequestReadyToSendAgain) {
    gemini = std::make_unique<testing_support::FakeGeminiServer>();
    ASSERT_TRUE(gemini->start());
    using testing_support::FakeResponse;
    gemini->http.setResponse(testing_support::FakeGeminiServer::generatePath(),
                             FakeResponse::of(FakeResponse::Mode::close));
    {
        // No question about screen pictures in the way.
        auto store = SqliteBoxStore::open(home.file(QStringLiteral("data")));
        ASSERT_TRUE(store) << store.error().toStdString();
        store.value()
            ->box(QStringLiteral("app_settings"))
            .put(QStringLiteral("screenPictureConsent"), "declined");
    }
    start();
    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); }));
    const QString request = QStringLiteral("make the header sticky on scroll");
    ASSERT_TRUE(x.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("20"), request}));
    press(QStringLiteral("Return"));
    // Sent, refused, and back at the composer.
    ASSERT_TRUE(until(
        [&] { return output().contains(QStringLiteral("analysis stopped; the request is kept")); },
        std::chrono::seconds(90)))
        << failure();
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); })) << failure();
    shot(QStringLiteral("17-failed-request-kept"));
    const int tried = gemini->generateCount();
    ASSERT_GE(tried, 1);

    // The model is back: Return sends the same request, untouched.
    gemini->http.setResponse(
        testing_support::FakeGeminiServer::generatePath(),
        testing_support::FakeGeminiServer::answer(QStringLiteral(
            R"({"improved_prompt":"Make the header sticky.","issues":[],"clarifying_question":null})")));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return overlayHasHeight(720); })) << failure();
    ASSERT_GT(gemini->generateCount(), tried);
    const auto& sent = gemini->http.requests();
    const auto last = std::find_if(sent.rbegin(), sent.rend(), [](const auto& r) {
        return r.path == testing_support::FakeGeminiServer::generatePath();
    });
    ASSERT_NE(last, sent.rend());
    EXPECT_TRUE(last->body.contains(request.toUtf8()));
    const QJsonArray entries = historyOf(1);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().toObject().value("roughPrompt").toString(), request);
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
    ASSERT_TRUE(until([&] { return log.count(QStringLiteral("toggle done:")) == 100; }))
        << "toggles done: " << log.count(QStringLiteral("toggle done:")) << "\n"
        << failure();
    EXPECT_FALSE(overlayWindow()) << "the overlay is still shown";
    const auto all = x.run(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--name"), kOverlay});
    EXPECT_EQ(all.value_or(QString()).trimmed().split(QLatin1Char('\n')).size(), 1);
    press(QStringLiteral("super+shift+e"));
    EXPECT_TRUE(until([&] { return overlayWindow().has_value(); }));
    shot(QStringLiteral("8-after-storm"));
}

TEST_F(SummonTest, ATemplateHotkeyPressedFirstOpensTheComposerWithItsPrompt) {
    bindSecurityTemplate();
    start();
    EXPECT_TRUE(log.contains(QStringLiteral("[hotkey] 1 template hotkeys registered")));
    press(QStringLiteral("super+shift+s"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); }));
    shot(QStringLiteral("7-template"));

    // The composer holds the template's prompt: sending it analyses exactly that text.
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return overlayHasHeight(720); })) << failure();
    const QJsonArray entries = historyOf(1);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().toObject().value("roughPrompt").toString(),
              "Run a security check on this code");
}

// The middle of the composer's text field in a 740 × 370 overlay showing a project's brief, as
// the overlay under test does: the card is centred, so the field's place depends on what it holds.
QPoint fieldSpot() {
    PromptInput::Inputs inputs;
    inputs.projectBrief = QStringLiteral("A project map");
    PromptInput composer(inputs, new ProjectScopeButton({}), nullptr);
    composer.resize(OverlayWindowApp::sizeFor(OverlayView::input));
    composer.show();
    testing_support::drainEvents();
    return composer.field()->mapTo(&composer, composer.field()->rect().center());
}

// Where "Allow" of the question about screen pictures sits in a 740 × 370 overlay.
QPoint allowSpot() {
    ScreenConsentPrompt prompt({}, {});
    prompt.resize(prompt.sizeHint());
    prompt.show();
    testing_support::drainEvents();
    const QRect placed = OverlayRoot::consentGeometry(OverlayWindowApp::sizeFor(OverlayView::input),
                                                      prompt.sizeHint());
    GradientButton* allow = prompt.allowButton();
    return placed.topLeft() + allow->geometry().topLeft() + allow->buttonRect().center().toPoint();
}

// The picture inside the index-th generation request the fake Gemini received (health checks
// count tokens on another path).
QImage pictureSent(const testing_support::FakeGeminiServer& gemini, int index) {
    QList<testing_support::RecordedRequest> generations;
    for (const auto& request : gemini.http.requests())
        if (request.path == testing_support::FakeGeminiServer::generatePath())
            generations << request;
    if (index >= generations.size())
        return {};
    const auto body = json::parse(generations.at(index).body.toStdString());
    if (!body)
        return {};
    const Json& parts = (*body)["contents"][0]["parts"];
    if (parts.size() < 2)
        return {};
    return QImage::fromData(
        QByteArray::fromBase64(QByteArray::fromStdString(parts[1]["inlineData"]["data"])));
}

// With a live model: the first summon asks, "Allow" takes the picture with the overlay out of
// the way, and the request carries it; the next summon takes its picture before the overlay
// maps. Each time the colour drawn on the screen is what the fake Gemini receives, also where
// the overlay stands.
TEST_F(SummonTest, ScreenPictureWithConsentCarriesWhatIsOnScreen) {
    gemini = std::make_unique<testing_support::FakeGeminiServer>();
    ASSERT_TRUE(gemini->start());
    const QString draft = QStringLiteral(
        R"({"improved_prompt":"Make the header sticky.","issues":[],"clarifying_question":null})");
    gemini->enqueueAnswer(draft);
    start();
    // Only the root is left on screen: the main window steps aside.
    const auto mainWindow = x.waitForWindow(QStringLiteral("^Vellaro$"), 30000, &vellaro);
    ASSERT_TRUE(mainWindow) << failure();
    ASSERT_TRUE(x.run(QStringLiteral("xdotool"),
                      {QStringLiteral("windowunmap"), QStringLiteral("--sync"), *mainWindow}));
    ASSERT_TRUE(drawOnRoot(QColor(0x12, 0xd3, 0xa7)));

    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); }));
    shot(QStringLiteral("13-screen-consent"));
    clickAt(position(*overlayWindow()) + allowSpot());
    ASSERT_TRUE(until([&] {
        return output().contains(QStringLiteral("[overlay] screen picture taken (1280x800)"));
    })) << failure();
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); }));
    ASSERT_TRUE(x.run(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("make the header sticky")}));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return overlayHasHeight(720); })) << failure();
    shot(QStringLiteral("14-results-with-screen"));

    ASSERT_EQ(gemini->generateCount(), 1);
    QImage sent = pictureSent(*gemini, 0);
    ASSERT_EQ(sent.size(), QSize(1280, 800));
    // A corner and the overlay's own place (the middle) both show the colour on the screen.
    EXPECT_EQ(sent.pixelColor(4, 4), QColor(0x12, 0xd3, 0xa7));
    EXPECT_EQ(sent.pixelColor(640, 400), QColor(0x12, 0xd3, 0xa7));
    EXPECT_EQ(sent.pixelColor(1270, 790), kMark);
    QJsonArray entries = historyOf(1);
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject trace = entries.first().toObject().value("trace").toObject();
    EXPECT_EQ(trace.value("screenshotSent").toBool(), true);
    EXPECT_EQ(trace.value("screenshotWidth").toInt(), 1280);

    // Allowed now: the next summon takes its picture at the hotkey, before the overlay maps.
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(until([&] { return !overlayWindow().has_value(); }));
    ASSERT_TRUE(drawOnRoot(QColor(0xd3, 0x1a, 0x5c)));
    const int received = int(output().count(QStringLiteral("screen picture received")));
    press(QStringLiteral("super+shift+e"));
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    ASSERT_TRUE(until([&] {
        return output().count(QStringLiteral("screen picture received")) > received;
    })) << failure();
    press(QStringLiteral("ctrl+e")); // back to the composer
    ASSERT_TRUE(until([&] { return overlayHasHeight(370); })) << failure();
    gemini->enqueueAnswer(draft);
    clickAt(position(*overlayWindow()) + fieldSpot());
    ASSERT_TRUE(x.run(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("make the footer sticky too")}));
    shot(QStringLiteral("15-second-request-new-screen"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(until([&] { return gemini->generateCount() == 2; })) << failure();
    sent = pictureSent(*gemini, 1);
    ASSERT_EQ(sent.size(), QSize(1280, 800));
    EXPECT_EQ(sent.pixelColor(4, 4), QColor(0xd3, 0x1a, 0x5c));
    EXPECT_EQ(sent.pixelColor(640, 400), QColor(0xd3, 0x1a, 0x5c));
    EXPECT_EQ(sent.pixelColor(1270, 790), kMark);
}

} // namespace
