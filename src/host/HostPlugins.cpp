/*
 * Fills an engine's platform slots with Qt and XCB implementations and styles the engine's window.
 * registerPlugins must create the screen info before the window manager, which takes a reference
 * to it. windowCreated makes the window frameless, shadowless and translucent, with no
 * system-painted background.
 */
#include "host/HostPlugins.h"

#include "app/Engine.h"
#include "app/EngineMultiWindowService.h"
#include "app/EngineWindow.h"
#include "platform/QtClipboard.h"
#include "platform/QtFilePicker.h"
#include "platform/QtScreenCapture.h"
#include "platform/QtWindowManager.h"
#include "platform/ScreenInfo.h"
#include "platform/XcbGlobalHotkeys.h"

namespace hostPlugins {

void registerPlugins(EngineRegistry& registry, Engine& engine) {
    Platform& p = engine.platform();
    p.multiWindow = std::make_unique<EngineMultiWindowService>(registry, engine);
    p.filePicker = std::make_unique<QtFilePicker>(engine.window());
    p.hotkeys = std::make_unique<XcbGlobalHotkeys>();
    p.screen = std::make_unique<QtScreenInfo>();
    // This needs p.screen set on the previous line; moving that line after this one would
    // dereference an empty pointer.
    p.windowManager = std::make_unique<QtWindowManager>(engine.window(), *p.screen);
    p.clipboard = std::make_unique<QtClipboard>();
    // A factory picks the capture implementation for the running platform instead of a fixed type.
    p.screenCapture = QtScreenCapture::forCurrentPlatform();
}

void windowCreated(Engine& engine) {
    QWidget* w = engine.window();
    w->setWindowFlag(Qt::FramelessWindowHint, true);
    w->setWindowFlag(Qt::NoDropShadowWindowHint, true);
    w->setAttribute(Qt::WA_TranslucentBackground, true);
    w->setAttribute(Qt::WA_NoSystemBackground, true);
    w->setAutoFillBackground(false);
}

} // namespace hostPlugins
