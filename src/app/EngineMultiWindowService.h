/*
 * Gives one engine the multi-window operations, looking other windows up by handle in the shared
 * engine registry.
 */
#pragma once

#include "platform/MultiWindowService.h"

class Engine;
class EngineRegistry;

// The multi-window service of one engine, over the process's engine registry.
class EngineMultiWindowService final : public MultiWindowService {
public:
    // Holds both by reference, so the registry and the engine must outlive this service.
    EngineMultiWindowService(EngineRegistry& registry, Engine& self);

    QString currentArguments() const override;
    WindowHandle currentWindow() const override;
    // Returns the new engine's handle right away; its entry point keeps running in the background.
    QCoro::Task<WindowHandle> createWindow(QString arguments) override;
    void show(WindowHandle window) override;
    void hide(WindowHandle window) override;
    bool isVisible(WindowHandle window) const override;
    ChannelRouter& channels() override;

private:
    EngineRegistry& m_registry;
    Engine& m_self;
};
