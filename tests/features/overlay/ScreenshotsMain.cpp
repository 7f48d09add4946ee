// Renders the overlay's views in their main states to PNG files, for a visual check:
//   vellaro-screenshots-overlay [output-dir]   (default <build>/screenshots/overlay)

#include "app/AppServices.h"
#include "app/AppState.h"
#include "controls/ErrorBanner.h"
#include "controls/PopupMenu.h"
#include "features/overlay/AdvancedControls.h"
#include "features/overlay/ChoiceMenu.h"
#include "features/overlay/ComposerField.h"
#include "features/overlay/LoadingView.h"
#include "features/overlay/OverlayRoot.h"
#include "features/overlay/OverlayWindow.h"
#include "features/overlay/OverlayWindowApp.h"
#include "features/overlay/ProjectScopeButton.h"
#include "features/overlay/PromptInput.h"
#include "features/overlay/ResultsView.h"
#include "features/overlay/ServiceStatusDot.h"
#include "features/overlay/TraceCard.h"
#include "platform/Platform.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include "FakeClipboard.h"
#include "FakeFilePicker.h"
#include "FakeGeminiServer.h"
#include "FakeWindowManager.h"
#include "MemoryBoxStore.h"
#include "OverlaySamples.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <QCoroTask>

namespace {

QString outputDir;

void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Grabs a widget over a dark desktop-like backdrop so the transparent overlay reads. With a
// shape, only what lies inside it is the window's (as on a desktop without a compositor), over
// a light desktop so that the cut shows.
void save(QWidget* w, const QString& name, QList<QWidget*> popups = {}, const QRegion& shape = {}) {
    pump(60);
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(shape.isEmpty() ? QColor(0x14, 0x10, 0x18) : QColor(0xd8, 0xdc, 0xe4));
    QPainter p(&image);
    if (!shape.isEmpty())
        p.setClipRegion(shape);
    // grab() draws children with graphics effects (the pressable buttons), which render() into
    // a foreign painter leaves out.
    p.drawPixmap(0, 0, w->grab());
    for (QWidget* popup : popups) {
        const QPoint at = w->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        popup->render(&p, at, QRegion(), QWidget::DrawChildren);
    }
    p.end();
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    qInfo().noquote() << path;
}

ProjectContext project(const QString& path, const QString& stack) {
    const LocalDateTime now = LocalDateTime::now();
    return ProjectContext(path, stack, {}, now, now, 3, true);
}

// Waits on the event loop until the condition holds (at most 30 s).
void pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

QCoro::Task<> openWithProfile(Platform* platform, std::unique_ptr<AppServices>* out) {
    std::unique_ptr<AppServices> services = co_await AppServices::create(*platform, QString());
    UserProfile profile(ExperienceLevel::developer, QStringList{QStringLiteral("Cursor")},
                        ProjectFocus::saas, ToneLevel::technical, LocalDateTime::now());
    co_await services->state().saveProfile(std::move(profile));
    co_await services->state().setScreenPictureConsent(ScreenPictureConsent::declined);
    *out = std::move(services);
}

// Services over an empty store, with a profile, screen pictures declined.
std::unique_ptr<AppServices> startServices(Platform& platform) {
    std::unique_ptr<AppServices> services;
    QCoro::Task<> opening = openWithProfile(&platform, &services);
    pumpUntil([&] { return services != nullptr; });
    return services;
}

// A real analysis against a model that drops the connection: the composer after the failure,
// still holding the request and its choices; then, after a result, "New analysis".
void failedAndNewAnalysis() {
    testing_support::FakeGeminiServer gemini;
    if (!gemini.start())
        return;
    gemini.http.setResponse(
        testing_support::FakeGeminiServer::generatePath(),
        testing_support::FakeResponse::of(testing_support::FakeResponse::Mode::close));
    Platform platform;
    platform.boxes = std::make_unique<MemoryBoxStore>();
    platform.config.geminiApiKey = QStringLiteral("screenshots");
    platform.config.geminiBaseUrl = gemini.baseUrl();
    std::unique_ptr<AppServices> services = startServices(platform);
    if (!services)
        return;
    AppState& state = services->state();
    FakeWindowManager windows;
    FakeClipboard clipboard;
    FakeFilePicker picker;
    OverlayWindowApp overlay(state, windows, clipboard, picker);
    overlay.resize(740, 370);
    overlay.show();
    state.showInput();
    PromptInput* composer = overlay.root()->composer();
    composer->field()->setPlainText(QStringLiteral("Make the header sticky on scroll"));
    composer->setAdvancedOpen(true);
    composer->advancedControls()->effortMenu()->openMenu()->choose(QStringLiteral("deep"));
    composer->send();
    pumpUntil([&] { return state.error().has_value() && overlay.root()->composer(); });
    pump(400);
    save(&overlay, QStringLiteral("failed-request-kept"));

    gemini.http.setResponse(testing_support::FakeGeminiServer::generatePath(),
                            testing_support::FakeGeminiServer::answer(QStringLiteral(
                                R"({"improved_prompt":"Make the header sticky.","issues":[],)"
                                R"("clarifying_question":null})")));
    overlay.root()->composer()->send();
    pumpUntil([&] { return state.view() == OverlayView::results; });
    // What the overlay does with the main window's "New analysis".
    state.startTemplateAnalysis(QString());
    pump(400);
    save(&overlay, QStringLiteral("new-analysis"));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::dark().apply(app);
    MotionPreference::force(true); // still frames
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                         : QStringLiteral(VELLARO_BUILD_DIR "/screenshots/overlay");
    QDir().mkpath(outputDir);

    Platform platform;
    platform.boxes = std::make_unique<MemoryBoxStore>();
    // A live model, so that the question about screen pictures can come up (answered "Not now"
    // until its own picture).
    platform.config.geminiApiKey = QStringLiteral("screenshots");
    std::unique_ptr<AppServices> services;
    bool done = false;
    [&]() -> QCoro::Task<> {
        services = co_await AppServices::create(platform, QString());
        done = true;
    }();
    while (!done)
        QApplication::processEvents();
    AppState& state = services->state();
    state.services().settings.setScreenPictureConsent(ScreenPictureConsent::declined);
    FakeWindowManager windows;
    FakeClipboard clipboard;
    FakeFilePicker picker;

    auto overlay =
        std::make_unique<OverlayWindowApp>(state, quietOperations(), windows, clipboard, picker);
    overlay->resize(740, 370);
    overlay->show();
    state.showInput();
    save(overlay.get(), QStringLiteral("composer-empty"));

    // Scope menu without projects.
    ProjectScopeButton* scope = overlay->root()->scopeButton();
    PopupMenu* menu = scope->openMenu();
    save(overlay.get(), QStringLiteral("scope-menu-empty"), {menu});
    menu->close();

    PromptInput* composer = overlay->root()->composer();
    composer->field()->setPlainText(QStringLiteral("fix"));
    save(overlay.get(), QStringLiteral("composer-vague"));
    composer->field()->setPlainText(QStringLiteral(
        "The checkout total is off by a cent when a promo code and tax both apply — fix the "
        "rounding and add a test for it"));
    composer->setAdvancedOpen(true);
    pump(400);
    save(overlay.get(), QStringLiteral("composer-advanced"));
    composer->setAdvancedOpen(false);
    composer->field()->setPlainText(QStringLiteral("   "));
    composer->send();
    save(overlay.get(), QStringLiteral("composer-inline-error"));

    // Hand-attached files with a secret in them.
    state.setFiles({{"config.js", "const apiKey = \"sk_live_abcdefghijklmnopqrstuvwx\";\n"},
                    {"cart.ts", "export const total = (a: number) => a;\n"}},
                   QStringLiteral("/home/dev/code/shop/config.js"));
    composer = overlay->root()->composer();
    composer->field()->setPlainText(QStringLiteral("Round the cart total once"));
    save(overlay.get(), QStringLiteral("redaction-notice"));
    // Without a compositor: the window is cut to the card, its corners drawn on the background.
    windows.setComposited(false);
    save(overlay.get(), QStringLiteral("redaction-notice-no-compositor"), {}, windows.shape);
    windows.setComposited(true);

    // Projects linked, one selected.
    state.applyProjectsSnapshot({project("/home/dev/code/shop", "Flutter"),
                                 project("/home/dev/code/blog-engine", "Next.js"),
                                 project("/home/dev/notes", "Unknown")},
                                ProjectContext::stablePathHash("/home/dev/code/shop"));
    menu = overlay->root()->scopeButton()->openMenu();
    save(overlay.get(), QStringLiteral("scope-menu-projects"), {menu});
    menu->close();

    // The one-time question before the first picture of the screen.
    [](AppState& s) -> QCoro::Task<> {
        co_await s.setScreenPictureConsent(ScreenPictureConsent::ask);
    }(state);
    save(overlay.get(), QStringLiteral("screen-consent"));
    [](AppState& s) -> QCoro::Task<> {
        co_await s.setScreenPictureConsent(ScreenPictureConsent::declined);
    }(state);

    // The error banner, over the composer, as a failed analysis leaves it.
    {
        QWidget stage;
        stage.resize(740, 370);
        auto* input = new PromptInput({}, new ProjectScopeButton({}), nullptr, &stage);
        input->setGeometry(stage.rect());
        input->field()->setPlainText(QStringLiteral("Refactor the auth flow"));
        auto* banner = new ErrorBanner(
            QStringLiteral("This is taking longer than usual — check your connection and try "
                           "again."),
            [] {}, &stage);
        banner->setGeometry(OverlayRoot::bannerGeometry(stage.size(), banner->sizeHint()));
        stage.show();
        save(&stage, QStringLiteral("error-banner"));
    }

    // Progress at step 2 and results, each in its panel.
    auto* loading = new LoadingView(
        {QStringLiteral("Reading screen context..."),
         QStringLiteral("Gemini is using the current request plus 2 "
                        "fresh files."),
         {"Mapping selected project", "Redacting secrets locally", "Generating prompt with Gemini",
          "Second-pass quality check", "Ready to copy"},
         2});
    OverlayWindow loadingWindow(
        QSize(600, 400), loading, std::nullopt, [] {}, nullptr);
    loadingWindow.resize(660, 460);
    loadingWindow.show();
    save(&loadingWindow, QStringLiteral("progress-step-2"));

    // Without a picture of the screen and without files, the texts name the request only.
    auto* requestOnly = new LoadingView(
        {QStringLiteral("Reading project context..."),
         QStringLiteral("Gemini is using the current request."),
         {"Mapping selected project", "Redacting secrets locally", "Generating prompt with Gemini",
          "Second-pass quality check", "Ready to copy"},
         2});
    OverlayWindow requestOnlyWindow(
        QSize(600, 400), requestOnly, std::nullopt, [] {}, nullptr);
    requestOnlyWindow.resize(660, 460);
    requestOnlyWindow.show();
    save(&requestOnlyWindow, QStringLiteral("progress-without-screen"));

    // Mock mode writes the prompt on this computer, and its third step says so.
    auto* mock = new LoadingView(
        {QStringLiteral("Reading project context..."),
         QStringLiteral("Gemini is using the current request."),
         {"Mapping selected project", "Redacting secrets locally",
          "Writing the prompt on this computer", "Second-pass quality check", "Ready to copy"},
         2});
    OverlayWindow mockWindow(
        QSize(600, 400), mock, std::nullopt, [] {}, nullptr);
    mockWindow.resize(660, 460);
    mockWindow.show();
    save(&mockWindow, QStringLiteral("progress-mock-mode"));

    const auto dot =
        serviceStatusDot::forHealth({ServiceStatus::healthy, ServiceStatus::unconfigured});
    auto* results = new ResultsView(sampleResults(), &clipboard);
    OverlayWindow resultsWindow(
        QSize(720, 660), results, dot, [] {}, nullptr);
    resultsWindow.resize(760, 720);
    resultsWindow.show();
    save(&resultsWindow, QStringLiteral("results-full"));
    // The trace card opened: each line with the icon of what it says.
    results->traceCard()->setExpanded(true);
    save(&resultsWindow, QStringLiteral("results-trace-open"));
    results->traceCard()->setExpanded(false);

    auto bare = sampleResults();
    bare.qualityReport.reset();
    bare.verificationStatus = VerificationStatus::skipped;
    auto* plain = new ResultsView(bare, &clipboard);
    OverlayWindow plainWindow(
        QSize(720, 660), plain, dot, [] {}, nullptr);
    plainWindow.resize(760, 720);
    plainWindow.show();
    save(&plainWindow, QStringLiteral("results-without-quality"));

    auto* longResults = new ResultsView(sampleResults(3000), &clipboard);
    OverlayWindow longWindow(
        QSize(720, 660), longResults, dot, [] {}, nullptr);
    longWindow.resize(760, 720);
    longWindow.show();
    save(&longWindow, QStringLiteral("results-long-prompt"));

    failedAndNewAnalysis();
    return 0;
}
