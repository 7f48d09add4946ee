/*
 * Builds each engine's runtime for the two kinds of window: the main window and the overlay. Each
 * entry point applies window options, creates the engine's services and hands them to the engine,
 * wires its channel handlers, and only then sets a root screen. The main window owns the overlay
 * manager, answers requests on the main and host channels and registers global hotkeys. The
 * overlay pulls the shared project state from the main window, reports its own project selection,
 * saved analyses and Screen switch back over the channels, and takes any quick-template text left
 * in the hand-off box.
 */
#include "app/Bootstrap.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/BoxNames.h"
#include "app/Engine.h"
#include "app/EngineWindow.h"
#include "app/HotkeyRegistration.h"
#include "app/MainWindowApp.h"
#include "app/OverlayWindowManager.h"
#include "app/WindowIpc.h"
#include "core/Async.h"
#include "core/Log.h"
#include "features/main/ProjectLinkingScreen.h"
#include "overlay/OverlayWindowApp.h"
#include "platform/ChannelRouter.h"
#include "platform/QtClipboard.h"
#include "platform/QtFilePicker.h"
#include "platform/ScreenCapture.h"
#include "platform/WindowManager.h"
#include "services/analysis/GeminiService.h"
#include "services/projects/ProjectDetectionService.h"
#include "services/stores/SettingsService.h"

#include <QPointer>

