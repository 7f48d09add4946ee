/*
 * Fills in each platform service the host did not supply, loads the configuration, opens the box
 * store, then starts the main window or the overlay according to the parsed window arguments.
 */
#include "startup/AppMain.h"

#include "app/Engine.h"
#include "app/StartupError.h"
#include "app/WindowArgs.h"
#include "platform/ConfigLoader.h"
#include "platform/ConfigStore.h"
#include "platform/DataDirectory.h"
#include "platform/Environment.h"
#include "platform/FallbackSecretStore.h"
#include "platform/KeychainSecretStore.h"
#include "platform/ScreenCapture.h"
#include "platform/SqliteBoxStore.h"
#include "startup/Bootstrap.h"

QCoro::Task<> appMain(Engine& engine) {
    Platform& platform = engine.platform();
    if (!platform.environment)
        platform.environment = std::make_unique<ProcessEnvironment>();
    if (!platform.secrets)
        platform.secrets = std::make_unique<KeychainSecretStore>();
    // The keyring is asked only for the keys config.json says it keeps.
    const ConfigStore configStore(*platform.environment);
    // The environment and secret store must exist first, because the config store reads the
    // environment and the loader is given the secret store.
    platform.config = co_await configLoader::load(configStore, platform.secrets.get());

    // A host that registers no capture (tests, a display-less run) takes no pictures.
    if (!platform.screenCapture)
        platform.screenCapture = std::make_unique<NullScreenCapture>(
            QStringLiteral("There is no display to take a picture of."));

    const WindowArgs args = WindowArgs::parse(platform.multiWindow->currentArguments());

    if (!platform.boxes) {
        // A store that cannot be opened ends start-up with a StartupError that carries the store's
        // error.
        auto store = SqliteBoxStore::open(dataDirectory::resolve(*platform.environment));
        if (!store)
            throw StartupError(store.error());
        platform.boxes = std::move(store.value());
    }
    if (!platform.sessionSecrets)
        platform.sessionSecrets = sessionSecretStore(platform.secrets.get(),
                                                     dataDirectory::resolve(*platform.environment));

    // The overlay receives the active user id from its arguments, or an empty id when there is
    // none.
    if (args.kind == WindowKind::overlay)
        co_await bootstrapOverlayWindow(engine, args.activeUserId.value_or(QString()));
    else
        co_await bootstrapMainWindow(engine);
}
