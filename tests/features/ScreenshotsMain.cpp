// Renders the main window's screens in their states to PNG files, for a visual check:
//   vellaro-screenshots-main [output-dir]   (default <build>/screenshots/main)

#include "controls/HotkeyCapture.h"
#include "core/Async.h"
#include "features/main/AuthField.h"
#include "features/main/OnboardingFlow.h"
#include "features/main/ProjectLinkRow.h"
#include "features/main/ProjectLinkingScreen.h"
#include "features/main/RegistrationScreen.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include "FailingBoxStore.h"
#include "FakeFilePicker.h"
#include "LinkingTestSupport.h"
#include "MemoryBoxStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPromise>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Set once in main before any screen is saved; every PNG path starts with it.
QString outputDir;

// Runs the event loop for ms milliseconds, so timers, animations and queued coroutine steps settle
// before a frame is taken.
void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void save(QWidget& w, const QString& name) {
    pump(80);
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    // The background fill comes first, so areas the widget leaves unpainted are not transparent in
    // the PNG.
    image.fill(AppTheme::dark().palette.background);
    QPainter p(&image);
    w.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.end();
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    // Each saved path is printed, so a run lists the files it wrote.
    qInfo().noquote() << path;
}

// One linking screen over its own store, sized as the main window.
struct Linking {
    FailingBoxStore store{std::make_unique<MemoryBoxStore>()};
    ProjectContextService projects{store.box(QStringLiteral("project_contexts"))};
    FakeFilePicker picker;
    QPromise<void> completion;
    std::unique_ptr<ProjectLinkingScreen> screen;

    explicit Linking(std::function<QCoro::Task<QList<DetectedProject>>()> discover,
                     std::chrono::milliseconds limit = ProjectLinkingScreen::kScanLimit) {
        // The promise is started before the screen exists. The continuation handed to the screen
        // waits on its future, so a save stays in progress until completion.finish() is called.
        completion.start();
        screen = std::make_unique<ProjectLinkingScreen>(ProjectLinkingScreen::Inputs{
            projects, std::move(discover), picker, LocalFileSystem::shared(),
            [this] { return linkingTest::laterDone(completion.future()); }, limit});
        // 1100 by 720 is the main-window size used for every screen here.
        screen->resize(1100, 720);
        screen->show();
        pump(60);
    }
};

// Wraps a fixed project list as a discovery coroutine.
QCoro::Task<QList<DetectedProject>> found(QList<DetectedProject> projects) {
    return linkingTest::answer(std::move(projects));
}

// The sign-in screen over accounts of its own, sized as the main window.
struct Registration {
    MemoryBoxStore store;
    HiveAccountStore accounts{store.box(QStringLiteral("accounts"))};
    AuthService auth{accounts, QString()};
    RegistrationScreen screen{RegistrationScreen::Inputs{auth, [] {}}};

    Registration() {
        screen.resize(1100, 720);
        screen.show();
        pump(60);
    }
    void fill(const QString& name, const QString& email, const QString& password,
              const QString& confirm) {
        screen.fullNameField()->edit()->setText(name);
        screen.emailField()->edit()->setText(email);
        screen.passwordField()->edit()->setText(password);
        screen.confirmField()->edit()->setText(confirm);
    }
};

struct Onboarding {
    OnboardingFlow flow{
        OnboardingFlow::Actions{[](QString) {}, [](UserProfile) -> QCoro::Task<> { co_return; }}};
    Onboarding() {
        flow.resize(1100, 720);
        flow.show();
        pump(60);
    }
};

void saveRegistrations() {
    {
        Registration r;
        save(r.screen, QStringLiteral("registration-empty"));
    }
    {
        Registration r;
        // The confirmation differs from the password by one letter and is revealed, so the saved
        // frame shows the mismatch.
        r.fill(QStringLiteral("Ana Lima"), QStringLiteral("ana@example.com"),
               QStringLiteral("correct horse"), QStringLiteral("correct horses"));
        r.screen.confirmField()->setRevealed(true);
        // 30 ms of events gives the detached submit time to reject the input and show its error.
        async::startDetached(r.screen.submit(), "register");
        pump(30);
        save(r.screen, QStringLiteral("registration-error"));
    }
    {
        Registration r;
        r.fill(QStringLiteral("Ana Lima"), QStringLiteral("ana@example.com"),
               QStringLiteral("correct horse"), QStringLiteral("correct horse"));
        // Matching passwords start the hash. The frame is grabbed at once, before the event loop
        // runs, to catch the busy state.
        async::startDetached(r.screen.submit(), "register");
        // Taken while the password is being hashed.
        QImage busy = r.screen.grab().toImage();
        busy.save(outputDir + QStringLiteral("/registration-busy.png"));
        qInfo().noquote() << outputDir + QStringLiteral("/registration-busy.png")
                          << (r.screen.busy() ? "" : "(not busy: the hash was too quick)");
        // Waiting until busy clears keeps the detached submit from outliving the screen at the end
        // of the block.
        while (r.screen.busy())
            pump(20);
    }
    {
        Registration r;
        r.fill(QStringLiteral("Ana Lima"), QStringLiteral("ana@example.com"), QString(), QString());
        // Switches to sign-in with name and email filled and both passwords empty.
        r.screen.toggleMode();
        save(r.screen, QStringLiteral("registration-sign-in"));
    }
}