namespace {

// The functions that the windows keep are built here, outside the start-up coroutines, so
// that their captures belong to the functions alone.

// Only with the user's word, with the composer's Screen switch on, and only when the picture
// would go anywhere.
std::optional<QImage> grabForOverlay(const AppState& state, ScreenCapture* capture) {
    // Returns none without grabbing if there is no capture service, the switch is off, consent is
    // anything but allowed, or the analysis service sends no pictures.
    if (!capture || !state.composerScreenSwitch() ||
        state.services().settings.screenPictureConsent() != ScreenPictureConsent::allowed ||
        !state.services().gemini.sendsPictures())
        return std::nullopt;
    Result<QImage> grab = capture->grabScreenUnderPointer();
    // A failed grab is logged and treated like having no picture, so the overlay still opens.
    if (!grab) {
        VLOG("overlay-manager") << "no screen picture: " << grab.error();
        return std::nullopt;
    }
    return std::move(*grab);
}

OverlayWindowManager* createOverlayManager(Engine& engine, AppState& state) {
    const QString userId = engine.services()->userId();
    // The user id is read once, when the manager is built; an empty id is reported as none.
    auto userIdProvider = [userId]() -> std::optional<QString> {
        if (userId.isEmpty())
            return std::nullopt;
        return userId;
    };
    // State is captured by reference and encoded on each call, so every request gets the projects
    // and selection as they are at that moment.
    auto stateProvider = [&state] {
        return windowIpc::encodeState(state.linkedProjects(), state.selectedProjectHash());
    };
    Platform& p = engine.platform();
    auto* manager =
        new OverlayWindowManager(*p.multiWindow, p.boxes->box(boxNames::overlayHandoff),
                                 std::move(userIdProvider), std::move(stateProvider), &engine);
    // The capture pointer is read once here, but consent and the switch are checked again on every
    // grab through grabForOverlay.
    manager->setScreenGrab([&state, capture = p.screenCapture.get()]() -> std::optional<QImage> {
        return grabForOverlay(state, capture);
    });
    return manager;
}

// Handles the host channel: the toggle method runs the overlay's toggle, the activate method shows
// and focuses the main window, and any other method does nothing. Every method answers with an
// empty success string.
QCoro::Task<Result<QString>> handleHost(std::function<void()> toggle, WindowManager* window,
                                        QString method) {
    if (method == windowIpc::kToggleMethod)
        toggle();
    if (method == windowIpc::kActivateMethod) {
        window->show();
        window->focus();
    }
    co_return Result<QString>(QString());
}

void installMainHandlers(Engine& engine, AppState& state, OverlayWindowManager& overlay) {
    ChannelRouter& channels = engine.platform().multiWindow->channels();
    channels.setHandler(windowIpc::kMainChannel, &overlay, windowIpc::mainHandler(state));
    WindowManager* window = engine.platform().windowManager.get();
    channels.setHandler(windowIpc::kHostChannel, &overlay,
                        [toggle = overlay.toggleAction(), window](QString method, QString) {
                            return handleHost(toggle, window, std::move(method));
                        });
}

QCoro::Task<> registerHotkeys(Engine& engine, AppState& state, OverlayWindowManager& overlay) {
    GlobalHotkeys* hotkeys = engine.platform().hotkeys.get();
    // Without a hotkey service nothing is registered and the state's hotkey problem is left as it
    // was.
    if (!hotkeys)
        co_return;
    AppServices& services = *engine.services();
    const std::optional<QString> problem = co_await hotkeyRegistration::registerAll(
        *hotkeys, services.settings(), services.templateBindings(), overlay);
    state.setHotkeyProblem(problem);
}

MainWindowApp::Actions mainWindowActions(Engine& engine, AppState& state,
                                         OverlayWindowManager& overlay) {
    MainWindowApp::Actions actions;
    actions.toggleOverlay = overlay.toggleAction();
    // The QPointer makes the action do nothing once the overlay manager is gone. Engine and state
    // are captured by reference, so both must outlive the main window's actions.
    actions.registerHotkeys = [&engine, &state,
                               manager = QPointer<OverlayWindowManager>(&overlay)] {
        if (manager)
            async::startDetached(registerHotkeys(engine, state, *manager), "hotkeys");
    };
    return actions;
}

void connectOverlayToMain(Engine& engine, AppState& state) {
    ChannelRouter& channels = engine.platform().multiWindow->channels();
    // Each callback forwards the overlay's change to the main window over the shared channels,
    // which must outlive the state.
    state.onProjectSelected = [&channels](QString key) {
        return windowIpc::notifyProjectSelected(channels, std::move(key));
    };
    state.onAnalysisSaved = [&channels](PromptHistoryEntry entry) {
        return windowIpc::notifyAnalysisSaved(channels, std::move(entry));
    };
    state.onScreenSwitchChanged = [&channels](bool on) {
        return windowIpc::notifyScreenSwitch(channels, on);
    };
}

// A quick template's text left in the hand-off box goes into the composer, once: at the
// overlay's start, and when a later show says that it carries one.
void takePrefill(Engine& engine, AppState& state) {
    const Box handoff = engine.platform().boxes->box(boxNames::overlayHandoff);
    const std::optional<Json> prefill = handoff.get(OverlayWindowManager::kPrefillKey);
    // A missing or non-string value leaves the box as it is.
    if (!prefill || !prefill->is_string())
        return;
    state.startTemplateAnalysis(json::toQ(prefill->get<std::string>()));
    // The key is removed after the analysis starts, so a later show does not prefill the same text
    // again.
    handoff.remove(OverlayWindowManager::kPrefillKey);
}

void installOverlayHandler(Engine& engine, AppState& state) {
    engine.platform().multiWindow->channels().setHandler(
        windowIpc::kOverlayChannel, &engine,
        windowIpc::overlayHandler(state, [&engine, &state] { takePrefill(engine, state); }));
}

QCoro::Task<> completeLinking(SettingsService& settings, QPointer<MainWindowApp> root) {
    // The flag is stored first. The root may have been destroyed during the wait, hence the
    // QPointer check before the linking screen is dropped.
    co_await settings.setLinkingComplete();
    if (root)
        root->setStageScreen(nullptr);
}

// Until the main flow has its stages, the linking screen greets a user who has linked nothing
// and never finished linking.
void showLinkingIfNeeded(Engine& engine, AppState& state, MainWindowApp& root) {
    SettingsService& settings = engine.services()->settings();
    if (!state.linkedProjects().isEmpty() || settings.linkingComplete())
        return;
    Platform& p = engine.platform();
    // A file picker is created only if the platform has none. The overlay does the same, so
    // whichever window comes first provides it.
    if (!p.filePicker)
        p.filePicker = std::make_unique<QtFilePicker>(engine.window());
    const ProjectDetectionService& detection = state.services().detection;
    // Detection is passed as a function, so detectAll runs only when the linking screen asks for
    // it.
    root.setStageScreen(new ProjectLinkingScreen(ProjectLinkingScreen::Inputs{
        state.services().projects, [&detection] { return detection.detectAll(); }, *p.filePicker,
        state.services().fileSystem,
        [&settings, root = QPointer<MainWindowApp>(&root)] {
            return completeLinking(settings, root);
        }}));
}

} // namespace

WindowOptions mainWindowOptions() {
    WindowOptions o;
    o.size = QSize(1100, 720);
    o.centred = true;
    o.minimumSize = QSize(900, 600);
    o.alwaysOnTop = false;
    o.background = QColor::fromRgba(0xFF221327);
    o.skipTaskbar = false;
    o.title = QStringLiteral("Vellaro");
    o.titleBarHidden = false;
    return o;
}

