#include "app/Engine.h"

#include "app/AppServices.h"
#include "app/EngineWindow.h"

Engine::Engine(WindowHandle handle, QString arguments)
    : m_handle(handle)
    , m_arguments(std::move(arguments))
    , m_window(std::make_unique<EngineWindow>()) {}

Engine::~Engine() {
    // Controllers and screens go before the services they observe.
    m_kept.clear();
    m_window.reset();
    m_services.reset();
}

void Engine::setServices(std::unique_ptr<AppServices> services) {
    m_services = std::move(services);
}
