#include "startup/Bootstrap.h"

#include "app/AiServiceSetup.h"
#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/BoxNames.h"
#include "app/Engine.h"
#include "app/EngineWindow.h"
#include "app/HotkeyRegistration.h"
#include "app/MainFlowController.h"
#include "app/OverlayWindowManager.h"
#include "app/WindowIpc.h"
#include "core/Async.h"
#include "core/Log.h"
#include "features/main/MainWindowApp.h"
#include "features/overlay/OverlayWarmUp.h"
#include "features/overlay/OverlayWindowApp.h"
#include "features/settings/SettingsModal.h"
#include "platform/ChannelRouter.h"
#include "platform/QtClipboard.h"
#include "platform/QtFilePicker.h"
#include "platform/ScreenCapture.h"
#include "platform/WindowManager.h"
#include "services/analysis/GeminiService.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"

#include <QPointer>

namespace {

// The functions that the windows keep are built here, outside the start-up coroutines, so
// that their captures belong to the functions alone.

// What the main window keeps about accounts for its whole life: the accounts box, the
// service over it and the main flow that follows it.
class MainSession : public QObject {
public:
    MainSession(Box accounts, QString legacySalt, SecretStore* sessions)
        : store(std::move(accounts))
        , auth(store, std::move(legacySalt), sessions) {}

