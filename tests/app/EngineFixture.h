/*
 * Builds one EngineRegistry for a test. Through its first callback, the registry hands each engine
 * it sets up to registerPlugins, which gives the engine a multi-window service, the Qt screen and
 * window manager, and an environment map that points the data and config directories into the
 * test's temporary directory. A fatal sentence from the registry is kept in `fatal`, so a test can
 * wait for either a started engine or a failure. Tests start engines with startAndWait, and the
 * destructor waits for pending start-ups to finish.
 */
#pragma once

#include "app/Engine.h"
#include "app/EngineMultiWindowService.h"
#include "app/EngineRegistry.h"
#include "app/EngineWindow.h"
#include "platform/Environment.h"
#include "platform/QtWindowManager.h"
#include "platform/ScreenInfo.h"
#include "startup/AppMain.h"

#include "MapEnvironment.h"
#include "TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

// The engines of one process as the host makes them, over a data directory of the test's own.
class EngineFixture : public testing::Test {
protected:
    // The second callback is left empty, and the third stores the registry's fatal sentence for
    // the test to inspect.
    EngineFixture()
        : registry({[this](EngineRegistry& r, Engine& e) { registerPlugins(r, e); },
                    {},
                    [this](const QString& sentence) { fatal = sentence; }},
                   appMain) {}
    // Start-ups still under way use their engines; let them finish first.
    ~EngineFixture() override {
        // Blocks until no start-up is in progress; the drain then runs the events those start-ups
        // queued while the registry and data directory still exist.
        testing_support::waitUntil([this] { return registry.startingCount() == 0; });
        testing_support::drainEvents();
    }

    void registerPlugins(EngineRegistry& r, Engine& e) {
        Platform& p = e.platform();
        p.multiWindow = std::make_unique<EngineMultiWindowService>(r, e);
        p.screen = std::make_unique<QtScreenInfo>();
        p.windowManager = std::make_unique<QtWindowManager>(e.window(), *p.screen);
        auto env = std::make_unique<MapEnvironment>();
        // Both directories are redirected into the test's own temp dir, so engines never read or
        // write the real ones.
        env->values[QStringLiteral("VELLARO_DATA_DIR")] = data.path();
        env->values[QStringLiteral("XDG_CONFIG_HOME")] = data.file(QStringLiteral("config"));
        p.environment = std::move(env);
    }

    Engine& startAndWait(const QString& args) {
        Engine& e = registry.start(args);
        // Also stops waiting when a fatal sentence arrives, and returns the engine either way, so
        // callers still check services() themselves.
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return e.services() != nullptr || !fatal.isEmpty(); }));
        return e;
    }

    testing_support::TempDir data;
    QString fatal;
    // Declared after data and fatal, which its callbacks use, so it is built after them and
    // destroyed before them.
    EngineRegistry registry;
};
