/*
 * Creates engines with increasing handles, runs each one's entry point in the background, and
 * counts the ones still starting. A StartupError from an entry point goes to the host's fatal hook
 * as a sentence.
 */
#include "app/EngineRegistry.h"

#include "app/Engine.h"
#include "app/StartupError.h"
#include "core/Async.h"

namespace {

// Start-up failures that the user must see end the process through the host's fatal hook.
QCoro::Task<> runEntryPoint(EngineRegistry* registry, QCoro::Task<> entry, int* starting) {
    try {
        co_await std::move(entry);
    } catch (const StartupError& e) {
        registry->reportFatal(e.sentence());
    }
    // Runs after the entry point has finished and after a caught StartupError has been reported.
    // It writes through the registry's counter, which is why the registry must outlive engines
    // that are still starting.
    --*starting;
}

} // namespace

EngineRegistry::EngineRegistry(Hooks hooks, EntryPoint entryPoint)
    : m_hooks(std::move(hooks))
    , m_entryPoint(std::move(entryPoint)) {}

EngineRegistry::~EngineRegistry() = default;

Engine& EngineRegistry::start(const QString& arguments) {
    // Handles start at 1 and are never reused.
    const WindowHandle handle = m_nextHandle++;
    auto owned = std::make_unique<Engine>(handle, arguments);
    Engine& engine = *owned;
    m_engines.emplace(handle, std::move(owned));
    if (m_hooks.registerPlugins)
        m_hooks.registerPlugins(*this, engine);
    // Handle 1 is the first engine, the main window, so only later windows get the windowCreated
    // hook.
    if (handle != 1 && m_hooks.windowCreated)
        m_hooks.windowCreated(engine);
    if (m_entryPoint) {
        // Counted before the task starts, and decremented by runEntryPoint when the task finishes.
        ++m_starting;
        async::startDetached(runEntryPoint(this, m_entryPoint(engine), &m_starting),
                             "engine start-up");
    }
    return engine;
}

Engine* EngineRegistry::engine(WindowHandle handle) const {
    auto it = m_engines.find(handle);
    return it == m_engines.end() ? nullptr : it->second.get();
}

void EngineRegistry::reportFatal(const QString& sentence) {
    if (m_hooks.fatal)
        m_hooks.fatal(sentence);
}
