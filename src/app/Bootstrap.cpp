#include "app/Bootstrap.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/Engine.h"
#include "app/EngineWindow.h"
#include "app/MainWindowApp.h"
#include "core/Log.h"
#include "overlay/OverlayWindowApp.h"
#include "platform/QtClipboard.h"
#include "platform/QtFilePicker.h"
#include "platform/WindowManager.h"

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
    return o;
}

QCoro::Task<> bootstrapMainWindow(Engine& engine) {
    WindowManager& window = *engine.platform().windowManager;
    co_await window.applyOptions(mainWindowOptions());
    window.show();
    window.focus();

    // Accounts arrive with the sign-in screens; until then the main window works signed out.
    std::unique_ptr<AppServices> services =
        co_await AppServices::create(engine.platform(), QString());
    AppState& state = services->state();
    engine.setServices(std::move(services));

    engine.window()->setRoot(new MainWindowApp(state));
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

    std::unique_ptr<AppServices> services = co_await AppServices::create(engine.platform(), userId);
    AppState& state = services->state();
    engine.setServices(std::move(services));
    VLOG("overlay") << "engine started (Window 2)";

    // The overlay always opens on the composer.
    state.showInput();

    Platform& p = engine.platform();
    if (!p.clipboard)
        p.clipboard = std::make_unique<QtClipboard>();
    if (!p.filePicker)
        p.filePicker = std::make_unique<QtFilePicker>(engine.window());
    engine.window()->setRoot(new OverlayWindowApp(state, window, *p.clipboard, *p.filePicker));
}