    HiveAccountStore store;
    AuthService auth;
    MainFlowController* flow = nullptr;
};

AppState& currentState(Engine& engine) {
    return engine.services()->state();
}

// Only with the user's word, with the composer's Screen switch on, and only when the picture
// would go anywhere.
bool picturesWanted(const AppState& state, ScreenCapture* capture) {
    return capture && state.composerScreenSwitch() &&
           state.services().settings.screenPictureConsent() == ScreenPictureConsent::allowed &&
           state.services().gemini.sendsPictures();
}

std::optional<QImage> grabForOverlay(const AppState& state, ScreenCapture* capture) {
    if (!picturesWanted(state, capture))
        return std::nullopt;
    Result<QImage> grab = capture->grabScreenUnderPointer();
    if (!grab) {
        qCWarning(lcOverlayManager).noquote().nospace() << "no screen picture: " << grab.error();
        return std::nullopt;
    }
    return std::move(*grab);
}

OverlayWindowManager* createOverlayManager(Engine& engine, const AuthService& auth) {
    // Read at the moment of use: the account and the state change with a sign-in.
    auto userIdProvider = [&auth]() -> std::optional<QString> {
        if (!auth.account())
            return std::nullopt;
        return auth.account()->id();
    };
    auto stateProvider = [&engine] {
        const AppState& state = currentState(engine);
        return windowIpc::encodeState(state.linkedProjects(), state.selectedProjectHash());
    };
    Platform& p = engine.platform();
    auto* manager =
        new OverlayWindowManager(*p.multiWindow, p.boxes->box(boxNames::overlayHandoff),
                                 std::move(userIdProvider), std::move(stateProvider), &engine);
    manager->setScreenGrab([&engine, capture = p.screenCapture.get()]() -> std::optional<QImage> {
        return grabForOverlay(currentState(engine), capture);
    });
    return manager;
}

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

QCoro::Task<hotkeyRegistration::Report> grabHotkeys(Engine* engine,
                                                    QPointer<OverlayWindowManager> overlay) {
    GlobalHotkeys* hotkeys = engine->platform().hotkeys.get();
    if (!hotkeys || !overlay) {
        hotkeyRegistration::Report none;
        co_return none;
    }
    AppServices& services = *engine->services();
    co_return co_await hotkeyRegistration::registerAll(*hotkeys, services.settings(),
                                                       services.templateBindings(), *overlay);
}

// The state registers the hotkeys itself from here on: at start-up, after a change of the
// analysis hotkey and after a change of the bindings.
void connectHotkeys(Engine& engine, AppState& state, OverlayWindowManager& overlay) {
    if (!engine.platform().hotkeys)
        return;
    state.hotkeyRegistrar = [engine = &engine, manager = QPointer<OverlayWindowManager>(&overlay)] {
        return grabHotkeys(engine, manager);
    };
}

QCoro::Task<> registerHotkeys(Engine& engine) {
    co_await currentState(engine).registerHotkeys();
}

// The AI service set-up of one window, kept for its life: it follows the window's current
// services (a sign-in replaces them).
AiServiceSetup* createAiServiceSetup(Engine& engine) {
    auto kept = std::make_unique<AiServiceSetup>(engine.platform(),
                                                 [&engine] { return engine.services(); });
    AiServiceSetup* setup = kept.get();
    engine.keep(std::move(kept));
    return setup;
}

MainWindowApp::Actions mainWindowActions(Engine& engine, OverlayWindowManager& overlay,
                                         AiServiceSetup& aiService) {
    MainWindowApp::Actions actions;
    actions.settingsContent = [&engine, ai = &aiService]() -> QWidget* {
        return new SettingsModal(currentState(engine),
                                 SettingsModal::Inputs{engine.platform().filePicker.get(), ai});
    };
    actions.newAnalysis = overlay.newAnalysisAction();
    actions.registerHotkeys = [&engine] {
        async::startDetached(registerHotkeys(engine), "hotkeys");
    };
    return actions;
}

// The overlay's account key, from the session the main window remembered for it.
QCoro::Task<std::shared_ptr<const SecretKey>> sessionKeyOf(Platform* p, QString userId) {
    if (userId.isEmpty())
        co_return std::shared_ptr<const SecretKey>();
    HiveAccountStore accounts(p->boxes->box(boxNames::accounts));
    AuthService auth(accounts, p->config.accountSalt, p->sessionSecrets.get());
    co_return co_await auth.sessionKey(userId);
}

QCoro::Task<> signOutOfFlow(AppState* state, MainFlowController* flow) {
    state->closeSettings();
    co_await flow->signOut();
}

void connectSignOut(AppState& state, MainFlowController& flow) {
    state.onSignOut = [&state, &flow] { return signOutOfFlow(&state, &flow); };
}

// Once the first project's snapshot is there, the composer the first summon will show is
// painted once off screen.
QCoro::Task<> selectFirstProjectAndWarmUp(AppState* state) {
    co_await state->selectFirstProjectWhenNoneSelected();
    warmUpOverlayPaint(*state);
}

// What can wait for the first frame: the knowledge files, the first project's snapshot, the
// health probes and the sync status.
void startBackgroundWork(AppServices& services) {
    services.loadKnowledge();
    AppState& state = services.state();
    state.applyHistoryRetention();
    async::startDetached(selectFirstProjectAndWarmUp(&state), "first project");
    async::startDetached(state.runHealthCheck(), "health check");
    async::startDetached(state.refreshBackendSync(), "backend sync");
}

// What the main window starts once its first frame is on the screen: the global hotkeys
// (grabbing them takes round trips to the X server, and the frame needs none), the work that
// can wait, and the memory of the first summon's screen grab. It waits for the display to put
// the frame up first, so that none of it takes a core from the display meanwhile.
void afterFirstFrame(Engine& engine, QPointer<OverlayWindowManager> overlay) {
    engine.platform().windowManager->waitForFrames();
    if (overlay)
        async::startDetached(registerHotkeys(engine), "hotkeys");
    startBackgroundWork(*engine.services());
    // The first summon's grab then writes into memory already in place.
    ScreenCapture* capture = engine.platform().screenCapture.get();
    if (picturesWanted(currentState(engine), capture))
        capture->prepare();
}

// After a sign-in: when the boxes open are not the signed-in account's own, opens that
// account's boxes and builds its services and state, re-wires what works over them and lets
// the previous account's overlay go, so that one account never sees another's data.
QCoro::Task<> openSignedInAccount(Engine* engine, MainSession* session,
                                  QPointer<OverlayWindowManager> overlay) {
    const QString userId = session->auth.account() ? session->auth.account()->id() : QString();
    if (!overlay || engine->services()->userId() == userId)
        co_return;
    qCDebug(lcAccounts).noquote().nospace() << "opening the signed-in account's boxes";
    std::unique_ptr<AppServices> services = co_await AppServices::create(
        engine->platform(), userId, {}, AppServices::Knowledge::later, session->auth.dataKey());
    AppServices& opened = *services;
    AppState& state = services->state();
    engine->replaceServices(std::move(services));
    co_await state.normalizeSelectedProject();
    connectSignOut(state, *session->flow);
    if (!overlay)
        co_return;
    installMainHandlers(*engine, state, *overlay);
    connectHotkeys(*engine, state, *overlay);
    overlay->retire();
    co_await state.registerHotkeys();
    startBackgroundWork(opened);
}

MainFlowController* createMainFlow(Engine& engine, MainSession& session,
                                   OverlayWindowManager& overlay) {
    auto* flow = new MainFlowController(
        session.auth, [&engine]() -> AppState& { return currentState(engine); },
        [engine = &engine, session = &session, manager = QPointer<OverlayWindowManager>(&overlay)] {
            return openSignedInAccount(engine, session, manager);
        },
        &session);
    session.flow = flow;
    return flow;
}

void connectOverlayToMain(Engine& engine, AppState& state) {
    ChannelRouter& channels = engine.platform().multiWindow->channels();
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
    if (!prefill || !prefill->is_string())
        return;
    state.startTemplateAnalysis(json::toQ(prefill->get<std::string>()));
    handoff.remove(OverlayWindowManager::kPrefillKey);
}

void installOverlayHandler(Engine& engine, AppState& state, AiServiceSetup& aiService) {
    engine.platform().multiWindow->channels().setHandler(
        windowIpc::kOverlayChannel, &engine,
        windowIpc::overlayHandler(
            state, [&engine, &state] { takePrefill(engine, state); },
            [ai = &aiService] { async::startDetached(ai->reload(), "configuration"); }));
}

} // namespace

