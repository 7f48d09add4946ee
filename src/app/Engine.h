#pragma once

#include "platform/MultiWindowService.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class AppServices;
class EngineWindow;

// One window's whole runtime: its window, the platform services registered for it, and what
// the library's entry point builds (services, state, controllers, root screen). Engines of one
// process share no application objects.
class Engine : public QObject {
    Q_OBJECT
public:
    Engine(WindowHandle handle, QString arguments);
    ~Engine() override;

    WindowHandle handle() const { return m_handle; }
    const QString& arguments() const { return m_arguments; }
    EngineWindow* window() const { return m_window.get(); }
    Platform& platform() { return m_platform; }

    // What the running window keeps alive for its whole life.
    void setServices(std::unique_ptr<AppServices> services);
    // Puts another account's services in place. The previous ones stay alive to the end of
    // the engine: work started over them may still be finishing.
    void replaceServices(std::unique_ptr<AppServices> services);
    AppServices* services() const { return m_services.get(); }
    void keep(std::unique_ptr<QObject> object) { m_kept.push_back(std::move(object)); }

private:
    WindowHandle m_handle;
    QString m_arguments;
    std::unique_ptr<EngineWindow> m_window;
    Platform m_platform;
    std::unique_ptr<AppServices> m_services;
    std::vector<std::unique_ptr<AppServices>> m_retiredServices;
    std::vector<std::unique_ptr<QObject>> m_kept;
};