void saveOnboarding() {
    Onboarding o;
    save(o.flow, QStringLiteral("onboarding-welcome"));
    o.flow.goToStep(1);
    save(o.flow, QStringLiteral("onboarding-hotkey"));
    // startCapture followed by captured with the text for Ctrl+Alt+K stands in for the capture
    // control, so no real key input is needed.
    o.flow.startCapture();
    save(o.flow, QStringLiteral("onboarding-hotkey-capturing"));
    o.flow.captured(
        HotkeyCapture::combinationText(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K));
    save(o.flow, QStringLiteral("onboarding-hotkey-chosen"));
    o.flow.goToStep(2);
    save(o.flow, QStringLiteral("onboarding-questions"));
    o.flow.chooseExperience(ExperienceLevel::developer);
    o.flow.toggleTool(QStringLiteral("Codex"));
    o.flow.toggleTool(QStringLiteral("Cursor"));
    o.flow.chooseFocus(ProjectFocus::saas);
    o.flow.chooseTone(ToneLevel::technical);
    save(o.flow, QStringLiteral("onboarding-questions-complete"));
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::dark().apply(app);
    // Each save then shows final states rather than a frame partway through an animation.
    MotionPreference::force(true); // still frames
    // The first argument, when given, replaces the default directory under the build tree.
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                         : QStringLiteral(VELLARO_BUILD_DIR "/screenshots/main");
    // mkpath creates the directory and any missing parents.
    QDir().mkpath(outputDir);

    saveRegistrations();
    saveOnboarding();

    {
        // Discovery waits on this unfinished promise, so the screen is still scanning when the
        // frame is taken.
        QPromise<QList<DetectedProject>> pending;
        pending.start();
        Linking l([&] { return linkingTest::later(pending.future()); });
        save(*l.screen, QStringLiteral("linking-scanning"));
        // Finishing the promise and pumping lets the pending scan end before the screen is
        // destroyed.
        pending.addResult(QList<DetectedProject>());
        pending.finish();
        pump(30);
    }
    {
        Linking l([] { return found({}); });
        save(*l.screen, QStringLiteral("linking-empty"));
    }
    {
        QPromise<QList<DetectedProject>> never;
        never.start();
        // A 20 ms limit with a promise that is not resolved in time puts the screen in its
        // too-slow state.
        Linking l([&] { return linkingTest::later(never.future()); }, 20ms);
        save(*l.screen, QStringLiteral("linking-empty-scan-too-slow"));
        never.addResult(QList<DetectedProject>());
        never.finish();
        pump(30);
    }
    {
        Linking l([] { return linkingTest::failure(); });
        save(*l.screen, QStringLiteral("linking-empty-scan-failed"));
    }
    {
        Linking l([] { return found(linkingTest::threeProjects()); });
        // Toggling the first project's path selects one of the three; toggleAll then selects them
        // all.
        l.screen->toggle(linkingTest::threeProjects().at(0).path());
        save(*l.screen, QStringLiteral("linking-three-projects"));
        l.screen->toggleAll();
        save(*l.screen, QStringLiteral("linking-all-selected"));
        l.store.failFrom(2);
        // The link step is started detached, and the next frame shows how it ended with the
        // failing store.
        async::startDetached(l.screen->linkAndContinue(), "link");
        save(*l.screen, QStringLiteral("linking-save-error"));
        l.store.failFrom(0);
        async::startDetached(l.screen->linkAndContinue(), "link");
        // This frame is taken while the link step waits on completion, so it shows the saving
        // state.
        save(*l.screen, QStringLiteral("linking-saving"));
        // Finishing completion releases the waiting link step before the screen and store go away.
        l.completion.finish();
        pump(30);
    }
    return 0;
}