WindowOptions mainWindowOptions() {
    WindowOptions o;
    o.size = QSize(1100, 720);
    o.centred = true;
    o.minimumSize = QSize(900, 600);
    o.alwaysOnTop = false;
    o.background = AppTheme::dark().palette.background;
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
    co_await window.applyOptions(mainWindowOptions());
    // The window and its buffer are made now; it is shown once its screen is built, so that it
    // maps with its first frame ready to paint.
    window.prepareSurface();

    // The saved sign-in decides whose boxes open.
    Platform& p = engine.platform();
    auto kept = std::make_unique<MainSession>(p.boxes->box(boxNames::accounts),
                                              p.config.accountSalt, p.sessionSecrets.get());
    MainSession& session = *kept;
    engine.keep(std::move(kept));
    // The account's boxes open with its key, from the remembered session; without one it signs
    // in again.
    co_await session.auth.unlockSession();
    const QString userId = session.auth.account() ? session.auth.account()->id() : QString();
    std::unique_ptr<AppServices> services = co_await AppServices::create(
        p, userId, {}, AppServices::Knowledge::later, session.auth.dataKey());
    AppState& state = services->state();
    engine.setServices(std::move(services));
    co_await state.normalizeSelectedProject();

    OverlayWindowManager* overlay = createOverlayManager(engine, session.auth);
    MainFlowController& flow = *createMainFlow(engine, session, *overlay);
    connectSignOut(state, flow);
    installMainHandlers(engine, state, *overlay);
    connectHotkeys(engine, state, *overlay);
    AiServiceSetup& aiService = *createAiServiceSetup(engine);
    // The overlay's model and status dot follow a change made in the settings.
    aiService.onChanged = [&channels = p.multiWindow->channels()] {
        async::startDetached(windowIpc::notifyConfigChanged(channels), "configuration");
    };

    if (!p.filePicker)
        p.filePicker = std::make_unique<QtFilePicker>(engine.window());
    if (!p.clipboard)
        p.clipboard = std::make_unique<QtClipboard>();
    // The typefaces were being registered meanwhile; the screen's text is laid out from here on.
    AppTheme::loadFonts();
    auto* root = new MainWindowApp(MainWindowApp::Inputs{
        flow, session.auth, [&engine]() -> AppState& { return currentState(engine); },
        *p.filePicker, *p.clipboard, mainWindowActions(engine, *overlay, aiService)});
    QObject::connect(root, &MainWindowApp::firstFrameDone, root,
                     [&engine, manager = QPointer<OverlayWindowManager>(overlay)] {
                         afterFirstFrame(engine, manager);
                     });
    engine.window()->setRoot(root);
    window.show();
    window.focus();
}

QCoro::Task<> bootstrapOverlayWindow(Engine& engine, QString userId) {
    WindowManager& window = *engine.platform().windowManager;
    co_await window.applyOptions(overlayWindowOptions());
    window.setFrameless(true);
    window.setBackgroundColor(Qt::transparent);
    window.setAlwaysOnTop(true);
    window.setSkipTaskbar(true);
    window.setResizable(false);
    window.setMovable(true);
    window.centre();

    std::shared_ptr<const SecretKey> key = co_await sessionKeyOf(&engine.platform(), userId);
    if (!key && !userId.isEmpty()) {
        // Its boxes are sealed: without the key the overlay works on the shared ones rather
        // than on values it cannot read.
        qCWarning(lcOverlay).noquote().nospace()
            << "the account's session does not open its boxes; using the shared ones";
        userId.clear();
    }
    std::unique_ptr<AppServices> services = co_await AppServices::create(
        engine.platform(), userId, {}, AppServices::Knowledge::now, std::move(key));
    AppState& state = services->state();
    engine.setServices(std::move(services));
    qCDebug(lcOverlay).noquote().nospace() << "engine started (Window 2)";

    // Connected first: a selection made from here on is reported to the main window.
    connectOverlayToMain(engine, state);
    installOverlayHandler(engine, state, *createAiServiceSetup(engine));
    const std::optional<windowIpc::SharedState> shared =
        co_await windowIpc::fetchStateFromMain(engine.platform().multiWindow->channels());
    if (shared) {
        qCDebug(lcOverlay).noquote().nospace()
            << "initial state pulled (" << shared->projects.size() << " projects)";
        state.applyProjectsSnapshot(shared->projects, shared->selectedHash);
        co_await state.normalizeSelectedProject();
        co_await state.selectFirstProjectWhenNoneSelected();
    }

    // The overlay always opens on the composer.
    state.showInput();
    takePrefill(engine, state);
    async::startDetached(state.runHealthCheck(), "health check");
    async::startDetached(state.refreshBackendSync(), "backend sync");

    Platform& p = engine.platform();
    if (!p.clipboard)
        p.clipboard = std::make_unique<QtClipboard>();
    if (!p.filePicker)
        p.filePicker = std::make_unique<QtFilePicker>(engine.window());
    AppTheme::loadFonts();
    auto* root = new OverlayWindowApp(state, window, *p.clipboard, *p.filePicker);
    root->setScreenCapture(p.screenCapture.get());
    state.setScreenCaptureProblem(p.screenCapture ? p.screenCapture->unavailableReason()
                                                  : QStringLiteral("There is no display."));
    engine.window()->setRoot(root);
}