WindowOptions overlayWindowOptions() {
    WindowOptions o;
    o.size = QSize(720, 260);
    o.centred = true;
    o.alwaysOnTop = true;
    o.background = Qt::transparent;
    o.skipTaskbar = true;
    o.titleBarHidden = true;
    // Never shown (the window has no title bar); names the window to the window system.
    o.title = QStringLiteral("Vellaro Overlay");
    return o;
}

QCoro::Task<> bootstrapMainWindow(Engine& engine) {
    WindowManager& window = *engine.platform().windowManager;
    // The window is shown and focused before any services exist, so the user sees it while the
    // stores open.
    co_await window.applyOptions(mainWindowOptions());
    window.show();
    window.focus();

    // Accounts arrive with the sign-in screens; until then the main window works signed out.
    std::unique_ptr<AppServices> services =
        co_await AppServices::create(engine.platform(), QString());
    AppState& state = services->state();
    // The engine owns the services from here on; the state reference stays valid as long as the
    // engine keeps them.
    engine.setServices(std::move(services));

    // Awaited before the background tasks start, so they begin from a selection that has been
    // normalized.
    co_await state.normalizeSelectedProject();
    // In the background: the first project's snapshot need not hold up the hotkeys.
    async::startDetached(state.selectFirstProjectWhenNoneSelected(), "first project");
    async::startDetached(state.runHealthCheck(), "health check");
    async::startDetached(state.refreshBackendSync(), "backend sync");

    // The handlers are installed before the hotkeys are registered, and registration is awaited,
    // so a hotkey that fires right away finds the overlay manager ready.
    OverlayWindowManager* overlay = createOverlayManager(engine, state);
    installMainHandlers(engine, state, *overlay);
    co_await registerHotkeys(engine, state, *overlay);

    auto* root = new MainWindowApp(state, mainWindowActions(engine, state, *overlay));
    // The linking screen is placed on the root before the root is put into the window.
    showLinkingIfNeeded(engine, state, *root);
    engine.window()->setRoot(root);
}

QCoro::Task<> bootstrapOverlayWindow(Engine& engine, QString userId) {
    WindowManager& window = *engine.platform().windowManager;
    co_await window.applyOptions(overlayWindowOptions());
    // These settings repeat the overlay options and are applied explicitly after them.
    window.setFrameless(true);
    window.setBackgroundColor(Qt::transparent);
    window.setAlwaysOnTop(true);
    window.setSkipTaskbar(true);
    window.setResizable(false);
    window.setMovable(true);
    window.centre();

    std::unique_ptr<AppServices> services = co_await AppServices::create(engine.platform(), userId);
    AppState& state = services->state();
    engine.setServices(std::move(services));
    VLOG("overlay") << "engine started (Window 2)";

    // Connected first: a selection made from here on is reported to the main window.
    connectOverlayToMain(engine, state);
    installOverlayHandler(engine, state);
    // If the main window gives no answer, the overlay keeps whatever its own services loaded.
    const std::optional<windowIpc::SharedState> shared =
        co_await windowIpc::fetchStateFromMain(engine.platform().multiWindow->channels());
    if (shared) {
        VLOG("overlay") << "initial state pulled (" << shared->projects.size() << " projects)";
        state.applyProjectsSnapshot(shared->projects, shared->selectedHash);
        // The pulled selection is normalized first; a project is chosen only if none is selected
        // after that.
        co_await state.normalizeSelectedProject();
        co_await state.selectFirstProjectWhenNoneSelected();
    }

    // The overlay always opens on the composer.
    state.showInput();
    // Taken after showInput, so the prefilled template starts from the composer.
    takePrefill(engine, state);
    async::startDetached(state.runHealthCheck(), "health check");
    async::startDetached(state.refreshBackendSync(), "backend sync");

    Platform& p = engine.platform();
    if (!p.clipboard)
        p.clipboard = std::make_unique<QtClipboard>();
    if (!p.filePicker)
        p.filePicker = std::make_unique<QtFilePicker>(engine.window());
    auto* root = new OverlayWindowApp(state, window, *p.clipboard, *p.filePicker);
    root->setScreenCapture(p.screenCapture.get());
    // Without a capture service the problem is a fixed sentence; otherwise it is the service's own
    // reason, whatever that reason is.
    state.setScreenCaptureProblem(p.screenCapture ? p.screenCapture->unavailableReason()
                                                  : QStringLiteral("There is no display."));
    engine.window()->setRoot(root);
}
