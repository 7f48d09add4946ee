#include "app/EngineMultiWindowService.h"

#include "app/Engine.h"
#include "app/EngineRegistry.h"
#include "app/EngineWindow.h"

EngineMultiWindowService::EngineMultiWindowService(EngineRegistry& registry, Engine& self)
    : m_registry(registry)
    , m_self(self) {}

QString EngineMultiWindowService::currentArguments() const {
    return m_self.arguments();
}

WindowHandle EngineMultiWindowService::currentWindow() const {
    return m_self.handle();
}

QCoro::Task<WindowHandle> EngineMultiWindowService::createWindow(QString arguments) {
    // The new engine's window stays hidden until someone shows it.
    co_return m_registry.start(arguments).handle();
}

void EngineMultiWindowService::show(WindowHandle window) {
    Engine* e = m_registry.engine(window);
    if (!e)
        return;
    // A summoned window takes the keyboard at once: the user starts typing right away.
    e->window()->show();
    e->window()->raise();
    e->window()->activateWindow();
}

void EngineMultiWindowService::hide(WindowHandle window) {
    if (Engine* e = m_registry.engine(window))
        e->window()->hide();
}

bool EngineMultiWindowService::isVisible(WindowHandle window) const {
    Engine* e = m_registry.engine(window);
    return e && e->window()->isVisible();
}

ChannelRouter& EngineMultiWindowService::channels() {
    return m_registry.channels();
}
