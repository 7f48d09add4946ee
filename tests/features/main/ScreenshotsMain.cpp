// Renders the main window's screens in their states to PNG files, for a visual check:
//   vellaro-screenshots-main [output-dir]   (default <build>/screenshots/main)

#include "controls/HotkeyCapture.h"
#include "core/Async.h"
#include "features/main/AppShell.h"
#include "features/main/AuthField.h"
#include "features/main/HomeDashboard.h"
#include "features/main/OnboardingFlow.h"
#include "features/main/ProjectLinkRow.h"
#include "features/main/ProjectLinkingScreen.h"
#include "features/main/RecentCard.h"
#include "features/main/RecentRow.h"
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
#include "Screenshots.h"
#include "ScreenshotsHistory.h"
#include "ScreenshotsSettings.h"
#include "ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPromise>

#include <memory>

using namespace std::chrono_literals;

using screenshots::pump;
using screenshots::save;
using screenshots::Shell;

namespace {

// One linking screen over its own store, sized as the main window.
struct Linking {
    // The failing wrapper lets a scene make the project saves fail with failFrom. The memory store
    // keeps the scene off disk.
    FailingBoxStore store{std::make_unique<MemoryBoxStore>()};
    ProjectContextService projects{store.box(QStringLiteral("project_contexts"))};
    FakeFilePicker picker;
    // Started in the constructor and finished only in main. Until then, the screen's completion
    // step waits on this promise's future, which holds the "saving" state on screen.
    QPromise<void> completion;
    std::unique_ptr<ProjectLinkingScreen> screen;

    explicit Linking(std::function<QCoro::Task<QList<DetectedProject>>()> discover,
                     std::chrono::milliseconds limit = ProjectLinkingScreen::kScanLimit) {
        completion.start();
        screen = std::make_unique<ProjectLinkingScreen>(ProjectLinkingScreen::Inputs{
            projects, std::move(discover), picker, LocalFileSystem::shared(),
            [this] { return linkingTest::laterDone(completion.future()); }, limit});
        screen->resize(1100, 720);
        screen->show();
        pump(60);
    }
};

// Wraps a fixed list as an immediately answered discovery task.
QCoro::Task<QList<DetectedProject>> found(QList<DetectedProject> projects) {
    return linkingTest::answer(std::move(projects));
}

// The sign-in screen over accounts of its own, sized as the main window.
struct Registration {
    // Members are built in declaration order: store, then accounts over its "accounts" box, then
    // auth, then the screen, each using the one above it.
    MemoryBoxStore store;
    HiveAccountStore accounts{store.box(QStringLiteral("accounts"))};
    AuthService auth{accounts, QString()};
    // The sign-in callback does nothing; these scenes only take pictures.
    RegistrationScreen screen{RegistrationScreen::Inputs{auth, [] {}}};

