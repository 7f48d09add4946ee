#pragma once

#include "platform/ChannelRouter.h"
#include "platform/MultiWindowService.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class Engine;

// The engines of this process. The host program gives it its hooks: how to register the
// platform plug-ins with a new engine, what to do to every window created after the first
// (make it transparent and shadowless), and what to do when start-up cannot go on.
class EngineRegistry : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(EngineRegistry&, Engine&)> registerPlugins;
        std::function<void(Engine&)> windowCreated;
        std::function<void(const QString& sentence)> fatal;
    };
    using EntryPoint = std::function<QCoro::Task<>(Engine&)>;

    EngineRegistry(Hooks hooks, EntryPoint entryPoint);
    ~EngineRegistry() override;

    // Creates an engine for the argument text, registers the plug-ins, and runs the entry
    // point without waiting. The first engine is the main window; later ones are secondary.
    Engine& start(const QString& arguments);

    Engine* engine(WindowHandle handle) const;
    int count() const { return int(m_engines.size()); }
    // Engines whose entry point has not finished yet. The registry must outlive them.
    int startingCount() const { return m_starting; }
    ChannelRouter& channels() { return m_channels; }
    void reportFatal(const QString& sentence);

private:
    Hooks m_hooks;
    EntryPoint m_entryPoint;
    ChannelRouter m_channels;
    std::map<WindowHandle, std::unique_ptr<Engine>> m_engines;
    WindowHandle m_nextHandle = 1;
    int m_starting = 0;
};
