/*
 * Owns one window's runtime and, in the destructor, tears it down in a fixed order, keeping every
 * replaced set of services until the engine ends.
 */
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
    // Retired services go last, after everything that might still be using them.
    m_retiredServices.clear();
}

void Engine::setServices(std::unique_ptr<AppServices> services) {
    m_services = std::move(services);
}

void Engine::replaceServices(std::unique_ptr<AppServices> services) {
    // With no current services this just installs the new ones and retires nothing.
    if (m_services)
        m_retiredServices.push_back(std::move(m_services));
    m_services = std::move(services);
}