    Registration() {
        screen.resize(1100, 720);
        screen.show();
        pump(60);
    }
    void fill(const QString& name, const QString& email, const QString& password,
              const QString& confirm) {
        // Text is set directly rather than typed, since only the final state is drawn.
        screen.fullNameField()->edit()->setText(name);
        screen.emailField()->edit()->setText(email);
        screen.passwordField()->edit()->setText(password);
        screen.confirmField()->edit()->setText(confirm);
    }
};

struct Onboarding {
    OnboardingFlow flow{
        OnboardingFlow::Actions{[](QString c) -> QCoro::Task<OnboardingFlow::HotkeyOutcome> {
                                    co_return {c, {}};
                                },
                                [](UserProfile) -> QCoro::Task<> { co_return; }}};
    Onboarding() {
        flow.resize(1100, 720);
        flow.show();
        pump(60);
    }
};

void saveRegistrations() {
    {
        Registration r;
        // Each scene has its own scope, so every picture starts from a fresh screen and store.
        save(r.screen, QStringLiteral("registration-empty"));
    }
    {
        Registration r;
        r.fill(QStringLiteral("Ana Lima"), QStringLiteral("ana@example.com"),
               QStringLiteral("correct horse"), QStringLiteral("correct horses"));
        r.screen.confirmField()->setRevealed(true);
        async::startDetached(r.screen.submit(), "register");
        // A short pump lets the detached submit reach its error before the picture is taken.
        pump(30);
        save(r.screen, QStringLiteral("registration-error"));
    }
    {
        Registration r;
        r.fill(QStringLiteral("Ana Lima"), QStringLiteral("ana@example.com"),
               QStringLiteral("correct horse"), QStringLiteral("correct horse"));
        async::startDetached(r.screen.submit(), "register");
        // Taken while the password is being hashed.
        QImage busy = r.screen.grab().toImage();
        const QString path = screenshots::pathFor(QStringLiteral("registration-busy"));
        busy.save(path);
        qInfo().noquote() << path << (r.screen.busy() ? "" : "(not busy: the hash was too quick)");
        // Waits until the hash finishes before r, with the auth service and store the submission
        // uses, goes out of scope.
        while (r.screen.busy())
            pump(20);
    }
    {
        Registration r;
        r.fill(QStringLiteral("Ana Lima"), QStringLiteral("ana@example.com"), QString(), QString());
        // Name and email stay filled when the mode switches, so the sign-in picture shows the
        // email.
        r.screen.toggleMode();
        save(r.screen, QStringLiteral("registration-sign-in"));
    }
}

void saveOnboarding() {
    Onboarding o;
    save(o.flow, QStringLiteral("onboarding-welcome"));
    o.flow.goToStep(1);
    save(o.flow, QStringLiteral("onboarding-hotkey"));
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
    // One choice of each kind fills every question, for the completed picture.
    o.flow.chooseTone(ToneLevel::technical);
    save(o.flow, QStringLiteral("onboarding-questions-complete"));
}

// The shell over its own store, sized as the main window.

// Six projects and forty analyses over the last ten days, with every quality status.
void fillBusy(ShellFixture& f) {
    const char* names[] = {"storefront", "billing-api", "notes", "design-system", "infra", "cli"};
    const char* stacks[] = {"Next.js + Tailwind", "Go", "Unknown", "React", "Terraform", "Rust"};
    QList<ProjectContext> projects;
    for (int i = 0; i < 6; ++i)
        projects << f.link(QString::fromLatin1(names[i]), QString::fromLatin1(stacks[i]),
                           {QStringLiteral("README.md"), QStringLiteral("main.ts")});
    const char* requests[] = {
        "Fix the cart total rounding on checkout", "Add retry to the webhook handler",
        "Why does the sidebar flicker on resize?", "Write tests for the invoice parser",
        "Tighten the button contrast in dark mode"};
    const std::optional<QString> statuses[] = {QStringLiteral("passed"), QStringLiteral("warning"),
                                               QStringLiteral("failed"), std::nullopt,
                                               QStringLiteral("odd")};
    // Denser in the last days: today and the two before carry the streak.
    const int days[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 4, 4, 4, 5,
                        5, 5, 5, 5, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 9, 9, 9, 9, 9, 9};
    // The history keeps five per project: two projects no longer linked hold the rest.
    for (int i = 0; i < 40; ++i) {
        const QString key = i % 8 < 6 ? ShellFixture::hashOf(projects[i % 8])
                                      : QStringLiteral("9f3c0e%1d2b7").arg(i % 8);
        // Age in minutes is days[i] * 1440 + 25 + 37 * (i % 7). For i = 10, that is 2 * 1440 + 25
        // + 111 = 3016. Status cycles by i % 5 and includes a missing value, and only i % 5 == 2
        // carries a summary.
        f.save(QString::fromLatin1(requests[i % 5]), days[i] * 24 * 60 + 25 + 37 * (i % 7), key,
               statuses[i % 5],
               i % 5 == 2 ? std::optional(QStringLiteral("Names a file that is not in the project"))
                          : std::nullopt);
    }
    // Selects "billing-api" so the home screen shows a chosen project.
    async::runToEnd(f.state().selectProject(ShellFixture::hashOf(projects[1])));
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, so the program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::dark().apply(app);
    // Reduced motion keeps animated widgets at their resting frame, so pictures repeat run after
    // run.
    MotionPreference::force(true); // still frames
    // The first argument, when given, names the output folder. Otherwise the build folder is used.
    screenshots::setOutputDir(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                       : QStringLiteral(VELLARO_BUILD_DIR "/screenshots/main"));

    saveRegistrations();
    saveOnboarding();
    saveHistoryAndTemplateScreenshots();

    {
        QPromise<QList<DetectedProject>> pending;
        pending.start();
        Linking l([&] { return linkingTest::later(pending.future()); });
        // Discovery is still waiting on `pending`, so the screen shows its scanning state.
        save(*l.screen, QStringLiteral("linking-scanning"));
        pending.addResult(QList<DetectedProject>());
        pending.finish();
        // Resolving and pumping lets the scan task end before `l` is destroyed.
        pump(30);
    }
    {
        Linking l([] { return found({}); });
        save(*l.screen, QStringLiteral("linking-empty"));
    }
    {
        QPromise<QList<DetectedProject>> never;
        never.start();
        // The 20 ms limit runs out before `never` answers, which gives the too-slow picture. The
        // promise is resolved afterwards so the task can end.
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
        l.screen->toggle(linkingTest::threeProjects().at(0).path());
        save(*l.screen, QStringLiteral("linking-three-projects"));
        l.screen->toggleAll();
        save(*l.screen, QStringLiteral("linking-all-selected"));
        // With failFrom(2) the link save fails, giving the save-error picture. After failFrom(0)
        // the next attempt stays in the saving state, because the completion promise is still
        // open.
        l.store.failFrom(2);
        async::startDetached(l.screen->linkAndContinue(), "link");
        save(*l.screen, QStringLiteral("linking-save-error"));
        l.store.failFrom(0);
        async::startDetached(l.screen->linkAndContinue(), "link");
        save(*l.screen, QStringLiteral("linking-saving"));
        // Finishing the completion lets the pending link-and-continue end before the scene is torn
        // down.
        l.completion.finish();
        pump(30);
    }
    {
        Shell s;
        s.open();
        save(*s.shell, QStringLiteral("home-empty"));
    }
    {
        Shell s;
        s.f.link(QStringLiteral("storefront"), QStringLiteral("Next.js + Tailwind"),
                 {QStringLiteral("package.json"), QStringLiteral("app.tsx")});
        // The name is stored before the shell opens, so the home screen greets by name.
        async::runToEnd(s.f.state().services().settings.setName(QStringLiteral("Ada"),
                                                                QStringLiteral("Lovelace")));
        s.open();
        save(*s.shell, QStringLiteral("home-one-project"));
    }
    {
        Shell s;
        fillBusy(s.f);
        async::runToEnd(s.f.state().services().settings.setName(QStringLiteral("Ada"),
                                                                QStringLiteral("Lovelace")));
        s.open();
        save(*s.shell, QStringLiteral("home-six-projects"));
        // The same busy shell is also saved under the section names, as the first of the
        // section-by-section pictures.
        save(*s.shell, QStringLiteral("section-home"));
        s.f.state().setShellSection(ShellSection::history);
        save(*s.shell, QStringLiteral("section-history"));
        s.f.state().setShellSection(ShellSection::templates);
        save(*s.shell, QStringLiteral("section-templates"));
        s.f.state().setShellSection(ShellSection::home);
        // Opens the first visible row of the home screen's recent card.
        s.shell->openEntry(s.home()->recentCard()->visibleRows().first()->entry());
        save(*s.shell, QStringLiteral("opened-entry"));
    }
    {
        Shell s;
        for (int i = 0; i < 2; ++i) {
            AppNotification n;
            n.id = QStringLiteral("n%1").arg(i);
            n.icon = i ? QStringLiteral("\U0001F6E1") : QStringLiteral("\u2728");
            n.title = i ? QStringLiteral("Secrets redacted") : QStringLiteral("Project linked");
            n.body = i ? QStringLiteral("3 secrets were removed before the last analysis.")
                       : QStringLiteral("storefront is ready for analysis.");
            n.timestamp = LocalDateTime::fromLocal(QDate(2026, 6, 9 - i), QTime(10, 0));
            // Each notification is stored before the shell opens. Odd and even indices get
            // different icons and texts.
            async::runToEnd(s.f.notifications().add(n));
        }
        s.open();
        s.shell->toggleNotifications();
        save(*s.shell, QStringLiteral("notifications-three"));
        async::runToEnd(s.f.notifications().clearAll());
        // rebuild makes the shell draw again after the list was cleared.
        s.shell->rebuild();
        save(*s.shell, QStringLiteral("notifications-empty"));
    }
    // The settings pictures come last, after every scene above has been torn down.
    screenshots::saveSettingsScreens();
    return 0;
}
